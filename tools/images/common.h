// Shared colours and helpers for the pictures zorvane_images draws.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

namespace images {

// One accent colour family; everything else is white or grey.
inline const QColor ACCENT{0x00, 0x7A, 0xCC};
inline const QColor ACCENT_LIGHT{0x3D, 0xA8, 0xF5};
inline const QColor ACCENT_DARK{0x00, 0x5A, 0x9E};
inline const QColor GLYPH_TOP{0xFF, 0xFF, 0xFF};
inline const QColor GLYPH_BOTTOM{0xD9, 0xDE, 0xE5};

// A transparent premultiplied canvas, the format every picture is drawn on.
QImage canvas(int width, int height);

// A painter with antialiasing on, the only way these pictures are painted.
void prepare(QPainter& painter);

// A painter on a picture drawn at `scale`: prepared, and with its
// coordinates in the picture's own units (one unit = `scale` pixels).
void prepare(QPainter& painter, int scale);

// Mixes two colours; t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t);

// The light glyph fill: a soft vertical gradient between y0 and y1.
QBrush glyph_brush(double y0, double y1);
QBrush accent_brush(double y0, double y1);

// Blurs in place with three box passes, close to a Gaussian.
void blur(QImage& image, int radius);

// Puts a soft dark shadow under the opaque parts of a picture, so light
// glyphs stay readable on light wallpapers as well.
QImage with_shadow(const QImage& picture, double dy, int radius, int alpha);

// Paints the same drawing nine times, shifted by a tile's width and height,
// so whatever crosses an edge comes back in on the other side.
void draw_wrapped(QPainter& painter, QSize tile, const std::function<void(QPainter&)>& draw);

// Fills a tile pixel by pixel from a colour function of the position (in
// tile units), averaging samples x samples points per pixel; at `scale` 2
// the tile has twice as many pixels each way. A function periodic in the
// tile's size gives a seamless tile.
QImage shade(QSize tile, int samples, const std::function<QColor(double x, double y)>& colour, int scale = 1);

// Smooth value noise on a lattice that wraps around, so it tiles. Seeded,
// so every run draws the same picture.
class PeriodicNoise {
public:
    PeriodicNoise(int cells_x, int cells_y, std::uint32_t seed);
    // u and v are in tile units: one period is [0, 1). Returns 0..1.
    double at(double u, double v) const;

private:
    int cells_x;
    int cells_y;
    std::vector<double> values;
};

} // namespace images
