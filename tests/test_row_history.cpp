/*
 * Drives the row history kept by ConfigManager: a save that changes the programs list records one
 * step, labelled with the change's kind and an entry's name, and undo_row_change and
 * redo_row_change each put the row back with one write. The tests show that other settings stay
 * out of the history, that the step count is capped, and that a hand edit, a save that took in
 * outside values and clear each empty it. Each test loads a fresh store from ROW in its own
 * TempHome.
 */
#include "config_manager.h"
#include "config_watcher.h"
#include "dock_entries.h"
#include "row_history.h"
#include "support.h"

#include <QtTest>

#include <functional>

// Registered so RowChange can be a column of the data table.
Q_DECLARE_METATYPE(RowChange)

namespace {

ordered_json launcher(const char* name, const char* path)
{
    return {{"name", name}, {"path", path}};
}

// Terminal, Docs, a separator, Files: a row with every kind of neighbour.
const char* const ROW = R"({"icon_size": 32, "spacing": 10, "programs": [
    {"name": "Terminal", "path": "/usr/bin/xterm"},
    {"name": "Docs", "path": "/home/u/Docs", "type": "folder"},
    {"name": "Separador", "path": null, "type": "separator", "icon": "/x/sep_1.png"},
    {"name": "Files", "path": "/usr/bin/files"}]})";

// The changes the dock and the settings window make to the row, with the
// same list functions they use.
using RowAction = std::function<void(ConfigManager&)>;

// Indexed by the data table's action column; the indices refer to ROW's order: Terminal 0, Docs 1,
// Separador 2, Files 3.
const std::vector<RowAction>& row_actions()
{
    static const std::vector<RowAction> actions = {
        [](ConfigManager& store) { store.add_program(launcher("Editor", "/usr/bin/editor")); },
        [](ConfigManager& store) {
            // Inserted at 1, between Terminal and Docs, as a drop on the row does.
            insert_entries(store.stored_programs(), 1, {launcher("Editor", "/usr/bin/editor")});
        },
        [](ConfigManager& store) { store.remove_program(store.get_programs()[1]); },
        [](ConfigManager& store) { store.remove_program(store.get_programs()[3]); },
        [](ConfigManager& store) { move_entry(store.get_programs(), 0, 3); },
        [](ConfigManager& store) { move_entry(store.get_programs(), 3, 0); },
        // Neighbours swapped: the move says which of them moved.
        [](ConfigManager& store) {
            store.row_history.note_moved(store.get_programs()[1]);
            move_entry(store.get_programs(), 1, 0);
        },
        [](ConfigManager& store) {
            store.row_history.note_moved(store.get_programs()[0]);
            move_entry(store.get_programs(), 0, 1);
        },
        [](ConfigManager& store) { set_entry_name(store.get_programs(), 1, QStringLiteral("Papers")); },
        [](ConfigManager& store) { set_entry_icon(store.get_programs(), 0, QStringLiteral("/x/term.png")); },
        [](ConfigManager& store) { set_entry_icon(store.get_programs(), 2, QStringLiteral("/x/sep_2.png")); },
        // The whole list replaced with itself reordered, as the settings list's drag does.
        [](ConfigManager& store) {
            // Terminal and Files trade ends: Files, Docs, Separador, Terminal.
            ordered_json programs = store.get_programs();
            std::swap(programs[0], programs[3]);
            replace_entries(store.stored_programs(), std::move(programs));
        },
    };
    return actions;
}

} // namespace

class TestRowHistory : public QObject
{
    Q_OBJECT

private slots:
    void each_change_is_undone_and_redone_data();
    void each_change_is_undone_and_redone();
    void saves_without_a_row_change_record_nothing();
    void a_new_change_after_undo_drops_the_redo();
    void the_oldest_steps_go_past_the_limit();
    void a_hand_edit_empties_the_history();
    void a_save_that_took_outside_values_empties_the_history();
    void clear_empties_both_ways();
};

void TestRowHistory::each_change_is_undone_and_redone_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<RowChange>("kind");
    QTest::addColumn<QString>("undo_name");
    QTest::addColumn<QString>("redo_name");
    QTest::newRow("add at the end") << 0 << RowChange::add << "Editor" << "Editor";
    QTest::newRow("add in the middle (a drop)") << 1 << RowChange::add << "Editor" << "Editor";
    QTest::newRow("remove") << 2 << RowChange::remove << "Docs" << "Docs";
    QTest::newRow("remove the last") << 3 << RowChange::remove << "Files" << "Files";
    QTest::newRow("move to the end") << 4 << RowChange::move << "Terminal" << "Terminal";
    QTest::newRow("move to the start") << 5 << RowChange::move << "Files" << "Files";
    QTest::newRow("move one left") << 6 << RowChange::move << "Docs" << "Docs";
    QTest::newRow("move one right") << 7 << RowChange::move << "Terminal" << "Terminal";
    // Each names the entry as it stands on the row when offered.
    QTest::newRow("rename") << 8 << RowChange::rename << "Papers" << "Docs";
    QTest::newRow("change icon") << 9 << RowChange::change_icon << "Terminal" << "Terminal";
    QTest::newRow("separator icon") << 10 << RowChange::change_icon << "Separador" << "Separador";
    QTest::newRow("two entries swapped") << 11 << RowChange::move << "Terminal" << "Terminal";
}

