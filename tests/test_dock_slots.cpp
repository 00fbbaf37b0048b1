// Where a moved or dropped entry goes in the dock's row and in the list.

#include "dock_slots.h"

#include <QtTest>

using ordered_json = nlohmann::ordered_json;

namespace {

// Entries named by letters; "#" is an element without a button (a
// hand-edited file can hold one).
ordered_json list_of(const QString& names)
{
    // Each character becomes one element in order, so list_of("A#B") gives an object named A, a
    // plain number with no name, and an object named B.
    ordered_json list = ordered_json::array();
    for (const QChar name : names)
        list.push_back(name == QLatin1Char('#') ? ordered_json(42) : ordered_json{{"name", QString(name).toStdString()}});
    return list;
}

// Reverses list_of: objects give their name and anything else gives "#", so a list can be compared
// as a short string such as "B#A".
QString names_of(const ordered_json& list)
{
    QString names;
    for (const ordered_json& entry : list)
        names += entry.is_object() ? QString::fromStdString(entry["name"].get<std::string>()) : QStringLiteral("#");
    return names;
}

// Collects the list indexes of the object elements only, in order; for "A#B" this is {0, 2}. The
// tests pass this vector as the buttons to move_entry_to_slot and list_position.
std::vector<std::size_t> buttons_of(const ordered_json& list)
{
    std::vector<std::size_t> buttons;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object())
            buttons.push_back(i);
    return buttons;
}

// A row as the dock lays it out: 42-pixel buttons 10 apart from x = 10,
// and a 4-pixel separator where the names say "|".
std::vector<ButtonSpan> row_of(const QString& widths)
{
    // For "b|b" the spans are 10-52, 62-66 and 76-118, so the separator's centre is 64.
    std::vector<ButtonSpan> spans;
    int x = 10;
    for (const QChar kind : widths) {
        const int width = kind == QLatin1Char('|') ? 4 : 42;
        spans.push_back({x, x + width});
        x += width + 10;
    }
    return spans;
}

} // namespace

class TestDockSlots : public QObject
{
    Q_OBJECT

private slots:
    void slot_at_data();
    void slot_at();
    void marker_sits_between_neighbours_data();
    void marker_sits_between_neighbours();
    void moving_an_entry_data();
    void moving_an_entry();
    void dropping_goes_before_the_slot_button_data();
    void dropping_goes_before_the_slot_button();
    void a_row_that_overflows_ends_before_the_hidden_entries_data();
    void a_row_that_overflows_ends_before_the_hidden_entries();
};

// The expected slots match a count of the buttons whose centre lies strictly left of x. A point on
// a centre still falls before that button (31 gives 0), and one pixel to its right falls after it
// (32 gives 1). Points outside the row give 0 or the button count.
void TestDockSlots::slot_at_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("slot");

    // Buttons at 10-52, 62-104, 114-156; centres 31, 83, 135.
    QTest::newRow("left margin") << "bbb" << 2 << 0;
    QTest::newRow("left half of the first") << "bbb" << 30 << 0;
    QTest::newRow("on the first centre") << "bbb" << 31 << 0;
    QTest::newRow("right half of the first") << "bbb" << 32 << 1;
    QTest::newRow("in a gap") << "bbb" << 57 << 1;
    QTest::newRow("right half of the last") << "bbb" << 150 << 3;
    QTest::newRow("past the row") << "bbb" << 400 << 3;
    QTest::newRow("left of the row") << "bbb" << -20 << 0;
    // 65 is one pixel past the separator's centre at 64, so the slot comes after both the first
    // button and the separator.
    QTest::newRow("separator's centre is 64") << "b|b" << 65 << 2;
    QTest::newRow("empty row") << "" << 40 << 0;
}

void TestDockSlots::slot_at()
{
    QFETCH(QString, row);
    QFETCH(int, x);
    QFETCH(int, slot);
    QCOMPARE(::slot_at(row_of(row), x), slot);
}

// The expected centre is the midpoint of the gap at the slot. The row start 0 and the first left
// edge 10 give 5, edges 52 and 62 give 57, and the last right edge 156 and the settings button at
// 166 give 161.
void TestDockSlots::marker_sits_between_neighbours_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("centre");

    // The row starts at 0 and the settings button at 166 for three buttons.
    QTest::newRow("before the first") << "bbb" << 0 << 5;
    QTest::newRow("between first and second") << "bbb" << 1 << 57;
    QTest::newRow("after the last") << "bbb" << 3 << 161;
    QTest::newRow("slot past the end is the last") << "bbb" << 9 << 161;
    // The separator ends at 66 and the next button starts at 76, so the marker sits at 71.
    QTest::newRow("after a separator") << "b|b" << 2 << 71;
    // With no buttons the gap runs from the row start 0 to the settings button at 166, which gives
    // 83.
    QTest::newRow("empty row") << "" << 0 << 83;
}

void TestDockSlots::marker_sits_between_neighbours()
{
    QFETCH(QString, row);
    QFETCH(int, slot);
    QFETCH(int, centre);
    // back() must not be called on an empty row, so that case takes 166 directly. Otherwise the
    // settings button sits one 10-pixel gap after the last span, as in 156 + 10 for "bbb".
    const int settings_left = row.isEmpty() ? 166 : row_of(row).back().right + 10;
    QCOMPARE(marker_centre(row_of(row), slot, 0, settings_left), centre);
}

