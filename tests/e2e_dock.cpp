// The built dock as a user meets it: started on an X server of its own
// (Xvfb, with openbox as the window manager), looked at from outside with
// xprop, xwininfo and xdotool, and clicked with the mouse.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#ifdef ZORVANE_X11
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SCREEN_WIDTH = 1365; // odd, so that centring has to round
constexpr int SCREEN_HEIGHT = 767;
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

// What the outside tools see of one window.
struct WindowView
{
    QRect geometry;
    bool viewable = false;
};

// config.json as the dock writes it on a first start.
const QByteArray DEFAULT_CONFIG_BYTES = R"({
    "icon_size": 32,
    "spacing": 10,
    "programs": [],
    "horizontal_position": "Center",
    "vertical_position": "Bottom",
    "margin_left": 15,
    "margin_right": 15,
    "margin_top": 15,
    "margin_bottom": 15,
    "transparency": 180,
    "border_size": 2,
    "border_color": "#FFFFFF",
    "border_round": 20,
    "background_color": "#000000",
    "hover_effect": "darken",
    "always_on_top": false,
    "language": "English"
})";

// A config.json written by hand; the programs list is JSON text.
QByteArray hand_written_config(const std::string& programs, const char* horizontal = "Center",
                               const char* vertical = "Bottom", int margin_right = 15, int margin_top = 15,
                               const char* always_on_top = "false")
{
    QByteArray text = R"({
    "icon_size": 32,
    "spacing": 10,
    "programs": @PROGRAMS@,
    "horizontal_position": "@HORIZONTAL@",
    "vertical_position": "@VERTICAL@",
    "margin_left": 15,
    "margin_right": @MARGIN_RIGHT@,
    "margin_top": @MARGIN_TOP@,
    "margin_bottom": 15,
    "transparency": 180,
    "border_size": 2,
    "border_color": "#FFFFFF",
    "border_round": 20,
    "background_color": "#000000",
    "hover_effect": "darken",
    "always_on_top": @ON_TOP@,
    "language": "English"
}
)";
    text.replace("@PROGRAMS@", QByteArray::fromStdString(programs));
    text.replace("@HORIZONTAL@", horizontal);
    text.replace("@VERTICAL@", vertical);
    text.replace("@MARGIN_RIGHT@", QByteArray::number(margin_right));
    text.replace("@MARGIN_TOP@", QByteArray::number(margin_top));
    text.replace("@ON_TOP@", always_on_top);
    return text;
}

std::string program_entry(const QString& name, const QString& path)
{
    return nlohmann::json{{"name", name.toStdString()}, {"path", path.toStdString()}}.dump();
}

const std::string SEPARATOR_ENTRY = R"({"name": "Separador", "path": null, "type": "separator"})";

} // namespace

class DockOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void first_start_writes_default_config();
    void window_geometry_data();
    void window_geometry();
    void window_states_data();
    void window_states();
    void click_starts_program_data();
    void click_starts_program();
    void click_on_unstartable_program_is_reported_data();
    void click_on_unstartable_program_is_reported();

private:
    QByteArray run_tool(const QString& tool, const QStringList& arguments);
    QList<quint32> root_window_list(const char* property);
    quint32 find_dock_window();
    WindowView view_of(quint32 window);
    QString placement_of_dock();
    QStringList states_of(quint32 window);
    QString input_hint_of(quint32 window);
    quint32 focused_window();
    bool start_dock();
    void write_config(const QByteArray& bytes);
    QString write_marker_script(const QString& file_name, const QString& marker);
    bool click_at(int x, int y);
    bool activate_helper();
    void ask_window_manager_to_add_state(quint32 window, const char* state);
    QByteArray dock_output();

    XSession session;
    QHash<QString, QString> tools;
    xcb_connection_t* helper_connection = nullptr;
    xcb_window_t helper_window = 0;

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> dock;
    QByteArray dock_stdout;
    quint32 dock_window = 0;
    QRect dock_geometry;
};

