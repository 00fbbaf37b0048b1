// Moving a launcher along the dock's row with the mouse, in-process: what
// the row shows during the move, what is saved, and the settings window's
// list. The same moves with a real pointer are in e2e_dock_actions.

#include "dock.h"
#include "dock_reorder.h"
#include "program_button.h"
#include "settings_fixture.h"
#include "support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

QStringList entry_names(const ordered_json& programs)
{
    QStringList names;
    for (const ordered_json& entry : programs)
        names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
}

// The row as it stands: entry names, "_" for the gap, "S" for settings.
QString row_of(const Dock& dock)
{
    QString row;
    for (int i = 0; i < dock.layout->count(); ++i) {
        const auto* button = qobject_cast<const ProgramButton*>(dock.layout->itemAt(i)->widget());
        row += !button ? QStringLiteral("_") : button->entry_index ? button->name : QStringLiteral("S");
    }
    return row;
}

} // namespace

class TestDockReorder : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void moves_follow_the_pointer_data();
    void moves_follow_the_pointer();
    void interrupted_move_is_cancelled_data();
    void interrupted_move_is_cancelled();
};

void TestDockReorder::init()
{
    set_up();
    home->write_config(R"({"icon_size": 32, "spacing": 10, "programs": [
        {"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/true"},
        {"name": "|", "path": null, "type": "separator"}, {"name": "C", "path": "/bin/true"}]})");
}

void TestDockReorder::cleanup()
{
    tear_down();
}

void TestDockReorder::moves_follow_the_pointer_data()
{
    // Pointer stops after the press on A's centre: "B+" is 5 pixels right of
    // B's centre as the row stood before the move, "A-" 5 left of A's, "+4"
    // 4 pixels right of the press.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("release_y");      // in the dock
    QTest::addColumn<QString>("row_during"); // at the release: "_" is the gap, "S" the settings button
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("saves");
    QTest::addColumn<bool>("clicked"); // and so launched

    QTest::newRow("to the end") << QStringList{"B+", "C+"} << 31 << "B|C_S" << "B|CA" << 1 << false;
    QTest::newRow("past B") << QStringList{"B+"} << 31 << "B_|CS" << "BA|C" << 1 << false;
    QTest::newRow("back to its place") << QStringList{"B+", "A-"} << 31 << "_B|CS" << "AB|C" << 0 << false;
    QTest::newRow("released above the dock") << QStringList{"B+", "C+"} << -40 << "_B|CS" << "AB|C" << 0 << false;
    QTest::newRow("released below the dock") << QStringList{"C+"} << 90 << "_B|CS" << "AB|C" << 0 << false;
    QTest::newRow("shorter than the drag distance is a click") << QStringList{"+4", "+9"} << 31 << "AB|CS" << "AB|C"
                                                               << 0 << true;
}

void TestDockReorder::moves_follow_the_pointer()
{
    QFETCH(QStringList, path);
    QFETCH(int, release_y);
    QFETCH(QString, row_during);
    QFETCH(QString, order);
    QFETCH(int, saves);
    QFETCH(bool, clicked);
    QCOMPARE(QApplication::startDragDistance(), 10);

    SettingsWindow& window = open_window();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    QHash<QString, int> centres;
    for (const ProgramButton* button : dock->entry_buttons())
        centres.insert(button->name, button->geometry().center().x());
    const int settings_left = dock->layout->itemAt(dock->layout->count() - 1)->widget()->x();
    ConfigWrites writes(home->config_folder());

    ProgramButton* a = dock->entry_buttons().front();
    QSignalSpy clicks(a, &QPushButton::clicked);
    const QPoint press(centres.value(QStringLiteral("A")), 31);
    QTest::mousePress(a, Qt::LeftButton, {}, a->mapFrom(dock.get(), press));
    QPoint last = press;
    for (const QString& stop : path) {
        const int x = stop.startsWith(QLatin1Char('+')) ? press.x() + stop.mid(1).toInt()
                                                         : centres.value(stop.left(1)) + (stop.endsWith('+') ? 5 : -5);
        last = QPoint(x, 31);
        QTest::mouseMove(a, a->mapFrom(dock.get(), last));
        // The lifted button follows the pointer within the row: from the
        // left margin to the settings button.
        if (dock->reorder->moving())
            QCOMPARE(a->geometry().center().x(), std::clamp(x, 10 + a->width() / 2, settings_left - a->width() / 2));
    }
    if (release_y != last.y()) {
        last.setY(release_y);
        QTest::mouseMove(a, a->mapFrom(dock.get(), last));
    }
    QCOMPARE(row_of(*dock), row_during);
    QTest::mouseRelease(a, Qt::LeftButton, {}, a->mapFrom(dock.get(), last));

    const QStringList names = order.split(QString(), Qt::SkipEmptyParts);
    QCOMPARE(entry_names(dock->config->get_programs()), names);
    // The settings window's list follows once the row is rebuilt.
    QTRY_COMPARE(item_texts(*window.program_list),
                 QStringList(names).replaceInStrings(QStringLiteral("|"), QString()));
    QCOMPARE(row_of(*dock), order + QStringLiteral("S"));
    QCOMPARE(writes.count(), saves);
    // The row is rebuilt after a move, so the spy has seen all there was.
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
}

