// Launcher icons: light glyphs with one accent colour, drawn on 128 x 128.
// Edges sit on an 8-unit grid where they can, which is one pixel at 16 px
// and two at 32 px, so the icons stay crisp at the sizes the dock uses.
#include "common.h"
#include "pictures.h"

#include <QLinearGradient>

#include <cmath>
#include <numbers>

namespace images {

namespace {

constexpr int EDGE = 128;

// Every icon gets the same soft shadow, so they read alike on any wallpaper.
QImage finish(const QImage& glyph, int scale)
{
    return with_shadow(glyph, 3.0 * scale, 2 * scale, 120);
}

QPointF polar(QPointF centre, double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

// A cog outline: a disc with trapezoid teeth, a round hole in the middle.
QPainterPath gear(QPointF centre, double tip, double root, int teeth, double hole, double rotation = 0)
{
    QPolygonF outline;
    const double step = 360.0 / teeth;
    // Half widths of a tooth, in degrees, at its root and at its tip.
    const double root_half = step * 0.30;
    const double tip_half = step * 0.20;
    for (int i = 0; i < teeth; ++i) {
        const double a = rotation + i * step;
        outline << polar(centre, root, a - root_half) << polar(centre, tip, a - tip_half)
                << polar(centre, tip, a + tip_half) << polar(centre, root, a + root_half);
    }
    QPainterPath body;
    body.addPolygon(outline);
    body.closeSubpath();
    // The runs between teeth are chords of the root circle; the disc rounds them.
    QPainterPath disc;
    disc.addEllipse(centre, root, root);
    QPainterPath hole_path;
    hole_path.addEllipse(centre, hole, hole);
    return body.united(disc).subtracted(hole_path);
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

} // namespace

QImage settings_icon(int scale)
{
    QImage glyph = canvas(EDGE * scale, EDGE * scale);
    QPainter painter(&glyph);
    prepare(painter, scale);
    const QPointF centre(64, 64);
    painter.fillPath(gear(centre, 58, 45, 8, 21, 22.5), glyph_brush(6, 122));
    painter.fillPath(circle(centre, 11), accent_brush(53, 75));
    painter.end();
    return finish(glyph, scale);
}

QImage my_computer(int scale)
{
    QImage glyph = canvas(EDGE * scale, EDGE * scale);
    QPainter painter(&glyph);
    prepare(painter, scale);

    // Stand first, so the bezel covers the top of its neck.
    QPainterPath stand;
    stand.moveTo(54, 92);
    stand.lineTo(74, 92);
    stand.lineTo(78, 108);
    stand.lineTo(50, 108);
    stand.closeSubpath();
    stand = stand.united(rounded(QRectF(32, 104, 64, 12), 5));
    painter.fillPath(stand, glyph_brush(92, 116));

    const QRectF screen(16, 24, 96, 64);
    painter.fillPath(rounded(QRectF(8, 16, 112, 80), 10).subtracted(rounded(screen, 3)), glyph_brush(16, 96));

    QLinearGradient display(0, 24, 0, 88);
    display.setColorAt(0, ACCENT_LIGHT);
    display.setColorAt(1, ACCENT_DARK);
    painter.fillPath(rounded(screen, 3), display);
    // A faint diagonal reflection says "glass" at large sizes.
    QPainterPath glare;
    glare.moveTo(16, 24);
    glare.lineTo(72, 24);
    glare.lineTo(16, 72);
    glare.closeSubpath();
    painter.fillPath(glare.intersected(rounded(screen, 3)), QColor(255, 255, 255, 38));
    painter.end();
    return finish(glyph, scale);
}

QImage trash(int scale)
{
    QImage glyph = canvas(EDGE * scale, EDGE * scale);
    QPainter painter(&glyph);
    prepare(painter, scale);

    // Handle and lid.
    const QPainterPath handle = rounded(QRectF(48, 10, 32, 16), 5).subtracted(rounded(QRectF(56, 16, 16, 12), 2));
    painter.fillPath(handle.united(rounded(QRectF(16, 22, 96, 12), 4)), glyph_brush(10, 34));

    // Body: slightly narrower at the bottom, with rounded feet.
    QPainterPath body;
    body.moveTo(24, 40);
    body.lineTo(104, 40);
    body.lineTo(97, 110);
    body.quadTo(96, 118, 88, 118);
    body.lineTo(40, 118);
    body.quadTo(32, 118, 31, 110);
    body.closeSubpath();
    painter.fillPath(body, glyph_brush(40, 118));

    // Three ribs in the accent colour, leaning in with the body's sides.
    for (const double x : {44.0, 60.0, 76.0}) {
        const double taper = (x + 4 - 64) * 0.13;
        QPainterPath rib;
        rib.moveTo(x, 52);
        rib.lineTo(x + 8, 52);
        rib.lineTo(x + 8 - taper, 106);
        rib.lineTo(x - taper, 106);
        rib.closeSubpath();
        painter.fillPath(rib, accent_brush(52, 106));
    }
    painter.end();
    return finish(glyph, scale);
}

QImage control_panel(int scale)
{
    QImage glyph = canvas(EDGE * scale, EDGE * scale);
    QPainter painter(&glyph);
    prepare(painter, scale);

    const QPainterPath panel = rounded(QRectF(8, 8, 112, 112), 20);
    QLinearGradient fill(0, 8, 0, 120);
    fill.setColorAt(0, ACCENT_LIGHT);
    fill.setColorAt(1, ACCENT_DARK);
    painter.fillPath(panel, fill);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 2));
    painter.drawPath(rounded(QRectF(9, 9, 110, 110), 19));
    painter.setPen(Qt::NoPen);

    // Three sliders, each knob at its own level.
    const double knobs[] = {72, 40, 60};
    for (int i = 0; i < 3; ++i) {
        const double x = 36 + 28 * i;
        painter.fillPath(rounded(QRectF(x - 3, 24, 6, 80), 3), QColor(255, 255, 255, 120));
        painter.fillPath(rounded(QRectF(x - 12, knobs[i] - 8, 24, 16), 5), glyph_brush(knobs[i] - 8, knobs[i] + 8));
    }
    painter.end();
    return finish(glyph, scale);
}

QImage windows_settings(int scale)
{
    QImage glyph = canvas(EDGE * scale, EDGE * scale);
    QPainter painter(&glyph);
    prepare(painter, scale);

    // A window with a title bar, and a cog over its lower right corner;
    // a transparent gap around the cog keeps the two shapes apart.
    const QPointF centre(88, 88);
    const QPainterPath cog = gear(centre, 34, 26, 8, 10);
    const QPainterPath gap = gear(centre, 41, 33, 8, 0);

    const QRectF frame(8, 16, 96, 80);
    const QPainterPath content = rounded(QRectF(16, 40, 80, 48), 2);
    painter.fillPath(rounded(frame, 9).subtracted(content).subtracted(gap), glyph_brush(16, 96));
    QPainterPath bar;
    bar.addRect(QRectF(8, 16, 96, 24));
    const QPainterPath title = rounded(frame, 9).intersected(bar);
    painter.fillPath(title.subtracted(gap), accent_brush(16, 40));
    painter.fillPath(content.subtracted(gap), QColor(255, 255, 255, 40));

    painter.fillPath(cog, glyph_brush(54, 122));
    painter.fillPath(circle(centre, 5), ACCENT);
    painter.end();
    return finish(glyph, scale);
}

} // namespace images