void DockOnX11::initTestCase()
{
    const QString missing = XSession::missing_programs();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("needs %1 for a private X display; `make test` installs them").arg(missing)));
    for (const char* tool : {"xprop", "xwininfo", "xdotool"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (path.isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs %1 (Debian packages x11-utils, xdotool); `make test` installs them")
                                 .arg(QString::fromLatin1(tool))));
        tools.insert(QString::fromLatin1(tool), path);
    }
    QVERIFY2(QFileInfo(QStringLiteral(ZORVANE_BIN_DIR "/zorvane")).isExecutable(),
             "the dock is not built in " ZORVANE_BIN_DIR);

    const QString error = session.start(SCREEN_WIDTH, SCREEN_HEIGHT);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // An ordinary application window next to the dock, mapped before any
    // dock, for stacking and focus.
    helper_connection = xcb_connect(session.display.toLatin1().constData(), nullptr);
    QVERIFY(xcb_connection_has_error(helper_connection) == 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(helper_connection)).data;
    helper_window = xcb_generate_id(helper_connection);
    const std::uint32_t background = screen->white_pixel;
    xcb_create_window(helper_connection, XCB_COPY_FROM_PARENT, helper_window, screen->root, 0, 0, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    const char title[] = "helper";
    xcb_change_property(helper_connection, XCB_PROP_MODE_REPLACE, helper_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    const char wm_class[] = "helper\0Helper";
    xcb_change_property(helper_connection, XCB_PROP_MODE_REPLACE, helper_window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof wm_class, wm_class);
    xcb_map_window(helper_connection, helper_window);
    xcb_flush(helper_connection);
    QTRY_VERIFY_WITH_TIMEOUT(root_window_list("_NET_CLIENT_LIST").contains(helper_window), START_TIMEOUT_MS);
}

void DockOnX11::cleanupTestCase()
{
    if (helper_connection) {
        xcb_disconnect(helper_connection);
        helper_connection = nullptr;
    }
    session.stop();
}

void DockOnX11::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    QVERIFY(QDir(home->path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(home->filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    dock_stdout.clear();
    dock_window = 0;
    dock_geometry = QRect();
}

void DockOnX11::cleanup()
{
    if (dock) {
        if (QTest::currentTestFailed()) {
            qInfo("dock's standard output:\n%s", dock_output().constData());
            qInfo("dock's standard error:\n%s", dock->readAllStandardError().constData());
        }
        if (dock->state() != QProcess::NotRunning) {
            dock->terminate();
            if (!dock->waitForFinished(3000)) {
                dock->kill();
                dock->waitForFinished(3000);
            }
        }
        dock.reset();
    }
    home.reset();
}

QByteArray DockOnX11::run_tool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    process.setProcessEnvironment(environment);
    process.start(tools.value(tool), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}

QList<quint32> DockOnX11::root_window_list(const char* property)
{
    const QByteArray text =
        run_tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"), QString::fromLatin1(property)});
    QList<quint32> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch& match : id.globalMatch(QString::fromLatin1(text)))
        windows << match.captured().toUInt(nullptr, 16);
    return windows;
}

// The managed window of the running dock: its process id and its title.
quint32 DockOnX11::find_dock_window()
{
    const QByteArray pid_line = "_NET_WM_PID = " + QByteArray::number(dock->processId());
    for (quint32 window : root_window_list("_NET_CLIENT_LIST")) {
        const QByteArray text = run_tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                                   QStringLiteral("-notype"), QStringLiteral("_NET_WM_PID"),
                                                                   QStringLiteral("WM_NAME")});
        if (text.split('\n').contains(pid_line) && text.contains("WM_NAME = \"Zorvane\""))
            return window;
    }
    return 0;
}

