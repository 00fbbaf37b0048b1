// The dock on a desktop of monitors that come and go. Xvfb's one screen,
// 2048 x 768, is divided into monitors with xrandr while the dock runs
// (--setmonitor plugs one in, --delmonitor unplugs it), and the dock is
// watched from outside with xwininfo; the settings window is driven with the
// mouse and the keyboard through xdotool.

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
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

// The places a window takes until it is unmapped, as the window manager
// tells the window itself (synthetic ConfigureNotify, in root coordinates),
// read through an X connection of the test's own.
QList<QPoint> places_until_unmapped(const QString& display, quint32 window, const std::function<bool()>& start)
{
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    QList<QPoint> places;
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return places;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    bool unmapped = false;
    if (start()) {
        unmapped = QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                    const auto type = event->response_type & ~0x80;
                    if (type == XCB_CONFIGURE_NOTIFY && (event->response_type & 0x80)) {
                        const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                        places << QPoint(configure->x, configure->y);
                    }
                    unmapped = unmapped || type == XCB_UNMAP_NOTIFY;
                    std::free(event);
                }
                return unmapped;
            },
            START_TIMEOUT_MS);
    }
    xcb_disconnect(connection);
    if (!unmapped)
        places << QPoint(INT_MIN, INT_MIN); // never unmapped: shows in the comparison
    return places;
}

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
    void hiding_never_slides_onto_the_next_monitor_data();
    void hiding_never_slides_onto_the_next_monitor();

private:
    bool plug(const QString& name, const QRect& area, bool primary = false,
              const QString& output = QStringLiteral("none"))
    {
        return monitors.plug(name, area, primary, output);
    }
    bool unplug(const QString& name) { return monitors.unplug(name); }
    quint32 start_dock(const HandWrittenConfig& config, const QStringList& environment = {});
    QRect dock_geometry() const { return tools.view_of(dock_window).geometry; }

    XMonitors monitors{session};
    quint32 dock_window = 0;
};

void DockScreensOnX11::initTestCase()
{
    START_X11_SESSION(SCREEN_WIDTH, SCREEN_HEIGHT);
    const QString missing = monitors.find();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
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
    monitors.unplug_all();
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
    // The dock moves first and the choice is saved after: the file may
    // still be on its way when the move is seen.
    const QByteArray extra_stored = ",\n    \"screen\": \"EXTRA\"\n}";
    QTRY_VERIFY_WITH_TIMEOUT(file_bytes(home->config_file()).endsWith(extra_stored), START_TIMEOUT_MS);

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

void DockScreensOnX11::hiding_never_slides_onto_the_next_monitor_data()
{
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<bool>("slides");
    // Past the left monitor's left edge there is no monitor: it slides.
    QTest::newRow("left edge, nothing beyond") << "Left" << true;
    // Its right edge touches the right monitor: it fades where it stands.
    QTest::newRow("right edge, a monitor beyond") << "Right" << false;
}

void DockScreensOnX11::hiding_never_slides_onto_the_next_monitor()
{
    QFETCH(QString, horizontal);
    QFETCH(bool, slides);
    // The dock alone, in the middle row of the left monitor; the pointer on
    // its place, so it stays until the pointer goes.
    const QRect place(horizontal == QLatin1String("Left") ? 15 : 1024 - 62 - 15, (768 - 62) / 2, 62, 62);
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(place.center().x()),
                            QString::number(place.center().y())}));
    QVERIFY(start_dock(HandWrittenConfig{.horizontal = horizontal.toStdString(), .vertical = "Middle",
                                         .hide_mode = "auto"}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_geometry(), place, START_TIMEOUT_MS);

    const QList<QPoint> places = places_until_unmapped(session.display, dock_window, [&] {
        return tools.succeeds({QStringLiteral("mousemove"), QStringLiteral("512"), QStringLiteral("100")});
    });
    QVERIFY2(!places.contains(QPoint(INT_MIN, INT_MIN)), "the dock was never hidden");
    for (const QPoint& at : places)
        QVERIFY2(!RIGHT.intersects(QRect(at, place.size())),
                 qPrintable(QStringLiteral("on the right monitor at %1, %2").arg(at.x()).arg(at.y())));
    const bool moved = std::any_of(places.cbegin(), places.cend(), [&](QPoint at) { return at != place.topLeft(); });
    QCOMPARE(moved, slides);

    // Resting at the edge brings it back where it was.
    const QPoint edge(horizontal == QLatin1String("Left") ? 0 : 1023, place.center().y());
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(edge.x()), QString::number(edge.y())}));
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(dock_window).viewable && dock_geometry() == place, START_TIMEOUT_MS);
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
