#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Where a hiding dock goes and where the pointer brings it back, worked out
// from rectangles alone (virtual desktop coordinates).

enum class HideEdge
{
    none, // the dock does not hide: it sits in the middle of its screen
    top,
    bottom,
    left,
    right,
};

// How deep the reveal zone reaches into the screen, in pixels.
constexpr int REVEAL_ZONE_DEPTH = 2;

struct HidingGeometry
{
    HideEdge edge = HideEdge::none;
    // Fades out in place instead of sliding: past the edge lies another screen.
    bool fades = false;
    // Where a slide ends, wholly past the edge; the dock's own rectangle when
    // it fades.
    QRect hidden;
    // The strip that brings the dock back: the edge along the dock's span, or
    // the work area's last line where a panel holds the edge. Empty for none.
    QRect reveal_zone;

    bool operator==(const HidingGeometry&) const = default;
};

// The edge a dock with these (English) anchors hides toward: its vertical
// anchor's, or for the middle row its horizontal one's. The centre hides
// nowhere. Unknown names count as the placement does: an unknown vertical
// anchor as the bottom, an unknown horizontal one as the centre.
HideEdge hide_edge(const QString& horizontal, const QString& vertical);

// `dock` is the dock where it is shown, `screen` and `available` its
// screen's whole and work-area rectangles, `other_screens` the rest. A dock
// whose span along its edge misses the screen does not hide.
HidingGeometry hiding_geometry(const QRect& dock, const QRect& screen, const QRect& available,
                               const QString& horizontal, const QString& vertical, const QList<QRect>& other_screens);
