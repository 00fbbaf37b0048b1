// The Icons list's context menu on a launcher's row, and F2, in a settings
// window over a dock: the ways a user opens them, and the rename they lead to.

#include "change_entry_icon_dialog.h"
#include "dock.h"
#include "entry_icon_folder.h"
#include "entry_row_menu.h"
#include "modal_answer.h"
#include "program_button.h"
#include "rename_entry_dialog.h"
#include "settings_fixture.h"
#include "support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

// Four entries: a program, a separator with a null path, a folder, and a second program equal in
// every field to the first. Because of that last entry, a rename has to choose its entry by row
// position.
const QByteArray CONFIG = R"({"icon_size": 32, "spacing": 10, "programs": [
    {"name": "Shell", "path": "/bin/sh"},
    {"name": "Separador", "path": null, "type": "separator"},
    {"name": "Papers", "path": "/tmp", "type": "folder"},
    {"name": "Shell", "path": "/bin/sh"}
]})";

// Reads "name" from each entry; every entry in CONFIG has one.
QStringList entry_names(const ordered_json& programs)
{
    QStringList names;
    for (const ordered_json& entry : programs)
        names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
}

// Collects the action texts in menu order; change_icon_from_the_row_menu relies on that order when
// it triggers the second action.
QStringList action_texts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

} // namespace

class TestEntryRowMenu : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menu_by_place_data();
    void menu_by_place();
    void rename_by_each_way_data();
    void rename_by_each_way();
    void f2_on_a_separator_does_nothing();
    void cancel_saves_nothing();
    void change_icon_from_the_row_menu();

private:
    QPoint centre_of_row(int row) const;
    // Opens the menu the way `way` names, on `row`; the menu that opened.
    QMenu* open_menu(const QString& way, int row);

    // Both pointers are set in init for each test and reset in cleanup.
    SettingsWindow* window = nullptr;
    QListWidget* list = nullptr;
};

void TestEntryRowMenu::init()
{
    // The config is written after set_up and before the window opens, so the window and the dock
    // start from CONFIG.
    set_up();
    home->write_config(CONFIG);
    window = &open_window();
    list = window->program_list;
    // Key clicks and popups need an active window, and focus on the list makes F2 and Shift+F10
    // reach it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    list->setFocus();
}

void TestEntryRowMenu::cleanup()
{
    // menu_by_place leaves its menu open, so any popup still showing is closed before teardown and
    // before the next test looks for a popup.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // The pointers are cleared before tear_down, so nothing uses them once the window is gone.
    window = nullptr;
    list = nullptr;
    tear_down();
}

QPoint TestEntryRowMenu::centre_of_row(int row) const
{
    // visualItemRect is in the viewport's coordinates, so this centre is too.
    return list->visualItemRect(list->item(row)).center();
}

QMenu* TestEntryRowMenu::open_menu(const QString& way, int row)
{
    if (way == QLatin1String("pointer")) {
        // Sent to the widget under the pointer, as the window system does
        // (a separator's row widget passes it on to the viewport).
        const QPoint position = centre_of_row(row);
        // A row widget that covers the point receives the event, with the position mapped into its
        // own coordinates; on a bare spot the viewport gets it.
        QWidget* target = list->viewport()->childAt(position);
        if (!target)
            target = list->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(list->viewport(), position),
                                list->viewport()->mapToGlobal(position));
        QApplication::sendEvent(target, &event);
    } else if (way == QLatin1String("Menu key")) {
        // X11 and Windows turn the Menu key into a keyboard context-menu
        // event for the focus widget; the offscreen platform does not.
        list->setCurrentRow(row);
        const QPoint inside = list->visualItemRect(list->item(row)).topLeft();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, list->mapToGlobal(inside));
        QApplication::sendEvent(list, &event);
    } else {
        // Here only the key press is sent, so whichever code handles Shift+F10 on the focused list
        // is what opens the menu.
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    }
    // A null result means that no menu opened.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void TestEntryRowMenu::menu_by_place_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("opens");

    // Nine rows in all: each way is tried on a program, a separator and a folder, and only the
    // separator must open no menu.
    for (const char* way : {"pointer", "Menu key", "Shift+F10"}) {
        QTest::addRow("%s on a program", way) << way << 0 << true;
        QTest::addRow("%s on a separator", way) << way << 1 << false;
        QTest::addRow("%s on a folder", way) << way << 2 << true;
    }
}

void TestEntryRowMenu::menu_by_place()
{
    QFETCH(QString, way);
    QFETCH(int, row);
    QFETCH(bool, opens);

    QMenu* menu = open_menu(way, row);
    QCOMPARE(menu != nullptr, opens);
    if (!opens)
        return;
    QCOMPARE(action_texts(*menu), (QStringList{"Rename…", "Change Icon…"}));
    // The pointer way never sets the current row itself, so this checks that opening the menu
    // selects the row it was opened on.
    QCOMPARE(list->currentRow(), row);
    // At the row: its top-left corner lies inside the row (the keyboard's
    // menu opens a little way into it, the pointer's under the pointer).
    const QRect row_on_screen(list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).topLeft()),
                              list->visualItemRect(list->item(row)).size());
    // Only the menu's top-left corner is checked; it must fall inside the row's rectangle on
    // screen.
    QVERIFY2(row_on_screen.contains(menu->pos()), qPrintable(QStringLiteral("menu at %1,%2")
                                                                 .arg(menu->pos().x())
                                                                 .arg(menu->pos().y())));
}

void TestEntryRowMenu::rename_by_each_way_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("pointer") << "pointer";
    QTest::newRow("Menu key") << "Menu key";
    QTest::newRow("Shift+F10") << "Shift+F10";
    QTest::newRow("F2") << "F2";
}

