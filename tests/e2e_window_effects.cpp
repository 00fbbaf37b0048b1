// The dock's window effects on a real X server: Xvfb with openbox as the
// window manager, started before the application connects to it. The
// dock's native window is read back through Qt's own X connection.

#include "dock.h"
#include "window_effects.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#ifdef ZORVANE_X11
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int START_TIMEOUT_MS = 10000;

// One child process started with fork and exec. It is ended (SIGTERM, then
// SIGKILL) when the object goes, and by the kernel when the test process
// dies first, so no server outlives a crashed run.
class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    bool start(const QStringList& command, const QStringList& environment, const QString& log_path)
    {
        std::vector<std::string> storage;
        for (const QString& part : command)
            storage.push_back(QFile::encodeName(part).toStdString());
        const std::size_t argument_count = storage.size();
        for (const QString& variable : environment)
            storage.push_back(QFile::encodeName(variable).toStdString());
        std::vector<char*> argv;
        std::vector<char*> envp;
        for (std::size_t i = 0; i < storage.size(); ++i)
            (i < argument_count ? argv : envp).push_back(storage[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const std::string log = QFile::encodeName(log_path).toStdString();

        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            // Only async-signal-safe calls from here on.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            const int input = ::open("/dev/null", O_RDONLY);
            const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (input < 0 || output < 0)
                ::_exit(127);
            ::dup2(input, 0);
            ::dup2(output, 1);
            ::dup2(output, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        pid = child;
        return true;
    }

    bool running()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0)
            return true;
        pid = -1;
        return false;
    }

    void stop()
    {
        if (!running())
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 150 && running(); ++i)
            ::usleep(20 * 1000);
        if (running()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    pid_t pid = -1;
};

// A private X display: Xvfb on the first free display number from :140 up,
// with openbox managing it.
class XSession
{
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() { stop(); }

    static QString missing_programs()
    {
        QStringList missing;
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            missing << QStringLiteral("Xvfb (Debian package xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            missing << QStringLiteral("openbox");
        return missing.join(QStringLiteral(", "));
    }

    // An empty text once the display is up and managed, else what went wrong.
    QString start(int width, int height)
    {
        if (!folder.isValid())
            return QStringLiteral("no temporary folder for the X session");
        if (!QDir(folder.path()).mkpath(QStringLiteral("run"))
            || ::chmod(QFile::encodeName(runtime_dir()).constData(), 0700) != 0)
            return QStringLiteral("cannot make the session's runtime folder");
        const QString xvfb_program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox_program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        const QString screen = QStringLiteral("%1x%2x24").arg(width).arg(height);

        for (int number = 140; number < 240 && display.isEmpty(); ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString name = QStringLiteral(":%1").arg(number);
            if (!xvfb.start({xvfb_program, name, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")},
                            base_environment(), log_path(QStringLiteral("xvfb.log"))))
                return QStringLiteral("cannot start Xvfb");
            const bool up = wait_until(START_TIMEOUT_MS, [&] { return !xvfb.running() || can_connect(name); });
            if (!xvfb.running())
                continue; // another server took this number first
            if (!up)
                return QStringLiteral("Xvfb did not open %1 in time: %2").arg(name, read_log("xvfb.log"));
            display = name;
        }
        if (display.isEmpty())
            return QStringLiteral("no free X display number from :140 to :239");

        if (!openbox.start({openbox_program}, environment(), log_path(QStringLiteral("openbox.log"))))
            return QStringLiteral("cannot start openbox");
        if (!window_manager_ready())
            return QStringLiteral("openbox did not take over %1: %2").arg(display, read_log("openbox.log"));
        return {};
    }

    void stop()
    {
        openbox.stop();
        xvfb.stop();
    }

    QString runtime_dir() const { return folder.filePath(QStringLiteral("run")); }

    // What every X client of the session gets: nothing of the test's own
    // environment but PATH.
    QStringList environment() const
    {
        return base_environment() << QStringLiteral("DISPLAY=") + display;
    }

    QString display;

private:
    QStringList base_environment() const
    {
        const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        return {QStringLiteral("PATH=") + path, QStringLiteral("HOME=") + folder.path(),
                QStringLiteral("XDG_RUNTIME_DIR=") + runtime_dir()};
    }

    QString log_path(const QString& name) const { return folder.filePath(name); }

    QString read_log(const char* name) const
    {
        QFile file(log_path(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
    }

    template<typename Condition>
    static bool wait_until(int timeout_ms, Condition condition)
    {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            if (condition())
                return true;
            ::usleep(20 * 1000);
        }
        return condition();
    }

    static bool can_connect(const QString& name)
    {
        xcb_connection_t* connection = xcb_connect(name.toLatin1().constData(), nullptr);
        const bool ok = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return ok;
    }

    // Whether the window manager takes a new window into its client list.
    // Openbox announces itself before it has finished starting, and a window
    // mapped in between can go unmanaged: the probe is mapped again until the
    // window manager lists it.
    bool window_manager_ready()
    {
        xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            return false;
        }
        const char name[] = "_NET_CLIENT_LIST";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t client_list = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);

        auto listed = [&] {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, screen->root, client_list, XCB_ATOM_WINDOW, 0, 1024),
                nullptr);
            bool found = false;
            if (property && property->format == 32) {
                const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(property));
                for (int i = 0; i < xcb_get_property_value_length(property) / 4; ++i)
                    found = found || windows[i] == probe;
            }
            std::free(property);
            return found;
        };
        bool managed = false;
        for (int attempt = 0; attempt < 50 && !managed && openbox.running(); ++attempt) {
            xcb_map_window(connection, probe);
            xcb_flush(connection);
            managed = wait_until(200, listed);
        }
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
        // The next client may get the same window id: let the window manager
        // forget the probe first.
        const bool forgotten = wait_until(START_TIMEOUT_MS, [&] { return !listed(); });
        xcb_disconnect(connection);
        return managed && forgotten;
    }

    QTemporaryDir folder;
    ChildProcess xvfb;
    ChildProcess openbox;
};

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
