/*
 * Tests how pictures with an @2x variant beside them are loaded. picture_for_ratio picks the plain
 * file or its variant for a device pixel ratio, and icon_with_variants joins both into one QIcon
 * whatever the screen's own scale. Both read the files again after they change on disk. Every
 * picture is a solid-colour PNG in a temporary folder the test object owns, usually one subfolder
 * per data row, so a pixel's colour shows which file was used. The plugin check runs first and
 * looks at the process's mapped files to see that reading PNGs loads no image-format plugin.
 */
#include "base_path.h"
#include "picture_variants.h"
#include "support.h"

#include <QtTest>

class TestPictureVariants : public QObject
{
    Q_OBJECT

private slots:
    // First: every other test may read a damaged file, which asks the plugins.
    void png_pictures_load_no_image_plugin();
    void picture_for_a_ratio_data();
    void picture_for_a_ratio();
    void icon_holds_the_variant_at_any_scale();
    void pictures_are_read_again_when_their_files_change_data();
    void pictures_are_read_again_when_their_files_change();

private:
    // Lives as long as the test object; rows that write into it use a folder named after their
    // data tag, so no row sees another row's files.
    QTemporaryDir files;
};

void TestPictureVariants::picture_for_a_ratio_data()
{
    // tile.png is 10 x 6 red, tile@2x.png 20 x 12 blue.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("variant");
    QTest::addColumn<QColor>("colour"); // invalid: a null pixmap
    QTest::addColumn<double>("pixmap_ratio");
    QTest::newRow("100 %") << 1.0 << true << true << QColor(Qt::red) << 1.0;
    // Any ratio above 1 takes the @2x variant when there is one, so 125 % and 300 % give the blue
    // picture at ratio 2.0 just as 200 % does.
    QTest::newRow("125 %") << 1.25 << true << true << QColor(Qt::blue) << 2.0;
    QTest::newRow("200 %") << 2.0 << true << true << QColor(Qt::blue) << 2.0;
    QTest::newRow("300 %, no @3x") << 3.0 << true << true << QColor(Qt::blue) << 2.0;
    QTest::newRow("200 %, no variant") << 2.0 << true << false << QColor(Qt::red) << 1.0;
    // The picture decides whether there is one at all.
    QTest::newRow("200 %, only the variant") << 2.0 << false << true << QColor() << 1.0;
}

void TestPictureVariants::picture_for_a_ratio()
{
    QFETCH(double, ratio);
    QFETCH(bool, picture);
    QFETCH(bool, variant);
    QFETCH(QColor, colour);
    QFETCH(double, pixmap_ratio);
    // The data tag names the folder, so each row starts with exactly the files it writes.
    const QString folder = files.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/tile.png");
    if (picture)
        QVERIFY(write_png(path, QSize(10, 6), Qt::red));
    if (variant)
        QVERIFY(write_png(folder + QStringLiteral("/tile@2x.png"), QSize(20, 12), Qt::blue));

    const QPixmap shown = picture_for_ratio(path, ratio);
    QCOMPARE(shown.isNull(), !colour.isValid());
    if (shown.isNull())
        return;
    QCOMPARE(shown.toImage().pixelColor(0, 0), colour);
    QCOMPARE(shown.devicePixelRatio(), pixmap_ratio);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(10, 6)); // the tile's logical size, always
}

void TestPictureVariants::icon_holds_the_variant_at_any_scale()
{
    // The test's screen is not scaled: QIcon alone would not look for
    // icon@2x.png, yet a 200 % screen gets it.
    QCOMPARE(qApp->devicePixelRatio(), 1.0);
    // The plain picture and its variant are written side by side, the variant at twice the size.
    const QString path = files.filePath(QStringLiteral("icon.png"));
    QVERIFY(write_png(path, QSize(16, 16), Qt::red));
    QVERIFY(write_png(files.filePath(QStringLiteral("icon@2x.png")), QSize(32, 32), Qt::blue));
    const QIcon icon = icon_with_variants(path);
    // Both files end up in the one icon: 16 x 16 from the picture and 32 x 32 from the variant.
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(8, 8), QColor(Qt::red));
    // At ratio 2.0 a 16 x 16 icon needs 32 pixels a side, which the blue variant gives.
    QCOMPARE(icon.pixmap(QSize(16, 16), 2.0).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // A missing file gives a null icon.
    QVERIFY(icon_with_variants(files.filePath(QStringLiteral("missing.png"))).isNull());
}

