// The dock's right-click menu, opened through the dock's own context-menu
// event on each kind of place.

#include "dock.h"
#include "change_entry_icon_dialog.h"
#include "dock_menu.h"
#include "dock_reorder.h"
#include "entry_icon_folder.h"
#include "modal_answer.h"
#include "program_button.h"
#include "rename_entry_dialog.h"
#include "settings_fixture.h"
#include "support.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Entries at places 1 and 3 are equal in every field.
const QByteArray CONFIG = R"({"icon_size": 32, "spacing": 10, "programs": [
    {"name": "Tom & Jerry", "path": "/bin/true"},
    {"name": "Twin", "path": "/bin/false"},
    {"name": "Separador", "path": null, "type": "separator"},
    {"name": "Twin", "path": "/bin/false"}
]})";

// Turns a menu into the strings the tests compare. Each separator becomes "---". Every other
// action gives its text, with " (off)" added when it is disabled. For example, a disabled title
// action reading "Tom && Jerry" yields "Tom && Jerry (off)".
QStringList action_texts(const QMenu& menu)
{
    QStringList texts;
    // The texts keep Qt's doubled ampersand, so the entry "Tom & Jerry" is expected as "Tom &&
    // Jerry".
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("---")
                                        : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return texts;
}

// The name of the list's entry at `row`; a separator's row shows it in a
// widget of its own.
QString row_name(const QListWidget& list, int row)
{
    // The name is read from the whole entry stored under Qt::UserRole, not from the item's text.
    const ordered_json entry = list.item(row)->data(Qt::UserRole).value<ordered_json>();
    return QString::fromStdString(entry["name"].get<std::string>());
}

// Triggering an action from code leaves its QMenu open. Closing the active popup here means the
// next right_click finds the new menu rather than the old one.
void close_menu()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Gives the names of all entries in store order, separators included. The two equal "Twin" entries
// are told apart only by their position in the list.
QStringList entry_names(const ordered_json& programs)
{
    QStringList names;
    for (const ordered_json& entry : programs)
        names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
}

} // namespace

// Each slot runs between init and cleanup, so every test starts from a fresh dock built from
// CONFIG. SettingsFixture supplies home, dock, open_window and config_bytes.
class TestDockMenu : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entries_by_place_data();
    void entries_by_place();
    void remove_takes_that_entry_only();
    void entry_that_is_no_longer_the_buttons_is_left_alone();
    void settings_entry_opens_the_window();
    void rename_data();
    void rename();
    void rename_leaves_an_entry_changed_meanwhile();
    void change_icon_data();
    void change_icon();
    void undo_and_redo_head_every_menu_data();
    void undo_and_redo_head_every_menu();
    void each_change_on_the_dock_is_undone_from_the_menu_data();
    void each_change_on_the_dock_is_undone_from_the_menu();

private:
    // Right-clicks the dock at a point of its own; the menu that opened.
    DockMenu* right_click(QPoint position);
    QPoint centre_of_entry_button(std::size_t row_index);
    // Maps a place name to a point in dock coordinates. It is written for the row after its first
    // entry is removed.
    QPoint place_of(const QString& place);
};

void TestDockMenu::init()
{
    set_up();
    // The config is written before the Dock is made, so the new dock starts from these four
    // entries.
    home->write_config(CONFIG);
    dock = std::make_unique<Dock>();
    // The tests below use button geometries as click points, so the window must be shown and laid
    // out first.
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
}

void TestDockMenu::cleanup()
{
    // A menu left open, for example by a test that failed before closing it, is closed before the
    // fixture is torn down.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    tear_down();
}

DockMenu* TestDockMenu::right_click(QPoint position)
{
    // Sent to the widget under the pointer, as the window system does; the
    // dock gets it when the button does not take it.
    QWidget* target = dock->childAt(position);
    // Points in the margin or between buttons have no child, so the dock itself gets the event
    // there.
    if (!target)
        target = dock.get();
    // The event's position is local to the receiving widget. Its global position is taken from the
    // dock's mapping, as for a real click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(dock.get(), position),
                            dock->mapToGlobal(position));
    QApplication::sendEvent(target, &event);
    // Returns null when the active popup is not a DockMenu or no popup opened; each test checks
    // this with QVERIFY.
    return qobject_cast<DockMenu*>(QApplication::activePopupWidget());
}

