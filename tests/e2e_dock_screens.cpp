// The dock on a desktop of monitors that come and go. Xvfb's one screen,
// 2048 x 768, is divided into monitors with xrandr while the dock runs
// (--setmonitor plugs one in, --delmonitor unplugs it), and the dock is
// watched from outside with xwininfo; the settings window is driven with the
// mouse and the keyboard through xdotool.

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#ifdef ZORVANE_X11
#include "x11_session.h"

namespace {

constexpr int SCREEN_WIDTH = 2048;
constexpr int SCREEN_HEIGHT = 768;

const QString SETTINGS_TITLE = QStringLiteral("Ostrel Zorvane - Dock Settings");

// Two monitors side by side, the left one primary, as each test starts
// them; the right one runs at 200 % (QT_SCREEN_SCALE_FACTORS for the dock).
const QRect LEFT(0, 0, 1024, 768);
const QRect RIGHT(1024, 0, 1024, 768);
const QString RIGHT_AT_200 = QStringLiteral("QT_SCREEN_SCALE_FACTORS=RIGHT=2");

// Where the dock alone (62 x 62 logical pixels, centred, at the bottom)
// goes on a monitor at `scale`, in the monitor's own pixels.
QRect dock_place(const QRect& monitor, int scale = 1)
{
    const QSize logical = monitor.size() / scale;
    const QPoint offset((logical.width() - 62) / 2, logical.height() - 62 - 60 - 15);
    return QRect(monitor.topLeft() + offset * scale, QSize(62, 62) * scale);
}

} // namespace

class DockScreensOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dock_follows_its_monitor();
    void dock_on_the_primary_follows_a_new_primary();
    void monitor_plugged_in_while_the_settings_window_is_open();

private:
    bool plug(const QString& name, const QRect& area, bool primary = false,
              const QString& output = QStringLiteral("none"));
    bool unplug(const QString& name);
    bool run_xrandr(const QStringList& arguments);
    quint32 start_dock(const HandWrittenConfig& config, const QStringList& environment = {});
    QRect dock_geometry() const { return tools.view_of(dock_window).geometry; }

    QString xrandr;
    QStringList plugged;
    quint32 dock_window = 0;
};

void DockScreensOnX11::initTestCase()
{
    START_X11_SESSION(SCREEN_WIDTH, SCREEN_HEIGHT);
    xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (xrandr.isEmpty())
        QSKIP("needs xrandr (Debian package x11-xserver-utils); `make test` installs it");
}

void DockScreensOnX11::init()
{
    // Xvfb's one output, "screen", is a monitor of its own over the whole
    // X screen until a monitor takes it over: the left one does.
    QVERIFY(plug(QStringLiteral("LEFT"), LEFT, true, QStringLiteral("screen")));
    QVERIFY(plug(QStringLiteral("RIGHT"), RIGHT));
    QVERIFY(make_home());
}

void DockScreensOnX11::cleanup()
{
    end_test();
    dock_window = 0;
    for (const QString& name : QStringList(plugged))
        unplug(name);
}

// Adds a monitor over part of the X screen, as plugging one in does; the
// primary one's name is given to xrandr with a "*" in front.
bool DockScreensOnX11::plug(const QString& name, const QRect& area, bool primary, const QString& output)
{
    const QString geometry =
        QStringLiteral("%1/300x%2/200+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    const bool done = run_xrandr(
        {QStringLiteral("--setmonitor"), (primary ? QStringLiteral("*") : QString()) + name, geometry, output});
    if (done)
        plugged << name;
    return done;
}

bool DockScreensOnX11::unplug(const QString& name)
{
    const bool done = run_xrandr({QStringLiteral("--delmonitor"), name});
    if (done)
        plugged.removeAll(name);
    return done;
}

