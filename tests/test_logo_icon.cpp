// The Windows icon of the executable (assets/ostrel/logo.ico, made by the
// image tool): a readable icon file whose every size is the logo.

#include <QImage>
#include <QImageReader>
#include <QtTest>

class TestLogoIcon : public QObject
{
    Q_OBJECT

private slots:
    void holds_the_logo_in_every_size();
};

void TestLogoIcon::holds_the_logo_in_every_size()
{
    const QString source = QStringLiteral(ZORVANE_SOURCE_DIR);
    QImageReader reader(source + QStringLiteral("/assets/ostrel/logo.ico"), "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    const QList<int> expected{16, 24, 32, 48, 64, 128, 256};
    QCOMPARE(reader.imageCount(), int(expected.size()));

    const QImage logo = QImage(source + QStringLiteral("/assets/ostrel/logo_256.png"))
                            .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!logo.isNull());
    for (int index = 0; index < reader.imageCount(); ++index) {
        QVERIFY(reader.jumpToImage(index));
        const QImage frame = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!frame.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(frame.size(), QSize(expected[index], expected[index]));
        // The largest is the logo itself; the small ones are drawn anew at
        // their size, so they are compared by their translucent corners and
        // their opaque middle.
        if (frame.width() == 256)
            QCOMPARE(frame, logo);
        QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);
        QVERIFY(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)) > 0);
    }
}

QTEST_MAIN(TestLogoIcon)
#include "test_logo_icon.moc"
