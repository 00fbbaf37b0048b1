// Where a hiding dock goes and where the pointer brings it back: the edge
// of its anchors, the place past that edge (or a fade where another screen
// lies there), and the reveal zone at the edge or at the work area's end.

#include "hiding_geometry.h"

#include <QtTest>

namespace {

const QRect SCREEN(0, 0, 1280, 800);
// A dock of three entries (218 x 62) at the default places on SCREEN.
const QRect BOTTOM_CENTRE(531, 663, 218, 62);
const QRect TOP_CENTRE(531, 15, 218, 62);
const QRect MIDDLE_LEFT(15, 369, 218, 62);
const QRect MIDDLE_RIGHT(1047, 369, 218, 62);

HidingGeometry slides(HideEdge edge, QRect hidden, QRect zone)
{
    return HidingGeometry{edge, false, hidden, zone};
}

HidingGeometry fades(HideEdge edge, QRect dock, QRect zone)
{
    return HidingGeometry{edge, true, dock, zone};
}

} // namespace

Q_DECLARE_METATYPE(HidingGeometry)

class TestHidingGeometry : public QObject
{
    Q_OBJECT

private slots:
    void edge_of_the_anchors_data();
    void edge_of_the_anchors();
    void hiding_data();
    void hiding();
};

void TestHidingGeometry::edge_of_the_anchors_data()
{
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<int>("edge");

    for (const char* horizontal : {"Left", "Center", "Right"}) {
        QTest::addRow("%s Bottom", horizontal) << horizontal << "Bottom" << int(HideEdge::bottom);
        QTest::addRow("%s Top", horizontal) << horizontal << "Top" << int(HideEdge::top);
    }
    QTest::newRow("Left Middle") << "Left" << "Middle" << int(HideEdge::left);
    QTest::newRow("Right Middle") << "Right" << "Middle" << int(HideEdge::right);
    QTest::newRow("Center Middle: nowhere") << "Center" << "Middle" << int(HideEdge::none);
    // Unknown names are placed as the centre and as the bottom are.
    QTest::newRow("unknown horizontal, Middle") << "Links" << "Middle" << int(HideEdge::none);
    QTest::newRow("unknown vertical") << "Left" << "Unten" << int(HideEdge::bottom);
    QTest::newRow("names in another case") << "left" << "middle" << int(HideEdge::bottom);
}

void TestHidingGeometry::edge_of_the_anchors()
{
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    QFETCH(int, edge);
    QCOMPARE(int(hide_edge(horizontal, vertical)), edge);
}

