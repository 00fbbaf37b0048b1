/*
 * Shared drawing helpers: transparent canvases and painter setup, colour mixing and gradient
 * brushes, a separable box blur with a drop shadow built on it, and two ways of making seamless
 * tiles. draw_wrapped repeats a drawing at the eight neighbouring tile offsets so that shapes
 * crossing an edge come back in on the other side. shade supersamples a colour function for each
 * pixel, and PeriodicNoise gives such functions a seeded value lattice that wraps at both ends.
 * blur hands one channel of one row or column at a time to box_line.
 */
#include "common.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <random>

namespace images {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

void prepare(QPainter& painter, int scale)
{
    prepare(painter);
    painter.scale(scale, scale);
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Every channel, alpha included, is interpolated linearly in floating point, and t is not
    // clamped here.
    const auto channel = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
}

QBrush glyph_brush(double y0, double y1)
{
    QLinearGradient gradient(0, y0, 0, y1);
    gradient.setColorAt(0, GLYPH_TOP);
    gradient.setColorAt(1, GLYPH_BOTTOM);
    return gradient;
}

QBrush accent_brush(double y0, double y1)
{
    QLinearGradient gradient(0, y0, 0, y1);
    gradient.setColorAt(0, ACCENT_LIGHT);
    gradient.setColorAt(1, ACCENT);
    return gradient;
}

namespace {

// One box pass along a line of `count` values `stride` apart.
// Past the ends the edge value repeats.
void box_line(std::uint8_t* line, int count, int stride, int radius, std::vector<int>& scratch)
{
    // The values are copied out first because the loop below writes over line in place while the
    // running sum still needs the originals.
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * stride];
    // The clamped index repeats the end values: with radius 2, the sum for i = 0 counts scratch[0]
    // three times plus scratch[1] and scratch[2].
    const auto sample = [&](int i) { return scratch[std::clamp(i, 0, count - 1)]; };
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += sample(i);
    for (int i = 0; i < count; ++i) {
        // Adding window / 2 rounds to nearest: window 5 and sum 12 give (12 + 2) / 5 = 2.
        line[i * stride] = std::uint8_t((sum + window / 2) / window);
        // The window slides by adding the value entering on the right and dropping the one leaving
        // on the left, so each output costs the same at any radius.
        sum += sample(i + radius + 1) - sample(i - radius);
    }
}

} // namespace

void blur(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    // The conversion gives four bytes per pixel, which the stride 4 and channel offsets 0..3 below
    // rely on; premultiplied, transparent pixels carry no colour into the averages.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const int row_bytes = int(image.bytesPerLine());
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image.scanLine(y);
            for (int c = 0; c < 4; ++c)
                box_line(row + c, width, 4, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            // Columns step by bytesPerLine, so any row padding is skipped.
            std::uint8_t* column = image.bits() + x * 4;
            for (int c = 0; c < 4; ++c)
                box_line(column + c, height, row_bytes, radius, scratch);
        }
    }
}

QImage with_shadow(const QImage& picture, double dy, int radius, int alpha)
{
    // The shadow is the picture's alpha in black, blurred and moved down.
    QImage shadow = canvas(picture.width(), picture.height());
    {
        // This painter ends with its scope, before blur replaces the image.
        QPainter painter(&shadow);
        prepare(painter);
        painter.drawImage(QPointF(0, dy), picture);
        // SourceIn keeps only the coverage already drawn and paints it black at the given alpha.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shadow.rect(), QColor(0, 0, 0, alpha));
    }
    blur(shadow, radius);
    QPainter painter(&shadow);
    // The picture goes on top unshifted and unblurred, so only the shadow is soft and offset by
    // dy.
    painter.drawImage(0, 0, picture);
    painter.end();
    return shadow;
}

void draw_wrapped(QPainter& painter, QSize tile, const std::function<void(QPainter&)>& draw)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // save and restore keep the nine translations from adding up.
            painter.save();
            painter.translate(dx * tile.width(), dy * tile.height());
            draw(painter);
            painter.restore();
        }
    }
}

QImage shade(QSize tile, int samples, const std::function<QColor(double x, double y)>& colour, int scale)
{
    QImage image(tile * scale, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Division by 1 is exact: the scale-1 tile stays as it was.
                    const QColor c = colour((x + (sx + 0.5) / samples) / scale, (y + (sy + 0.5) / samples) / scale);
                    // Colour is weighted by alpha so transparent samples do not pull the mean
                    // towards black.
                    r += c.redF() * c.alphaF();
                    g += c.greenF() * c.alphaF();
                    b += c.blueF() * c.alphaF();
                    a += c.alphaF();
                }
            }
            const double n = samples * samples;
            // With 4 samples there are 16 points; if 8 are opaque white and 8 transparent, r / a =
            // 1 and the alpha is 8 / 16 = 0.5.
            const QColor mean = a > 0 ? QColor::fromRgbF(float(r / a), float(g / a), float(b / a), float(a / n))
                                      : QColor(Qt::transparent);
            image.setPixelColor(x, y, mean);
        }
    }
    return image;
}

PeriodicNoise::PeriodicNoise(int cells_x, int cells_y, std::uint32_t seed)
    : cells_x(cells_x)
    , cells_y(cells_y)
{
    // Raw engine output only: the standard fixes mt19937's sequence, not
    // that of its distributions.
    std::mt19937 engine(seed);
    // Values are stored row-major, index j * cells_x + i, the same layout at() reads.
    values.resize(std::size_t(cells_x) * std::size_t(cells_y));
    for (double& value : values)
        value = engine() / 4294967295.0;
}

double PeriodicNoise::at(double u, double v) const
{
    // Taking the fraction wraps any u into one period: u = 1.25 with 4 cells gives x = 1.0.
    const double x = (u - std::floor(u)) * cells_x;
    const double y = (v - std::floor(v)) * cells_y;
    // The modulo keeps x0 within 0..cells_x - 1 even if x rounds up to cells_x.
    const int x0 = int(x) % cells_x;
    const int y0 = int(y) % cells_y;
    // The last cell blends back into cell 0, which is what makes the noise periodic.
    const int x1 = (x0 + 1) % cells_x;
    const int y1 = (y0 + 1) % cells_y;
    // The smoothstep fade gives zero slope at lattice points, so cell borders leave no creases.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = smooth(x - std::floor(x));
    const double ty = smooth(y - std::floor(y));
    const auto value = [this](int i, int j) { return values[std::size_t(j) * std::size_t(cells_x) + std::size_t(i)]; };
    const double top = value(x0, y0) + (value(x1, y0) - value(x0, y0)) * tx;
    const double bottom = value(x0, y1) + (value(x1, y1) - value(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

} // namespace images