void TestDockSlots::moving_an_entry_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("dragged"); // the button's place in the row
    QTest::addColumn<int>("slot");    // in the row without that button
    QTest::addColumn<QString>("result");

    QTest::newRow("first to the end") << "ABCD" << 0 << 3 << "BCDA";
    QTest::newRow("last to the front") << "ABCD" << 3 << 0 << "DABC";
    QTest::newRow("one to the right") << "ABCD" << 1 << 2 << "ACBD";
    QTest::newRow("one to the left") << "ABCD" << 2 << 1 << "ACBD";
    QTest::newRow("back to its own place") << "ABCD" << 1 << 1 << "ABCD";
    QTest::newRow("slot past the end") << "ABC" << 0 << 7 << "BCA";
    // The buttons are at list indexes 0 and 2, so slot 1 of the row without A lies after B, and A
    // moves past the element without a button to the end.
    QTest::newRow("around an element without button") << "A#B" << 0 << 1 << "#BA";
    QTest::newRow("before an element without button") << "A#B" << 1 << 0 << "BA#";
    // Slot 1 lies after B, so A goes to the very end of the list, behind the trailing element as
    // well.
    QTest::newRow("trailing element stays last but one") << "AB#" << 0 << 1 << "B#A";
    // The dragged entry is chosen by its position, not by its value: the second A ends up last,
    // although the two A entries are equal.
    QTest::newRow("equal entries") << "AAB" << 1 << 2 << "ABA";
    QTest::newRow("single entry") << "A" << 0 << 0 << "A";
}

void TestDockSlots::moving_an_entry()
{
    QFETCH(QString, list);
    QFETCH(int, dragged);
    QFETCH(int, slot);
    QFETCH(QString, result);
    ordered_json programs = list_of(list);
    // The returned flag is expected to be true exactly when the order of names changes, so a move
    // back to its own place and a single entry report no change.
    const bool changed = move_entry_to_slot(programs, buttons_of(programs), static_cast<std::size_t>(dragged), slot);
    QCOMPARE(names_of(programs), result);
    QCOMPARE(changed, result != list);
}

void TestDockSlots::dropping_goes_before_the_slot_button_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("position");

    QTest::newRow("front") << "ABC" << 0 << 0;
    QTest::newRow("middle") << "ABC" << 2 << 2;
    QTest::newRow("end") << "ABC" << 3 << 3;
    // "#A#B#" has buttons at 1 and 3; slot 3 lies past both, and the expected position is the list
    // size 5, after the trailing element.
    QTest::newRow("after elements without button") << "#A#B#" << 3 << 5;
    // Slot 1 maps to B's list index 2, so the drop lands after the element without a button rather
    // than straight after A.
    QTest::newRow("before a button, after an element without one") << "A#B" << 1 << 2;
    QTest::newRow("empty list") << "" << 0 << 0;
}

void TestDockSlots::dropping_goes_before_the_slot_button()
{
    QFETCH(QString, list);
    QFETCH(int, slot);
    QFETCH(int, position);
    const ordered_json programs = list_of(list);
    // The list size gives the position for a slot past the last button, as the "end" and "empty
    // list" rows show.
    QCOMPARE(list_position(buttons_of(programs), slot, programs.size()), std::size_t(position));
}

void TestDockSlots::a_row_that_overflows_ends_before_the_hidden_entries_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("shown"); // the first entries with buttons
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("result");

    // A, B and C have buttons; D and E are behind the overflow button.
    QTest::newRow("first to the row's end") << "ABCDE" << 3 << 0 << 2 << "BCADE";
    QTest::newRow("to the front") << "ABCDE" << 3 << 2 << 0 << "CABDE";
    QTest::newRow("last shown stays") << "ABCDE" << 3 << 2 << 2 << "ABCDE";
    // A is moved to slot 1, after B, and lands at row_end 3: after the element without a button
    // and before the hidden C.
    QTest::newRow("after an element without button, before the hidden") << "AB#CD" << 2 << 0 << 1 << "B#ACD";
}

void TestDockSlots::a_row_that_overflows_ends_before_the_hidden_entries()
{
    QFETCH(QString, list);
    QFETCH(int, shown);
    QFETCH(int, dragged);
    QFETCH(int, slot);
    QFETCH(QString, result);
    ordered_json programs = list_of(list);
    std::vector<std::size_t> buttons = buttons_of(programs);
    // buttons[shown] is the list index of the first hidden button, so shown must be less than the
    // number of buttons; for "AB#CD" with shown 2 it is 3, where C sits. The resize keeps only the
    // shown buttons, and the calls below get row_end as the bound.
    const std::size_t row_end = buttons[static_cast<std::size_t>(shown)];
    buttons.resize(static_cast<std::size_t>(shown));
    // A drop into the last slot goes before the first hidden entry.
    QCOMPARE(list_position(buttons, shown, programs.size(), row_end), row_end);
    // The returned change flag is not checked here; only the resulting order is.
    move_entry_to_slot(programs, buttons, static_cast<std::size_t>(dragged), slot, row_end);
    QCOMPARE(names_of(programs), result);
}

QTEST_GUILESS_MAIN(TestDockSlots)
#include "test_dock_slots.moc"