// Each way ends in the rename dialog for row 3. The answer types a name containing an ampersand,
// which must come back as written in the list, the tooltip and the accessible name.
void TestEntryRowMenu::rename_by_each_way()
{
    QFETCH(QString, way);
    // ConfigWrites counts the writes to the config folder from this point on.
    ConfigWrites writes(home->config_folder());
    ModalAnswer<RenameEntryDialog> user(
        [&](RenameEntryDialog* dialog) {
            QCOMPARE(dialog->name_field->text(), QStringLiteral("Shell"));
            dialog->name_field->setText(QStringLiteral("Dash & Co"));
            QTest::keyClick(dialog->name_field, Qt::Key_Return);
        },
        AnswerWhen::Active);
    // The second "Shell", equal in every field to the first.
    if (way == QLatin1String("F2")) {
        list->setCurrentRow(3);
        QTest::keyClick(list, Qt::Key_F2);
    } else {
        QMenu* menu = open_menu(way, 3);
        QVERIFY(menu);
        menu->actions().front()->trigger();
    }
    // The dialog must have been answered and closed, and exactly one write made, before the stored
    // entries are compared.
    QTRY_VERIFY(user.seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(writes.count(), 1);

    // Only the fourth entry changes, although the first entry equals it: the rename follows the
    // row, not a matching entry.
    const QStringList names = {"Shell", "Separador", "Papers", "Dash & Co"};
    QCOMPARE(entry_names(dock->config->get_programs()), names);
    // The programs in memory and the file on disk must agree.
    QCOMPARE(entry_names(ordered_json::parse(config_bytes())["programs"]), names);
    QCOMPARE(list->item(3)->text(), QStringLiteral("Dash & Co"));
    QCOMPARE(list->currentRow(), 3);
    // The separator row keeps its own Change Icon button.
    QVERIFY(list->itemWidget(list->item(1)));
    // The dock's button for the same entry shows the new name.
    ProgramButton* button = dock->entry_buttons().at(3);
    QCOMPARE(button->toolTip(), QStringLiteral("Dash & Co"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Dash & Co"));
    // Waiting a little longer shows that no second write follows the first.
    QTest::qWait(50);
    QCOMPARE(writes.count(), 1);
}

// F2 on a separator row must open no dialog and write nothing; if a dialog did appear, the answer
// rejects it.
void TestEntryRowMenu::f2_on_a_separator_does_nothing()
{
    ConfigWrites writes(home->config_folder());
    ModalAnswer<RenameEntryDialog> user([](RenameEntryDialog* dialog) { dialog->reject(); });
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_F2);
    // A dialog would have to appear within these 100 ms to be counted.
    QTest::qWait(100);
    QVERIFY(!user.seen);
    QCOMPARE(writes.count(), 0);
}

// Typing a new name and then pressing Cancel must leave the file exactly as it was and the row's
// text unchanged.
void TestEntryRowMenu::cancel_saves_nothing()
{
    ConfigWrites writes(home->config_folder());
    const QByteArray before = config_bytes();
    ModalAnswer<RenameEntryDialog> user(
        [](RenameEntryDialog* dialog) {
            dialog->name_field->setText(QStringLiteral("Other"));
            dialog->cancel_button->click();
        },
        AnswerWhen::Active);
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_F2);
    QTRY_VERIFY(user.seen);
    // The short wait gives any late write time to show up in the count.
    QTest::qWait(50);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), before);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Papers"));
}

// The icon of the folder row is changed through the menu's second action. The chosen picture must
// be kept in the icons folder with its .bmp suffix, saved once, and drawn on the dock button.
void TestEntryRowMenu::change_icon_from_the_row_menu()
{
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::magenta);
    const QString path = QDir(home->path()).filePath(QStringLiteral("magenta.bmp"));
    QVERIFY(picture.save(path));
    ConfigWrites writes(home->config_folder());
    ModalAnswer<ChangeEntryIconDialog> user(
        [&](ChangeEntryIconDialog* dialog) {
            dialog->choose_picture(path);
            QTest::keyClick(dialog, Qt::Key_Return);
        },
        AnswerWhen::Active);
    QMenu* menu = open_menu(QStringLiteral("Shift+F10"), 2);
    QVERIFY(menu);
    // Index 1 is "Change Icon…", which comes after "Rename…" as menu_by_place checks.
    menu->actions().at(1)->trigger();
    QTRY_VERIFY(user.seen);
    QTRY_COMPARE(writes.count(), 1);

    const ordered_json& entry = dock->config->get_programs()[2];
    // value gives an empty string when the entry has no "icon" key.
    const QString kept = QString::fromStdString(entry.value("icon", std::string()));
    QCOMPARE(QFileInfo(kept).absolutePath(), entry_icons_folder(home->config_folder()));
    QCOMPARE(QFileInfo(kept).suffix(), QStringLiteral("bmp"));
    QCOMPARE(ordered_json::parse(config_bytes())["programs"][2], entry);
    // Changing the icon leaves the row's name and the selection as they were.
    QCOMPARE(list->item(2)->text(), QStringLiteral("Papers"));
    QCOMPARE(list->currentRow(), 2);
    ProgramButton* button = dock->entry_buttons().at(2);
    // The button is grabbed only once it is visible, and its centre pixel must be the picture's
    // magenta.
    QTRY_VERIFY(button->isVisible());
    const QImage drawn = button->grab().toImage();
    QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::magenta));
    QTest::qWait(50);
    QCOMPARE(writes.count(), 1);
}

QTEST_MAIN(TestEntryRowMenu)
#include "test_entry_row_menu.moc"
