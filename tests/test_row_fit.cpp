/*
 * Checks fit_row, which picks an icon edge, a spacing and a count of shown entries so the dock's
 * window fits a width, and anchor_margin, which gives the margin an anchor takes off that width.
 * Table rows pin exact results, and a sweep over widths and entry counts checks that each fit
 * stays within the room and gives up no more icon size, spacing or entries than it must.
 */
#include "dock_screen.h"
#include "row_fit.h"

#include <QtTest>

namespace {

// The window's width for a fit, as the dock sizes itself.
int window_width(const RowFit& fit, int entries)
{
    // One button per shown entry, one for the settings button, and one for the overflow button
    // when entries are hidden: 60 entries showing 46 make 48 buttons.
    const int buttons = fit.shown_entries + 1 + (overflows(fit, entries) ? 1 : 0);
    return dock_window_size(buttons, fit.icon_edge + 10, fit.spacing).width();
}

} // namespace

class TestRowFit : public QObject
{
    Q_OBJECT

private slots:
    void widths_data();
    void widths();
    void fits_whenever_it_can_and_shrinks_no_more_than_it_must();
    void anchor_margins();
};

void TestRowFit::widths_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("icon_size");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("icon_edge");
    QTest::addColumn<int>("fitted_spacing");
    QTest::addColumn<int>("shown");

    // Ten entries at 32/10 make 11 * 42 + 10 * 10 + 20 = 582 pixels.
    QTest::newRow("fits exactly") << 10 << 32 << 10 << 582 << 32 << 10 << 10;
    QTest::newRow("room to spare") << 10 << 32 << 10 << 1280 << 32 << 10 << 10;
    QTest::newRow("one pixel too wide: the icons give") << 10 << 32 << 10 << 581 << 31 << 10 << 10;
    // 40 entries: icons of 16 and 4 pixels between them (1 246 pixels).
    QTest::newRow("icons at the floor, then the spacing") << 40 << 32 << 10 << 1280 << 16 << 4 << 40;
    // 60 entries at 32/10 would be 3 182 pixels: 46 entries, the overflow
    // and the settings button at 16 pixels and touching make 1 268.
    QTest::newRow("60 entries on 1280") << 60 << 32 << 10 << 1280 << 16 << 0 << 46;
    QTest::newRow("200 entries on 1280") << 200 << 32 << 10 << 1280 << 16 << 0 << 46;
    // A 12-pixel icon is already below the floor of 16 and is kept: 55 entries and two more
    // buttons at 22 pixels make 1 274, while 56 entries would make 1 296.
    QTest::newRow("a small icon never grows") << 200 << 12 << 10 << 1280 << 12 << 0 << 55;
    // With no entries only the settings button is left: a 20-pixel icon makes 30 + 20 = 50, so the
    // icon shrinks only as far as the width needs.
    QTest::newRow("no entries, narrow screen") << 0 << 32 << 10 << 50 << 20 << 10 << 0;
    // Even the settings and overflow buttons alone at 16 pixels need 2 * 26 + 20 = 72, more than
    // 40, so nothing is shown and the width check is skipped for this row.
    QTest::newRow("a screen too narrow for anything") << 5 << 32 << 10 << 40 << 16 << 0 << 0;
    // The largest int comes down to the biggest icon that fits: 4 * 307 + 30 + 20 = 1 278, while
    // 298 would make 1 282.
    QTest::newRow("a hand-edited huge icon") << 3 << 2147483647 << 10 << 1280 << 297 << 10 << 3;
}

void TestRowFit::widths()
{
    QFETCH(int, entries);
    QFETCH(int, icon_size);
    QFETCH(int, spacing);
    QFETCH(int, available);
    QFETCH(int, icon_edge);
    QFETCH(int, fitted_spacing);
    QFETCH(int, shown);
    const RowFit fit = fit_row(entries, icon_size, spacing, available);
    QCOMPARE(fit, (RowFit{icon_edge, fitted_spacing, shown}));
    // A fit that shows nothing while entries exist can still be wider than the room, so only the
    // other rows are held to the width.
    if (shown > 0 || entries == 0)
        QVERIFY(window_width(fit, entries) <= available);
}

void TestRowFit::fits_whenever_it_can_and_shrinks_no_more_than_it_must()
{
    for (const int available : {300, 640, 1023, 1280, 1920}) {
        for (int entries = 0; entries <= 150; ++entries) {
            const RowFit fit = fit_row(entries, 48, 12, available);
            const QString where = QStringLiteral("%1 entries in %2 pixels").arg(entries).arg(available);
            QVERIFY2(window_width(fit, entries) <= available, qPrintable(where));
            if (overflows(fit, entries)) {
                // Overflowing only at the floor, and one more button would not fit.
                QVERIFY2(fit.icon_edge == ROW_ICON_FLOOR && fit.spacing == 0, qPrintable(where));
                // One more shown entry at the floor; when that would be the last entry the
                // overflow button drops out of the count, and it still must not fit.
                QVERIFY2(window_width({fit.icon_edge, 0, fit.shown_entries + 1}, entries) > available,
                         qPrintable(where));
            } else if (fit.icon_edge < 48 && fit.spacing == 12) {
                // Shrunk icons: one pixel more would be too wide.
                QVERIFY2(window_width({fit.icon_edge + 1, 12, entries}, entries) > available, qPrintable(where));
            } else if (fit.spacing < 12) {
                QVERIFY2(fit.icon_edge == ROW_ICON_FLOOR, qPrintable(where));
                QVERIFY2(window_width({ROW_ICON_FLOOR, fit.spacing + 1, entries}, entries) > available,
                         qPrintable(where));
            } else {
                QCOMPARE(fit, (RowFit{48, 12, entries}));
            }
        }
    }
}

void TestRowFit::anchor_margins()
{
    const DockMargins margins{15, 40, 5, 5};
    QCOMPARE(anchor_margin(QStringLiteral("Left"), margins), 15);
    QCOMPARE(anchor_margin(QStringLiteral("Right"), margins), 40);
    QCOMPARE(anchor_margin(QStringLiteral("Center"), margins), 0);
    // A row that fits the screen less its anchor's margin stays whole.
    QCOMPARE(fit_row(10, 32, 10, 622 - anchor_margin(QStringLiteral("Right"), margins)), (RowFit{32, 10, 10}));
    // With the right margin of 40 taken off, 622 leaves the exact 582 the whole row needs, and 621
    // leaves 581, which costs the icons one pixel.
    QCOMPARE(fit_row(10, 32, 10, 621 - anchor_margin(QStringLiteral("Right"), margins)).icon_edge, 31);
}

QTEST_GUILESS_MAIN(TestRowFit)
#include "test_row_fit.moc"
