// The Ostrel Zorvane mark: a blue rounded tile holding a white Z whose
// lower stroke is drawn wider, like a dock bar under the letter. Bars sit on
// a 16-unit grid of the 256-unit design, so they fall on whole pixels at
// 16, 32 and 256 px.
#include "common.h"
#include "letters.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace images {

namespace {

QPainterPath tile_shape()
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 56, 56);
    return tile;
}

QPainterPath z_shape()
{
    QPainterPath top;
    top.addRoundedRect(QRectF(72, 64, 112, 32), 8, 8);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(48, 160, 160, 32), 16, 16);
    // The diagonal runs from the right end of the top stroke to the left
    // part of the bar, 32 units thick horizontally like the strokes.
    QPainterPath diagonal;
    diagonal.moveTo(148, 90);
    diagonal.lineTo(184, 90);
    diagonal.lineTo(108, 166);
    diagonal.lineTo(72, 166);
    diagonal.closeSubpath();
    return top.united(bar).united(diagonal).simplified();
}

// Paints the mark into a 256-unit square; the painter's transform scales it.
void paint_mark(QPainter& painter)
{
    const QPainterPath tile = tile_shape();
    QLinearGradient body(0, 8, 0, 248);
    body.setColorAt(0, QColor(0x2F, 0xA2, 0xF2));
    body.setColorAt(1, QColor(0x00, 0x5C, 0xA6));
    painter.fillPath(tile, body);

    // A soft light from the top left keeps the tile from looking flat.
    painter.save();
    painter.setClipPath(tile);
    QRadialGradient sheen(QPointF(72, 40), 220);
    sheen.setColorAt(0, QColor(255, 255, 255, 46));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, 256, 256), sheen);
    painter.restore();

    // A thin darker rim separates the tile from light backgrounds.
    painter.setPen(QPen(QColor(0, 40, 80, 110), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tile);

    const QPainterPath z = z_shape();
    painter.fillPath(z.translated(0, 5), QColor(0, 30, 70, 70));
    painter.fillPath(z, glyph_brush(64, 192));
}

} // namespace

QImage logo(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    prepare(painter);
    painter.scale(size / 256.0, size / 256.0);
    paint_mark(painter);
    return image;
}

QImage logo_text(int scale)
{
    // "Ostrel" small in the accent colour above "Zorvane" large in white,
    // both from drawn letters so no installed font is involved. The picture
    // is as wide as its contents, so it centres well on the page.
    const int height = 128;
    const double left = 140;
    const QPainterPath brand = letters::word(QStringLiteral("Ostrel"), 17, 0.20, 0.16).translated(left + 2, 36);
    const QPainterPath product = letters::word(QStringLiteral("Zorvane"), 44, 0.22, 0.12).translated(left, 108);
    const int width = int(std::ceil(product.boundingRect().right())) + 8;

    QImage image = canvas(width * scale, height * scale);
    QPainter painter(&image);
    prepare(painter, scale);

    painter.save();
    painter.translate(8, 8);
    painter.scale(112 / 256.0, 112 / 256.0);
    paint_mark(painter);
    painter.restore();

    painter.fillPath(brand, ACCENT_LIGHT);
    painter.fillPath(product, glyph_brush(46, 108));
    return image;
}

} // namespace images
