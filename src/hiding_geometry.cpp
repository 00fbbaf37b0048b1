/*
 * Works out, from rectangles alone, the edge a dock hides toward and where it goes. hide_edge
 * turns the anchor names into an edge. hiding_geometry builds a strip REVEAL_ZONE_DEPTH pixels
 * deep at the work area's edge, along the dock's span clipped to the screen, and the rectangle
 * just past the screen's edge where a slide ends. It returns a default, edge-none result for the
 * centre, for an empty dock or screen, and when the strip comes out empty.
 */
#include "hiding_geometry.h"

#include <algorithm>

HideEdge hide_edge(const QString& horizontal, const QString& vertical)
{
    if (vertical == QLatin1String("Top"))
        return HideEdge::top;
    if (vertical == QLatin1String("Middle")) {
        if (horizontal == QLatin1String("Left"))
            return HideEdge::left;
        if (horizontal == QLatin1String("Right"))
            return HideEdge::right;
        return HideEdge::none;
    }
    return HideEdge::bottom;
}

HidingGeometry hiding_geometry(const QRect& dock, const QRect& screen, const QRect& available,
                               const QString& horizontal, const QString& vertical, const QList<QRect>& other_screens)
{
    HidingGeometry result;
    const HideEdge edge = hide_edge(horizontal, vertical);
    if (edge == HideEdge::none || dock.isEmpty() || screen.isEmpty())
        return result;
    // A work area that is not inside the screen tells nothing about panels.
    const QRect work = available.intersected(screen).isEmpty() ? screen : available.intersected(screen);

    QRect zone;
    QRect hidden = dock;
    switch (edge) {
    case HideEdge::bottom: {
        const int left = std::max(dock.left(), screen.left());
        const int right = std::min(dock.right(), screen.right());
        // Example: a screen from 0,0 to 1919,1079 with a 40 px bottom panel gives work.bottom()
        // 1039, so the strip covers rows 1038 to 1039 and hidden starts at row 1080.
        zone = QRect(QPoint(left, work.bottom() - REVEAL_ZONE_DEPTH + 1), QPoint(right, work.bottom()));
        hidden.moveTop(screen.bottom() + 1);
        break;
    }
    case HideEdge::top: {
        const int left = std::max(dock.left(), screen.left());
        const int right = std::min(dock.right(), screen.right());
        zone = QRect(QPoint(left, work.top()), QPoint(right, work.top() + REVEAL_ZONE_DEPTH - 1));
        hidden.moveBottom(screen.top() - 1);
        break;
    }
    case HideEdge::left: {
        const int top = std::max(dock.top(), screen.top());
        const int bottom = std::min(dock.bottom(), screen.bottom());
        zone = QRect(QPoint(work.left(), top), QPoint(work.left() + REVEAL_ZONE_DEPTH - 1, bottom));
        hidden.moveRight(screen.left() - 1);
        break;
    }
    case HideEdge::right: {
        const int top = std::max(dock.top(), screen.top());
        const int bottom = std::min(dock.bottom(), screen.bottom());
        zone = QRect(QPoint(work.right() - REVEAL_ZONE_DEPTH + 1, top), QPoint(work.right(), bottom));
        hidden.moveLeft(screen.right() + 1);
        break;
    }
    case HideEdge::none:
        break;
    }
    // Nowhere to rest the pointer: the dock stays where it can be reached.
    if (zone.isEmpty())
        return result;

    result.edge = edge;
    result.reveal_zone = zone;
    // A slide would end on a neighbouring screen and show the dock there, so any overlap with
    // another screen makes the dock fade instead.
    result.fades = std::any_of(other_screens.cbegin(), other_screens.cend(),
                               [&](const QRect& other) { return other.intersects(hidden); });
    result.hidden = result.fades ? dock : hidden;
    return result;
}
