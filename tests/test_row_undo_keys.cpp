// Undo and redo of the row's changes from the settings window's keys:
// every way the Icons tab changes the row is one step, Ctrl+Z takes it back
// on the dock and in the list with one save, and fields with an undo of
// their own keep the keys.

#include "add_program_dialog.h"
#include "add_windows_module_dialog.h"
#include "change_entry_icon_dialog.h"
#include "change_separator_icon_dialog.h"
#include "dock.h"
#include "dock_menu.h"
#include "modal_answer.h"
#include "program_button.h"
#include "rename_entry_dialog.h"
#include "row_undo_keys.h"
#include "settings_fixture.h"
#include "shortcut_field.h"
#include "support.h"

#include <QFileDialog>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// The same four entries in each test: Terminal, the Docs folder, a separator at row 2 whose row
// carries a Change Icon button, and Files at row 3.
const QByteArray CONFIG = R"({"icon_size": 32, "spacing": 10, "programs": [
    {"name": "Terminal", "path": "/usr/bin/xterm"},
    {"name": "Docs", "path": "/home/u/Docs", "type": "folder"},
    {"name": "Separador", "path": null, "type": "separator", "icon": "/x/sep_1.png"},
    {"name": "Files", "path": "/usr/bin/files"}
]})";

// Names read from the entry each row carries in Qt::UserRole, so a row that moved or was restored
// is checked by what it holds.
QStringList list_names(const SettingsWindow& window)
{
    QStringList names;
    for (int row = 0; row < window.program_list->count(); ++row) {
        const ordered_json entry = window.program_list->item(row)->data(Qt::UserRole).value<ordered_json>();
        names << QString::fromStdString(entry["name"].get<std::string>());
    }
    return names;
}

// The dock's entry buttons by name, separators included.
QStringList dock_names(const Dock& dock)
{
    QStringList names;
    for (const ProgramButton* button : dock.entry_buttons())
        names << button->name;
    return names;
}

// Names in file order, parsed from config bytes as written.
QStringList stored_names(const QByteArray& bytes)
{
    QStringList names;
    const ordered_json config = ordered_json::parse(bytes.toStdString());
    for (const ordered_json& entry : config["programs"])
        names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
}

} // namespace

class TestRowUndoKeys : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void each_change_of_the_icons_tab_is_undone_by_ctrl_z_data();
    void each_change_of_the_icons_tab_is_undone_by_ctrl_z();
    void fields_with_their_own_undo_keep_the_keys_data();
    void fields_with_their_own_undo_keep_the_keys();
    void a_hand_edit_leaves_nothing_to_undo();

private:
    // Opens the settings window and waits until it is reported active.
    SettingsWindow& active_window();
    // Types `key` with `modifiers` where the focus is, as the user does.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers);
};

void TestRowUndoKeys::init()
{
    set_up();
    home->write_config(CONFIG);
}

void TestRowUndoKeys::cleanup()
{
    tear_down();
}

SettingsWindow& TestRowUndoKeys::active_window()
{
    SettingsWindow& window = open_window();
    window.activateWindow();
    // QVERIFY returns from a void function on failure, so it runs inside a lambda here, where the
    // function must return a reference; a failure is recorded and the window is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&window)); }();
    return window;
}

void TestRowUndoKeys::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to whatever holds the focus, so they take the same route as a user's keystroke.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// undo_text names the entry after the change and redo_text after the undo, so the two differ only
// for the rename: Papers, then Docs.
void TestRowUndoKeys::each_change_of_the_icons_tab_is_undone_by_ctrl_z_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("undo_text");
    QTest::addColumn<QString>("redo_text");
    QTest::newRow("Add Program") << "program" << R"(Undo Add "tool")" << R"(Redo Add "tool")";
    QTest::newRow("Add Windows Module") << "module" << R"(Undo Add "Recycle Bin")" << R"(Redo Add "Recycle Bin")";
    QTest::newRow("Add Separator") << "separator" << R"(Undo Add "Separador")" << R"(Redo Add "Separador")";
    QTest::newRow("Add Folder") << "folder" << R"(Undo Add "Documents")" << R"(Redo Add "Documents")";
    QTest::newRow("Remove") << "remove" << R"(Undo Remove "Docs")" << R"(Redo Remove "Docs")";
    QTest::newRow("Alt+Down") << "alt down" << R"(Undo Move "Terminal")" << R"(Redo Move "Terminal")";
    // Alt+Up from row 1 moves Docs, though Docs and Terminal both change places.
    QTest::newRow("Alt+Up, neighbours swapped") << "alt up" << R"(Undo Move "Docs")" << R"(Redo Move "Docs")";
    QTest::newRow("drag in the list") << "drag" << R"(Undo Move "Files")" << R"(Redo Move "Files")";
    QTest::newRow("rename (F2)") << "rename" << R"(Undo Rename "Papers")" << R"(Redo Rename "Docs")";
    QTest::newRow("launcher icon") << "icon" << R"(Undo Change Icon "Files")" << R"(Redo Change Icon "Files")";
    QTest::newRow("separator icon") << "separator icon" << R"(Undo Change Icon "Separador")"
                                    << R"(Redo Change Icon "Separador")";
}

