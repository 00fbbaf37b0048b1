#include "picture_variants.h"
#include "support.h"

#include <QtTest>

class TestPictureVariants : public QObject
{
    Q_OBJECT

private slots:
    void picture_for_a_ratio_data();
    void picture_for_a_ratio();
    void icon_holds_the_variant_at_any_scale();

private:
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
    const QString path = files.filePath(QStringLiteral("icon.png"));
    QVERIFY(write_png(path, QSize(16, 16), Qt::red));
    QVERIFY(write_png(files.filePath(QStringLiteral("icon@2x.png")), QSize(32, 32), Qt::blue));
    const QIcon icon = icon_with_variants(path);
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(icon.pixmap(QSize(16, 16), 2.0).toImage().pixelColor(8, 8), QColor(Qt::blue));
    QVERIFY(icon_with_variants(files.filePath(QStringLiteral("missing.png"))).isNull());
}

QTEST_MAIN(TestPictureVariants)
#include "test_picture_variants.moc"
