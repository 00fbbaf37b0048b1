/*
 * Tests ProgramButton by rendering it into images at several device pixel ratios, measuring where
 * pixels were painted and comparing them with the source picture. Hover is driven by sending enter
 * and leave events straight to the button, and the tests then check the cursor, the darkened icon
 * and the scale animation. Launches are checked through the program's side effects and through
 * captured standard output. initTestCase points the base path at a temporary directory holding a
 * French translation, which lasts for the whole run. init and cleanup give each test a fresh
 * temporary home and ConfigManager.
 */
#include "base_path.h"
#include "config_manager.h"
#include "program_button.h"
#include "support.h"
#include "translator.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QtTest>

#include <climits>

namespace {

// The widget painted as a screen with `ratio` device pixels per logical
// pixel shows it; the image is in device pixels.
QImage render(QWidget& widget, qreal ratio = 1.0)
{
    // The image is sized in device pixels, for example a 42 × 42 button at 1.5 gives 63 × 63. The
    // ratio set before rendering makes painting use logical coordinates. Resetting it to 1.0
    // afterwards lets callers index pixels by device coordinates, so painted_area returns
    // device-pixel rectangles.
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    // Unpainted pixels must keep alpha 0, because painted_area counts every pixel with alpha above
    // 0.
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so the widget's background is not
    // painted and only what the button draws shows up.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1.0);
    return image;
}

// A picture with no two neighbouring pixels alike, opaque: any resampling
// or blur of it changes pixels.
QImage busy_picture(int edge, int seed)
{
    // Each channel grows linearly with x and y by different steps modulo 256. With seed 1, pixel
    // (0,0) is (1,1,3) and pixel (1,0) is (38,74,14). The seed tells the picture apart from its
    // @2x variant, and QColor built from three values is opaque.
    QImage image(edge, edge, QImage::Format_ARGB32);
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x)
            image.setPixelColor(x, y, QColor((x * 37 + y * 91 + seed) % 256, (x * 73 + y * 19 + seed) % 256,
                                             (x * 11 + y * 57 + seed * 3) % 256));
    return image;
}