// Each row applies one change to a freshly saved row, then checks the file and the labels through
// a full undo, redo and undo cycle.
void TestRowHistory::each_change_is_undone_and_redone()
{
    QFETCH(int, action);
    QFETCH(RowChange, kind);
    QFETCH(QString, undo_name);
    QFETCH(QString, redo_name);
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    QVERIFY(store.save_config()); // the file in the program's own format
    // Saving the row as it was loaded records no step.
    QCOMPARE(store.row_history.undo_count(), std::size_t(0));
    const QByteArray before = TempHome::read_file(home.config_file());

    row_actions()[static_cast<std::size_t>(action)](store);
    QVERIFY(store.save_config());
    const QByteArray after = TempHome::read_file(home.config_file());
    QVERIFY(after != before);
    QCOMPARE(store.row_history.undo_count(), std::size_t(1));
    QVERIFY(!store.row_history.redo_label());
    std::optional<RowChangeLabel> label = store.row_history.undo_label();
    QVERIFY(label);
    QCOMPARE(label->kind, kind);
    QCOMPARE(label->name, undo_name);

    ConfigWrites writes(home.config_folder());
    // Undo writes the file once and gives back the exact bytes of the first save.
    QVERIFY(store.undo_row_change());
    QCOMPARE(writes.count(), 1);
    QCOMPARE(TempHome::read_file(home.config_file()), before);
    QVERIFY(!store.row_history.undo_label());
    label = store.row_history.redo_label();
    QVERIFY(label);
    QCOMPARE(label->kind, kind);
    QCOMPARE(label->name, redo_name);
    // With the one step undone, a second undo fails and writes nothing.
    QVERIFY(!store.undo_row_change());
    QCOMPARE(writes.count(), 1);

    QVERIFY(store.redo_row_change());
    QCOMPARE(writes.count(), 2);
    // Redo writes once more and gives back the bytes saved after the change.
    QCOMPARE(TempHome::read_file(home.config_file()), after);
    QVERIFY(!store.redo_row_change());
    label = store.row_history.undo_label();
    QVERIFY(label);
    QCOMPARE(label->kind, kind);
    QCOMPARE(label->name, undo_name);
    // Undo again after the redo, down to the start.
    QVERIFY(store.undo_row_change());
    QCOMPARE(TempHome::read_file(home.config_file()), before);
    QCOMPARE(writes.count(), 3);
}

void TestRowHistory::saves_without_a_row_change_record_nothing()
{
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    // Renaming Terminal to Shell is the one row change here.
    set_entry_name(store.get_programs(), 0, QStringLiteral("Shell"));
    store.save_config();
    // Spacing and icon size are not part of the row: these saves, and the repeated one with
    // nothing changed, record no step.
    store.set_spacing(4);
    store.set_icon_size(QSize(20, 20));
    store.save_config();
    store.save_config();
    QCOMPARE(store.row_history.undo_count(), std::size_t(1));
    QVERIFY(store.undo_row_change());
    // The other settings stay as they are now.
    QCOMPARE(store.get_spacing(), 4);
    QCOMPARE(store.get_programs()[0]["name"], ordered_json("Terminal"));
}

void TestRowHistory::a_new_change_after_undo_drops_the_redo()
{
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    store.add_program(launcher("One", "/1"));
    store.save_config();
    store.add_program(launcher("Two", "/2"));
    store.save_config();
    // Undoing the add of Two leaves it to redo.
    QVERIFY(store.undo_row_change());
    QCOMPARE(store.row_history.redo_count(), std::size_t(1));
    // Removing Terminal after the undo is a new step, so the redo of Two is dropped.
    store.remove_program(store.get_programs()[0]);
    store.save_config();
    QCOMPARE(store.row_history.redo_count(), std::size_t(0));
    QVERIFY(!store.redo_row_change());
    QCOMPARE(store.row_history.undo_label()->name, QStringLiteral("Terminal"));
    // Two undos take back the remove and the add of One, leaving the row as ROW wrote it.
    QVERIFY(store.undo_row_change());
    QVERIFY(store.undo_row_change());
    QCOMPARE(store.get_programs(), ordered_json::parse(ROW)["programs"]);
    // Nothing is left before the row as loaded.
    QVERIFY(!store.undo_row_change());
}

