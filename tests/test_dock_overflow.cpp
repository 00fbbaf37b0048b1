// A row too long for its screen: smaller icons, then an overflow button
// whose menu holds the rest. The offscreen screen is 800 pixels wide; the
// real pointer on a real screen is in e2e_dock_overflow.

#include "dock.h"
#include "dock_drop.h"
#include "dock_overflow.h"
#include "program_button.h"
#include "settings_fixture.h"
#include "support.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

namespace {

// `count` program entries named P0, P1, …, all starting `path`.
std::string programs_json(int count, const QString& path)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            list += ", ";
        list += R"({"name": "P)" + std::to_string(i) + R"(", "path": ")" + path.toStdString() + R"("})";
    }
    return list;
}

QStringList action_texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

} // namespace

class TestDockOverflow : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void a_long_row_fits_its_screen_and_the_file_keeps_its_sizes();
    void the_overflow_menu_lists_and_starts_the_rest();
    void a_drop_on_the_overflow_button_appends();
    void the_row_follows_its_anchor_margin_and_grows_back();
    void the_keyboard_reaches_the_overflow_button();

private:
    DockOverflowButton* overflow_button() const;
    // Drags `file` onto the dock at `position` and drops it there when
    // `drop` says so (else the drag stays over the dock); whether the dock
    // took it.
    bool drag_to(const QString& file, QPoint position, bool drop);

    std::unique_ptr<QTemporaryDir> files;
};

void TestDockOverflow::init()
{
    set_up();
    files = std::make_unique<QTemporaryDir>();
}

void TestDockOverflow::cleanup()
{
    tear_down();
    files.reset();
}

DockOverflowButton* TestDockOverflow::overflow_button() const
{
    for (int i = 0; i < dock->layout->count(); ++i) {
        if (auto* button = qobject_cast<DockOverflowButton*>(dock->layout->itemAt(i)->widget()))
            return button;
    }
    return nullptr;
}

bool TestDockOverflow::drag_to(const QString& file, QPoint position, bool drop)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &enter);
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &move);
    if (drop) {
        QDropEvent dropped(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock.get(), &dropped);
        return dropped.isAccepted();
    }
    return move.isAccepted();
}

void TestDockOverflow::a_long_row_fits_its_screen_and_the_file_keeps_its_sizes()
{
    const std::string text =
        R"({"icon_size": 32, "spacing": 10, "programs": [)" + programs_json(60, "/bin/true") + "]}";
    home->write_config(QByteArray::fromStdString(text));
    const QByteArray before = config_bytes();
    dock = std::make_unique<Dock>();
    const QRect screen = dock->screen()->geometry();
    QCOMPARE(screen.width(), 800);

    // 28 launchers, the overflow and the settings button at 16 + 10 pixels,
    // touching, inside a 10-pixel margin: the screen's 800 pixels.
    QCOMPARE(dock->size(), QSize(800, 46));
    QCOMPARE(dock->x(), 0);
    QVERIFY(screen.contains(dock->geometry()));
    const std::vector<ProgramButton*> launchers = dock->entry_buttons();
    QCOMPARE(launchers.size(), std::size_t(28));
    QCOMPARE(launchers.back()->name, QStringLiteral("P27"));
    for (const ProgramButton* launcher : launchers) {
        QCOMPARE(launcher->size(), QSize(26, 26));
        QCOMPARE(launcher->iconSize(), QSize(16, 16));
    }
    QCOMPARE(dock->layout->spacing(), 0);
    DockOverflowButton* overflow = overflow_button();
    QVERIFY(overflow);
    QCOMPARE(dock->layout->indexOf(overflow), dock->layout->count() - 2);
    QCOMPARE(overflow->first_entry, std::size_t(28));
    QCOMPARE(settings_button_in(*dock->layout)->size(), QSize(26, 26));

    // Nothing was written, and the store keeps the chosen sizes.
    QCOMPARE(config_bytes(), before);
    QCOMPARE(dock->config->get_icon_size(), QSize(32, 32));
    QCOMPARE(dock->config->get_spacing(), 10);
}

void TestDockOverflow::the_overflow_menu_lists_and_starts_the_rest()
{
    const QString marker = files->filePath(QStringLiteral("started"));
    const QString starter = files->filePath(QStringLiteral("starter.sh"));
    TempHome::write_file(starter, ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    QFile::setPermissions(starter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString picture = files->filePath(QStringLiteral("picture.png"));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));

    // 30 entries fill the row; behind the overflow: P28, P29, a separator,
    // an element that is no entry, a pictured one, the starter.
    const std::string text = R"({"icon_size": 32, "spacing": 10, "programs": [)" + programs_json(30, "/bin/true")
        + R"(, {"name": "Sep", "path": null, "type": "separator"}, 7,
        {"name": "Pictured & Co", "path": "/bin/true", "icon": ")" + picture.toStdString() + R"("},
        {"name": "Starter", "path": ")" + starter.toStdString() + R"("}]})";
    home->write_config(QByteArray::fromStdString(text));
    dock = std::make_unique<Dock>();
    DockOverflowButton* overflow = overflow_button();
    QVERIFY(overflow);
    QCOMPARE(overflow->toolTip(), QStringLiteral("More launchers"));

    QMenu menu;
    overflow->fill_menu(menu);
    QCOMPARE(action_texts(menu), (QStringList{"P28", "P29", "|", "Pictured && Co", "Starter"}));
    QVERIFY(!menu.actions().at(3)->icon().isNull());
