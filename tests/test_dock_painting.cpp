/*
 * Checks what the dock paints for itself by sampling single pixels of an off-screen render. Each
 * test writes a settings file into a temporary home, builds a fresh Dock from it through
 * dock_with, and renders it through render, optionally at a device pixel ratio. It then compares
 * pixels with close_to and prints any mismatch with describe. init must run before any dock is
 * built so the base folder and home exist, and image backgrounds are saved under the base folder
 * before the dock that names them.
 */
#include "base_path.h"
#include "dock.h"
#include "support.h"

#include <QtTest>

namespace {

// The dock's own painting (its children have no icons in this fixture), as
// a screen with `ratio` device pixels per logical pixel shows it; the image
// is in device pixels.
QImage render(Dock& dock, qreal ratio = 1.0)
{
    // The buffer is the logical size times the ratio, e.g. 62 x 62 at 2.0 gives 124 x 124; the
    // ratio set on it makes the dock paint in logical coordinates, scaled up.
    QImage image((QSizeF(dock.size()) * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    // Starting clear lets alpha 0 mean the dock painted nothing at that pixel.
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, so the window background is not filled in and every visible
    // pixel comes from the dock's own painting.
    dock.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Reset to 1 so that size and pixelColor count device pixels directly.
    image.setDevicePixelRatio(1.0);
    return image;
}

// A tile whose every pixel tells its own position and the tile it is from.
QImage position_tile(QSize size, int blue)
{
    // Red grows by 17 per column and green by 23 per row, so even the 14 x 10 variant stays under
    // 255 (13 * 17 = 221, 9 * 23 = 207); blue tells the tile (200) from the variant (100).
    QImage tile(size, QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixelColor(x, y, QColor(x * 17, y * 23, blue));
    return tile;
}

// Each channel, alpha included, may differ by at most tolerance; the default of 3 absorbs
// antialiasing and rounding at blended edges, and 0 demands an exact copy.
bool close_to(QColor actual, QColor expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance
        && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QString describe(QColor colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// True only when every pixel is fully transparent; the colour of such pixels is not looked at.
bool painted_nothing(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() != 0)
                return false;
    return true;
}

} // namespace

class TestDockPainting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void default_look_data();
    void default_look();
    void border_inset_data();
    void border_inset();
    void colour_mode_alpha_data();
    void colour_mode_alpha();
    void image_tiles_start_at_the_window_corner_data();
    void image_tiles_start_at_the_window_corner();
    void image_mode_opacity_covers_the_border();
    void unusable_image_paints_nothing_data();
    void unusable_image_paints_nothing();

private:
    // Held by pointer so that init and cleanup decide when each one is made and destroyed.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> base;
    std::unique_ptr<Dock> dock;

    // Writes settings as the home's config before constructing the dock; the new dock replaces and
    // destroys any built earlier in the same test, so the returned reference lasts until the next
    // call or cleanup.
    Dock& dock_with(const QByteArray& settings);
};

void TestDockPainting::init()
{
    // The base folder and home come first, since the dock built later reads its config and images
    // from them.
    base = std::make_unique<QTemporaryDir>();
    home = std::make_unique<TempHome>();
    set_base_path(base->path());
}

void TestDockPainting::cleanup()
{
    // Reverse order of init: the dock goes before the folders it was built from.
    dock.reset();
    home.reset();
    base.reset();
}

Dock& TestDockPainting::dock_with(const QByteArray& settings)
{
    home->write_config(settings);
    dock = std::make_unique<Dock>();
    return *dock;
}

void TestDockPainting::default_look_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
}

void TestDockPainting::default_look()
{
    QFETCH(double, ratio);
    Dock& dock = dock_with(R"({"icon_size": 32})");
    QCOMPARE(dock.size(), QSize(62, 62));
    const QImage image = render(dock, ratio);
    // Takes logical coordinates and truncates their device position, e.g. at 200 % at(1.5, 31)
    // reads device pixel (3, 62) and at(61.5, 31) the last column, 123.
    const auto at = [&](double x, double y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
    // A 2-pixel opaque white border around the dock moved in by one pixel,
    // black fill at alpha 180, rounded corners left clear; on a scaled
    // screen all of it at its logical size.
    QVERIFY(close_to(at(0, 31), QColor(255, 255, 255, 255)));
    QVERIFY(close_to(at(1.5, 31), QColor(255, 255, 255, 255)));
    QVERIFY(close_to(at(61.5, 31), QColor(255, 255, 255, 255)));
    QVERIFY(close_to(at(31, 0), QColor(255, 255, 255, 255)));
    // Logical x = 2 is already past the border and inside the fill.
    QVERIFY(close_to(at(2, 31), QColor(0, 0, 0, 180)));
    QVERIFY(close_to(at(31, 31), QColor(0, 0, 0, 180)));
    // The far corners are clear at both ratios; at 100 % at(61.5, 61.5) reads pixel (61, 61).
    QCOMPARE(at(0, 0).alpha(), 0);
    QCOMPARE(at(61.5, 61.5).alpha(), 0);
    // The corner's curve, 20 pixels of radius: clear outside, body inside.
    QCOMPARE(at(4, 4).alpha(), 0);
    // Only some alpha is required here, since the curve's edge is antialiased.
    QVERIFY(at(8, 8).alpha() > 0);
}

void TestDockPainting::border_inset_data()
{
    // Red border, blue fill, square corners. For an odd border the right and
    // bottom sides move in one pixel further than the left and top: with
    // b = 3 the pen covers x = -0.5 .. 2.5 on the left but 58.5 .. 61.5 on
    // the right, so the last column is only half covered.
    QTest::addColumn<int>("border");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");
    // With no border the blue fill reaches every edge.
    QTest::newRow("b=0 left edge") << 0 << QPoint(0, 31) << QColor(0, 0, 255, 255);
    QTest::newRow("b=0 right edge") << 0 << QPoint(61, 31) << QColor(0, 0, 255, 255);
    QTest::newRow("b=0 bottom edge") << 0 << QPoint(31, 61) << QColor(0, 0, 255, 255);
    // With b = 1 the left column is shared evenly by pen and fill, about half red and half blue at
    // full opacity; on the right and bottom the last pixel is half pen over nothing, so red at
    // about alpha 128.
    QTest::newRow("b=1 left edge") << 1 << QPoint(0, 31) << QColor(128, 0, 127, 255);
    QTest::newRow("b=1 right edge") << 1 << QPoint(61, 31) << QColor(255, 0, 0, 128);
    QTest::newRow("b=1 bottom edge") << 1 << QPoint(31, 61) << QColor(255, 0, 0, 128);
    QTest::newRow("b=3 left edge") << 3 << QPoint(0, 31) << QColor(255, 0, 0, 255);
    QTest::newRow("b=3 top edge") << 3 << QPoint(31, 0) << QColor(255, 0, 0, 255);
    QTest::newRow("b=3 right edge") << 3 << QPoint(61, 31) << QColor(255, 0, 0, 128);
    QTest::newRow("b=3 bottom edge") << 3 << QPoint(31, 61) << QColor(255, 0, 0, 128);
    // One pixel past a 3-pixel pen the fill is plain blue.
    QTest::newRow("b=3 inside") << 3 << QPoint(3, 31) << QColor(0, 0, 255, 255);
}

void TestDockPainting::border_inset()
{
    QFETCH(int, border);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);
    // transparency 255 and border_round 0 keep the fill opaque and the corners square, so an edge
    // pixel depends on the border alone.
    Dock& dock = dock_with(QStringLiteral(R"({"icon_size": 32, "border_size": %1, "border_color": "#ff0000",
        "background_color": "#0000ff", "transparency": 255, "border_round": 0})")
                               .arg(border)
                               .toUtf8());
    const QColor actual = render(dock).pixelColor(pixel);
    QVERIFY2(close_to(actual, expected), qPrintable(describe(actual)));
}

void TestDockPainting::colour_mode_alpha_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("transparency");
    QTest::newRow("color") << "color" << 180;
    QTest::newRow("empty type") << "" << 90;
    QTest::newRow("capital Image") << "Image" << 255;
    QTest::newRow("clear fill") << "color" << 0;
}