WindowView DockOnX11::view_of(quint32 window)
{
    const QString text = QString::fromLatin1(run_tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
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

// "x,y wxh" of the dock's mapped window, or why there is none yet.
QString DockOnX11::placement_of_dock()
{
    if (dock->state() != QProcess::Running)
        return QStringLiteral("the dock is not running");
    dock_window = find_dock_window();
    if (!dock_window)
        return QStringLiteral("no managed window of the dock");
    const WindowView view = view_of(dock_window);
    if (!view.viewable)
        return QStringLiteral("the dock's window is not mapped");
    dock_geometry = view.geometry;
    return QStringLiteral("%1,%2 %3x%4")
        .arg(view.geometry.x())
        .arg(view.geometry.y())
        .arg(view.geometry.width())
        .arg(view.geometry.height());
}

// The _NET_WM_STATE atoms of a window without their common prefix, sorted.
QStringList DockOnX11::states_of(quint32 window)
{
    const QString text = QString::fromLatin1(run_tool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                                  QStringLiteral("_NET_WM_STATE")}));
    QStringList states;
    static const QRegularExpression atom(QStringLiteral("_(?:NET|OB)_WM_STATE_(\\w+)"));
    for (const QRegularExpressionMatch& match : atom.globalMatch(text))
        states << match.captured(1);
    states.sort();
    return states;
}

// "True" or "False" from WM_HINTS, or "unset".
QString DockOnX11::input_hint_of(quint32 window)
{
    const QString text = QString::fromLatin1(
        run_tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_HINTS")}));
    static const QRegularExpression input(QStringLiteral("Client accepts input or input focus: (\\w+)"));
    const QRegularExpressionMatch match = input.match(text);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("unset");
}

quint32 DockOnX11::focused_window()
{
    return run_tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")})
        .trimmed()
        .toUInt();
}

bool DockOnX11::start_dock()
{
    dock = std::make_unique<QProcess>();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), home->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    dock->setProcessEnvironment(environment);
    dock->setWorkingDirectory(home->path());
    dock->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    dock->start(QStringLiteral(ZORVANE_BIN_DIR "/zorvane"), {});
    return dock->waitForStarted(START_TIMEOUT_MS);
}