void TestDockReorder::interrupted_move_is_cancelled_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("right press") << "right press";
    QTest::newRow("move without the left button") << "move without the left button";
    QTest::newRow("context menu") << "context menu";
    QTest::newRow("row rebuilt") << "row rebuilt";
}

// A move that loses its left button (a menu takes the release) or its row
// ends there: the lifted button goes back, nothing is saved, and the next
// click is a click.
void TestDockReorder::interrupted_move_is_cancelled()
{
    QFETCH(QString, interruption);
    dock = std::make_unique<Dock>();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    ConfigWrites writes(home->config_folder());
    ProgramButton* a = dock->entry_buttons().front();
    const QPoint press = a->geometry().center();
    const QPoint past_b = dock->entry_buttons().at(1)->geometry().center() + QPoint(5, 0);
    QTest::mousePress(a, Qt::LeftButton, {}, a->mapFrom(dock.get(), press));
    QTest::mouseMove(a, a->mapFrom(dock.get(), press + QPoint(12, 0)));
    QTest::mouseMove(a, a->mapFrom(dock.get(), past_b));
    QVERIFY(dock->reorder->moving());
    QCOMPARE(row_of(*dock), QStringLiteral("B_|CS"));

    if (interruption == QLatin1String("right press")) {
        QTest::mousePress(a, Qt::RightButton, {}, a->mapFrom(dock.get(), past_b));
        QTest::mouseRelease(a, Qt::RightButton, {}, a->mapFrom(dock.get(), past_b));
    } else if (interruption == QLatin1String("move without the left button")) {
        QMouseEvent move(QEvent::MouseMove, QPointF(a->mapFrom(dock.get(), past_b)),
                         QPointF(dock->mapToGlobal(past_b)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(a, &move);
    } else if (interruption == QLatin1String("context menu")) {
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, a->mapFrom(dock.get(), past_b),
                                     dock->mapToGlobal(past_b));
        QApplication::sendEvent(a, &menu_event);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        menu->close();
    } else {
        dock->update_ui(); // as after a hand edit of config.json
    }

    QVERIFY(!dock->reorder->moving());
    QCOMPARE(row_of(*dock), QStringLiteral("AB|CS"));
    // No button is left over the row: every one is in it.
    QCOMPARE(dock->findChildren<ProgramButton*>().size(), qsizetype(dock->layout->count()));
    // The left button's release, wherever it goes now, drops nothing.
    QWidget* under = dock->childAt(past_b);
    if (!under)
        under = dock.get(); // a rebuilt row not laid out yet
    QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(dock.get(), past_b));

    ProgramButton* c = dock->entry_buttons().back();
    QSignalSpy clicks(c, &QPushButton::clicked);
    QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!dock->reorder->moving());
    QCOMPARE(entry_names(dock->config->get_programs()), (QStringList{"A", "B", "|", "C"}));
    QCOMPARE(row_of(*dock), QStringLiteral("AB|CS"));
    QCOMPARE(writes.count(), 0);
}

QTEST_MAIN(TestDockReorder)
#include "test_dock_reorder.moc"