void TestDockPainting::colour_mode_alpha()
{
    QFETCH(QString, type);
    QFETCH(int, transparency);
    // Had a row's type led to image mode, this empty image would leave the fill missing and the
    // colour check would fail; so the rows with an empty type and with "Image" capitalised show
    // that both are taken as colour mode.
    TempHome::write_file(base->filePath("tile.png"), QByteArray()); // would paint nothing if used
    Dock& dock = dock_with(QStringLiteral(R"({"icon_size": 32, "border_size": 2, "border_color": "#00ff00",
        "background_color": "#336699", "transparency": %1, "background_type": "%2",
        "background_image": "tile.png"})")
                               .arg(transparency)
                               .arg(type)
                               .toUtf8());
    const QImage image = render(dock);
    const QColor fill = image.pixelColor(31, 31);
    // At alpha 0 only the alpha is compared, as the colour of a clear pixel carries nothing.
    if (transparency == 0) {
        QCOMPARE(fill.alpha(), 0);
    } else {
        QVERIFY2(close_to(fill, QColor(0x33, 0x66, 0x99, transparency)), qPrintable(describe(fill)));
    }
    // Only the fill carries the transparency; the border stays opaque.
    QVERIFY(close_to(image.pixelColor(0, 31), QColor(0, 255, 0, 255)));
}

void TestDockPainting::image_tiles_start_at_the_window_corner_data()
{
    // A 7 x 5 tile with its 14 x 10 @2x variant beside it: a scaled screen
    // shows the variant, one of its pixels per device pixel, so the tile
    // keeps its logical size.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("with_variant");
    QTest::newRow("100 %") << 1.0 << true;
    QTest::newRow("200 %") << 2.0 << true;
    QTest::newRow("200 %, no variant") << 2.0 << false;
}