void TestHidingGeometry::hiding_data()
{
    QTest::addColumn<QRect>("dock");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QList<QRect>>("others");
    QTest::addColumn<HidingGeometry>("expected");

    const QList<QRect> alone;

    // Past each edge, the zone along the dock's span at that edge.
    QTest::newRow("bottom") << BOTTOM_CENTRE << SCREEN << SCREEN << "Center" << "Bottom" << alone
                            << slides(HideEdge::bottom, QRect(531, 800, 218, 62), QRect(531, 798, 218, 2));
    QTest::newRow("top") << TOP_CENTRE << SCREEN << SCREEN << "Center" << "Top" << alone
                         << slides(HideEdge::top, QRect(531, -62, 218, 62), QRect(531, 0, 218, 2));
    QTest::newRow("left") << MIDDLE_LEFT << SCREEN << SCREEN << "Left" << "Middle" << alone
                          << slides(HideEdge::left, QRect(-218, 369, 218, 62), QRect(0, 369, 2, 62));
    QTest::newRow("right") << MIDDLE_RIGHT << SCREEN << SCREEN << "Right" << "Middle" << alone
                           << slides(HideEdge::right, QRect(1280, 369, 218, 62), QRect(1278, 369, 2, 62));
    QTest::newRow("centre: no hiding") << QRect(531, 369, 218, 62) << SCREEN << SCREEN << "Center" << "Middle"
                                       << alone << HidingGeometry{};

    // A panel on the edge keeps its clicks: the zone is the work area's last line.
    QTest::newRow("bottom panel") << BOTTOM_CENTRE << SCREEN << QRect(0, 0, 1280, 760) << "Center" << "Bottom"
                                  << alone
                                  << slides(HideEdge::bottom, QRect(531, 800, 218, 62), QRect(531, 758, 218, 2));
    QTest::newRow("top bar") << TOP_CENTRE << SCREEN << QRect(0, 28, 1280, 772) << "Center" << "Top" << alone
                             << slides(HideEdge::top, QRect(531, -62, 218, 62), QRect(531, 28, 218, 2));
    QTest::newRow("left panel") << MIDDLE_LEFT << SCREEN << QRect(48, 0, 1232, 800) << "Left" << "Middle" << alone
                                << slides(HideEdge::left, QRect(-218, 369, 218, 62), QRect(48, 369, 2, 62));
    QTest::newRow("right panel") << MIDDLE_RIGHT << SCREEN << QRect(0, 0, 1232, 800) << "Right" << "Middle"
                                 << alone
                                 << slides(HideEdge::right, QRect(1280, 369, 218, 62), QRect(1230, 369, 2, 62));
    QTest::newRow("panel on another edge") << BOTTOM_CENTRE << SCREEN << QRect(0, 28, 1280, 772) << "Center"
                                           << "Bottom" << alone
                                           << slides(HideEdge::bottom, QRect(531, 800, 218, 62),
                                                     QRect(531, 798, 218, 2));
    QTest::newRow("work area outside the screen") << BOTTOM_CENTRE << SCREEN << QRect(2000, 0, 100, 100) << "Center"
                                                  << "Bottom" << alone
                                                  << slides(HideEdge::bottom, QRect(531, 800, 218, 62),
                                                            QRect(531, 798, 218, 2));

    // Another screen past the edge: the dock fades where it stands.
    QTest::newRow("screen below") << BOTTOM_CENTRE << SCREEN << SCREEN << "Center" << "Bottom"
                                  << QList<QRect>{QRect(0, 800, 1280, 800)}
                                  << fades(HideEdge::bottom, BOTTOM_CENTRE, QRect(531, 798, 218, 2));
    QTest::newRow("screen to the right") << MIDDLE_RIGHT << SCREEN << SCREEN << "Right" << "Middle"
                                         << QList<QRect>{QRect(1280, 0, 1024, 768)}
                                         << fades(HideEdge::right, MIDDLE_RIGHT, QRect(1278, 369, 2, 62));
    QTest::newRow("screen above, partly under the dock's span")
        << TOP_CENTRE << SCREEN << SCREEN << "Center" << "Top" << QList<QRect>{QRect(700, -900, 1440, 900)}
        << fades(HideEdge::top, TOP_CENTRE, QRect(531, 0, 218, 2));
    // Screens beside the way out do not count.
    QTest::newRow("screen to the right of a bottom dock")
        << BOTTOM_CENTRE << SCREEN << SCREEN << "Center" << "Bottom" << QList<QRect>{QRect(1280, 0, 1024, 768)}
        << slides(HideEdge::bottom, QRect(531, 800, 218, 62), QRect(531, 798, 218, 2));
    QTest::newRow("screen touching only the corner")
        << QRect(1047, 663, 218, 62) << SCREEN << SCREEN << "Right" << "Bottom"
        << QList<QRect>{QRect(1280, 800, 1024, 768)}
        << slides(HideEdge::bottom, QRect(1047, 800, 218, 62), QRect(1047, 798, 218, 2));
    QTest::newRow("screen below, beside the dock's span")
        << BOTTOM_CENTRE << SCREEN << SCREEN << "Center" << "Bottom" << QList<QRect>{QRect(-1024, 800, 1555, 768)}
        << slides(HideEdge::bottom, QRect(531, 800, 218, 62), QRect(531, 798, 218, 2));

    // A screen away from the origin.
    QTest::newRow("second screen") << QRect(1280 + 403, 631, 218, 62) << QRect(1280, 0, 1024, 768)
                                   << QRect(1280, 0, 1024, 768) << "Center" << "Bottom"
                                   << QList<QRect>{SCREEN}
                                   << slides(HideEdge::bottom, QRect(1683, 768, 218, 62),
                                             QRect(1683, 766, 218, 2));

    // A dock wider than its screen: the zone keeps to the screen.
    QTest::newRow("wider than the screen") << QRect(-5, 663, 1290, 62) << SCREEN << SCREEN << "Center" << "Bottom"
                                           << alone
                                           << slides(HideEdge::bottom, QRect(-5, 800, 1290, 62),
                                                     QRect(0, 798, 1280, 2));
    // A dock beside its screen has no zone to come back by: it stays.
    QTest::newRow("off its screen") << QRect(1400, 663, 218, 62) << SCREEN << SCREEN << "Left" << "Bottom" << alone
                                    << HidingGeometry{};
    QTest::newRow("no screen") << BOTTOM_CENTRE << QRect() << QRect() << "Center" << "Bottom" << alone
                               << HidingGeometry{};
}

void TestHidingGeometry::hiding()
{
    QFETCH(QRect, dock);
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    QFETCH(QList<QRect>, others);
    QFETCH(HidingGeometry, expected);

    const HidingGeometry result = hiding_geometry(dock, screen, available, horizontal, vertical, others);
    QCOMPARE(int(result.edge), int(expected.edge));
    QCOMPARE(result.fades, expected.fades);
    QCOMPARE(result.hidden, expected.hidden);
    QCOMPARE(result.reveal_zone, expected.reveal_zone);
    // A slide ends wholly past the edge: no part of the dock left on its screen.
    if (result.edge != HideEdge::none && !result.fades)
        QVERIFY(!result.hidden.intersects(screen));
}

QTEST_APPLESS_MAIN(TestHidingGeometry)
#include "test_hiding_geometry.moc"
