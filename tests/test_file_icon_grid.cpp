// The grid of a program file's icons: one named cell per icon in the
// file's order, chosen with the pointer or the keyboard.

#include "file_icon_grid.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds one 32 x 32 ARGB icon per colour, each filled solid, in the list's order, so that any
// pixel of a cell tells which icon it shows; an empty list gives no icons.
QList<QImage> icons_of_colours(const QList<QColor>& colours)
{
    QList<QImage> icons;
    for (const QColor& colour : colours) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(colour);
        icons << icon;
    }
    return icons;
}

// The colour in the middle of what a cell shows.
QColor cell_colour(const FileIconGrid& grid, int row)
{
    // Renders the cell's icon at the icons' own 32 x 32 and reads its centre pixel; a solid icon
    // gives the colour it was filled with.
    const QImage shown = grid.item(row)->icon().pixmap(QSize(32, 32)).toImage();
    return shown.pixelColor(16, 16);
}

} // namespace

class TestFileIconGrid : public QObject
{
    Q_OBJECT

private slots:
    void one_named_cell_per_icon();
    void chosen_data();
    void chosen();
    void another_file_drops_the_choice();
};

void TestFileIconGrid::one_named_cell_per_icon()
{
    FileIconGrid grid(32);
    grid.show_icons(QStringLiteral("shell32.dll"), icons_of_colours({Qt::red, Qt::green, Qt::blue}));
    QCOMPARE(grid.count(), 3);
    QCOMPARE(grid.accessibleName(), QStringLiteral("Icons of shell32.dll"));
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    // The loop runs over the grid's count, already checked to be 3, so colours[row] stays in
    // range.
    for (int row = 0; row < grid.count(); ++row) {
        // Counted from 1, as people count; the file's order kept.
        QCOMPARE(grid.item(row)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Icon %1").arg(row + 1));
        QCOMPARE(cell_colour(grid, row), colours[row]);
    }
    // IconMode lays the cells out side by side in rows rather than in a single column.
    QCOMPARE(grid.viewMode(), QListView::IconMode);
    // Nothing chosen until the user chooses.
    QCOMPARE(grid.chosen_index(), std::nullopt);
}

void TestFileIconGrid::chosen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("index");
    // Each row gives how the choice is made and the row expected to be chosen; the Right arrow
    // starts from the first cell (0) and lands on 1.
    QTest::newRow("a click on the third cell") << "click" << 2;
    QTest::newRow("Space on the first cell, where the keyboard starts") << "space" << 0;
    QTest::newRow("Right arrow from the first cell") << "right" << 1;
}

void TestFileIconGrid::chosen()
{
    QFETCH(QString, how);
    QFETCH(int, index);
    FileIconGrid grid(32);
    // The size leaves room for all four cells to sit inside the viewport, so visualItemRect gives
    // a point that can be clicked.
    grid.resize(400, 200);
    grid.show_icons(QStringLiteral("icons.dll"), icons_of_colours({Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    grid.show();
    // Mouse and key events are sent only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Focus makes the key clicks reach the grid itself.
    grid.setFocus();
    // The spy starts after show_icons, so it counts only the choice made below.
    QSignalSpy spy(&grid, &FileIconGrid::icon_chosen);
    if (how == QLatin1String("click"))
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(index)).center());
    else if (how == QLatin1String("space"))
        QTest::keyClick(&grid, Qt::Key_Space);
    else
        QTest::keyClick(&grid, Qt::Key_Right);
    // The same index must come from chosen_index and from the one emitted signal's first argument.
    QCOMPARE(grid.chosen_index(), std::optional(index));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), index);
}

void TestFileIconGrid::another_file_drops_the_choice()
{
    FileIconGrid grid(32);
    grid.show_icons(QStringLiteral("a.dll"), icons_of_colours({Qt::red, Qt::green}));
    // Setting the current row is enough to make it the chosen one, with no click or key.
    grid.setCurrentRow(1);
    QCOMPARE(grid.chosen_index(), std::optional(1));
    QSignalSpy spy(&grid, &FileIconGrid::icon_chosen);
    // An empty list empties the grid and drops the choice, yet the accessible name still takes the
    // new file's name.
    grid.show_icons(QStringLiteral("empty.exe"), {});
    QCOMPARE(grid.count(), 0);
    QCOMPARE(grid.chosen_index(), std::nullopt);
    QCOMPARE(grid.accessibleName(), QStringLiteral("Icons of empty.exe"));
    // Dropping a choice is not a choice.
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestFileIconGrid)
#include "test_file_icon_grid.moc"
