// Dock backgrounds. The dock tiles them from its corner at their own size,
// so each one is periodic in its width and height: either a colour function
// of the position built from periodic terms, or shapes drawn with wrap-around.
// All are dark and quiet, so light icons stay readable on top.
#include "common.h"
#include "pictures.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace images {

namespace {

constexpr double PI = std::numbers::pi;

double fraction(double value)
{
    return value - std::floor(value);
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

QImage opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Lambert light from the upper left, for surfaces given by their slopes.
double light(double slope_x, double slope_y)
{
    const double nx = -slope_x, ny = -slope_y, nz = 1;
    const double lx = -0.45, ly = -0.75, lz = 0.85;
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
    return std::max(0.0, (nx * lx + ny * ly + nz * lz) / (n * l));
}

} // namespace

QImage background_fancy_cushion(int scale)
{
    // Quilted diamonds, each puffed up like a cushion, with a button sunk at
    // every corner. Two diamonds per tile, one whole and one split in four.
    const double W = 48, H = 32;
    const auto puff = [=](double x, double y) {
        const double s = fraction(x / W + y / H);
        const double t = fraction(x / W - y / H);
        return std::pow(std::sin(PI * s) * std::sin(PI * t), 0.6);
    };
    const QColor lit(0x42, 0x4C, 0x61);
    const QColor shadow(0x12, 0x16, 0x1E);
    const QColor button(0x1A, 0x1F, 0x29);
    const QColor button_lit(0x6A, 0x76, 0x8C);

    return opaque(shade(QSize(int(W), int(H)), 4, [&](double x, double y) {
        // Buttons sit on the lattice (i W/2, j H/2) with i + j even.
        const int i0 = int(std::round(x / (W / 2)));
        const int j0 = int(std::round(y / (H / 2)));
        double best = 1e9;
        QPointF nearest;
        for (int i = i0 - 1; i <= i0 + 1; ++i) {
            for (int j = j0 - 1; j <= j0 + 1; ++j) {
                if ((i + j) % 2 != 0)
                    continue;
                const QPointF p(i * W / 2, j * H / 2);
                const double d = std::hypot(x - p.x(), y - p.y());
                if (d < best) {
                    best = d;
                    nearest = p;
                }
            }
        }
        const double radius = 2.4;
        if (best < radius) {
            // A small dome: lit on its upper left side.
            const double dx = (x - nearest.x()) / radius, dy = (y - nearest.y()) / radius;
            const double glow = std::clamp(0.5 - 0.5 * (dx + dy) * 0.9, 0.0, 1.0);
            return mix(button, button_lit, glow * glow * 0.8);
        }
        const double e = 0.05;
        const double amplitude = 5.0;
        const double sx = (puff(x + e, y) - puff(x - e, y)) / (2 * e) * amplitude;
        const double sy = (puff(x, y + e) - puff(x, y - e)) / (2 * e) * amplitude;
        const double h = puff(x, y);
        const double brightness = light(sx, sy) * (0.45 + 0.55 * std::pow(h, 0.35));
        // A dark ring around each button, where the cloth is pulled in.
        const double pull = smoothstep(radius, radius + 3.5, best);
        return mix(shadow, lit, std::clamp(brightness, 0.0, 1.0) * (0.55 + 0.45 * pull));
    }, scale));
}

QImage background_carbon(int scale)
{
    // A 2/2 twill weave of 4-px bundles: each bundle is a lit cylinder, and
    // the two directions catch the light differently.
    const int cell = 4;
    const QColor deep(0x0E, 0x0F, 0x11);
    const QColor horizontal_lit(0x3C, 0x3F, 0x45);
    const QColor vertical_lit(0x29, 0x2B, 0x30);
    return opaque(shade(QSize(16, 16), 4, [&](double x, double y) {
        const int i = int(x) / cell;
        const int j = int(y) / cell;
        const bool horizontal = ((i + j) % 4) < 2;
        const double side = horizontal ? fraction(y / cell) : fraction(x / cell);
        // Bundles dip under their neighbours at both ends.
        const double run = horizontal ? fraction((x + (j % 4) * cell) / (2 * cell))
                                      : fraction((y + (i % 4) * cell) / (2 * cell));
        const double roundness = std::pow(std::sin(PI * side), 0.8);
        const double ends = 0.55 + 0.45 * std::sin(PI * run);
        const QColor top = horizontal ? horizontal_lit : vertical_lit;
        return mix(deep, top, roundness * ends);
    }, scale));
}

QImage background_hexagons(int scale)
{
    // Pointy-top hexagons of radius 16; the width is rounded to whole
    // pixels (28 instead of 27.7), a stretch nobody can see.
    const QSize tile(28, 48);
    const double r = 16;
    const double stretch = tile.width() / (std::sqrt(3.0) * r);
    const auto hexagon = [&](QPointF centre, double radius) {
        QPolygonF polygon;
        for (int k = 0; k < 6; ++k) {
            const double a = (90 + 60 * k) * PI / 180;
            polygon << centre + QPointF(radius * std::cos(a) * stretch, -radius * std::sin(a));
        }
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        return path;
    };

    QImage image = canvas(tile.width() * scale, tile.height() * scale);
    image.fill(QColor(0x0C, 0x0E, 0x12));
    QPainter painter(&image);
    prepare(painter, scale);
    draw_wrapped(painter, tile, [&](QPainter& p) {
        for (const QPointF centre : {QPointF(0, 0), QPointF(tile.width() / 2.0, tile.height() / 2.0)}) {
            // An outer bevel lit from above, then the flat face.
            QLinearGradient bevel(0, centre.y() - r, 0, centre.y() + r);
            bevel.setColorAt(0, QColor(0x45, 0x4D, 0x5C));
            bevel.setColorAt(1, QColor(0x14, 0x17, 0x1D));
            p.fillPath(hexagon(centre, r - 1.2), bevel);
            QLinearGradient face(0, centre.y() - r, 0, centre.y() + r);
            face.setColorAt(0, QColor(0x29, 0x2F, 0x3A));
            face.setColorAt(1, QColor(0x1F, 0x24, 0x2C));
            p.fillPath(hexagon(centre, r - 3.0), face);
        }
    });
    painter.end();
    return opaque(image);
}

QImage background_waves(int scale)
{
    // Soft satin bands bent by two sines whose periods divide the tile.
    const double W = 96, H = 32;
    const QColor trough(0x0C, 0x1C, 0x2E);
    const QColor crest(0x1C, 0x3A, 0x5C);
    return opaque(shade(QSize(int(W), int(H)), 4, [&](double x, double y) {
        const double bend = 4 * std::sin(2 * PI * x / W) + 1.5 * std::sin(4 * PI * x / W + 1.3);
        const double f = std::sin(2 * PI * (y + bend) / (H / 2));
        const QColor base = mix(trough, crest, 0.5 + 0.5 * f);
        return mix(base, QColor(0x4A, 0x78, 0xA8), 0.25 * std::pow(std::max(0.0, f), 10));
    }, scale));
}

QImage background_brushed_metal(int scale)
{
    // Fine streaks: seeded noise per row, smeared along the row with
    // wrap-around and barely across rows, so both directions tile.
    const int width = 128, height = 64;
    std::mt19937 engine(0x0572E1u);
    std::vector<double> value(std::size_t(width) * height);
    const auto at = [&](int x, int y) -> double& {
        return value[std::size_t((y + height) % height) * width + std::size_t((x + width) % width)];
    };
    for (int y = 0; y < height; ++y) {
        const double row = engine() / 4294967295.0 - 0.5;
        for (int x = 0; x < width; ++x)
            at(x, y) = engine() / 4294967295.0 - 0.5 + row * 0.35;
    }
    std::vector<double> line(width);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            const int radius = 14;
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += at(x + k, y);
                line[std::size_t(x)] = sum / (2 * radius + 1);
            }
            for (int x = 0; x < width; ++x)
                at(x, y) = line[std::size_t(x)];
        }
    }
    std::vector<double> smoothed(value.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            smoothed[std::size_t(y) * width + std::size_t(x)] = 0.25 * at(x, y - 1) + 0.5 * at(x, y) + 0.25 * at(x, y + 1);

    // The high-resolution variant reads the same field between its samples
    // (bilinear, wrapping round), so it is the same picture, not new noise.
    const auto field = [&](double fx, double fy) {
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const double tx = fx - x0, ty = fy - y0;
        const auto sample = [&](int x, int y) {
            return smoothed[std::size_t((y + height) % height) * width + std::size_t((x + width) % width)];
        };
        const double top = sample(x0, y0) + (sample(x0 + 1, y0) - sample(x0, y0)) * tx;
        const double bottom = sample(x0, y0 + 1) + (sample(x0 + 1, y0 + 1) - sample(x0, y0 + 1)) * tx;
        return top + (bottom - top) * ty;
    };
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    const QColor base(0x3A, 0x3E, 0x45);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A pixel's centre in the field's units; at scale 1 exactly (x, y).
            const double v = field((x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5) * 4.0;
            image.setPixelColor(x, y, v > 0 ? mix(base, QColor(0x5E, 0x63, 0x6B), std::min(1.0, v))
                                            : mix(base, QColor(0x22, 0x25, 0x2A), std::min(1.0, -v)));
        }
    }
    return image;
}