QPoint TestDockMenu::centre_of_entry_button(std::size_t row_index)
{
    // The index counts entries, separators included: in CONFIG, index 2 is "Separador". geometry()
    // is in the parent's coordinates, which right_click treats as the dock's.
    return dock->entry_buttons().at(row_index)->geometry().center();
}

void TestDockMenu::entries_by_place_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("entries");

    const QStringList general = {"Dock Settings…", "Quit"};
    // A launcher's menu opens with its disabled name as a title, then its three entry actions and
    // a separator, then the general part.
    QTest::newRow("launcher") << "launcher"
                              << (QStringList{"Tom && Jerry (off)", "Remove from Dock", "Rename…", "Change Icon…", "---"} + general);
    QTest::newRow("separator") << "separator" << general;
    QTest::newRow("settings button") << "settings" << general;
    QTest::newRow("background") << "background" << general;
}

void TestDockMenu::entries_by_place()
{
    QFETCH(QString, place);
    QFETCH(QStringList, entries);
    QPoint position(dock->width() / 2, 3); // the margin above the row
    // Only the launcher and separator places use entry indexes here (0 and 2 on the full
    // four-entry list). The settings button is the layout's last item.
    if (place == QLatin1String("launcher"))
        position = centre_of_entry_button(0);
    else if (place == QLatin1String("separator"))
        position = centre_of_entry_button(2);
    else if (place == QLatin1String("settings"))
        position = dock->layout->itemAt(dock->layout->count() - 1)->widget()->geometry().center();

    DockMenu* menu = right_click(position);
    QVERIFY(menu);
    QCOMPARE(action_texts(*menu), entries);
    QVERIFY(menu->isVisible());
}

void TestDockMenu::remove_takes_that_entry_only()
{
    // The settings window is opened first so the test can check that its list follows the removal.
    SettingsWindow& window = open_window();
    ConfigWrites writes(home->config_folder());
    // Index 3 equals index 1 in every field, so the removal has to go by place. The surviving
    // "Twin" at index 1 must be the first one.
    DockMenu* menu = right_click(centre_of_entry_button(3)); // the second "Twin"
    QVERIFY(menu && menu->remove_action);
    QCOMPARE(menu->title_action->text(), QStringLiteral("Twin"));
    menu->remove_action->trigger();

    const QStringList remaining = {"Tom & Jerry", "Twin", "Separador"};
    QCOMPARE(entry_names(dock->config->get_programs()), remaining);
    // One removal gives exactly one write of the config file.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(entry_names(ordered_json::parse(config_bytes())["programs"]), remaining);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(3));
    QCOMPARE(dock->entry_buttons().at(1)->name, QStringLiteral("Twin"));
    QCOMPARE(window.program_list->count(), 3);
    QCOMPARE(window.program_list->item(1)->text(), QStringLiteral("Twin"));
}

void TestDockMenu::entry_that_is_no_longer_the_buttons_is_left_alone()
{
    // The list changed under a row not yet rebuilt: the first button's place
    // now holds "Twin". Its menu is the general one; the fourth button's
    // entry is still its own.
    ordered_json& programs = dock->config->get_programs();
    // The store is changed without update_ui, so the buttons still show the old order while the
    // entries under them differ.
    std::swap(programs[0], programs[1]);
    DockMenu* menu = right_click(centre_of_entry_button(0));
    QVERIFY(menu);
    QCOMPARE(action_texts(*menu), (QStringList{"Dock Settings…", "Quit"}));
    menu->close();

    // The fourth button's entry still matches its place, so its full menu opens and the removal
    // goes ahead on the swapped list.
    menu = right_click(centre_of_entry_button(3));
    QVERIFY(menu && menu->remove_action);
    QCOMPARE(menu->title_action->text(), QStringLiteral("Twin"));
    menu->remove_action->trigger();
    QCOMPARE(entry_names(dock->config->get_programs()), (QStringList{"Twin", "Tom & Jerry", "Separador"}));
}