void TestRowHistory::the_oldest_steps_go_past_the_limit()
{
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    constexpr std::size_t extra = 5;
    QVERIFY(RowHistory::MAX_STEPS >= 20);
    // Each pass adds one launcher and saves, making MAX_STEPS + 5 steps for a history that keeps
    // MAX_STEPS.
    for (std::size_t step = 0; step < RowHistory::MAX_STEPS + extra; ++step) {
        store.add_program(launcher(("P" + std::to_string(step)).c_str(), "/p"));
        store.save_config();
    }
    // The count stops at the limit.
    QCOMPARE(store.row_history.undo_count(), RowHistory::MAX_STEPS);
    while (store.undo_row_change()) {
    }
    // Back to the row after the first changes that no longer fit.
    QCOMPARE(store.get_programs().size(), std::size_t(4 + extra));
    // The five oldest adds, P0 to P4, can no longer be undone, so the row ends on ROW's four
    // entries followed by P0 to P4, with P4 last.
    QCOMPARE(store.get_programs().back()["name"], ordered_json("P" + std::to_string(extra - 1)));
    QCOMPARE(store.row_history.redo_count(), RowHistory::MAX_STEPS);
}

void TestRowHistory::a_hand_edit_empties_the_history()
{
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    // The watcher reads the file into the store.
    ConfigWatcher watcher(store, nullptr);
    store.add_program(launcher("One", "/1"));
    store.save_config();
    store.add_program(launcher("Two", "/2"));
    store.save_config();
    // After the undo there is one step each way before the hand edit.
    QVERIFY(store.undo_row_change());
    ordered_json edited = ordered_json::parse(TempHome::read_file(home.config_file()).toStdString());
    // The hand edit drops the first entry, Terminal.
    edited["programs"].erase(edited["programs"].begin());
    home.write_config(QByteArray::fromStdString(edited.dump()));
    watcher.read_file();
    // The store takes the edited row, and both ways of the history are emptied.
    QCOMPARE(store.get_programs(), edited["programs"]);
    QCOMPARE(store.row_history.undo_count(), std::size_t(0));
    QCOMPARE(store.row_history.redo_count(), std::size_t(0));
    QVERIFY(!store.undo_row_change());
    // The edited row is the new start.
    store.remove_program(store.get_programs()[0]);
    // Removing Docs, now first, is one step back to the edited row.
    store.save_config();
    QVERIFY(store.undo_row_change());
    QCOMPARE(store.get_programs(), edited["programs"]);
}

void TestRowHistory::a_save_that_took_outside_values_empties_the_history()
{
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    store.add_program(launcher("One", "/1"));
    store.save_config();
    QCOMPARE(store.row_history.undo_count(), std::size_t(1));
    // Changed outside, not read yet: the next save takes it in.
    ordered_json edited = ordered_json::parse(TempHome::read_file(home.config_file()).toStdString());
    // margin_left is changed in the file only; the store has not read it.
    edited["margin_left"] = 40;
    home.write_config(QByteArray::fromStdString(edited.dump()));
    // The spacing change alone would record no step; the save is what takes in the outside margin.
    store.set_spacing(3);
    QVERIFY(store.save_config());
    QVERIFY(store.outside_values_taken);
    QCOMPARE(store.get_margin_left(), 40);
    // Taking in outside values empties the history, the step for One included.
    QCOMPARE(store.row_history.undo_count(), std::size_t(0));
    QVERIFY(!store.undo_row_change());
}

void TestRowHistory::clear_empties_both_ways()
{
    TempHome home;
    home.write_config(ROW);
    ConfigManager store;
    store.add_program(launcher("One", "/1"));
    store.save_config();
    store.add_program(launcher("Two", "/2"));
    store.save_config();
    // Two adds and one undo leave a step on each side.
    QVERIFY(store.undo_row_change());
    // After one step each way, clear leaves neither.
    store.row_history.clear();
    QVERIFY(!store.undo_row_change());
    QVERIFY(!store.redo_row_change());
    // The row as it is stays the one known: the next change is a step of its own.
    store.remove_program(store.get_programs()[0]);
    // Removing Terminal after the clear is the only step, and its kind is remove.
    store.save_config();
    QCOMPARE(store.row_history.undo_count(), std::size_t(1));
    QCOMPARE(store.row_history.undo_label()->kind, RowChange::remove);
}

QTEST_MAIN(TestRowHistory)
#include "test_row_history.moc"
