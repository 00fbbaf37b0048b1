// The dock's window effects on a real X server: Xvfb with openbox as the
// window manager, started before the application connects to it. The
// dock's native window is read back through Qt's own X connection.

#include "dock.h"
#include "window_effects.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

#ifdef ZORVANE_X11
#include "x11_session.h"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Qt's X connection and what the tests read through it.
class X11Probe
{
public:
    X11Probe()
        : connection(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection())
        , root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
    }

    xcb_atom_t atom(const char* name)
    {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    QString atom_name(xcb_atom_t atom)
    {
        xcb_get_atom_name_reply_t* reply =
            xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
        QString name;
        if (reply)
            name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        std::free(reply);
        return name;
    }

    // The 32-bit values of a property; an error (a missing window) is
    // taken here and never reaches Qt.
    QList<std::uint32_t> property(xcb_window_t window, const char* name, xcb_atom_t type)
    {
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom(name), type, 0, 1024), &error);
        QList<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                values << data[i];
        }
        std::free(reply);
        std::free(error);
        return values;
    }

    // _NET_WM_STATE without the common prefixes (_NET_WM_STATE_, and
    // openbox's own _OB_WM_STATE_), sorted.
    QStringList states(xcb_window_t window)
    {
        QStringList names;
        for (std::uint32_t value : property(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
            QString name = atom_name(value);
            name.remove(QRegularExpression(QStringLiteral("^_(NET|OB)_WM_STATE_")));
            names << name;
        }
        names.sort();
        return names;
    }

    // "True" or "False" as WM_HINTS gives the input field, or "unset".
    QString input_hint(xcb_window_t window)
    {
        const QList<std::uint32_t> hints = property(window, "WM_HINTS", XCB_ATOM_WM_HINTS);
        if (hints.size() < 2 || !(hints[0] & 1))
            return QStringLiteral("unset");
        return hints[1] ? QStringLiteral("True") : QStringLiteral("False");
    }

    bool exists(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
        const bool found = reply != nullptr;
        std::free(reply);
        std::free(error);
        return found;
    }

    // Where the window is on the screen and how big, or a null rectangle.
    QRect screen_geometry(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        xcb_get_geometry_reply_t* size =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
        std::free(error);
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), &error);
        std::free(error);
        QRect result;
        if (size && place)
            result = QRect(place->dst_x, place->dst_y, size->width, size->height);
        std::free(size);
        std::free(place);
        return result;
    }

    // Mapped, and in the window manager's client list.
    bool managed(xcb_window_t window)
    {
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), &error);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        std::free(error);
        return viewable && property(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).contains(window);
    }

    // A _NET_WM_STATE request as a pager sends it.
    void request_state(xcb_window_t window, bool add, const char* state)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("_NET_WM_STATE");
        message.data.data32[0] = add ? 1 : 0;
        message.data.data32[1] = atom(state);
        message.data.data32[3] = 2; // source: a pager
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    // The window's states as the window manager holds them itself. It is
    // made to write _NET_WM_STATE afresh: openbox's own undecorated state is
    // switched on and back off (the window has no decoration either way). A
    // state that exists only as a property written by the client, unknown
    // to the window manager, is gone after that.
    QStringList states_known_to_window_manager(xcb_window_t window)
    {
        QStringList result;
        for (const bool on : {true, false}) {
            request_state(window, on, "_OB_WM_STATE_UNDECORATED");
            if (!QTest::qWaitFor([&] { return states(window).contains(QLatin1String("UNDECORATED")) == on; },
                                 START_TIMEOUT_MS))
                return {QStringLiteral("<the window manager did not answer>")};
            if (on) {
                result = states(window);
                result.removeAll(QStringLiteral("UNDECORATED"));
            }
        }
        return result;
    }

    xcb_connection_t* connection;
    xcb_window_t root;
};

// Counts how often one window is unmapped or destroyed, through an X
// connection of its own.
class UnmapWatch
{
public:
    UnmapWatch(X11Probe& x, xcb_window_t window)
        : x(x)
        , watch(xcb_connect(qgetenv("DISPLAY").constData(), nullptr))
    {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(watch, window, XCB_CW_EVENT_MASK, &mask);
        round_trip(watch);
    }
    UnmapWatch(const UnmapWatch&) = delete;
    UnmapWatch& operator=(const UnmapWatch&) = delete;
    ~UnmapWatch() { xcb_disconnect(watch); }