void TestDockMenu::settings_entry_opens_the_window()
{
    DockMenu* menu = right_click(centre_of_entry_button(0));
    QVERIFY(menu);
    // open_window was not called, so a visible settings_window afterwards can only come from this
    // action.
    menu->settings_action->trigger();
    QVERIFY(dock->settings_window && dock->settings_window->isVisible());
}

void TestDockMenu::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("name"); // of the fourth entry afterwards
    QTest::addColumn<int>("saves");

    // The columns are: the text typed into the field, whether Cancel is pressed, the fourth
    // entry's name afterwards, and the number of config writes expected.
    QTest::newRow("renamed") << "Triplet" << false << "Triplet" << 1;
    QTest::newRow("ampersand and other scripts") << "Кот & 猫" << false << "Кот & 猫" << 1;
    // Two spaces count as blank: the name stays "Twin" and nothing is written.
    QTest::newRow("blanks refused") << "  " << false << "Twin" << 0;
    // Typing the name the entry already has changes nothing, so nothing is saved.
    QTest::newRow("unchanged") << "Twin" << false << "Twin" << 0;
    QTest::newRow("cancelled") << "Triplet" << true << "Twin" << 0;
}

void TestDockMenu::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(QString, name);
    QFETCH(int, saves);

    SettingsWindow& window = open_window();
    ConfigWrites writes(home->config_folder());
    // These bytes let the no-save rows prove that the file is left byte for byte as it was.
    const QByteArray before = config_bytes();
    // The second "Twin", equal in every field to the first: only it changes.
    DockMenu* menu = right_click(centre_of_entry_button(3));
    QVERIFY(menu && menu->rename_action);
    // The answer runs on the rename dialog once it is active. It first checks that the field
    // starts with the entry's current name.
    ModalAnswer<RenameEntryDialog> user(
        [&](RenameEntryDialog* dialog) {
            QCOMPARE(dialog->name_field->text(), QStringLiteral("Twin"));
            dialog->name_field->setText(typed);
            if (cancel)
                dialog->cancel_button->click();
            else
                QTest::keyClick(dialog->name_field, Qt::Key_Return);
        },
        AnswerWhen::Active);
    // The rename dialog is modal. The test then waits until the answer has run and no modal widget
    // remains.
    menu->rename_action->trigger();
    QTRY_VERIFY(user.seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(50); // a save would be written by now

    // Only the fourth name may change; index 1 keeps "Twin" in every row.
    const QStringList names = {"Tom & Jerry", "Twin", "Separador", name};
    QCOMPARE(entry_names(dock->config->get_programs()), names);
    QCOMPARE(writes.count(), saves);
    if (saves == 0) {
        QCOMPARE(config_bytes(), before);
        return;
    }
    // The file on disk holds the same list as the store.
    QCOMPARE(entry_names(ordered_json::parse(config_bytes())["programs"]), names);
    // Every place that shows the name shows the new one at once.
    ProgramButton* button = dock->entry_buttons().at(3);
    QCOMPARE(button->name, name);
    QCOMPARE(button->toolTip(), name);
    QCOMPARE(button->accessibleName(), name);
    QCOMPARE(window.program_list->item(3)->text(), name);
    // The renamed button is right-clicked again. Its title must show the new name with menu_text's
    // escaping.
    menu = right_click(button->geometry().center());
    QVERIFY(menu && menu->title_action);
    QCOMPARE(menu->title_action->text(), menu_text(name));
    // The new entry is the button's own: its menu acts on it again.
    QVERIFY(menu->remove_action);
}

