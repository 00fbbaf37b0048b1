// A row too long for its monitor, with the real pointer: Xvfb's screen of
// 2048 x 1080 holds one monitor made with xrandr, 1280 x 800 unless a test
// makes it larger, and the dock is centred at its bottom with icons of 32
// pixels 10 apart.

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <nlohmann/json.hpp>

#ifdef ZORVANE_X11
#include "support.h"
#include "x11_session.h"

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString SETTINGS_TITLE = QStringLiteral("Ostrel Zorvane - Dock Settings");
const QRect SMALL(0, 0, 1280, 800);
const QRect LARGE(0, 0, 2048, 1080);

// At 1280 pixels the row keeps 46 launchers at 16 + 10 pixels, touching.
constexpr int SHOWN = 46;
constexpr int SHRUNK_BUTTON = 26;

} // namespace

class DockOverflowOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void every_launcher_is_reached_data();
    void every_launcher_is_reached();
    void icons_grow_back_on_a_larger_monitor();

private:
    // Starts the dock with `count` entries E0, E1, …; those named in
    // `scripts` start their script. The dock's window once shown.
    quint32 start_dock(int count, const QHash<int, QString>& scripts = {});
    QRect dock_geometry() const { return tools.view_of(dock_window).geometry; }
    QPoint button_centre(int index) const;

    XMonitors monitors{session};
    quint32 dock_window = 0;
};

void DockOverflowOnX11::initTestCase()
{
    START_X11_SESSION(LARGE.width(), LARGE.height());
    const QString missing = monitors.find();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void DockOverflowOnX11::init()
{
    // Xvfb's one output is a monitor over the whole X screen until one takes it over.
    QVERIFY(monitors.plug(QStringLiteral("MAIN"), SMALL, true, QStringLiteral("screen")));
    QVERIFY(make_home());
}

void DockOverflowOnX11::cleanup()
{
    end_test();
    dock_window = 0;
    monitors.unplug_all();
}

quint32 DockOverflowOnX11::start_dock(int count, const QHash<int, QString>& scripts)
{
    nlohmann::json programs = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        programs.push_back({{"name", "E" + std::to_string(i)},
                            {"path", scripts.value(i, QStringLiteral("/bin/true")).toStdString()}});
    dock_window = run_dock(HandWrittenConfig{.programs = programs.dump()}.bytes());
    return dock_window;
}

// The centre of the row's button at `index` (the overflow and settings
// buttons included) while the row is shrunk.
QPoint DockOverflowOnX11::button_centre(int index) const
{
    const QRect dock = dock_geometry();
    return {dock.x() + 10 + index * SHRUNK_BUTTON + SHRUNK_BUTTON / 2, dock.y() + dock.height() / 2};
}

void DockOverflowOnX11::every_launcher_is_reached_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("60 entries") << 60;
    QTest::newRow("200 entries") << 200;
}

void DockOverflowOnX11::every_launcher_is_reached()
{
    QFETCH(int, count);
    const QString last_shown_ran = home->filePath(QStringLiteral("last-shown-ran"));
    const QString overflowed_ran = home->filePath(QStringLiteral("overflowed-ran"));
    QVERIFY(start_dock(count, {{SHOWN - 1, home->write_marker_script(QStringLiteral("last.sh"), last_shown_ran)},
                               {SHOWN, home->write_marker_script(QStringLiteral("first-hidden.sh"), overflowed_ran)}}));
    // The whole dock on the monitor: 46 launchers, the overflow and the
    // settings button, 26 pixels each, and the 10-pixel margins.
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry().size(), QSize((SHOWN + 2) * SHRUNK_BUTTON + 20, 46), START_TIMEOUT_MS);
    QVERIFY(SMALL.contains(dock_geometry()));
    const QByteArray stored = content_and_mtime(home->config_file());

    // The last launcher on the dock starts its program.
    QPoint at = button_centre(SHOWN - 1);
    QVERIFY(tools.click_at(at.x(), at.y()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(last_shown_ran), START_TIMEOUT_MS);

    // The overflow button's menu lists the rest, the first hidden entry on
    // top; a click there starts it.
    at = button_centre(SHOWN);
    QVERIFY(tools.click_at(at.x(), at.y()));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = tools.popup_of(dock->pid())).isEmpty(), START_TIMEOUT_MS);
    QVERIFY(SMALL.contains(menu));
    QVERIFY(!QFileInfo::exists(overflowed_ran));
    // Below the menu's 4-pixel padding and border, inside the first item.
    QVERIFY(tools.click_at(menu.x() + 30, menu.y() + 14));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(overflowed_ran), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.popup_of(dock->pid()).isEmpty(), START_TIMEOUT_MS);

    // The settings button, last, opens the settings window.
    at = button_centre(SHOWN + 1);
    QVERIFY(tools.click_at(at.x(), at.y()));
    QTRY_VERIFY_WITH_TIMEOUT(tools.managed_window_of(dock->pid(), SETTINGS_TITLE) != 0, START_TIMEOUT_MS);

    // None of it changed the file.
    QCOMPARE(content_and_mtime(home->config_file()), stored);
    QVERIFY(dock->running());
}

void DockOverflowOnX11::icons_grow_back_on_a_larger_monitor()
{
    // 30 entries at 32/10 need 1 622 pixels: at 1280 the icons shrink to 20.
    QVERIFY(start_dock(30));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry().height(), 20 + 10 + 20, START_TIMEOUT_MS);
    QVERIFY(SMALL.contains(dock_geometry()));
    const QByteArray stored = content_and_mtime(home->config_file());

    // A larger monitor in its place: the chosen size comes back.
    QVERIFY(monitors.unplug(QStringLiteral("MAIN")));
    QVERIFY(monitors.plug(QStringLiteral("MAIN"), LARGE, true, QStringLiteral("screen")));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry().size(), QSize(31 * 42 + 30 * 10 + 20, 62), START_TIMEOUT_MS);
    QVERIFY(LARGE.contains(dock_geometry()));

    // And smaller again.
    QVERIFY(monitors.unplug(QStringLiteral("MAIN")));
    QVERIFY(monitors.plug(QStringLiteral("MAIN"), SMALL, true, QStringLiteral("screen")));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry().height(), 50, START_TIMEOUT_MS);
    QCOMPARE(content_and_mtime(home->config_file()), stored);
}

#else // ZORVANE_X11

class DockOverflowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockOverflowOnX11)
#include "e2e_dock_overflow.moc"
