// Moving the selected row of the settings window's Icons list with Alt+Up
// and Alt+Down: a move as a drag makes it, through the list's own model, so
// the store, config.json (once), the dock's row and the selection follow.

#include "dock.h"
#include "program_button.h"
#include "row_move_keys.h"
#include "settings_fixture.h"
#include "settings_window.h"
#include "support.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

QStringList stored_names(const ordered_json& programs)
{
    QStringList names;
    for (const ordered_json& entry : programs)
        names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
}

QStringList button_names(const Dock& dock)
{
    QStringList names;
    for (const ProgramButton* button : dock.entry_buttons())
        names << button->name;
    return names;
}

// The names the rows stand for, read from the entries they carry.
QStringList row_names(const QListWidget& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << QString::fromStdString(
            list.item(row)->data(Qt::UserRole).value<ordered_json>()["name"].get<std::string>());
    return names;
}

} // namespace

class TestRowMoveKeys : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { tear_down(); }
    void keys_move_the_selected_row_data();
    void keys_move_the_selected_row();
    void moves_in_a_row_save_once_each();
};

void TestRowMoveKeys::init()
{
    set_up();
    home->write_config(R"({"programs": [
        {"name": "a", "path": "/bin/true"},
        {"name": "|", "path": null, "type": "separator", "icon": "assets/seps/sep_1.png"},
        {"name": "c", "path": "/bin/true"}]})");
}

void TestRowMoveKeys::keys_move_the_selected_row_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("selected_after");
    QTest::addColumn<int>("saves");

    const int alt = Qt::AltModifier;
    QTest::newRow("first row up: nothing") << 0 << int(Qt::Key_Up) << alt << "a|c" << 0 << 0;
    QTest::newRow("last row down: nothing") << 2 << int(Qt::Key_Down) << alt << "a|c" << 2 << 0;
    QTest::newRow("middle row up") << 1 << int(Qt::Key_Up) << alt << "|ac" << 0 << 1;
    QTest::newRow("middle row down") << 1 << int(Qt::Key_Down) << alt << "ac|" << 2 << 1;
    QTest::newRow("first row down") << 0 << int(Qt::Key_Down) << alt << "|ac" << 1 << 1;
    QTest::newRow("last row up") << 2 << int(Qt::Key_Up) << alt << "ac|" << 1 << 1;
    QTest::newRow("nothing selected") << -1 << int(Qt::Key_Up) << alt << "a|c" << -1 << 0;
    // Without Alt the arrow is the list's own: the selection moves, not the row.
    QTest::newRow("Up alone selects the row above") << 1 << int(Qt::Key_Up) << 0 << "a|c" << 0 << 0;
}

void TestRowMoveKeys::keys_move_the_selected_row()
{
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, order);
    QFETCH(int, selected_after);
    QFETCH(int, saves);

    SettingsWindow& window = open_window();
    QListWidget& list = *window.program_list;
    if (selected >= 0)
        list.setCurrentRow(selected);
    else
        list.clearSelection();
    QListWidgetItem* separator_row = list.item(1);
    ConfigWrites writes(home->config_folder());

    QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const QStringList names = order.split(QString(), Qt::SkipEmptyParts);
    QCOMPARE(row_names(list), names);
    QCOMPARE(stored_names(dock->config->get_programs()), names);
    QCOMPARE(stored_names(ordered_json::parse(config_bytes().constData())["programs"]), names);
    QCOMPARE(button_names(*dock), names);
    QCOMPARE(writes.count(), saves);
    const QList<QListWidgetItem*> selection = list.selectedItems();
    QCOMPARE(selection.isEmpty() ? -1 : list.row(selection.front()), selected_after);
    if (selected_after >= 0)
        QCOMPARE(list.currentRow(), selected_after);
    // The row itself moved, not a copy: the separator keeps its Change Icon
    // button wherever it went.
    const int separator_at = static_cast<int>(names.indexOf(QStringLiteral("|")));
    QCOMPARE(list.item(separator_at), separator_row);
    QVERIFY(list.itemWidget(separator_row));
    QVERIFY(list.itemWidget(separator_row)->findChild<QPushButton*>());
}

void TestRowMoveKeys::moves_in_a_row_save_once_each()
{
    SettingsWindow& window = open_window();
    QListWidget& list = *window.program_list;
    list.setCurrentRow(0);
    ConfigWrites writes(home->config_folder());
    // Down twice and it is the last row; a third press has nowhere to go.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(&list, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(row_names(list), (QStringList{"|", "c", "a"}));
    QCOMPARE(button_names(*dock), (QStringList{"|", "c", "a"}));
    QCOMPARE(writes.count(), 2);
    QCOMPARE(list.currentRow(), 2);
}

QTEST_MAIN(TestRowMoveKeys)
#include "test_row_move_keys.moc"