// The first pixel of `area` in `painted` that differs from `expected` by
// more than `tolerance` in a channel, described; empty when none does.
QString first_difference(const QImage& painted, const QRect& area, const QImage& expected, int tolerance)
{
    // A size mismatch is reported as the difference itself, so the loop below never reads past the
    // picture.
    if (area.size() != expected.size())
        return QStringLiteral("area %1 x %2, picture %3 x %4")
            .arg(area.width())
            .arg(area.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            // The area's origin shifts the painted image's coordinates; the picture is read from
            // (0,0). Each of the four channels is compared against the same tolerance.
            const QColor a = painted.pixelColor(area.x() + x, area.y() + y);
            const QColor b = expected.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) > tolerance || qAbs(a.green() - b.green()) > tolerance
                || qAbs(a.blue() - b.blue()) > tolerance || qAbs(a.alpha() - b.alpha()) > tolerance)
                return QStringLiteral("(%1, %2): painted %3, picture %4").arg(x).arg(y).arg(a.name(QColor::HexArgb),
                                                                                         b.name(QColor::HexArgb));
        }
    }
    // An empty string means every pixel matched, which callers test with isEmpty.
    return {};
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect painted_area(const QImage& image)
{
    // A default QRect is null, and uniting it with a 1 × 1 rectangle gives that rectangle. An
    // image with no visible pixel therefore yields QRect(), which tests compare against to mean
    // nothing was painted.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Equal up to the rounding of a round trip through premultiplied pixels.
bool nearly_equal(QColor a, QColor b)
{
    // Alpha must match exactly, while colour channels may differ by 1. This covers the rounding
    // when a translucent colour is stored premultiplied and read back.
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1
        && a.alpha() == b.alpha();
}

void enter(QWidget& widget)
{
    // All three positions are (5,5), inside the button. sendEvent delivers the event
    // synchronously, so the button has reacted before the next test line runs.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    // A plain Leave event, also delivered synchronously.
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

// Rows of the _data slots feed the slot of the same name through QFETCH.
class TestProgramButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void icon_placement_data();
    void icon_placement();
    void scaled_icon_stays_in_range_data();
    void scaled_icon_stays_in_range();
    void separator_placement_data();
    void separator_placement();
    void scaled_screen_shows_the_pictures_pixels_data();
    void scaled_screen_shows_the_pictures_pixels();
    void darkening_data();
    void darkening();
    void hover_effects_data();
    void hover_effects();
    void interrupted_animation_starts_where_it_stopped();
    void separator_ignores_the_pointer();
    void unresolvable_icon_is_left_alone();
    void launching_starts_the_program();
    void launch_failures_are_reported_data();
    void launch_failures_are_reported();
    void settings_path_does_nothing_also_when_translated();

private:
    // Recreated for every test by init and released by cleanup.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<ConfigManager> config;
    // Lives for the whole run, because initTestCase writes the translation file into it and the
    // base path keeps pointing at it.
    QTemporaryDir files;
};

void TestProgramButton::initTestCase()
{
    set_base_path(files.path());
    QDir(files.path()).mkdir(QStringLiteral("translations"));
    TempHome::write_file(files.filePath(QStringLiteral("translations/fr.json")), R"({"settings": "réglages"})");
}

// The home is made before the ConfigManager, and cleanup releases them in reverse order, so the
// config never outlives the temporary home.
void TestProgramButton::init()
{
    home = std::make_unique<TempHome>();
    config = std::make_unique<ConfigManager>();
}

void TestProgramButton::cleanup()
{
    config.reset();
    home.reset();
}

// At 100 % the button is 42 pixels wide and a 32-pixel icon sits at (42 − 32)/2 = 5. Enlarged, 32
// × 1.15 = 36.8 and (42 − 36.8)/2 = 2.6, both cut down to 36 and 2. At 150 %, 32 × 1.15 × 1.5 =
// 55.2 and (63 − 55.2)/2 = 3.9, giving 55 and 3.
void TestProgramButton::icon_placement_data()
{
    // The painted square in device pixels: at 150 % and 200 % the icon
    // keeps its logical size and is centred in the button's device pixels.
    QTest::addColumn<QSize>("icon");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("normal") << QSize(32, 32) << 1.0 << 1.0 << QRect(5, 5, 32, 32);
    QTest::newRow("enlarged") << QSize(32, 32) << 1.15 << 1.0 << QRect(2, 2, 36, 36);
    QTest::newRow("shrunk") << QSize(32, 32) << 0.85 << 1.0 << QRect(7, 7, 27, 27);
    // A wide icon is placed as if it were square: it touches the top.
    QTest::newRow("wide icon") << QSize(64, 32) << 1.0 << 1.0 << QRect(5, 5, 32, 16);
    // The tall icon fits the shrunk square of 27.2 by height. Its width 16 × 0.85 = 13.6 is cut to
    // 13, and it keeps the square's left edge of 7.
    QTest::newRow("tall icon shrunk") << QSize(16, 32) << 0.85 << 1.0 << QRect(7, 7, 13, 27);
    // 42 × 1.25 = 52.5 device pixels, so the offset is (52.5 − 40)/2 = 6.25, cut to 6.
    QTest::newRow("normal at 125 %") << QSize(32, 32) << 1.0 << 1.25 << QRect(6, 6, 40, 40);
    QTest::newRow("normal at 150 %") << QSize(32, 32) << 1.0 << 1.5 << QRect(7, 7, 48, 48);
    QTest::newRow("enlarged at 150 %") << QSize(32, 32) << 1.15 << 1.5 << QRect(3, 3, 55, 55);
    QTest::newRow("normal at 200 %") << QSize(32, 32) << 1.0 << 2.0 << QRect(10, 10, 64, 64);
    // 32 × 0.85 × 2 = 54.4 and (84 − 54.4)/2 = 14.8, giving 54 and 14.
    QTest::newRow("shrunk at 200 %") << QSize(32, 32) << 0.85 << 2.0 << QRect(14, 14, 54, 54);
    QTest::newRow("wide icon at 200 %") << QSize(64, 32) << 1.0 << 2.0 << QRect(10, 10, 64, 32);
}

// The button stays 42 × 42 whatever the icon's size or shape. set_icon_scale sets the scale
// directly, with no animation, before rendering.
void TestProgramButton::icon_placement()
{
    QFETCH(QSize, icon);
    QFETCH(double, scale);
    QFETCH(double, ratio);
    QFETCH(QRect, expected);
    const QString path = files.filePath(QStringLiteral("icon.png"));
    QVERIFY(write_png(path, icon, Qt::red));
    ProgramButton button(QStringLiteral("Red"), QStringLiteral("/bin/sh"), *config, path);
    QCOMPARE(button.size(), QSize(42, 42));
    button.set_icon_scale(scale);
    QCOMPARE(painted_area(render(button, ratio)), expected);
}

// In the huge enlarged row, 2147483647 × 1.15 does not fit an int, so the side is held at INT_MAX.
// The offset comes from that held side: (16777215 − 2147483647)/2 = −1065353216.
void TestProgramButton::scaled_icon_stays_in_range_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("enlarged") << 32 << 1.15 << QSize(42, 42) << QRect(2, 2, 36, 36);
    // The largest edge a widget may have, and a hand-edited icon size near
    // the top of the int range: the enlarged side would not fit an int.
    QTest::newRow("huge icon enlarged") << INT_MAX << 1.15 << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                        << QRect(-1065353216, -1065353216, INT_MAX, INT_MAX);
    // 2147483647 × 0.85 = 1825361099.95, cut to 1825361099. The offset is (16777215 −
    // 1825361099)/2 = −904291942.
    QTest::newRow("huge icon shrunk") << INT_MAX << 0.85 << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                      << QRect(-904291942, -904291942, 1825361099, 1825361099);
    // A negative edge gives a side of 0, centred at (4 − 0)/2 = 2.
    QTest::newRow("negative icon size") << -40 << 1.15 << QSize(4, 4) << QRect(2, 2, 0, 0);
}