// Makes one change in the way the row names, checks that it is one step, then checks that Ctrl+Z,
// Ctrl+Y and Ctrl+Shift+Z each write once and bring the file, the list and the dock back together.
void TestRowUndoKeys::each_change_of_the_icons_tab_is_undone_by_ctrl_z()
{
    QFETCH(QString, way);
    QFETCH(QString, undo_text);
    QFETCH(QString, redo_text);
    SettingsWindow& window = active_window();
    QListWidget* list = window.program_list;
    QVERIFY(dock->config->save_config()); // the file in the program's own format
    const QByteArray before = config_bytes();
    // The folder the Add Folder dialog is pointed at and accepts; the label expects its name,
    // Documents.
    const QString folder = base->filePath(QStringLiteral("Documents"));
    QDir().mkpath(folder);

    if (way == QLatin1String("program")) {
        // Each dialog is filled in and accepted by the handler given to ModalAnswer, and the row
        // then requires answer.seen.
        ModalAnswer<AddProgramDialog> answer([](AddProgramDialog* dialog) {
            // Only the path is set; the row expects the name tool for it.
            dialog->path_input->setText(QStringLiteral("/opt/apps/tool.sh"));
            dialog->validate_and_accept();
        });
        window.add_program();
        QVERIFY(answer.seen);
    } else if (way == QLatin1String("module")) {
        ModalAnswer<AddWindowsModuleDialog> answer([](AddWindowsModuleDialog* dialog) {
            dialog->radio_buttons.value(QStringLiteral("Recycle Bin"))->setChecked(true);
            dialog->validate_and_accept();
        });
        window.add_windows_module();
        QVERIFY(answer.seen);
    } else if (way == QLatin1String("separator")) {
        window.add_separator();
    } else if (way == QLatin1String("folder")) {
        ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window.add_folder();
        QVERIFY(answer.seen);
    } else if (way == QLatin1String("remove")) {
        // Row 1 is Docs.
        list->setCurrentRow(1);
        window.remove_program();
    } else if (way == QLatin1String("alt down") || way == QLatin1String("alt up")) {
        list->setFocus();
        // Alt+Down from Terminal at row 0; Alt+Up from Docs at row 1, which swaps it with
        // Terminal.
        list->setCurrentRow(way == QLatin1String("alt down") ? 0 : 1);
        QTest::keyClick(list, way == QLatin1String("alt down") ? Qt::Key_Down : Qt::Key_Up, Qt::AltModifier);
    } else if (way == QLatin1String("drag")) {
        // A drop within the list moves the row through the model, as here.
        QVERIFY(list->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
    } else if (way == QLatin1String("rename")) {
        ModalAnswer<RenameEntryDialog> answer(
            [](RenameEntryDialog* dialog) {
                dialog->name_field->setText(QStringLiteral("Papers"));
                // Return in the name field accepts the dialog, as a user would.
                QTest::keyClick(dialog->name_field, Qt::Key_Return);
            },
            AnswerWhen::Active);
        list->setFocus();
        list->setCurrentRow(1);
        // F2 on the list opens the rename dialog for the current row, Docs.
        QTest::keyClick(list, Qt::Key_F2);
        QTRY_VERIFY(answer.seen);
    } else if (way == QLatin1String("icon")) {
        // A 16-pixel red picture saved under home, chosen as the new icon for Files at row 3.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString picture = QDir(home->path()).filePath(QStringLiteral("red.png"));
        QVERIFY(image.save(picture));
        ModalAnswer<ChangeEntryIconDialog> answer(
            [&](ChangeEntryIconDialog* dialog) {
                dialog->choose_picture(picture);
                QTest::keyClick(dialog, Qt::Key_Return);
            },
            AnswerWhen::Active);
        window.change_entry_icon(3);
        QTRY_VERIFY(answer.seen);
    } else {
        QDir(base->path()).mkpath(QStringLiteral("assets/seps"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        // sep_2.png is placed in assets/seps under base so the separator dialog has it to pick.
        QVERIFY(image.save(base->filePath(QStringLiteral("assets/seps/sep_2.png"))));
        ModalAnswer<ChangeSeparatorIconDialog> answer([&](ChangeSeparatorIconDialog* dialog) {
            const auto found = dialog->icon_list->findItems(QStringLiteral("sep_2.png"), Qt::MatchExactly);
            dialog->icon_list->setCurrentItem(found.value(0));
            dialog->accept();
        });
        // Clicks the Change Icon button in the separator's row widget.
        window.program_list->itemWidget(list->item(2))->findChild<QPushButton*>()->click();
        QVERIFY(answer.seen);
    }
    // No step is checked until every dialog has closed.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const QByteArray after = config_bytes();
    QVERIFY(after != before);
    // One step, named as the dock's menu names it.
    QCOMPARE(dock->config->row_history.undo_count(), std::size_t(1));
    // true asks for the Undo form of the text.
    QCOMPARE(row_change_text(true, *dock->config->row_history.undo_label()), undo_text);
    const QStringList names_after = stored_names(after);

    // Back in the window, the focus on the list as after a click there.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    // Writes are counted from here, after the change's own save.
    ConfigWrites writes(home->config_folder());
    // Ctrl+Z on the list takes the step back with one write, restoring the first save's bytes, the
    // list and the dock.
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(config_bytes(), before);
    QCOMPARE(list_names(window), stored_names(before));
    QCOMPARE(dock_names(*dock), stored_names(before));
    // The same step is now offered as a redo.
    QCOMPARE(row_change_text(false, *dock->config->row_history.redo_label()), redo_text);

    // Ctrl+Y redoes it with one more write.
    press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(writes.count(), 2);
    QCOMPARE(config_bytes(), after);
    QCOMPARE(list_names(window), names_after);
    QCOMPARE(dock_names(*dock), names_after);

    // Ctrl+Z and then Ctrl+Shift+Z: the second is a redo as well, so two more writes and the file
    // ends as it was after the change.
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(writes.count(), 4);
    QCOMPARE(config_bytes(), after);
    // Nothing further either way: no save.
    press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(writes.count(), 4);
}

void TestRowUndoKeys::fields_with_their_own_undo_keep_the_keys_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("spin box") << "spin box";
    QTest::newRow("shortcut field") << "shortcut field";
    QTest::newRow("list (no field)") << "list";
}

void TestRowUndoKeys::fields_with_their_own_undo_keep_the_keys()
{
    QFETCH(QString, field);
    SettingsWindow& window = active_window();
    // The row change is made on the store and shown through update_ui and load_programs, leaving
    // one step and three entries; Ctrl+Z then goes to the list, the Position tab's left margin
    // spin box or the General tab's shortcut field.
    dock->config->remove_program(dock->config->get_programs()[0]);
    dock->config->save_config();
    dock->update_ui();
    window.load_programs();

    QWidget* target = window.program_list;
    if (field == QLatin1String("spin box")) {
        window.tab_widget->setCurrentWidget(window.position_tab);
        target = window.margin_left_spinbox;
    } else if (field == QLatin1String("shortcut field")) {
        window.tab_widget->setCurrentWidget(window.general_tab);
        target = window.focus_shortcut_field->edit;
    }
    target->setFocus();
    // The check also accepts focus on a child of the target.
    QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_Z, Qt::ControlModifier);
    // Only with the list focused does the row's undo run and bring back four dock entries; in
    // either field the step stays.
    const bool undone = field == QLatin1String("list");
    QCOMPARE(dock->config->row_history.undo_count(), std::size_t(undone ? 0 : 1));
    QCOMPARE(dock_names(*dock).size(), undone ? 4 : 3);
    // keeps_own_undo reports the two fields, and not the list, as keeping the keys.
    QCOMPARE(keeps_own_undo(QApplication::focusWidget()), !undone);
    if (field == QLatin1String("shortcut field")) {
        // Recorded as the dock's key, as any other chord.
        QCOMPARE(window.focus_shortcut_field->edit->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // Polled until the store holds the same chord as text.
        QTRY_COMPARE(dock->config->get_focus_shortcut(), QStringLiteral("Ctrl+Z"));
    }
}

void TestRowUndoKeys::a_hand_edit_leaves_nothing_to_undo()
{
    SettingsWindow& window = active_window();
    window.program_list->setCurrentRow(0);
    window.remove_program();
    // Removing Terminal through the window is one step.
    QCOMPARE(dock->config->row_history.undo_count(), std::size_t(1));
    ordered_json edited = ordered_json::parse(config_bytes().toStdString());
    edited["programs"].push_back({{"name", "Mail"}, {"path", "/usr/bin/mail"}});
    // Written the way a hand edit would be, indented and not through the store.
    home->write_config(QByteArray::fromStdString(edited.dump(4)));
    // The dock picks up the edit by itself: Docs, Separador, Files and Mail.
    QTRY_COMPARE(dock_names(*dock).size(), 4);
    // Reading the edit emptied the history.
    QCOMPARE(dock->config->row_history.undo_count(), std::size_t(0));
    const QByteArray loaded = config_bytes();
    window.program_list->setFocus();
    ConfigWrites writes(home->config_folder());
    // With nothing to undo, Ctrl+Z on the list writes nothing and leaves the file as it was
    // loaded.
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), loaded);
}

QTEST_MAIN(TestRowUndoKeys)
#include "test_row_undo_keys.moc"
