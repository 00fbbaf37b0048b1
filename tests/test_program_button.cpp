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

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect painted_area(const QImage& image)
{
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
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1
        && a.alpha() == b.alpha();
}

void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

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
    std::unique_ptr<TempHome> home;
    std::unique_ptr<ConfigManager> config;
    QTemporaryDir files;
};

void TestProgramButton::initTestCase()
{
    set_base_path(files.path());
    QDir(files.path()).mkdir(QStringLiteral("translations"));
    TempHome::write_file(files.filePath(QStringLiteral("translations/fr.json")), R"({"settings": "réglages"})");
}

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

void TestProgramButton::icon_placement_data()
{
    QTest::addColumn<QSize>("icon");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("normal") << QSize(32, 32) << 1.0 << QRect(5, 5, 32, 32);
    QTest::newRow("enlarged") << QSize(32, 32) << 1.15 << QRect(2, 2, 36, 36);
    QTest::newRow("shrunk") << QSize(32, 32) << 0.85 << QRect(7, 7, 27, 27);
    // A wide icon is placed as if it were square: it touches the top.
    QTest::newRow("wide icon") << QSize(64, 32) << 1.0 << QRect(5, 5, 32, 16);
    QTest::newRow("tall icon shrunk") << QSize(16, 32) << 0.85 << QRect(7, 7, 13, 27);
}

void TestProgramButton::icon_placement()
{
    QFETCH(QSize, icon);
    QFETCH(double, scale);
    QFETCH(QRect, expected);
    const QString path = files.filePath(QStringLiteral("icon.png"));
    QVERIFY(write_png(path, icon, Qt::red));
    ProgramButton button(QStringLiteral("Red"), QStringLiteral("/bin/sh"), *config, path);
    QCOMPARE(button.size(), QSize(42, 42));
    button.set_icon_scale(scale);
    QCOMPARE(painted_area(render(button)), expected);
}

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
    QTest::newRow("huge icon shrunk") << INT_MAX << 0.85 << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                                      << QRect(-904291942, -904291942, 1825361099, 1825361099);
    QTest::newRow("negative icon size") << -40 << 1.15 << QSize(4, 4) << QRect(2, 2, 0, 0);
}

void TestProgramButton::scaled_icon_stays_in_range()
{
    QFETCH(int, edge);
    QFETCH(double, scale);
    QFETCH(QSize, button);
    QFETCH(QRect, expected);
    QCOMPARE(scaled_icon_rect(edge, scale, button), expected);
}

void TestProgramButton::separator_placement_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("fills the height") << QSize(8, 64) << QRect(0, 0, 4, 32);
    QTest::newRow("short image is centred") << QSize(8, 32) << QRect(0, 8, 4, 16);
    QTest::newRow("odd gap rounds down") << QSize(4, 31) << QRect(0, 0, 4, 31);
}

void TestProgramButton::separator_placement()
{
    QFETCH(QSize, image);
    QFETCH(QRect, expected);
    const QString path = files.filePath(QStringLiteral("sep.png"));
    QVERIFY(write_png(path, image, Qt::white));
    ProgramButton separator(QStringLiteral("Separador"), std::nullopt, *config, path);
    QCOMPARE(separator.size(), QSize(4, 32));
    QCOMPARE(painted_area(render(separator)), expected);

    ProgramButton bare(QStringLiteral("Separador"), std::nullopt, *config);
    QCOMPARE(painted_area(render(bare)), QRect());
}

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
    QVERIFY(nearly_equal(button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), expected));
    QCOMPARE(button.iconSize(), QSize(32, 32));
    button.set_button_icon(false);
    QVERIFY(nearly_equal(button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), colour));
}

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
    const auto centre_colour = [&] { return button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16); };

    enter(button);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(centre_colour(), darkens ? QColor(170, 170, 170) : QColor(Qt::white));
    QCOMPARE(button.animation == nullptr, darkens);
    if (button.animation) {
        QCOMPARE(button.animation->endValue().toDouble(), target);
        QCOMPARE(button.animation->duration(), 200);
        button.animation->setCurrentTime(200);
        QCOMPARE(button.get_icon_scale(), target);
    }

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
    QVERIFY(first.isNull()); // stopped and released
    QCOMPARE(button.findChildren<QPropertyAnimation*>().size(), 1);
    QCOMPARE(button.animation->startValue().toDouble(), 1.075);
    QCOMPARE(button.animation->endValue().toDouble(), 1.0);
    QCOMPARE(button.animation->duration(), 200);
    QCOMPARE(button.animation->state(), QAbstractAnimation::Running);

    for (int i = 0; i < 5; ++i) {
        enter(button);
        leave(button);
    }
    QCOMPARE(button.findChildren<QPropertyAnimation*>().size(), 1);
}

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
    ProgramButton button(QStringLiteral("Nothing"), QString(), *config, files.filePath("missing.png"));
    QVERIFY(button.icon().isNull());
    enter(button); // darken: nothing to darken, nothing changes
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(painted_area(render(button)), QRect());
}

void TestProgramButton::launching_starts_the_program()
{
    const QString marker = files.filePath(QStringLiteral("started"));
    const QString script = files.filePath(QStringLiteral("program with spaces; echo oops"));
    TempHome::write_file(script, QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ProgramButton button(QStringLiteral("Script"), script, *config);
    StdoutCapture output;
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && QFileInfo(marker).size() > 0, 10000);
    QCOMPARE(output.finish(), QStringList());
    QCOMPARE(TempHome::read_file(marker), QByteArray("0\n")); // started with no arguments
}

void TestProgramButton::launch_failures_are_reported_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("deleted file") << QStringLiteral("/nonexistent/zorvane/deleted-program");
    QTest::newRow("empty path") << QString();
    QTest::newRow("not executable") << QStringLiteral("/etc/hostname");
}

void TestProgramButton::launch_failures_are_reported()
{
    QFETCH(QString, path);
    ProgramButton button(QStringLiteral("Broken"), path, *config);
    QCOMPARE(button.size(), QSize(42, 42));
    StdoutCapture output;
    button.launch_program();
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Erro ao abrir o programa: ")), qPrintable(lines[0]));
    QVERIFY(lines[0].size() > QStringLiteral("Erro ao abrir o programa: ").size());
}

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
    set_language(QStringLiteral("English"));
}

QTEST_MAIN(TestProgramButton)
#include "test_program_button.moc"