void TestDockMenu::rename_leaves_an_entry_changed_meanwhile()
{
    // While the dialog is open, the entry at the button's place becomes
    // another one (an edit of the file, a change in the settings window).
    ConfigWrites writes(home->config_folder());
    // This is button 1, the first "Twin", before the swap.
    DockMenu* menu = right_click(centre_of_entry_button(1));
    QVERIFY(menu && menu->rename_action);
    ModalAnswer<RenameEntryDialog> user(
        [&](RenameEntryDialog* dialog) {
            ordered_json& programs = dock->config->get_programs();
            // After this swap, the button's place holds "Tom & Jerry", so the confirmed "Triplet"
            // has no matching entry to rename.
            std::swap(programs[0], programs[1]);
            dialog->name_field->setText(QStringLiteral("Triplet"));
            QTest::keyClick(dialog->name_field, Qt::Key_Return);
        },
        AnswerWhen::Active);
    menu->rename_action->trigger();
    QTRY_VERIFY(user.seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(50);
    // No "Triplet" appears anywhere: the rename was dropped, leaving only the swap made during the
    // dialog.
    QCOMPARE(entry_names(dock->config->get_programs()), (QStringList{"Twin", "Tom & Jerry", "Separador", "Twin"}));
    QCOMPARE(writes.count(), 0);
}

void TestDockMenu::change_icon_data()
{
    // A non-empty "before" means a blue picture is set on the fourth entry before the menu opens.
    QTest::addColumn<QString>("before"); // the fourth entry's icon: "", "blue"
    QTest::addColumn<QString>("answer"); // "picture", "default", "cancel"
    QTest::addColumn<int>("saves");

    QTest::newRow("a picture") << "" << "picture" << 1;
    QTest::newRow("a picture over another") << "blue" << "picture" << 1;
    QTest::newRow("default icon") << "blue" << "default" << 1;
    // An entry with no icon asked for the default icon has nothing to change, so nothing is saved.
    QTest::newRow("default icon, already") << "" << "default" << 0;
    QTest::newRow("cancelled") << "blue" << "cancel" << 0;
}

void TestDockMenu::change_icon()
{
    QFETCH(QString, before);
    QFETCH(QString, answer);
    QFETCH(int, saves);

    // Saves a 64 by 64 PNG of one solid colour in the home folder and returns its path.
    const auto write_picture = [&](const char* name, const QColor& colour) {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = QDir(home->path()).filePath(QString::fromLatin1(name));
        image.save(path);
        return path;
    };
    const QString red = write_picture("red.png", Qt::red);
    if (!before.isEmpty()) {
        // The icon is set straight on the store and the row rebuilt. No save is counted, since
        // ConfigWrites starts later.
        dock->config->get_programs()[3]["icon"] = write_picture("blue.png", Qt::blue).toStdString();
        dock->update_ui();
        // The rebuilt row's buttons show by the next turn of the event loop.
        QTRY_VERIFY(dock->entry_buttons().at(3)->isVisible());
    }
    SettingsWindow& window = open_window();
    ConfigWrites writes(home->config_folder());
    // These snapshots let the no-save rows prove that both the store entry and the file are
    // unchanged.
    const ordered_json entry_before = dock->config->get_programs()[3];
    const QByteArray bytes_before = config_bytes();

    DockMenu* menu = right_click(centre_of_entry_button(3));
    QVERIFY(menu && menu->change_icon_action);
    ModalAnswer<ChangeEntryIconDialog> user(
        [&](ChangeEntryIconDialog* dialog) {
            if (answer == QLatin1String("default")) {
                dialog->default_button->click();
            } else {
                // The picture is chosen even in the cancel row, so Cancel has to discard a real
                // choice.
                dialog->choose_picture(red);
                if (answer == QLatin1String("cancel")) {
                    dialog->cancel_button->click();
                    return;
                }
            }
            // Return on the dialog accepts the picture or the default choice.
            QTest::keyClick(dialog, Qt::Key_Return);
        },
        AnswerWhen::Active);
    menu->change_icon_action->trigger();
    QTRY_VERIFY(user.seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(50);

    QCOMPARE(writes.count(), saves);
    const ordered_json& entry = dock->config->get_programs()[3];
    // The first "Twin", equal to the fourth before, is left alone.
    QVERIFY(!dock->config->get_programs()[1].contains("icon"));
    if (saves == 0) {
        QCOMPARE(entry, entry_before);
        QCOMPARE(config_bytes(), bytes_before);
        return;
    }
    // The file's fourth entry matches the store's.
    QCOMPARE(ordered_json::parse(config_bytes())["programs"][3], entry);
    QCOMPARE(entry["name"], "Twin");
    // The button is rendered to an image, and its middle pixel shows which icon is drawn.
    const QImage drawn = dock->entry_buttons().at(3)->grab().toImage();
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    if (answer == QLatin1String("picture")) {
        const QString kept = QString::fromStdString(entry["icon"].get<std::string>());
        // The chosen picture is copied into the entry icons folder under the config folder. The
        // copy's bytes equal red.png's.
        QCOMPARE(QFileInfo(kept).absolutePath(), entry_icons_folder(home->config_folder()));
        QCOMPARE(TempHome::read_file(kept), TempHome::read_file(red));
        QCOMPARE(middle, QColor(Qt::red));
    } else {
        QVERIFY(!entry.contains("icon"));
        // With the default icon, the middle pixel must no longer be the blue picture's colour.
        QVERIFY(middle != QColor(Qt::blue));
    }
    // The list shows the entry that the store holds.
    QCOMPARE(window.program_list->item(3)->data(Qt::UserRole).value<ordered_json>(), entry);
}


QPoint TestDockMenu::place_of(const QString& place)
{
    if (place == QLatin1String("launcher"))
        return centre_of_entry_button(0);
    // Index 1 is the separator only after "Tom & Jerry" is removed, leaving "Twin", "Separador",
    // "Twin". entries_by_place uses index 2 on the full list instead.
    if (place == QLatin1String("separator"))
        return centre_of_entry_button(1);
    if (place == QLatin1String("settings"))
        return dock->layout->itemAt(dock->layout->count() - 1)->widget()->geometry().center();
    // The point lies in the margin above the row, where no child widget is.
    return {dock->width() / 2, 3}; // the margin above the row
}

void TestDockMenu::undo_and_redo_head_every_menu_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("entries");
    const QStringList general = {"Dock Settings…", "Quit"};
    // After the removal, button 0 is "Twin", so the launcher's title reads "Twin (off)".
    QTest::newRow("launcher") << "launcher"
                              << (QStringList{"Twin (off)", "Remove from Dock", "Rename…", "Change Icon…", "---"} + general);
    QTest::newRow("separator") << "separator" << general;
    QTest::newRow("settings button") << "settings" << general;
    QTest::newRow("background") << "background" << general;
}

void TestDockMenu::undo_and_redo_head_every_menu()
{
    QFETCH(QString, place);
    QFETCH(QStringList, entries);
    SettingsWindow& window = open_window();
    // "Tom & Jerry" removed from its menu: the first button is "Twin" now.
    DockMenu* menu = right_click(centre_of_entry_button(0));
    QVERIFY(menu && menu->remove_action);
    menu->remove_action->trigger();
    // The rebuilt row is waited for before its buttons are used as click points.
    close_menu(); // as a click on the entry closes it
    // The rebuilt row's buttons show by the next turn of the event loop.
    QTRY_VERIFY(dock->entry_buttons().at(0)->isVisible());

    menu = right_click(place_of(place));
    // Only one change has been made and none undone, so the menu has an undo action and no redo
    // action.
    QVERIFY(menu && menu->undo_action);
    QVERIFY(!menu->redo_action);
    // The undo action heads the menu and names the removed entry, followed by a separator and then
    // the place's usual entries.
    QCOMPARE(action_texts(*menu), (QStringList{"Undo Remove \"Tom && Jerry\"", "---"} + entries));
    menu->undo_action->trigger();
    close_menu(); // as a click on the entry closes it
    // The undo puts "Tom & Jerry" back at index 0, both in the store and in the settings window's
    // list.
    QCOMPARE(entry_names(dock->config->get_programs()), (QStringList{"Tom & Jerry", "Twin", "Separador", "Twin"}));
    QCOMPARE(window.program_list->item(0)->text(), QStringLiteral("Tom & Jerry"));
    QTRY_VERIFY(dock->entry_buttons().at(0)->isVisible());

    // The launcher under the pointer is "Tom & Jerry" again; the place
    // after it moved one along.
    QPoint position = place_of(place);
    // After the undo, the separator is back at index 2.
    if (place == QLatin1String("separator"))
        position = centre_of_entry_button(2);
    if (place == QLatin1String("launcher"))
        entries.front() = QStringLiteral("Tom && Jerry (off)");
    menu = right_click(position);
    // The one change has been undone, so redo takes the undo action's place.
    QVERIFY(menu && menu->redo_action);
    QVERIFY(!menu->undo_action);
    QCOMPARE(action_texts(*menu), (QStringList{"Redo Remove \"Tom && Jerry\"", "---"} + entries));
    menu->redo_action->trigger();
    close_menu(); // as a click on the entry closes it
    // The redo removes "Tom & Jerry" again.
    QCOMPARE(entry_names(dock->config->get_programs()), (QStringList{"Twin", "Separador", "Twin"}));
}

void TestDockMenu::each_change_on_the_dock_is_undone_from_the_menu_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("undo_text");
    QTest::addColumn<QString>("redo_text");
    // The columns are: how the change is made, then the expected undo and redo texts. Each text
    // names the entry as it stands at that moment.
    QTest::newRow("menu: remove") << "remove" << R"(Undo Remove "Twin")" << R"(Redo Remove "Twin")";
    // The undo text names the entry as "Cat", its name after the rename. Once the rename is
    // undone, the entry is "Twin" again, so the redo text names "Twin".
    QTest::newRow("menu: rename") << "rename" << R"(Undo Rename "Cat")" << R"(Redo Rename "Twin")";
    QTest::newRow("menu: change icon") << "icon" << R"(Undo Change Icon "Twin")" << R"(Redo Change Icon "Twin")";
    QTest::newRow("drag along the row") << "drag" << R"(Undo Move "Twin")" << R"(Redo Move "Twin")";
    QTest::newRow("keyboard move") << "keys" << R"(Undo Move "Twin")" << R"(Redo Move "Twin")";
    // The added entry's name "tool" is the dropped file's base name.
    QTest::newRow("files dropped") << "drop" << R"(Undo Add "tool")" << R"(Redo Add "tool")";
}