    // Every request Qt has sent so far has been carried out, and its events
    // have reached the watch, when this returns.
    int unmaps()
    {
        round_trip(x.connection);
        round_trip(watch);
        while (xcb_generic_event_t* event = xcb_poll_for_event(watch)) {
            const auto type = event->response_type & ~0x80;
            if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY)
                ++count;
            std::free(event);
        }
        return count;
    }

private:
    static void round_trip(xcb_connection_t* connection)
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    X11Probe& x;
    xcb_connection_t* watch;
    int count = 0;
};

// X errors that Qt reports, held back from the test log.
QStringList reported_x_errors;
QtMessageHandler test_log_handler = nullptr;

void hold_x_errors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("XCB error"))) {
        reported_x_errors << message;
        return;
    }
    // The rest of the xcb plugin's debug output is switched on only for the
    // errors above.
    if (type == QtDebugMsg && context.category && std::strcmp(context.category, "qt.qpa.xcb") == 0)
        return;
    if (test_log_handler)
        test_log_handler(type, context, message);
}

// The X errors Qt has reported since the last call. A request that must
// fail is sent first and its report awaited: errors come back in the order
// of the requests, so every error of an earlier request is in by then. The
// marker's own report is left out; when it never comes, the answer says so.
QStringList x_errors_until_now(X11Probe& x)
{
    const xcb_window_t missing = xcb_generate_id(x.connection);
    xcb_map_window(x.connection, missing);
    xcb_flush(x.connection);
    const QString mark = QStringLiteral("resource id: %1,").arg(missing);
    auto is_marker = [&](const QString& line) { return line.contains(mark); };
    if (!QTest::qWaitFor([&] { return std::any_of(reported_x_errors.cbegin(), reported_x_errors.cend(), is_marker); },
                         START_TIMEOUT_MS))
        return {QStringLiteral("<Qt reported no X error for a request that failed>")};
    QStringList errors;
    for (const QString& line : std::as_const(reported_x_errors)) {
        if (!is_marker(line))
            errors << line;
    }
    reported_x_errors.clear();
    return errors;
}

void apply_effect(const QString& effect, WId window)
{
    if (effect == QLatin1String("set_window_on_desktop"))
        set_window_on_desktop(window);
    else
        hide_from_taskbar(window);
}

// A window's flags without its type (a top-level widget is a Qt::Window).
Qt::WindowFlags window_hints(const QWidget& widget)
{
    return widget.windowFlags() & ~Qt::WindowType_Mask;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Why the tests have no X server: programs missing, or a start that failed.
QString x_server_missing;
QString x_server_failed;

} // namespace

class WindowEffectsOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dock_starts_on_the_desktop();
    void always_on_top_switch_data();
    void always_on_top_switch();
    void effects_on_a_window_data();
    void effects_on_a_window();
    void missing_window_data();
    void missing_window();

private:
    std::unique_ptr<X11Probe> x;
    std::unique_ptr<QTemporaryDir> home;
};

void WindowEffectsOnX11::initTestCase()
{
    if (!x_server_missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("needs %1 for a private X display; `make test` installs them")
                             .arg(x_server_missing)));
    QVERIFY2(x_server_failed.isEmpty(), qPrintable(x_server_failed));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    x = std::make_unique<X11Probe>();
    test_log_handler = qInstallMessageHandler(hold_x_errors);
    // Qt 6.4 reports an X error as a debug message of the xcb plugin.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.debug=true"));
}

void WindowEffectsOnX11::cleanupTestCase()
{
    QLoggingCategory::setFilterRules(QString());
    if (test_log_handler)
        qInstallMessageHandler(test_log_handler);
    test_log_handler = nullptr;
}

void WindowEffectsOnX11::init()
{
    // A dock reads and writes its settings under HOME.
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    qputenv("HOME", QFile::encodeName(home->path()));
    reported_x_errors.clear();
}

void WindowEffectsOnX11::cleanup()
{
    if (!reported_x_errors.isEmpty())
        qInfo() << "X errors reported by Qt:" << reported_x_errors;
    home.reset();
}

