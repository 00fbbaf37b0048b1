// The pictures under assets/ that the dock loads: each one must load, have
// the shape its place in the dock needs, and the backgrounds must tile; each
// has a high-resolution variant that is the same picture on twice the pixels.
#include "picture_variants.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

enum class Kind { Icon, Wordmark, Separator, Background };

QString asset(const QString& relative)
{
    return QStringLiteral(ZORVANE_SOURCE_DIR "/assets/") + relative;
}

// Mean absolute difference of two pixels over the four channels.
double jump(QRgb p, QRgb q)
{
    return (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
            std::abs(qAlpha(p) - qAlpha(q))) /
           4.0;
}

// Tiled, every row runs on from the last column back into the first. In a
// seamless tile that step is one more step of the repeated pattern, so on
// each row it is no larger than the largest step between neighbours inside
// the same row (give or take one level). A tile with a seam has rows where
// the step back stands out: a gradient, or a pattern cut off at the edge.
// With rows false the same is checked down the columns.
bool seamless_lines(const QImage& image, bool rows, double tolerance)
{
    const int lines = rows ? image.height() : image.width();
    const int length = rows ? image.width() : image.height();
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) { return rows ? image.pixel(i, line) : image.pixel(line, i); };
        double largest_inside = 0;
        for (int i = 0; i + 1 < length; ++i)
            largest_inside = std::max(largest_inside, jump(at(i), at(i + 1)));
        if (jump(at(length - 1), at(0)) > largest_inside + tolerance)
            return false;
    }
    return true;
}

bool seamless(const QImage& picture, double tolerance = 1.0)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    return seamless_lines(image, true, tolerance) && seamless_lines(image, false, tolerance);
}

// The share of pixels that are at least half opaque.
double solid_share(const QImage& image)
{
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) >= 128;
    return double(count) / (qint64(image.width()) * image.height());
}

double mean_luminance(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

// Mean absolute difference per channel of two images of the same size.
double mean_difference(const QImage& a, const QImage& b)
{
    const QImage p = a.convertToFormat(QImage::Format_ARGB32);
    const QImage q = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            sum += jump(p.pixel(x, y), q.pixel(x, y));
    return sum / (double(p.width()) * p.height());
}

// Every picture the dock loads, with its kind.
void add_picture_rows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("logo") << "ostrel/logo_256.png" << Kind::Icon;
    QTest::newRow("logo with words") << "ostrel/logo_text.png" << Kind::Wordmark;
    QTest::newRow("settings button") << "settings_icon.png" << Kind::Icon;
    QTest::newRow("my computer") << "my_computer.png" << Kind::Icon;
    QTest::newRow("recycle bin") << "trash.png" << Kind::Icon;
    QTest::newRow("control panel") << "control.png" << Kind::Icon;
    QTest::newRow("system settings") << "windows_settings.png" << Kind::Icon;
    for (int i = 1; i <= 6; ++i)
        QTest::addRow("separator %d", i) << QStringLiteral("seps/sep_%1.png").arg(i) << Kind::Separator;
    for (const char* name : {"fancy-cushion", "carbon", "hexagons", "waves", "brushed-metal", "perforated", "wood"})
        QTest::addRow("background %s", name) << QStringLiteral("backgrounds/%1.png").arg(QLatin1String(name))
                                             << Kind::Background;
}

QImage synthetic(int width, int height, double (*value)(int x, int y))
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = std::clamp(int(std::lround(value(x, y))), 0, 255);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void picture_fits_its_place_data();
    void picture_fits_its_place();
    void high_resolution_variant_data();
    void high_resolution_variant();
    void seam_check_data();
    void seam_check();
};

void TestAssets::picture_fits_its_place_data()
{
    add_picture_rows();
}

void TestAssets::picture_fits_its_place()
{
    QFETCH(QString, path);
    QFETCH(Kind, kind);

    const QImage image(asset(path));
    QVERIFY2(!image.isNull(), qPrintable(asset(path)));
    const int w = image.width();
    const int h = image.height();

    if (kind == Kind::Background) {
        // Tiled at their own size across a dock about 62 px high.
        QVERIFY(w >= 16 && w <= 256 && h >= 16 && h <= 256);
        QVERIFY(seamless(image));
        // Light icons sit on top of them.
        QVERIFY(mean_luminance(image) < 110);
        return;
    }

    // Everything else is drawn over the translucent dock or a dark page.
    QVERIFY(image.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    QVERIFY(solid_share(image) > 0.03);

    switch (kind) {
    case Kind::Icon:
        // Square and large enough to shrink to any icon size the dock offers.
        QCOMPARE(w, h);
        QVERIFY(w >= 64);
        break;
    case Kind::Wordmark:
        QVERIFY(w >= 2 * h);
        break;
    case Kind::Separator: {
        QVERIFY(6 * w <= h);
        // The dock asks for 4 x (icon height); the picture must fill that
        // height even for the largest icons, 32 px.
        const QPixmap shown = QIcon(asset(path)).pixmap(QSize(4, 32));
        QCOMPARE(shown.height(), 32);
        QVERIFY(shown.width() <= 4);
        break;
    }
    case Kind::Background:
        break;
    }
}

void TestAssets::high_resolution_variant_data()
{
    add_picture_rows();
}

void TestAssets::high_resolution_variant()
{
    QFETCH(QString, path);
    QFETCH(Kind, kind);

    const QImage picture(asset(path));
    const QString variant_path = resolution_variant_path(asset(path), 2);
    const QImage variant(variant_path);
    QVERIFY2(!variant.isNull(), qPrintable(variant_path));
    QCOMPARE(variant.size(), picture.size() * 2);
    QCOMPARE(variant.hasAlphaChannel(), picture.hasAlphaChannel());
    // The same drawing: brought down to the picture's size it differs from
    // the picture by the filtering alone, under one level on average (from
    // another picture of the same size it differs by more than ten).
    const QImage reduced = variant.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = mean_difference(reduced, picture);
    QVERIFY2(difference < 2.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));

    // Twice the pixels keep hard edges inside a pattern (the carbon weave)
    // sharper, and the step across the tile's edge, itself such an edge,
    // may then stand out by a little more than one level.
    if (kind == Kind::Background)
        QVERIFY(seamless(variant, 2.0));
    if (kind == Kind::Separator) {
        // At 200 % the dock asks for 8 x 64 device pixels and gets them.
        const QPixmap shown = icon_with_variants(asset(path)).pixmap(QSize(4, 32), 2.0);
        QCOMPARE(shown.size(), QSize(8, 64));
    }
}

void TestAssets::seam_check_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("seamless");

    const auto wave = [](int x, int) { return 128 + 120 * std::sin(2 * std::numbers::pi * x / 64.0); };
    QTest::newRow("whole sine period") << synthetic(64, 32, wave) << true;
    QTest::newRow("sine period cut short") << synthetic(48, 32, wave) << false;
    QTest::newRow("flat") << synthetic(32, 32, [](int, int) { return 90.0; }) << true;
    QTest::newRow("horizontal gradient") << synthetic(64, 32, [](int x, int) { return x * 4.0; }) << false;
    QTest::newRow("vertical gradient") << synthetic(32, 64, [](int, int y) { return y * 4.0; }) << false;
}

void TestAssets::seam_check()
{
    QFETCH(QImage, image);
    QFETCH(bool, seamless);
    QCOMPARE(::seamless(image), seamless);
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