void TestDockMenu::each_change_on_the_dock_is_undone_from_the_menu()
{
    QFETCH(QString, way);
    QFETCH(QString, undo_text);
    QFETCH(QString, redo_text);
    SettingsWindow& window = open_window();
    // The file is first saved in the program's own format. Only then can the undone file be
    // compared with it byte for byte.
    QVERIFY(dock->config->save_config()); // the file in the program's own format
    // The file's bytes and the entry names are recorded before any change is made.
    const QByteArray before = config_bytes();
    const QStringList names_before = entry_names(dock->config->get_programs());

    if (way == QLatin1String("remove") || way == QLatin1String("rename") || way == QLatin1String("icon")) {
        // The three menu ways all act on button 1, the first "Twin".
        DockMenu* menu = right_click(centre_of_entry_button(1));
        // The remove action is present only on an entry's own menu, so this confirms that one
        // opened.
        QVERIFY(menu && menu->remove_action);
        if (way == QLatin1String("remove")) {
            menu->remove_action->trigger();
            close_menu();
        } else if (way == QLatin1String("rename")) {
            ModalAnswer<RenameEntryDialog> user(
                [](RenameEntryDialog* dialog) {
                    dialog->name_field->setText(QStringLiteral("Cat"));
                    QTest::keyClick(dialog->name_field, Qt::Key_Return);
                },
                AnswerWhen::Active);
            menu->rename_action->trigger();
            QTRY_VERIFY(user.seen);
        } else {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::red);
            const QString picture = QDir(home->path()).filePath(QStringLiteral("red.png"));
            QVERIFY(image.save(picture));
            ModalAnswer<ChangeEntryIconDialog> user(
                [&](ChangeEntryIconDialog* dialog) {
                    dialog->choose_picture(picture);
                    QTest::keyClick(dialog, Qt::Key_Return);
                },
                AnswerWhen::Active);
            menu->change_icon_action->trigger();
            QTRY_VERIFY(user.seen);
        }
    } else if (way == QLatin1String("drag")) {
        // The second launcher past the first one's middle: the two swap.
        ProgramButton* twin = dock->entry_buttons().at(1);
        const QPoint press = twin->geometry().center();
        // The target is 5 pixels left of the first launcher's centre.
        const QPoint target = centre_of_entry_button(0) - QPoint(5, 0);
        QTest::mousePress(twin, Qt::LeftButton, {}, twin->mapFrom(dock.get(), press));
        // The pointer first moves a short way from the press, then on to the target.
        QTest::mouseMove(twin, twin->mapFrom(dock.get(), press - QPoint(12, 0)));
        QTest::mouseMove(twin, twin->mapFrom(dock.get(), target));
        QTest::mouseRelease(twin, Qt::LeftButton, {}, twin->mapFrom(dock.get(), target));
    } else if (way == QLatin1String("keys")) {
        // A step of -1 moves the second launcher one place to the left, the same swap as the drag.
        QVERIFY(dock->reorder->move_by_one(dock->entry_buttons().at(1), -1, {}));
    } else {
        const QString tool = QDir(home->path()).filePath(QStringLiteral("tool.sh"));
        TempHome::write_file(tool, "#!/bin/sh\n");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(tool)});
        // An x of 12 lies before the first launcher, so the dropped file is added at the start of
        // the list.
        const QPoint position(12, dock->height() / 2); // before the first launcher
        QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock.get(), &enter);
        QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock.get(), &move);
        QDropEvent dropped(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock.get(), &dropped);
    }
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The test waits until the change reaches the file; every way must save it.
    QTRY_VERIFY(config_bytes() != before);
    const QByteArray after = config_bytes();
    const QStringList names_after = entry_names(dock->config->get_programs());
    // A move shows once the event loop turns.
    QTest::qWait(20);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(names_after.size()));
    // Each way must leave exactly one step in the history, so a single undo restores the earlier
    // file.
    QCOMPARE(dock->config->row_history.undo_count(), std::size_t(1));

    // Writes are counted from here, so the undo and the redo must each make exactly one write.
    ConfigWrites writes(home->config_folder());
    // The undo is reached from the background menu, which has no entry of its own.
    DockMenu* menu = right_click(place_of(QStringLiteral("background")));
    QVERIFY(menu && menu->undo_action);
    QCOMPARE(menu->undo_action->text(), undo_text);
    menu->undo_action->trigger();
    close_menu(); // as a click on the entry closes it
    QCOMPARE(writes.count(), 1);
    // The undo restores the file to the exact bytes it had before the change.
    QCOMPARE(config_bytes(), before);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(names_before.size()));
    // The dock's buttons and the settings window's list both show the restored entry at index 1.
    QCOMPARE(dock->entry_buttons().at(1)->name, names_before.at(1));
    QCOMPARE(window.program_list->count(), names_before.size());
    QCOMPARE(row_name(*window.program_list, 1), names_before.at(1));

    menu = right_click(place_of(QStringLiteral("background")));
    // After the only change is undone, the menu offers redo and no undo.
    QVERIFY(menu && menu->redo_action && !menu->undo_action);
    QCOMPARE(menu->redo_action->text(), redo_text);
    menu->redo_action->trigger();
    close_menu(); // as a click on the entry closes it
    QCOMPARE(writes.count(), 2);
    // The redo brings back the exact bytes written by the original change.
    QCOMPARE(config_bytes(), after);
    QCOMPARE(dock->entry_buttons().at(1)->name, names_after.at(1));
    QCOMPARE(row_name(*window.program_list, 1), names_after.at(1));
}

QTEST_MAIN(TestDockMenu)
#include "test_dock_menu.moc"