void DockOnX11::write_config(const QByteArray& bytes)
{
    const QString folder = home->filePath(QStringLiteral(".config/OstrelSoftware-Zorvane"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A program that leaves "<number of arguments> <parent process id>" in `marker`.
QString DockOnX11::write_marker_script(const QString& file_name, const QString& marker)
{
    const QString path = home->filePath(file_name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    const QByteArray quoted_marker = "'" + QFile::encodeName(marker) + "'";
    script.write("#!/bin/sh\necho \"$# $PPID\" > " + quoted_marker + ".part && mv " + quoted_marker + ".part "
                 + quoted_marker + "\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                          | QFileDevice::ExeOther);
    return path;
}

// A left click at a screen position. The XTEST requests are carried out in
// order, so the click lands where the pointer was moved. (xdotool's
// `mousemove --sync` waits forever when the pointer is already there.)
bool DockOnX11::click_at(int x, int y)
{
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), session.display);
    process.setProcessEnvironment(environment);
    process.start(tools.value(QStringLiteral("xdotool")),
                  {QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                   QStringLiteral("1")});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Asks the window manager to give the helper window the focus and raise it;
// true once the helper is the active window.
bool DockOnX11::activate_helper()
{
    run_tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(helper_window)});
    return root_window_list("_NET_ACTIVE_WINDOW") == QList<quint32>{helper_window};
}

// A _NET_WM_STATE request as a pager sends it; the window manager answers
// by writing the window's whole state from what it knows.
void DockOnX11::ask_window_manager_to_add_state(quint32 window, const char* state)
{
    auto intern = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            helper_connection, xcb_intern_atom(helper_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = intern("_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = intern(state);
    message.data.data32[3] = 2; // source: a pager
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(helper_connection)).data->root;
    xcb_send_event(helper_connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(helper_connection);
}

QByteArray DockOnX11::dock_output()
{
    if (dock)
        dock_stdout += dock->readAllStandardOutput();
    return dock_stdout;
}

void DockOnX11::first_start_writes_default_config()
{
    const QString config_file = home->filePath(QStringLiteral(".config/OstrelSoftware-Zorvane/config.json"));
    QVERIFY(!QFileInfo::exists(config_file));
    QVERIFY(start_dock());

    auto config_bytes = [&] {
        QFile file(config_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no config.json>");
    };
    QTRY_COMPARE_WITH_TIMEOUT(config_bytes(), DEFAULT_CONFIG_BYTES, START_TIMEOUT_MS);
    // The dock is up with the file it wrote.
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 62x62")), START_TIMEOUT_MS);
    QCOMPARE(dock->state(), QProcess::Running);
}

void DockOnX11::window_geometry_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: a first start
    QTest::addColumn<QString>("placement");

    const int height = 62;
    const int bottom_y = SCREEN_HEIGHT - height - 60 - 15;
    auto centred = [&](int width) {
        return QStringLiteral("%1,%2 %3x%4").arg((SCREEN_WIDTH - width) / 2).arg(bottom_y).arg(width).arg(height);
    };
    const std::string one_program = program_entry(QStringLiteral("True"), QStringLiteral("/bin/true"));

    QTest::newRow("first start: settings button only") << QByteArray() << centred(62);
    QTest::newRow("one program") << hand_written_config("[" + one_program + "]") << centred(114);
    QTest::newRow("two programs and a separator")
        << hand_written_config("[" + one_program + ", " + SEPARATOR_ENTRY + ", "
                               + program_entry(QStringLiteral("False"), QStringLiteral("/bin/false")) + "]")
        << centred(218);
    QTest::newRow("top right, own margins")
        << hand_written_config("[" + one_program + "]", "Right", "Top", 33, 21)
        << QStringLiteral("%1,21 114x62").arg(SCREEN_WIDTH - 114 - 33);
}

void DockOnX11::window_geometry()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, placement);

    if (!config.isEmpty())
        write_config(config);
    QVERIFY(start_dock());
    QTRY_COMPARE_WITH_TIMEOUT(placement_of_dock(), placement, START_TIMEOUT_MS);
}

void DockOnX11::window_states_data()
{
    QTest::addColumn<bool>("always_on_top");
    QTest::addColumn<QString>("layer"); // the one of ABOVE and BELOW the window has

    QTest::newRow("on the desktop") << false << QStringLiteral("BELOW");
    QTest::newRow("always on top") << true << QStringLiteral("ABOVE");
}

void DockOnX11::window_states()
{
    QFETCH(bool, always_on_top);
    QFETCH(QString, layer);

    write_config(hand_written_config("[]", "Center", "Bottom", 15, 15, always_on_top ? "true" : "false"));
    QVERIFY(start_dock());
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 62x62")), START_TIMEOUT_MS);

    const QStringList expected_states = QStringList{layer, QStringLiteral("SKIP_PAGER"), QStringLiteral("SKIP_TASKBAR")};
    QTRY_COMPARE_WITH_TIMEOUT(states_of(dock_window), expected_states, START_TIMEOUT_MS);
    QCOMPARE(input_hint_of(dock_window), QStringLiteral("False"));

    // Its layer, in the window manager's stacking order. The dock is the
    // newest window, which normally goes on top; then the helper is raised.
    auto dock_above_helper = [&] {
        const QList<quint32> stacking = root_window_list("_NET_CLIENT_LIST_STACKING");
        return stacking.indexOf(dock_window) > stacking.indexOf(helper_window);
    };
    const QList<quint32> stacked = root_window_list("_NET_CLIENT_LIST_STACKING");
    QVERIFY(stacked.contains(dock_window) && stacked.contains(helper_window));
    QCOMPARE(dock_above_helper(), always_on_top);
    QTRY_VERIFY_WITH_TIMEOUT(activate_helper(), START_TIMEOUT_MS);
    QCOMPARE(dock_above_helper(), always_on_top);

    // The window manager holds these states itself, not only the property:
    // after a change it rewrites the property from what it knows.
    ask_window_manager_to_add_state(dock_window, "_OB_WM_STATE_UNDECORATED");
    QTRY_VERIFY_WITH_TIMEOUT(states_of(dock_window).contains(QLatin1String("UNDECORATED")), START_TIMEOUT_MS);
    QStringList after_request = QStringList(expected_states) << QStringLiteral("UNDECORATED");
    after_request.sort();
    QCOMPARE(states_of(dock_window), after_request);
}

void DockOnX11::click_starts_program_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<bool>("always_on_top");

    QTest::newRow("plain name") << QStringLiteral("make-marker") << false;
    QTest::newRow("spaces and shell characters") << QStringLiteral("run me; touch hacked $(touch hacked2) &") << false;
    QTest::newRow("plain name, always on top") << QStringLiteral("make-marker") << true;
}

void DockOnX11::click_starts_program()
{
    QFETCH(QString, file_name);
    QFETCH(bool, always_on_top);

    const QString marker = home->filePath(QStringLiteral("marker"));
    const QString script = write_marker_script(file_name, marker);
    QVERIFY(!script.isEmpty());
    write_config(hand_written_config("[" + program_entry(QStringLiteral("Marker"), script) + "]", "Center",
                                     "Bottom", 15, 15, always_on_top ? "true" : "false"));
    QVERIFY(start_dock());
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 114x62")), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(activate_helper(), START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(focused_window(), quint32(helper_window), START_TIMEOUT_MS);

    // The program's button is the first: 42 pixels wide after a 10-pixel margin.
    QVERIFY(click_at(dock_geometry.x() + 10 + 21, dock_geometry.y() + 31));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);

    QFile result(marker);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = result.readAll().trimmed().split(' ');
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0], QByteArray("0")); // no arguments
    QVERIFY2(fields[1].toLongLong() != dock->processId(), "the program is a child of the dock, not detached");
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("hacked"))));
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("hacked2"))));

    // The click went to the dock without taking the focus.
    QCOMPARE(focused_window(), quint32(helper_window));
    QCOMPARE(dock->state(), QProcess::Running);
    QVERIFY(!dock_output().contains("Erro ao abrir o programa"));
}

