// Separators: 16 x 128 pictures that the dock shrinks to 4 px wide (and to
// 2 px for 16-px icons). One unit of the design is a quarter pixel at 4 px,
// so shapes are placed in steps of 4.
#include "common.h"
#include "pictures.h"

#include <QLinearGradient>

namespace images {

namespace {

constexpr int WIDTH = 16;
constexpr int HEIGHT = 128;

// A colour that fades in and out at both ends, so a line never stops hard.
// The fade ends a little inside the picture: its top and bottom rows stay
// clear.
QLinearGradient fading(const QColor& colour, double fade)
{
    QLinearGradient gradient(0, 2, 0, HEIGHT - 2);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(fade, colour);
    gradient.setColorAt(1 - fade, colour);
    gradient.setColorAt(1, clear);
    return gradient;
}

} // namespace

QImage separator_soft_line(int scale)
{
    QImage image = canvas(WIDTH * scale, HEIGHT * scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.fillRect(QRectF(4, 0, 8, HEIGHT), fading(QColor(236, 240, 245, 215), 0.3));
    return image;
}

QImage separator_dots(int scale)
{
    // Dots fill whole eighth rows, so they stay apart at 2 x 16 too, where
    // a centred pattern would blur into a plain line.
    QImage image = canvas(WIDTH * scale, HEIGHT * scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 240, 245, 225));
    for (int y = 0; y < HEIGHT; y += 16)
        painter.drawEllipse(QRectF(4, y, 8, 8));
    return image;
}

QImage separator_accent_bar(int scale)
{
    QImage image = canvas(WIDTH * scale, HEIGHT * scale);
    QPainter painter(&image);
    prepare(painter, scale);
    QLinearGradient bar(0, 0, 0, HEIGHT);
    bar.setColorAt(0, QColor(ACCENT_LIGHT.red(), ACCENT_LIGHT.green(), ACCENT_LIGHT.blue(), 0));
    bar.setColorAt(0.25, ACCENT_LIGHT);
    bar.setColorAt(0.75, ACCENT);
    bar.setColorAt(1, QColor(ACCENT.red(), ACCENT.green(), ACCENT.blue(), 0));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(4, 0, 8, HEIGHT), 4, 4);
    painter.fillPath(shape, bar);
    return image;
}

QImage separator_double_line(int scale)
{
    QImage image = canvas(WIDTH * scale, HEIGHT * scale);
    QPainter painter(&image);
    prepare(painter, scale);
    const QLinearGradient line = fading(QColor(236, 240, 245, 190), 0.2);
    painter.fillRect(QRectF(0, 0, 4, HEIGHT), line);
    painter.fillRect(QRectF(12, 0, 4, HEIGHT), line);
    return image;
}

QImage separator_groove(int scale)
{
    // An engraved line: a dark cut with a lit edge beside it.
    QImage image = canvas(WIDTH * scale, HEIGHT * scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.fillRect(QRectF(4, 0, 4, HEIGHT), fading(QColor(0, 0, 0, 200), 0.15));
    painter.fillRect(QRectF(8, 0, 4, HEIGHT), fading(QColor(255, 255, 255, 150), 0.15));
    return image;
}

QImage separator_dashes(int scale)
{
    QImage image = canvas(WIDTH * scale, HEIGHT * scale);
    QPainter painter(&image);
    prepare(painter, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 240, 245, 215));
    for (int y = 4; y < HEIGHT; y += 32)
        painter.drawRoundedRect(QRectF(4, y, 8, 24), 4, 4);
    return image;
}

} // namespace images