void WindowEffectsOnX11::dock_starts_on_the_desktop()
{
    Dock dock;
    QCOMPARE(dock.windowType(), Qt::Window);
    QCOMPARE(window_hints(dock), Qt::WindowFlags(Qt::FramelessWindowHint));
    QVERIFY(dock.isVisible());
    QVERIFY(dock.windowHandle());
    const auto native = static_cast<xcb_window_t>(dock.windowHandle()->winId());

    QTRY_VERIFY_WITH_TIMEOUT(x->managed(native), START_TIMEOUT_MS);
    const QStringList expected = {QStringLiteral("BELOW"), QStringLiteral("SKIP_PAGER"),
                                  QStringLiteral("SKIP_TASKBAR")};
    QTRY_COMPARE_WITH_TIMEOUT(x->states(native), expected, START_TIMEOUT_MS);
    QCOMPARE(x->input_hint(native), QStringLiteral("False"));
    QCOMPARE(x->states_known_to_window_manager(native), expected);
    QCOMPARE(x_errors_until_now(*x), QStringList());
}

void WindowEffectsOnX11::always_on_top_switch_data()
{
    QTest::addColumn<QList<bool>>("switches");

    QTest::newRow("on") << QList<bool>{true};
    QTest::newRow("on, off") << QList<bool>{true, false};
    QTest::newRow("on, off, on") << QList<bool>{true, false, true};
    QTest::newRow("on twice") << QList<bool>{true, true};
    QTest::newRow("off while off") << QList<bool>{false};
}

void WindowEffectsOnX11::always_on_top_switch()
{
    QFETCH(QList<bool>, switches);

    Dock dock;
    QCOMPARE(window_hints(dock), Qt::WindowFlags(Qt::FramelessWindowHint));
    const auto first = static_cast<xcb_window_t>(dock.windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x->managed(first), START_TIMEOUT_MS);
    const QRect place = x->screen_geometry(first);
    QVERIFY(!place.isNull());

    // The dock starts below other windows; that placement is made once, at
    // construction, and a real change of the setting leaves it behind.
    bool still_below = true;
    for (int step = 0; step < switches.size(); ++step) {
        const bool on = switches[step];
        const QByteArray where = "after switch " + QByteArray::number(step + 1) + (on ? " (on)" : " (off)");
        const bool same_as_before = window_hints(dock).testFlag(Qt::WindowStaysOnTopHint) == on;
        const auto before = static_cast<xcb_window_t>(dock.windowHandle()->winId());
        UnmapWatch watch(*x, before);
        dock.config->set_always_on_top(on);
        dock.update_always_on_top();
        still_below = still_below && same_as_before;
        // Setting what is already set leaves the window as it is.
        if (same_as_before) {
            QVERIFY2(watch.unmaps() == 0, where + ": unmapped and shown again");
            QCOMPARE(dock.windowHandle()->winId(), WId(before));
        }

        QVERIFY2(dock.isVisible(), where);
        const Qt::WindowFlags expected_flags =
            on ? Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint : Qt::WindowFlags(Qt::FramelessWindowHint);
        QCOMPARE(dock.windowType(), Qt::Window);
        QCOMPARE(window_hints(dock), expected_flags);
        QVERIFY2(dock.windowHandle(), where);
        const auto native = static_cast<xcb_window_t>(dock.windowHandle()->winId());

        QTRY_VERIFY2_WITH_TIMEOUT(x->managed(native), where, START_TIMEOUT_MS);
        QTRY_COMPARE_WITH_TIMEOUT(x->screen_geometry(native), place, START_TIMEOUT_MS);
        // Always on top: above other windows; switched off again: an ordinary
        // window, still out of the taskbar; never switched: below the others.
        QStringList expected_states = {QStringLiteral("SKIP_PAGER"), QStringLiteral("SKIP_TASKBAR")};
        if (on)
            expected_states.prepend(QStringLiteral("ABOVE"));
        else if (still_below)
            expected_states.prepend(QStringLiteral("BELOW"));
        auto seen = [&](const QStringList& states) { return where + ": " + states.join(QLatin1Char(' ')).toLatin1(); };
        QTRY_VERIFY2_WITH_TIMEOUT(x->states(native) == expected_states, seen(x->states(native)), START_TIMEOUT_MS);
        QVERIFY2(x->input_hint(native) == QLatin1String("False"), where + ": input " + x->input_hint(native).toLatin1());
        // What the window manager holds, not only what the dock wrote.
        const QStringList known = x->states_known_to_window_manager(native);
        QVERIFY2(known == expected_states, seen(known));
    }
    // The native window Qt dropped was passed to hide_from_taskbar too.
    QCOMPARE(x_errors_until_now(*x), QStringList());
}

