#pragma once

// What the end-to-end tests share: a private X display (Xvfb with openbox),
// the child processes that make it up, the command-line X tools that look at
// it from outside, and runs of the built program on it.

#ifdef ZORVANE_X11

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr int START_TIMEOUT_MS = 10000;

// Polls without an event loop; true as soon as the condition holds.
template<typename Condition>
bool wait_until(int timeout_ms, Condition condition)
{
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        if (condition())
            return true;
        ::usleep(20 * 1000);
    }
    return condition();
}

// Holds runs of the program back and lets them all go at the same moment.
// Each run starts as a shell that waits on descriptor 3, the read end of a
// pipe whose only write end the test holds; closing it wakes every shell at
// once, and each replaces itself by the program (same process ID). The wait
// cannot be in QProcess's child hook: Qt forks with vfork semantics, and the
// test itself would stand still until the child runs its program.
class StartGate
{
public:
    static constexpr int CHILD_FD = 3;

    StartGate()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;
    ~StartGate()
    {
        open();
        if (read_end >= 0)
            ::close(read_end);
    }

    bool valid() const { return read_end >= 0 && write_end >= 0; }

    // The shell command line that waits at the gate, then runs `program`.
    static QStringList waiting_command(const QString& program, const QStringList& arguments)
    {
        return QStringList{QStringLiteral("-c"), QStringLiteral("read gate <&3; exec \"$0\" \"$@\" 3<&-"), program}
            + arguments;
    }

    // Runs in the child before exec: hands the read end on as descriptor 3,
    // the one end that survives the exec. Async-signal-safe calls only.
    void pass_to_child() const
    {
        if (read_end == CHILD_FD)
            ::fcntl(CHILD_FD, F_SETFD, 0);
        else
            ::dup2(read_end, CHILD_FD);
    }

    void open()
    {
        if (write_end >= 0)
            ::close(write_end);
        write_end = -1;
    }

private:
    int read_end = -1;
    int write_end = -1;
};

// One child process started with fork and exec, its output in a log file. It
// is ended (SIGTERM, then SIGKILL) when the object goes, and by the kernel
// when the test process dies first, so no server outlives a crashed run.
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

// An ordinary application window of the test's own, mapped on the display,
// for focus and stacking next to the program's windows.
class HelperWindow
{
public:
    HelperWindow() = default;
    HelperWindow(const HelperWindow&) = delete;
    HelperWindow& operator=(const HelperWindow&) = delete;
    ~HelperWindow() { close(); }

    // False when the display cannot be reached.
    bool open(const QString& display)
    {
        connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection) != 0)
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const std::uint32_t background = screen->white_pixel;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        const char title[] = "helper";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof title - 1, title);
        const char wm_class[] = "helper\0Helper";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wm_class, wm_class);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        return true;
    }

    void close()
    {
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
        window = 0;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
};

// What the outside tools see of one window.
struct WindowView
{
    QRect geometry;
    bool viewable = false;
};

// The display as a user's tools see and drive it: xprop, xwininfo and
// xdotool, each run once per question.
class XTools
{
public:
    // Empty when all three are there, else why the tests cannot run.
    QString find()
    {
        for (const char* tool : {"xprop", "xwininfo", "xdotool"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            if (path.isEmpty())
                return QStringLiteral("needs %1 (Debian packages x11-utils, xdotool); `make test` installs them")
                    .arg(QString::fromLatin1(tool));
            paths.insert(QString::fromLatin1(tool), path);
        }
        return {};
    }

    // The tool's standard output, or nothing when it failed.
    QByteArray run(const QString& tool, const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
        // Window names come out as UTF-8, not escaped.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(paths.value(tool), arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished(1000);
            return {};
        }
        return process.readAllStandardOutput();
    }