// icon_square is called directly at ratio 1.0, so sizes near the int limit are checked without any
// widget or image being made.
void TestProgramButton::scaled_icon_stays_in_range()
{
    QFETCH(int, edge);
    QFETCH(double, scale);
    QFETCH(QSize, button);
    QFETCH(QRect, expected);
    QCOMPARE(icon_square(button, edge, scale, 1.0), expected);
}

// Each image is scaled to the separator's width, keeping its aspect. For example, 8 × 64 halves to
// 4 × 32 and 8 × 32 halves to 4 × 16, centred at (32 − 16)/2 = 8.
void TestProgramButton::separator_placement_data()
{
    // The separator button is 4 x 32 logical pixels; areas in device pixels.
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("fills the height") << QSize(8, 64) << 1.0 << QRect(0, 0, 4, 32);
    QTest::newRow("short image is centred") << QSize(8, 32) << 1.0 << QRect(0, 8, 4, 16);
    // The gap (32 − 31)/2 = 0.5 is cut down to 0.
    QTest::newRow("odd gap rounds down") << QSize(4, 31) << 1.0 << QRect(0, 0, 4, 31);
    QTest::newRow("fills the height at 150 %") << QSize(8, 64) << 1.5 << QRect(0, 0, 6, 48);
    // 8 × 32 becomes 4 × 16 logical, which is 6 × 24 device pixels, centred at (48 − 24)/2 = 12.
    QTest::newRow("short image at 150 %") << QSize(8, 32) << 1.5 << QRect(0, 12, 6, 24);
    QTest::newRow("fills the height at 200 %") << QSize(8, 64) << 2.0 << QRect(0, 0, 8, 64);
    QTest::newRow("short image at 200 %") << QSize(8, 32) << 2.0 << QRect(0, 16, 8, 32);
    // Too small for 200 %: drawn at its logical size all the same, centred.
    QTest::newRow("small image at 200 %") << QSize(4, 31) << 2.0 << QRect(0, 1, 8, 62);
}