bool DockScreensOnX11::run_xrandr(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment variables;
    for (const QString& variable : session.environment())
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(variables);
    process.start(xrandr, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Starts the dock with that config.json; its window once shown, else 0.
quint32 DockScreensOnX11::start_dock(const HandWrittenConfig& config, const QStringList& environment)
{
    dock_window = run_dock(config.bytes(), environment);
    return dock_window;
}

void DockScreensOnX11::dock_follows_its_monitor()
{
    // On the right monitor at 200 %: there twice as large in its pixels.
    QVERIFY(start_dock(HandWrittenConfig{.screen = "RIGHT"}, {RIGHT_AT_200}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(RIGHT, 2), START_TIMEOUT_MS);
    const QByteArray stored = content_and_mtime(home->config_file());

    // Unplugged: to the primary monitor, at 100 %. Back: back there.
    QVERIFY(unplug(QStringLiteral("RIGHT")));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(LEFT), START_TIMEOUT_MS);
    QVERIFY(plug(QStringLiteral("RIGHT"), RIGHT));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(RIGHT, 2), START_TIMEOUT_MS);

    // Back with another resolution.
    const QRect smaller(1024, 0, 800, 600);
    QVERIFY(unplug(QStringLiteral("RIGHT")));
    QVERIFY(plug(QStringLiteral("RIGHT"), smaller));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(smaller, 2), START_TIMEOUT_MS);

    QCOMPARE(content_and_mtime(home->config_file()), stored);
    QVERIFY(dock->running());
}

void DockScreensOnX11::dock_on_the_primary_follows_a_new_primary()
{
    QVERIFY(start_dock(HandWrittenConfig{}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(LEFT), START_TIMEOUT_MS);
    const QByteArray stored = content_and_mtime(home->config_file());

    QVERIFY(unplug(QStringLiteral("RIGHT")));
    QVERIFY(plug(QStringLiteral("RIGHT"), RIGHT, true));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(RIGHT), START_TIMEOUT_MS);

    QCOMPARE(content_and_mtime(home->config_file()), stored);
}

void DockScreensOnX11::monitor_plugged_in_while_the_settings_window_is_open()
{
    QVERIFY(start_dock(HandWrittenConfig{}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(LEFT), START_TIMEOUT_MS);
    const QPoint button = settings_button_centre(dock_geometry());
    QVERIFY(tools.click_at(button.x(), button.y()));
    quint32 settings = 0;
    QTRY_VERIFY_WITH_TIMEOUT((settings = tools.managed_window_of(dock->pid(), SETTINGS_TITLE)) != 0,
                             START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), settings, START_TIMEOUT_MS);

    // A third monitor comes while the window is open, over part of the left
    // one. Ctrl+Tab shows the Positioning tab with the focus on the tab bar;
    // the seventh control from there is the Screen list, which offers the
    // new monitor last.
    const QRect extra(0, 0, 640, 480);
    QVERIFY(plug(QStringLiteral("EXTRA"), extra));
    QVERIFY(tools.type_keys(QStringList{QStringLiteral("ctrl+Tab")} + QStringList(7, QStringLiteral("Tab"))
                            + QStringList{QStringLiteral("End")}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(extra), START_TIMEOUT_MS);
    const QByteArray extra_stored = ",\n    \"screen\": \"EXTRA\"\n}";
    QVERIFY(file_bytes(home->config_file()).endsWith(extra_stored));

    // Unplugged again: the dock goes to the primary monitor, and the choice
    // stays for when it comes back.
    QVERIFY(unplug(QStringLiteral("EXTRA")));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), dock_place(LEFT), START_TIMEOUT_MS);
    QVERIFY(file_bytes(home->config_file()).endsWith(extra_stored));

    // The list keeps it, last, as not connected: the primary screen first
    // and then that item again store "" and "EXTRA" in turn.
    QVERIFY(tools.type_keys({QStringLiteral("Home")}));
    QTRY_VERIFY_WITH_TIMEOUT(file_bytes(home->config_file()).endsWith(",\n    \"screen\": \"\"\n}"),
                             START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("End")}));
    QTRY_VERIFY_WITH_TIMEOUT(file_bytes(home->config_file()).endsWith(extra_stored), START_TIMEOUT_MS);
    QCOMPARE(dock_geometry(), dock_place(LEFT));
}

#else // ZORVANE_X11

class DockScreensOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockScreensOnX11)
#include "e2e_dock_screens.moc"
