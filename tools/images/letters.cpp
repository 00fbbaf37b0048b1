/*
 * Builds word outlines from a small hand-drawn alphabet measured in x-heights. glyph_for describes
 * each character as centre lines to stroke, shapes to fill, an advance width and a trim. word
 * scales each glyph by the x-height, strokes its centre lines with flat caps and mitred joins,
 * places it at a running pen position and merges everything into one path. Many centre lines sit
 * w/2 inside the letter's box, so the stroked edge lands on that box.
 */
#include "letters.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>

namespace images::letters {

namespace {

// Designed in x-height units, y growing downwards, baseline at 0.
constexpr double CAP = 1.4;
constexpr double ASCENDER = 1.45;
constexpr double T_TOP = 1.3;

struct Glyph {
    QPainterPath strokes; // centre lines, stroked with the weight
    QPainterPath fills;   // shapes filled as they are
    double width = 0;
    double trim = 0; // rounds and diagonals sit closer to their neighbours
};

QRectF circle_box(double cx, double cy, double rx, double ry)
{
    return QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry);
}

// The ring's radius is inset by half the weight. With w = 0.2 the radius is 0.4, so the outer edge
// reaches 0.5 from the centre and spans x 0 to 1, baseline to x-height.
Glyph bowl(double w)
{
    Glyph g;
    g.width = 1.0;
    g.trim = 0.05;
    g.strokes.addEllipse(circle_box(0.5, -0.5, 0.5 - w / 2, 0.5 - w / 2));
    return g;
}

Glyph glyph_for(QChar c, double w)
{
    Glyph g;
    switch (c.unicode()) {
    case 'o':
        return bowl(w);
    case 'a':
        g = bowl(w);
        g.strokes.moveTo(1 - w / 2, -1);
        g.strokes.lineTo(1 - w / 2, 0);
        return g;
    case 'e': {
        g.width = 1.0;
        g.trim = 0.05;
        const QRectF box = circle_box(0.5, -0.5, 0.5 - w / 2, 0.5 - w / 2);
        g.strokes.moveTo(w / 2, -0.5);
        g.strokes.lineTo(1 - w / 2, -0.5);
        // The sweep starts at the right end of the crossbar, so bar and arc form one line;
        // stopping 55 degrees short of a full turn leaves the opening below the bar.
        g.strokes.arcTo(box, 0, 305);
        return g;
    }
    case 'O':
        g.width = CAP;
        g.trim = 0.06;
        g.strokes.addEllipse(circle_box(CAP / 2, -CAP / 2, CAP / 2 - w / 2, CAP / 2 - w / 2));
        return g;
    case 'n':
    case 'r': {
        // The arch's left side lies on the stem's centre line and its right side at 0.86 - w/2.
        // With w = 0.2, r = 0.33 and the arch spans x 0.1 to 0.76.
        const double r = (0.86 - w) / 2;
        const QRectF arch(w / 2, -1 + w / 2, 2 * r, 2 * r);
        g.strokes.moveTo(w / 2, 0);
        g.strokes.lineTo(w / 2, -1);
        g.strokes.moveTo(w / 2, arch.center().y());
        if (c == QLatin1Char('n')) {
            g.width = 0.86;
            g.strokes.arcTo(arch, 180, -180);
            g.strokes.lineTo(0.86 - w / 2, 0);
        } else {
            g.width = w / 2 + r + 0.1;
            g.trim = 0.04;
            g.strokes.arcTo(arch, 180, -100);
        }
        return g;
    }
    case 't':
        g.width = 0.56;
        g.trim = 0.02;
        g.strokes.moveTo(0.22, -T_TOP);
        g.strokes.lineTo(0.22, 0);
        g.strokes.moveTo(0, -1 + w / 2);
        g.strokes.lineTo(0.56, -1 + w / 2);
        return g;
    case 'l':
        g.width = w;
        g.strokes.moveTo(w / 2, -ASCENDER);
        g.strokes.lineTo(w / 2, 0);
        return g;
    case 's': {
        g.width = 0.72;
        g.trim = 0.04;
        const double rx = 0.72 / 2 - w / 2;
        const double ry = (1 - w) / 4;
        const QRectF upper = circle_box(0.36, -1 + w / 2 + ry, rx, ry);
        const QRectF lower = circle_box(0.36, -w / 2 - ry, rx, ry);
        g.strokes.arcMoveTo(upper, 35);
        g.strokes.arcTo(upper, 35, 235);
        g.strokes.arcTo(lower, 90, -235);
        return g;
    }
    case 'v': {
        // Filled, so the point can be cut flat on the baseline.
        const double half = 0.46;
        const double foot = 0.05;
        // d is the horizontal thickness of a slanted stroke that rises 1 over a run of half -
        // foot, and s is the depth of the inner notch, keeping the inner edges parallel to the
        // outer ones. With w = 0.2, d is about 0.216 and s about 0.595.
        const double d = w * std::hypot(half - foot, 1.0);
        const double s = (half - d) / (half - foot);
        g.width = 2 * half;
        g.trim = 0.06;
        g.fills.moveTo(0, -1);
        g.fills.lineTo(d, -1);
        g.fills.lineTo(half, -1 + s);
        g.fills.lineTo(2 * half - d, -1);
        g.fills.lineTo(2 * half, -1);
        g.fills.lineTo(half + foot, 0);
        g.fills.lineTo(half - foot, 0);
        g.fills.closeSubpath();
        return g;
    }
    case 'Z': {
        const double zw = 0.98;
        g.width = zw;
        g.trim = 0.02;
        QPainterPath top, bottom, diagonal;
        top.addRect(QRectF(0, -CAP, zw, w));
        bottom.addRect(QRectF(0, -w, zw, w));
        // Horizontal thickness that gives the slanted stroke the weight w.
        double d = w;
        // Fixed-point iteration, because d also shortens the diagonal's run (zw - d over a rise of
        // CAP - 2w). With w = 0.22 it goes 0.22, 0.281, 0.272 and settles near 0.273.
        for (int i = 0; i < 4; ++i)
            d = w * std::hypot(zw - d, CAP - 2 * w) / (CAP - 2 * w);
        diagonal.moveTo(zw - d, -CAP + w);
        diagonal.lineTo(zw, -CAP + w);
        diagonal.lineTo(d, -w);
        diagonal.lineTo(0, -w);
        diagonal.closeSubpath();
        g.fills = top.united(bottom).united(diagonal);
        return g;
    }
    // Any character not listed, including the space, advances 0.5 x-height and draws nothing.
    default:
        g.width = 0.5; // a space
        return g;
    }
}

} // namespace

QPainterPath word(const QString& text, double x_height, double weight, double gap)
{
    QPainterPathStroker stroker;
    stroker.setWidth(weight * x_height);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    const QTransform scale = QTransform::fromScale(x_height, x_height);

    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    double x = 0;
    double previous_trim = 0;
    for (const QChar c : text) {
        const Glyph g = glyph_for(c, weight);
        // The trims of both neighbours pull the letter left. An 'o' after an 'r' moves back by
        // (0.04 + 0.05) times the x-height.
        x -= (previous_trim + g.trim) * x_height;
        const QTransform place = scale * QTransform::fromTranslate(x, 0);
        // The strokes are scaled before stroking, so the pen width is weight × x_height in the
        // output units. Fills are scaled and moved in one transform.
        QPainterPath outline = stroker.createStroke(scale.map(g.strokes)).translated(x, 0);
        outline.addPath(place.map(g.fills));
        result.addPath(outline);
        x += (g.width + gap) * x_height;
        previous_trim = g.trim;
    }
    // The winding rule makes overlapping strokes and letters add up rather than cancel, and
    // simplified merges them into one outline.
    return result.simplified();
}

} // namespace images::letters