    // A window list property of the root window (_NET_CLIENT_LIST, ...).
    QList<quint32> root_window_list(const char* property) const
    {
        const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                              QString::fromLatin1(property)});
        QList<quint32> windows;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
        for (const QRegularExpressionMatch& match : id.globalMatch(QString::fromLatin1(text)))
            windows << match.captured().toUInt(nullptr, 16);
        return windows;
    }

    // The managed windows whose title is exactly `title`: xdotool finds the
    // candidates by the title's ASCII beginning (its pattern matching knows
    // no UTF-8), the window manager's client list and _NET_WM_NAME decide.
    QList<quint32> managed_windows_named(const QString& title) const
    {
        qsizetype ascii = 0;
        while (ascii < title.size() && title[ascii].unicode() < 0x80)
            ++ascii;
        const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title.left(ascii))
            + (ascii == title.size() ? QStringLiteral("$") : QString());
        const QByteArray found =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), pattern});
        const QList<quint32> managed = root_window_list("_NET_CLIENT_LIST");
        QList<quint32> windows;
        for (const QByteArray& line : found.split('\n')) {
            const quint32 window = line.trimmed().toUInt();
            if (window && managed.contains(window) && window_name(window) == title)
                windows << window;
        }
        return windows;
    }

    QString window_name(quint32 window) const
    {
        const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                              QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
        const qsizetype start = text.indexOf('"');
        const qsizetype end = text.lastIndexOf('"');
        if (start < 0 || end <= start)
            return {};
        QString name = QString::fromUtf8(text.mid(start + 1, end - start - 1));
        name.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        return name;
    }

    // _NET_WM_PID, or -1.
    qint64 window_pid(quint32 window) const
    {
        const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                              QStringLiteral("-notype"), QStringLiteral("_NET_WM_PID")});
        static const QRegularExpression pid(QStringLiteral("_NET_WM_PID = (\\d+)"));
        const QRegularExpressionMatch match = pid.match(QString::fromLatin1(text));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    // The managed window of a process with that title, or 0.
    quint32 managed_window_of(qint64 pid, const QString& title) const
    {
        for (quint32 window : managed_windows_named(title)) {
            if (window_pid(window) == pid)
                return window;
        }
        return 0;
    }

    // The shown window of a process that the window manager does not
    // manage, such as an open menu; empty when there is none.
    QRect popup_of(qint64 pid) const
    {
        const QByteArray found = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                 QStringLiteral("--pid"), QString::number(pid)});
        const QList<quint32> managed = root_window_list("_NET_CLIENT_LIST");
        for (const QByteArray& line : found.split('\n')) {
            const quint32 window = line.trimmed().toUInt();
            if (!window || managed.contains(window))
                continue;
            const WindowView view = view_of(window);
            if (view.viewable && view.geometry.width() > 20)
                return view.geometry;
        }
        return {};
    }

    bool exists(quint32 window) const
    {
        return !run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}).isEmpty();
    }

    WindowView view_of(quint32 window) const
    {
        const QString text =
            QString::fromLatin1(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
        auto number = [&](const char* label) {
            const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
            return pattern.match(text).captured(1).toInt();
        };
        WindowView view;
        view.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                              number("Height"));
        view.viewable = text.contains(QStringLiteral("Map State: IsViewable"));
        return view;
    }

    quint32 focused_window() const
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")})
            .trimmed()
            .toUInt();
    }

    // The window manager's active window, or 0.
    quint32 active_window() const
    {
        const QList<quint32> active = root_window_list("_NET_ACTIVE_WINDOW");
        return active.size() == 1 ? active.first() : 0;
    }

    // Asks the window manager to raise the window and give it the focus;
    // true once it is the active window.
    bool activate(quint32 window) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                        QString::number(window)});
        return active_window() == window;
    }

    // Minimises (iconifies) the window through the window manager.
    bool minimise(quint32 window) const
    {
        return succeeds({QStringLiteral("windowminimize"), QString::number(window)});
    }

    // Asks for a new size, as a user dragging the window's corner would.
    bool resize(quint32 window, const QSize& size) const
    {
        return succeeds({QStringLiteral("windowsize"), QString::number(window), QString::number(size.width()),
                         QString::number(size.height())});
    }

    // A left click at a screen position. The XTEST requests are carried out
    // in order, so the click lands where the pointer was moved. (xdotool's
    // `mousemove --sync` waits forever when the pointer is already there.)
    bool click_at(int x, int y) const
    {
        return succeeds({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                          QStringLiteral("1")});
    }

    // A drag with the left button, as a hand makes it: press, move in small
    // steps with pauses (a toolkit starts a drag only after the pointer has
    // gone some way with the button down), release over the target.
    bool drag(const QPoint& from, const QPoint& to) const
    {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                              QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"),
                              QStringLiteral("1")};
        constexpr int steps = 10;
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                      << QString::number(at.x()) << QString::number(at.y());
        }
        arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
        return succeeds(arguments);
    }

    // Keys typed into whatever window has the focus, e.g. "ctrl+Tab".
    bool type_keys(const QStringList& keys) const
    {
        return succeeds(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
    }

    // Runs xdotool with these arguments; true when it succeeded.
    bool succeeds(const QStringList& xdotool_arguments) const
    {
        QProcess process;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
        process.start(paths.value(QStringLiteral("xdotool")), xdotool_arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QString display;

private:
    QHash<QString, QString> paths;
};

// One rectangle of the screen as the server shows it, composited windows
// included (the pointer is not part of it). Null when it cannot be read.
inline QImage grab(const QString& display, const QRect& area)
{
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    QImage image;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(area.x()), qint16(area.y()),
                          quint16(area.width()), quint16(area.height()), ~0u),
            nullptr);
        // A 24-bit screen comes as 32 bits a pixel, blue first: RGB32.
        if (reply && reply->depth == 24
            && xcb_get_image_data_length(reply) == area.width() * area.height() * 4) {
            image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                           QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    return image;
}

// Why the end-to-end tests cannot run on this machine, or nothing: the X
// server, the window manager or one of the X tools is missing. Finds the
// tools on the way.
inline QString x_test_programs_missing(XTools& tools)
{
    const QString missing = XSession::missing_programs();
    if (!missing.isEmpty())
        return QStringLiteral("needs %1 for a private X display; `make test` installs them").arg(missing);
    return tools.find();
}

// Where to click the dock's settings button: it is the last of the row, and
// the buttons are squares as high as the dock less its 10-pixel margins.
inline QPoint settings_button_centre(const QRect& dock)
{
    const int edge = dock.height() - 20;
    return QPoint(dock.x() + dock.width() - 10 - edge / 2, dock.y() + 10 + edge / 2);
}

// A home folder for runs of the program, with the per-user runtime folder
// (where the lock file lives) inside it, so that nothing of the machine's
// own user is read or touched.
class ProgramHome
{
public:
    ProgramHome()
    {
        if (folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("run")))
            made = ::chmod(QFile::encodeName(runtime_dir()).constData(), 0700) == 0;
    }

    bool valid() const { return made; }
    QString path() const { return folder.path(); }
    QString filePath(const QString& name) const { return folder.filePath(name); }
    QString runtime_dir() const { return folder.filePath(QStringLiteral("run")); }
    QString lock_file() const { return runtime_dir() + QStringLiteral("/dock_app.lock"); }
    QString config_folder() const { return folder.filePath(QStringLiteral(".config/OstrelSoftware-Zorvane")); }
    QString config_file() const { return config_folder() + QStringLiteral("/config.json"); }

    // Writes config.json before a run; true when all of it was written.
    bool write_config(const QByteArray& bytes) const
    {
        QFile file(config_file());
        return QDir().mkpath(config_folder()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    QTemporaryDir folder;
    bool made = false;
};

// A config.json written by hand, laid out as the dock writes it, with the
// dock's defaults where a test sets nothing. `programs` is the list as JSON
// text.
struct HandWrittenConfig
{
    std::string programs = "[]";
    std::string horizontal = "Center";
    std::string vertical = "Bottom";
    int margin_right = 15;
    int margin_top = 15;
    bool always_on_top = false;
    std::string language = "English";
    std::optional<std::string> screen; // absent unless set, as in older files
    std::optional<std::string> hide_mode; // likewise

    QByteArray bytes() const
    {
        return QByteArray::fromStdString(R"({
    "icon_size": 32,
    "spacing": 10,
    "programs": )" + programs + R"(,
    "horizontal_position": ")" + horizontal + R"(",
    "vertical_position": ")" + vertical + R"(",
    "margin_left": 15,
    "margin_right": )" + std::to_string(margin_right) + R"(,
    "margin_top": )" + std::to_string(margin_top) + R"(,
    "margin_bottom": 15,
    "transparency": 180,
    "border_size": 2,
    "border_color": "#FFFFFF",
    "border_round": 20,
    "background_color": "#000000",
    "hover_effect": "darken",
    "always_on_top": )" + (always_on_top ? "true" : "false") + R"(,
    "language": ")" + language + R"(")" + (screen ? ",\n    \"screen\": \"" + *screen + "\"" : std::string())
            + (hide_mode ? ",\n    \"hide_mode\": \"" + *hide_mode + "\"" : std::string()) + R"(
}
)");
    }
};