void DockOnX11::click_on_unstartable_program_is_reported_data()
{
    QTest::addColumn<bool>("delete_file"); // else: only its execute permission goes

    QTest::newRow("file deleted") << true;
    QTest::newRow("file not executable") << false;
}

void DockOnX11::click_on_unstartable_program_is_reported()
{
    QFETCH(bool, delete_file);

    const QString broken = write_marker_script(QStringLiteral("broken"), home->filePath(QStringLiteral("broken-ran")));
    const QString marker = home->filePath(QStringLiteral("marker"));
    const QString working = write_marker_script(QStringLiteral("working"), marker);
    QVERIFY(!broken.isEmpty() && !working.isEmpty());
    write_config(hand_written_config("[" + program_entry(QStringLiteral("Broken"), broken) + ", "
                                     + program_entry(QStringLiteral("Working"), working) + "]"));
    if (delete_file)
        QVERIFY(QFile::remove(broken));
    else
        QVERIFY(QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QVERIFY(start_dock());
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 166x62")), START_TIMEOUT_MS);

    QVERIFY(click_at(dock_geometry.x() + 10 + 21, dock_geometry.y() + 31));
    static const QRegularExpression report(QStringLiteral("^Erro ao abrir o programa: \\S.*\\n"),
                                           QRegularExpression::MultilineOption);
    QTRY_VERIFY_WITH_TIMEOUT(report.match(QString::fromUtf8(dock_output())).hasMatch(), START_TIMEOUT_MS);
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("broken-ran"))));

    // The dock goes on: still running, still shown, and its next button works.
    QCOMPARE(dock->state(), QProcess::Running);
    QCOMPARE(placement_of_dock(), QStringLiteral("%1,%2 166x62").arg(dock_geometry.x()).arg(dock_geometry.y()));
    QVERIFY(click_at(dock_geometry.x() + 10 + 42 + 10 + 21, dock_geometry.y() + 31));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);
    QCOMPARE(dock_output().count("Erro ao abrir o programa: "), 1);
}

#else // ZORVANE_X11

class DockOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockOnX11)
#include "e2e_dock.moc"