void TestPictureVariants::pictures_are_read_again_when_their_files_change_data()
{
    // How the picture (and its variant) is changed between two readings,
    // and the icon's sizes afterwards; none: a null icon.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::newRow("unchanged") << "none" << QList<QSize>{QSize(16, 16), QSize(32, 32)};
    QTest::newRow("picture replaced") << "picture" << QList<QSize>{QSize(24, 24), QSize(32, 32)};
    QTest::newRow("variant replaced") << "variant" << QList<QSize>{QSize(16, 16), QSize(48, 48)};
    QTest::newRow("variant deleted") << "no variant" << QList<QSize>{QSize(16, 16)};
    QTest::newRow("picture cut off") << "truncated" << QList<QSize>{};
    QTest::newRow("picture deleted") << "deleted" << QList<QSize>{};
}

void TestPictureVariants::pictures_are_read_again_when_their_files_change()
{
    QFETCH(QString, change);
    QFETCH(QList<QSize>, sizes);
    const QString folder = files.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const QString path = folder + QStringLiteral("/icon.png");
    const QString variant = folder + QStringLiteral("/icon@2x.png");
    QVERIFY(write_png(path, QSize(16, 16), Qt::red));
    QVERIFY(write_png(variant, QSize(32, 32), Qt::blue));
    // The first reading comes before the change, so the second one below must notice the changed
    // files rather than give back what was read then.
    QCOMPARE(icon_with_variants(path).availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));

    if (change == QLatin1String("picture")) {
        QVERIFY(write_png(path, QSize(24, 24), Qt::green));
    } else if (change == QLatin1String("variant")) {
        QVERIFY(write_png(variant, QSize(48, 48), Qt::green));
    } else if (change == QLatin1String("no variant")) {
        QVERIFY(QFile::remove(variant));
    } else if (change == QLatin1String("truncated")) {
        // Keeping the first half of the file leaves a PNG that cannot be read, which, like a
        // deleted file, gives no sizes at all.
        const QByteArray bytes = TempHome::read_file(path);
        TempHome::write_file(path, bytes.left(bytes.size() / 2));
    } else if (change == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path));
    }
    const QIcon icon = icon_with_variants(path);
    QCOMPARE(icon.availableSizes(), sizes);
    QCOMPARE(icon.isNull(), sizes.isEmpty());
    // picture_for_ratio at ratio 1.0 follows the same files: null when the icon is null, otherwise
    // the size of the plain picture, the first of the icon's sizes.
    QCOMPARE(picture_for_ratio(path, 1.0).isNull(), sizes.isEmpty());
    if (!sizes.isEmpty())
        QCOMPARE(picture_for_ratio(path, 1.0).size(), sizes.first());
}

static bool image_plugin_loaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // /proc/self/maps lists the files mapped into the process, and a loaded image-format plugin
    // shows up there by its folder name; a map that cannot be opened counts as a plugin loaded.
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("imageformats");
}

void TestPictureVariants::png_pictures_load_no_image_plugin()
{
    // Qt reads PNG itself; asking its plugins (GIF, ICO, JPEG...) first
    // would load them and their libraries into every start. The picture is
    // copied, not written: writing an image asks the plugins too.
    QVERIFY(!image_plugin_loaded());
    // The base path lets join_base_path and window_logo find the built assets. It is cleared
    // afterwards so the later tests do not use it.
    set_base_path(QStringLiteral(ZORVANE_BIN_DIR));
    const QString path = files.filePath(QStringLiteral("plain.png"));
    QVERIFY(QFile::copy(join_base_path(QStringLiteral("assets/settings_icon.png")), path));
    QVERIFY(!icon_with_variants(path).isNull());
    QVERIFY(!picture_for_ratio(path, 2.0).isNull());
    // The window logo holds a single 256 x 256 picture.
    QCOMPARE(window_logo().availableSizes(), QList<QSize>{QSize(256, 256)});
    set_base_path(QString());
    QVERIFY2(!image_plugin_loaded(), "an image-format plugin was loaded");
}

QTEST_MAIN(TestPictureVariants)
#include "test_picture_variants.moc"