// A std::nullopt program path makes a separator, which is 4 × 32. The second separator has no
// image path and paints nothing.
void TestProgramButton::separator_placement()
{
    QFETCH(QSize, image);
    QFETCH(double, ratio);
    QFETCH(QRect, expected);
    const QString path = files.filePath(QStringLiteral("sep.png"));
    QVERIFY(write_png(path, image, Qt::white));
    ProgramButton separator(QStringLiteral("Separador"), std::nullopt, *config, path);
    QCOMPARE(separator.size(), QSize(4, 32));
    QCOMPARE(painted_area(render(separator, ratio)), expected);

    ProgramButton bare(QStringLiteral("Separador"), std::nullopt, *config);
    QCOMPARE(painted_area(render(bare, ratio)), QRect());
}

// At 150 % no variant is written, and the 48-pixel picture is exactly 32 × 1.5.
void TestProgramButton::scaled_screen_shows_the_pictures_pixels_data()
{
    // An icon file of exactly the device size the screen needs is shown
    // pixel for pixel, not made from a smaller copy and not resampled.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("picture_edge");
    QTest::addColumn<bool>("with_variant"); // icon@2x.png, 64 x 64, beside icon.png
    QTest::addColumn<bool>("darkened");
    QTest::addColumn<QRect>("area");
    QTest::newRow("100 %") << 1.0 << 32 << true << false << QRect(5, 5, 32, 32);
    QTest::newRow("150 %, a 48-pixel picture") << 1.5 << 48 << false << false << QRect(7, 7, 48, 48);
    QTest::newRow("200 %, its @2x variant") << 2.0 << 32 << true << false << QRect(10, 10, 64, 64);
    QTest::newRow("200 %, darkened") << 2.0 << 32 << true << true << QRect(10, 10, 64, 64);
}

void TestProgramButton::scaled_screen_shows_the_pictures_pixels()
{
    QFETCH(double, ratio);
    QFETCH(int, picture_edge);
    QFETCH(bool, with_variant);
    QFETCH(bool, darkened);
    QFETCH(QRect, area);
    // The two seeds make the picture and the variant differ, so the comparison shows which one was
    // drawn.
    const QImage picture = busy_picture(picture_edge, 1);
    const QImage variant = busy_picture(64, 2);
    const QString path = files.filePath(QStringLiteral("busy/icon.png"));
    QVERIFY(QDir().mkpath(files.filePath(QStringLiteral("busy"))));
    QVERIFY(picture.save(path));
    // The busy directory persists across rows, so a variant left by an earlier row is removed
    // first.
    QFile::remove(files.filePath(QStringLiteral("busy/icon@2x.png")));
    if (with_variant)
        QVERIFY(variant.save(files.filePath(QStringLiteral("busy/icon@2x.png"))));

    ProgramButton button(QStringLiteral("Busy"), QStringLiteral("/bin/sh"), *config, path);
    if (darkened)
        button.set_button_icon(true);
    // Only the 200 % rows expect the variant. The 100 % row also writes a variant but expects the
    // picture itself.
    const QImage source = ratio == 2.0 ? variant : picture;
    const QImage expected = darkened ? darkened_image(source) : source;
    const QImage painted = render(button, ratio);
    QCOMPARE(painted_area(painted), area);
    // Tolerance 0 demands an exact pixel copy; darkening allows 1 for rounding.
    const QString difference = first_difference(painted, area, expected, darkened ? 1 : 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Darkening keeps two thirds of each colour channel and leaves alpha alone: 255 becomes 170 and
// 150 becomes 100.
void TestProgramButton::darkening_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(170, 170, 170);
    QTest::newRow("red keeps its hue") << QColor(255, 0, 0) << QColor(170, 0, 0);
    QTest::newRow("half transparent blue") << QColor(0, 0, 150, 128) << QColor(0, 0, 100, 128);
    QTest::newRow("transparent stays transparent") << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
}

void TestProgramButton::darkening()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, expected);
    // The whole 3 × 2 image is compared, so every pixel must be darkened, not only some.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(colour);
    const QImage darker = darkened_image(image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(darker.pixelColor(x, y).rgba(), expected.rgba());

    // The same through the button: its icon becomes the darkened picture.
    const QString path = files.filePath(QStringLiteral("plain.png"));
    QVERIFY(write_png(path, QSize(32, 32), colour));
    ProgramButton button(QStringLiteral("Plain"), QStringLiteral("/bin/sh"), *config, path);
    button.set_button_icon(true);
    // set_button_icon(true) swaps in the darkened picture. nearly_equal absorbs premultiplied
    // rounding for the translucent row.
    QVERIFY(nearly_equal(button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), expected));
    // Darkening must not change the icon size.
    QCOMPARE(button.iconSize(), QSize(32, 32));
    button.set_button_icon(false);
    // set_button_icon(false) restores the original colours.
    QVERIFY(nearly_equal(button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), colour));
}