QImage background_perforated(int scale)
{
    // A dark plate with staggered round holes, each lit on its lower rim.
    const QSize tile(16, 16);
    QImage image = canvas(tile.width() * scale, tile.height() * scale);
    image.fill(QColor(0x2A, 0x2E, 0x35));
    QPainter painter(&image);
    prepare(painter, scale);
    painter.setPen(Qt::NoPen);
    draw_wrapped(painter, tile, [](QPainter& p) {
        for (const QPointF centre : {QPointF(4, 4), QPointF(12, 12)}) {
            p.setBrush(QColor(0x50, 0x56, 0x60));
            p.drawEllipse(centre + QPointF(0, 0.7), 2.7, 2.7);
            p.setBrush(QColor(0x08, 0x09, 0x0B));
            p.drawEllipse(centre, 2.6, 2.6);
        }
    });
    painter.end();
    return opaque(image);
}

QImage background_wood(int scale)
{
    // Dark walnut: growth rings bent by periodic noise, and fine streaks
    // stretched along the grain. Whole numbers of rings fit in the tile.
    const double W = 128, H = 64;
    const PeriodicNoise bend(4, 3, 0x00DA11u);
    const PeriodicNoise streaks(4, 96, 0x0000F1u);
    const QColor early(0x55, 0x37, 0x21);
    const QColor late(0x2A, 0x1A, 0x0F);
    const QColor pore(0x1A, 0x10, 0x09);
    return opaque(shade(QSize(int(W), int(H)), 3, [&](double x, double y) {
        const double u = x / W, v = y / H;
        const double rings = 6 * v + 1.2 * bend.at(u, v) + 0.12 * std::sin(2 * PI * u);
        const double band = 0.5 + 0.5 * std::sin(2 * PI * rings);
        const QColor wood = mix(late, early, std::pow(band, 1.8));
        return mix(wood, pore, 0.45 * smoothstep(0.5, 0.9, streaks.at(u, v)));
    }, scale));
}

} // namespace images