void WindowEffectsOnX11::effects_on_a_window_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("before_map");
    QTest::addColumn<bool>("stays_on_top");
    QTest::addColumn<QStringList>("expected");

    const QStringList desktop = {QStringLiteral("BELOW"), QStringLiteral("SKIP_PAGER"),
                                 QStringLiteral("SKIP_TASKBAR")};
    const QStringList no_taskbar = {QStringLiteral("SKIP_PAGER"), QStringLiteral("SKIP_TASKBAR")};
    const QString on_desktop = QStringLiteral("set_window_on_desktop");
    const QString hide = QStringLiteral("hide_from_taskbar");

    QTest::newRow("on the desktop, before the map") << on_desktop << true << false << desktop;
    QTest::newRow("on the desktop, after the map") << on_desktop << false << false << desktop;
    QTest::newRow("out of the taskbar, before the map") << hide << true << false << no_taskbar;
    QTest::newRow("out of the taskbar, after the map") << hide << false << false << no_taskbar;
    QTest::newRow("out of the taskbar, stays on top") << hide << false << true
                                                      << sorted(QStringList(no_taskbar) << QStringLiteral("ABOVE"));
}

void WindowEffectsOnX11::effects_on_a_window()
{
    QFETCH(QString, effect);
    QFETCH(bool, before_map);
    QFETCH(bool, stays_on_top);
    QFETCH(QStringList, expected);

    QWidget window;
    window.setWindowTitle(QStringLiteral("effects"));
    window.setWindowFlags(stays_on_top ? Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                       : Qt::WindowFlags(Qt::FramelessWindowHint));
    window.resize(120, 40);
    if (before_map)
        apply_effect(effect, window.winId());
    window.show();
    const auto native = static_cast<xcb_window_t>(window.windowHandle()->winId());
    QTRY_VERIFY_WITH_TIMEOUT(x->managed(native), START_TIMEOUT_MS);
    if (!before_map)
        apply_effect(effect, native);

    QTRY_COMPARE_WITH_TIMEOUT(x->states(native), expected, START_TIMEOUT_MS);
    QCOMPARE(x->input_hint(native), QStringLiteral("False"));
    QCOMPARE(x->states_known_to_window_manager(native), expected);
    QCOMPARE(x_errors_until_now(*x), QStringList());
}

void WindowEffectsOnX11::missing_window_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("window");

    for (const char* effect : {"set_window_on_desktop", "hide_from_taskbar"}) {
        for (const char* window : {"none", "never created", "destroyed"}) {
            QTest::addRow("%s, %s", effect, window) << QString::fromLatin1(effect) << QString::fromLatin1(window);
        }
    }
}

void WindowEffectsOnX11::missing_window()
{
    QFETCH(QString, effect);
    QFETCH(QString, window);

    WId id = 0;
    if (window == QLatin1String("never created")) {
        id = xcb_generate_id(x->connection);
    } else if (window == QLatin1String("destroyed")) {
        // As the dock's own window after Qt replaced it.
        QWindow gone;
        gone.create();
        id = gone.winId();
        QVERIFY(x->exists(static_cast<xcb_window_t>(id)));
        gone.destroy();
        QTRY_VERIFY_WITH_TIMEOUT(!x->exists(static_cast<xcb_window_t>(id)), START_TIMEOUT_MS);
    }
    QVERIFY(id == 0 || !x->exists(static_cast<xcb_window_t>(id)));

    // Also shows that an X error does reach the log: the marker's.
    QCOMPARE(x_errors_until_now(*x), QStringList());

    apply_effect(effect, id);
    QCOMPARE(x_errors_until_now(*x), QStringList());
}

#else // ZORVANE_X11

class WindowEffectsOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

int main(int argc, char* argv[])
{
#ifdef ZORVANE_X11
    // The X server comes first: the application connects to it when made.
    XSession session;
    x_server_missing = XSession::missing_programs();
    if (x_server_missing.isEmpty())
        x_server_failed = session.start(1024, 768);
    const bool have_x = x_server_missing.isEmpty() && x_server_failed.isEmpty();
    QTemporaryDir runtime;
    if (have_x) {
        qputenv("DISPLAY", session.display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session.runtime_dir()));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    qunsetenv("WAYLAND_DISPLAY");
    // Qt's own report of X errors must not be filtered away.
    qunsetenv("QT_LOGGING_RULES");

    int result = 0;
    {
        QApplication app(argc, argv);
        WindowEffectsOnX11 test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    // The application has left the display; the session ends after it.
    return result;
}

#include "e2e_window_effects.moc"