// Effect names are compared case-sensitively. "Darken" does not darken, yet it still gets an
// animation, whose end value 1.0 leaves the icon size unchanged.
void TestProgramButton::hover_effects_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("darkens");
    QTest::addColumn<double>("target");
    QTest::newRow("darken") << "darken" << true << 1.0;
    QTest::newRow("enlarge") << "enlarge" << false << 1.15;
    QTest::newRow("shrink") << "shrink" << false << 0.85;
    QTest::newRow("other case") << "Darken" << false << 1.0;
}

void TestProgramButton::hover_effects()
{
    QFETCH(QString, effect);
    QFETCH(bool, darkens);
    QFETCH(double, target);
    config->set_hover_effect(effect);
    const QString path = files.filePath(QStringLiteral("white.png"));
    QVERIFY(write_png(path, QSize(32, 32), Qt::white));
    ProgramButton button(QStringLiteral("White"), QStringLiteral("/bin/sh"), *config, path);
    // Reads the centre of whatever icon the button holds at the moment of the call.
    const auto centre_colour = [&] { return button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16); };

    enter(button);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(centre_colour(), darkens ? QColor(170, 170, 170) : QColor(Qt::white));
    // Darkening never creates an animation, while every other effect value does.
    QCOMPARE(button.animation == nullptr, darkens);
    if (button.animation) {
        QCOMPARE(button.animation->endValue().toDouble(), target);
        QCOMPARE(button.animation->duration(), 200);
        // Jumping to the end of the 200 ms animation checks the final scale without waiting for
        // the timer.
        button.animation->setCurrentTime(200);
        QCOMPARE(button.get_icon_scale(), target);
    }

    // Leaving restores the arrow cursor, the original white icon and, through a new animation, the
    // scale 1.0.
    leave(button);
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(centre_colour(), QColor(Qt::white));
    if (button.animation) {
        QCOMPARE(button.animation->endValue().toDouble(), 1.0);
        button.animation->setCurrentTime(200);
    }
    QCOMPARE(button.get_icon_scale(), 1.0);
}

void TestProgramButton::interrupted_animation_starts_where_it_stopped()
{
    config->set_hover_effect(QStringLiteral("enlarge"));
    ProgramButton button(QStringLiteral("Shell"), QStringLiteral("/bin/sh"), *config);
    enter(button);
    QPointer<QPropertyAnimation> first = button.animation;
    first->setCurrentTime(100);
    QCOMPARE(button.get_icon_scale(), 1.075);

    leave(button);
    // The QPointer becomes null once the first animation is deleted, so leaving replaces the
    // animation instead of reusing it.
    QVERIFY(first.isNull()); // stopped and released
    QCOMPARE(button.findChildren<QPropertyAnimation*>().size(), 1);
    // The leave animation starts from the interrupted scale 1.075, not from 1.15, and still runs
    // for the full 200 ms.
    QCOMPARE(button.animation->startValue().toDouble(), 1.075);
    QCOMPARE(button.animation->endValue().toDouble(), 1.0);
    QCOMPARE(button.animation->duration(), 200);
    QCOMPARE(button.animation->state(), QAbstractAnimation::Running);

    // Repeated enter and leave pairs must not pile up animations; exactly one child remains.
    for (int i = 0; i < 5; ++i) {
        enter(button);
        leave(button);
    }
    QCOMPARE(button.findChildren<QPropertyAnimation*>().size(), 1);
}