#ifndef Q_OS_WIN
    // A shell script starts only where there is a shell (the Windows start
    // itself is checked under Wine by the installer test).
    QVERIFY(!QFileInfo::exists(marker));
    menu.actions().at(4)->trigger();
    QTRY_VERIFY(QFileInfo::exists(marker));
#endif

    // A click on the button opens the menu beside it.
    QTest::mouseClick(overflow, Qt::LeftButton);
    QMenu* opened = nullptr;
    QTRY_VERIFY((opened = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QCOMPARE(action_texts(*opened).size(), 5);
    opened->close();
}

void TestDockOverflow::a_drop_on_the_overflow_button_appends()
{
    const QString tool = files->filePath(QStringLiteral("tool.sh"));
    TempHome::write_file(tool, "#!/bin/sh\n");
    const std::string text =
        R"({"icon_size": 32, "spacing": 10, "programs": [)" + programs_json(40, "/bin/true") + "]}";
    home->write_config(QByteArray::fromStdString(text));
    dock = std::make_unique<Dock>();
    DockOverflowButton* overflow = overflow_button();
    QVERIFY(overflow);
    ConfigWrites writes(home->config_folder());

    // Over the overflow button the drag is taken, without a marker.
    const QPoint on_overflow = overflow->geometry().center();
    QVERIFY(drag_to(tool, on_overflow, false));
    QVERIFY(!dock->drop_target->marker->isVisible());
    QDragLeaveEvent leave;
    QApplication::sendEvent(dock.get(), &leave);
    QCOMPARE(writes.count(), 0);
    QVERIFY(drag_to(tool, on_overflow, true));

    const ordered_json stored = ordered_json::parse(config_bytes())["programs"];
    QCOMPARE(stored.size(), std::size_t(41));
    QCOMPARE(stored.back()["name"].get<std::string>(), std::string("tool"));
    QCOMPARE(writes.count(), 1);

    // Dropped in the row's last slot, just left of the overflow button, it
    // goes before the entries behind it. (The drop rebuilt the row.)
    overflow = overflow_button();
    QVERIFY(overflow);
    QTRY_VERIFY(overflow->x() > 0); // laid out
    const QPoint last_slot(overflow->geometry().left() - 2, overflow->geometry().center().y());
    const std::size_t row_end = overflow->first_entry;
    QVERIFY(drag_to(tool, last_slot, true));
    const ordered_json after = ordered_json::parse(config_bytes())["programs"];
    QCOMPARE(after.size(), std::size_t(42));
    QCOMPARE(after[row_end]["name"].get<std::string>(), std::string("tool"));
    QCOMPARE(writes.count(), 2);
}

void TestDockOverflow::the_row_follows_its_anchor_margin_and_grows_back()
{
    // Ten entries at 32/10 make a 582-pixel dock, which fits 800 pixels.
    const std::string text = R"({"icon_size": 32, "spacing": 10, "horizontal_position": "Left", "programs": [)"
        + programs_json(10, "/bin/true") + "]}";
    home->write_config(QByteArray::fromStdString(text));
    dock = std::make_unique<Dock>();
    QCOMPARE(dock->width(), 582);

    // A left margin of 300 leaves 500 pixels: the icons give.
    dock->config->set_margin_left(300);
    dock->update_position();
    QCOMPARE(dock->entry_buttons().front()->iconSize(), QSize(24, 24));
    QVERIFY(dock->geometry().right() < 800);
    QCOMPARE(dock->x(), 300);

    // Room again: the chosen size comes back.
    dock->config->set_margin_left(15);
    dock->update_position();
    QCOMPARE(dock->entry_buttons().front()->iconSize(), QSize(32, 32));
    QCOMPARE(dock->width(), 582);
    QVERIFY(!overflow_button());
}

void TestDockOverflow::the_keyboard_reaches_the_overflow_button()
{
    const std::string text =
        R"({"icon_size": 32, "spacing": 10, "programs": [)" + programs_json(40, "/bin/true") + "]}";
    home->write_config(QByteArray::fromStdString(text));
    dock = std::make_unique<Dock>();
    dock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dock.get()));
    DockOverflowButton* overflow = overflow_button();
    QVERIFY(overflow);

    // From the last launcher, Right goes to the overflow button, then to
    // the settings button; Left comes back, and Return opens its menu.
    std::vector<ProgramButton*> launchers = dock->entry_buttons();
    launchers.back()->take_keyboard_focus();
    QTest::keyClick(launchers.back(), Qt::Key_Right);
    QVERIFY(overflow->hasFocus());
    QTest::keyClick(overflow, Qt::Key_Right);
    QVERIFY(settings_button_in(*dock->layout)->hasFocus());
    QTest::keyClick(settings_button_in(*dock->layout), Qt::Key_Left);
    QVERIFY(overflow->hasFocus());
    QTest::keyClick(overflow, Qt::Key_Return);
    QMenu* opened = nullptr;
    QTRY_VERIFY((opened = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QCOMPARE(opened->actions().size(), 12);
    opened->close();

    // Ctrl+Right on the last launcher but one keeps it on the dock, before
    // the entries behind the overflow button; one save.
    ConfigWrites writes(home->config_folder());
    launchers = dock->entry_buttons();
    ProgramButton* moved = launchers[launchers.size() - 2];
    moved->take_keyboard_focus();
    QTest::keyClick(moved, Qt::Key_Right, Qt::ControlModifier);
    QTRY_COMPARE(dock->entry_buttons().back()->name, QStringLiteral("P26"));
    QCOMPARE(dock->config->get_programs()[28]["name"].get<std::string>(), std::string("P28"));
    QCOMPARE(writes.count(), 1);
}

QTEST_MAIN(TestDockOverflow)
#include "test_dock_overflow.moc"