// The whole content of a small file, or a text that says it is missing.
inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file " + QFile::encodeName(path) + ">");
}

// A file's content and its modification time to the nanosecond: what must
// stay the same when the program is not to write the file.
inline QByteArray content_and_mtime(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "<no file " + QFile::encodeName(path) + ">";
    return file_bytes(path) + " modified " + QByteArray::number(qint64(status.st_mtim.tv_sec)) + "."
        + QByteArray::number(qint64(status.st_mtim.tv_nsec));
}

// One run of the program on the session's display, with a ProgramHome. Its
// standard output and error go to files rather than pipes: a new run that
// the program starts inherits them and may outlive it, and must not die
// writing into a pipe nobody reads. A run still going at the end is ended.
class ProgramRun
{
public:
    explicit ProgramRun(QString program = QStringLiteral(ZORVANE_BIN_DIR "/zorvane"))
        : program(std::move(program))
    {
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun() { stop(); }

    // Starts the run; with a gate, the program itself starts only once the
    // gate is opened.
    void start(const QString& display, const ProgramHome& home, const QStringList& arguments = {},
               const StartGate* gate = nullptr)
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.runtime_dir());
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const QString& variable : extra_environment)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.setStandardOutputFile(stdout_path());
        process.setStandardErrorFile(stderr_path());
        process.setChildProcessModifier([gate] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (gate)
                gate->pass_to_child();
        });
        if (gate)
            process.start(QStringLiteral("/bin/sh"), StartGate::waiting_command(program, arguments));
        else
            process.start(program, arguments);
    }

    bool started() { return process.waitForStarted(START_TIMEOUT_MS); }
    bool running() const { return process.state() == QProcess::Running; }
    qint64 pid() const { return process.processId(); }

    // Exit status of a run that ended normally, else -1.
    int exit_code() const
    {
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
            ? process.exitCode()
            : -1;
    }

    QByteArray output() const { return read_all(stdout_path()); }
    QByteArray error_output() const { return read_all(stderr_path()); }
    QStringList output_lines() const
    {
        return QString::fromUtf8(output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Standard output and error, for a failed test's log.
    void report(const char* name) const
    {
        qInfo("%s: standard output:\n%s", name, output().constData());
        qInfo("%s: standard error:\n%s", name, read_all(stderr_path()).constData());
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    QProcess process;
    // "NAME=value" settings added to the run's environment, such as a
    // display scale (QT_SCALE_FACTOR=2).
    QStringList extra_environment;

private:
    QString stdout_path() const { return logs.filePath(QStringLiteral("stdout")); }
    QString stderr_path() const { return logs.filePath(QStringLiteral("stderr")); }

    static QByteArray read_all(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString program;
    QTemporaryDir logs;
};

#endif // ZORVANE_X11