void TestDockPainting::image_tiles_start_at_the_window_corner()
{
    QFETCH(double, ratio);
    QFETCH(bool, with_variant);
    const QImage tile = position_tile(QSize(7, 5), 200);
    const QImage variant = position_tile(QSize(14, 10), 100);
    QVERIFY(tile.save(base->filePath("tile.png")));
    if (with_variant)
        QVERIFY(variant.save(base->filePath("tile@2x.png")));

    Dock& dock = dock_with(R"({"icon_size": 32, "border_size": 4, "border_round": 0, "transparency": 255,
        "background_type": "image", "background_image": "tile.png"})");
    const QImage image = render(dock, ratio);
    // Tiles start at the window's corner, not inside the border, so a device pixel's place in its
    // tile is its own coordinate modulo the tile's device size.
    const int device_tile_width = int(7 * ratio);
    const int device_tile_height = int(5 * ratio);
    // Samples the inside, past the 4-pixel border, every second column and third row; e.g. at 200
    // % without a variant, (10, 10) gives u = 10, v = 0 and tile pixel (5, 0), colour (85, 0,
    // 200).
    for (int y = int(5 * ratio); y < int(57 * ratio); y += 3) {
        for (int x = int(5 * ratio); x < int(57 * ratio); x += 2) {
            const int u = x % device_tile_width;
            const int v = y % device_tile_height;
            // Without a variant every tile pixel covers ratio x ratio pixels.
            const QColor expected = ratio == 1.0 ? tile.pixelColor(u, v)
                : with_variant                   ? variant.pixelColor(u, v)
                                                 : tile.pixelColor(int(u / ratio), int(v / ratio));
            // Tolerance 0: pixels must be copied exactly, with no smoothing between them.
            QVERIFY2(close_to(image.pixelColor(x, y), expected, 0),
                     qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(describe(image.pixelColor(x, y)))));
        }
    }
}

void TestDockPainting::image_mode_opacity_covers_the_border()
{
    QImage tile(4, 4, QImage::Format_ARGB32);
    tile.fill(QColor(0, 0, 255));
    tile.save(base->filePath("blue.png"));
    // Red border and blue tile, with %1 filled in with the transparency for each build.
    const QByteArray settings = R"({"icon_size": 32, "border_size": 2, "border_color": "#ff0000",
        "transparency": %1, "background_type": "image", "background_image": "blue.png"})";

    // At transparency 0 neither the border nor the fill shows.
    QImage image = render(dock_with(QString::fromUtf8(settings).arg(0).toUtf8()));
    QCOMPARE(image.pixelColor(0, 31).alpha(), 0);
    QCOMPARE(image.pixelColor(31, 31).alpha(), 0);

    image = render(dock_with(QString::fromUtf8(settings).arg(255).toUtf8()));
    QVERIFY(close_to(image.pixelColor(0, 31), QColor(255, 0, 0, 255)));
    QVERIFY(close_to(image.pixelColor(31, 31), QColor(0, 0, 255, 255)));

    // Unlike colour mode, image mode's transparency applies to the border too: 128 leaves both the
    // red border and the blue fill at half alpha.
    image = render(dock_with(QString::fromUtf8(settings).arg(128).toUtf8()));
    QVERIFY(close_to(image.pixelColor(0, 31), QColor(255, 0, 0, 128)));
    QVERIFY(close_to(image.pixelColor(31, 31), QColor(0, 0, 255, 128)));
}

void TestDockPainting::unusable_image_paints_nothing_data()
{
    QTest::addColumn<QByteArray>("image_bytes"); // empty: no file at all
    QTest::newRow("deleted file") << QByteArray();
    QTest::newRow("not an image") << QByteArray("GIF? no, text");
    QByteArray png;
    {
        QImage tile(32, 32, QImage::Format_ARGB32);
        tile.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
    }
    // The first half of a valid 32 x 32 PNG: the file starts like a PNG but cannot be read whole.
    QTest::newRow("truncated PNG") << png.left(png.size() / 2);
}

void TestDockPainting::unusable_image_paints_nothing()
{
    QFETCH(QByteArray, image_bytes);
    // The empty row writes no file, so broken.png is missing altogether.
    if (!image_bytes.isEmpty())
        TempHome::write_file(base->filePath("broken.png"), image_bytes);
    Dock& dock = dock_with(R"({"icon_size": 32, "background_type": "image", "background_image": "broken.png"})");
    // Not even the border is drawn when the background image cannot be used.
    QVERIFY(painted_nothing(render(dock)));
}

// Builds the application and runs every slot, with init and cleanup around each data row.
QTEST_MAIN(TestDockPainting)
#include "test_dock_painting.moc"