// A separator gets no cursor, no animation, no tooltip and no hover attribute, even with an
// enlarge effect configured.
void TestProgramButton::separator_ignores_the_pointer()
{
    config->set_hover_effect(QStringLiteral("enlarge"));
    ProgramButton separator(QStringLiteral("Separador"), std::nullopt, *config);
    enter(separator);
    QVERIFY(!separator.testAttribute(Qt::WA_SetCursor));
    QVERIFY(!separator.animation);
    leave(separator);
    QVERIFY(!separator.testAttribute(Qt::WA_SetCursor));
    QVERIFY(separator.toolTip().isEmpty());
    QVERIFY(!separator.testAttribute(Qt::WA_Hover));
}

void TestProgramButton::unresolvable_icon_is_left_alone()
{
    // An empty path is still a program button rather than a separator, so it gets the
    // pointing-hand cursor. The missing icon file leaves the icon null.
    ProgramButton button(QStringLiteral("Nothing"), QString(), *config, files.filePath("missing.png"));
    QVERIFY(button.icon().isNull());
    enter(button); // darken: nothing to darken, nothing changes
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    // With no icon, rendering paints nothing at all.
    QCOMPARE(painted_area(render(button)), QRect());
}

void TestProgramButton::launching_starts_the_program()
{
#ifdef Q_OS_WIN
    QSKIP("a shell script; on Windows the installer test starts a marker program with a click");
#endif
    const QString marker = files.filePath(QStringLiteral("started"));
    // The name holds spaces and "; echo oops". If it were split or handed to a shell, the program
    // would get arguments, run something else or print output.
    const QString script = files.filePath(QStringLiteral("program with spaces; echo oops"));
    // The script writes its argument count ($#) to the marker.
    TempHome::write_file(script, QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ProgramButton button(QStringLiteral("Script"), script, *config);
    StdoutCapture output;
    QTest::mouseClick(&button, Qt::LeftButton);
    // The program starts asynchronously, so the test waits up to 10 s for a non-empty marker.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && QFileInfo(marker).size() > 0, 10000);
    QCOMPARE(output.finish(), QStringList());
    // "0\n" proves the path reached the system as one program name with no arguments.
    QCOMPARE(TempHome::read_file(marker), QByteArray("0\n")); // started with no arguments
}

void TestProgramButton::launch_failures_are_reported_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("deleted file") << QStringLiteral("/nonexistent/zorvane/deleted-program");
    QTest::newRow("empty path") << QString();
#ifndef Q_OS_WIN
    // A file that is no program opens as a document (test_program_button_xdg);
    // a script whose interpreter is missing cannot start.
    QTest::newRow("script without its interpreter") << QStringLiteral("no interpreter.sh");
#endif
}

// Each failure must print exactly one line: the fixed prefix followed by some reason.
void TestProgramButton::launch_failures_are_reported()
{
    QFETCH(QString, path);
    // This row's script lives in the temporary directory, executable, with a #! line naming an
    // interpreter that does not exist.
    if (path == QLatin1String("no interpreter.sh")) {
        path = files.filePath(path);
        TempHome::write_file(path, "#!/nonexistent/zorvane/interpreter\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ProgramButton button(QStringLiteral("Broken"), path, *config);
    // Even a broken path makes a normal 42 × 42 button.
    QCOMPARE(button.size(), QSize(42, 42));
    StdoutCapture output;
    button.launch_program();
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Erro ao abrir o programa: ")), qPrintable(lines[0]));
    // The line must carry more than the prefix, so a reason was appended.
    QVERIFY(lines[0].size() > QStringLiteral("Erro ao abrir o programa: ").size());
}

// The French translation maps "settings" to "réglages". A button given "réglages" stores
// "settings" as its path, and launching it prints nothing.
void TestProgramButton::settings_path_does_nothing_also_when_translated()
{
    home->write_config(R"({"language": "Français"})");
    ConfigManager french;
    initialize_translator(french);
    ProgramButton button(QStringLiteral("Configurações"), QStringLiteral("réglages"), french);
    StdoutCapture output;
    button.launch_program();
    QCOMPARE(output.finish(), QStringList());
    QCOMPARE(button.path, std::optional<QString>(QStringLiteral("settings")));
    // The language is global, so English is set back for the tests that follow.
    set_language(QStringLiteral("English"));
}

QTEST_MAIN(TestProgramButton)
#include "test_program_button.moc"
