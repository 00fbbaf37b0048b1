// The built dock started into broken surroundings: a full disk, folders it
// may not write, missing or damaged data files. Each time it must come up,
// say what went wrong in its log and keep running.
//
// The dock runs on a private Xvfb display without a window manager; its
// windows are found with xcb and clicked with xdotool.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef ZORVANE_X11
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// Upper bound in milliseconds for each wait in the test: a process start, Xvfb naming its display,
// the dock's window appearing, and the settings window settling.
constexpr int START_TIMEOUT_MS = 15000;
// ZORVANE_BIN_DIR is pasted in as a string literal, so the path of the built dock is fixed when
// the test is compiled.
const QString DOCK_PROGRAM = QStringLiteral(ZORVANE_BIN_DIR "/zorvane");
const QString ENGLISH_SETTINGS_TITLE = QStringLiteral("Ostrel Zorvane - Dock Settings");
const QString PORTUGUESE_SETTINGS_TITLE = QString::fromUtf8("Ostrel Zorvane - Configura\u00e7\u00f5es do Dock");
// The language name the tests write into config.json's "language" key to make the dock choose
// Portuguese.
const QString PORTUGUESE = QString::fromUtf8("Portugu\u00eas - Brasil");
// The default dock: one settings button of 42 pixels and spacing around it.
const QSize DEFAULT_DOCK_SIZE(62, 62);
// The dock's log line for a failed save. Tests compare only this prefix, because the reason the
// system gives after the colon may vary.
const QString SAVE_ERROR = QString::fromUtf8("[ERROR] N\u00e3o foi poss\u00edvel salvar as configura\u00e7\u00f5es: ");

// An Xvfb server of its own; it picks a free display number and tells it.
class XServer
{
public:
    // Drops the X connection, then kills Xvfb and waits up to 3 s for it to exit, so no server
    // outlives the test object.
    ~XServer()
    {
        if (connection)
            xcb_disconnect(connection);
        server.kill();
        server.waitForFinished(3000);
    }

    // Returns an empty string on success and a reason otherwise. A reason starting with "needs "
    // means a tool is missing, and initTestCase turns that into a skip rather than a failure.
    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QStringLiteral("needs Xvfb (Debian package xvfb); `make test` installs it");
        // PR_SET_PDEATHSIG has the kernel send SIGKILL to Xvfb when its parent dies, so a test
        // that crashes leaves no server running.
        server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // With -displayfd 1, Xvfb picks a free display number and writes it, ended by a newline,
        // to its standard output. -nolisten tcp keeps it on a local socket.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1365x767x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        if (!server.waitForStarted(START_TIMEOUT_MS))
            return QStringLiteral("cannot start Xvfb");
        QByteArray number;
        // The number may arrive in pieces, so reading goes on until a newline appears; for example
        // "7" and then "\n" gives ":7".
        while (!number.contains('\n') && server.waitForReadyRead(START_TIMEOUT_MS))
            number += server.readAllStandardOutput();
        // The loop also stops when no output comes within the timeout, and then no newline was
        // seen.
        if (!number.contains('\n'))
            return QStringLiteral("Xvfb did not name its display");
        name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        // The name is kept so that DockFaults::start and the xdotool call can pass it on as
        // DISPLAY.
        connection = xcb_connect(name.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection) != 0)
            return QStringLiteral("cannot connect to ") + name;
        // Root window of the first screen. Without a window manager nothing reparents the dock's
        // windows, so they stay direct children of this root.
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        return {};
    }

    // Interns with only_if_exists set to 0, so an unknown name is created rather than failing.
    // Gives XCB_ATOM_NONE when no reply comes; xcb allocates the reply and it is freed here.
    xcb_atom_t atom(const char* atom_name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(atom_name), atom_name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // Asks for up to 1024 32-bit units, which is 4096 bytes, of any type. A window without the
    // property yields an empty result.
    QByteArray property(xcb_window_t window, xcb_atom_t name_atom)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name_atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply)); // in bytes
        std::free(reply);
        return value;
    }

    // Titles and screen rectangles of the mapped top-level windows of `pid`.
    QList<QPair<QString, QRect>> windows_of(qint64 pid)
    {
        QList<QPair<QString, QRect>> found;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        // A failed tree query gives an empty list, which callers read as "no window yet".
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        // The atoms are looked up once per call, not once for each child window.
        const xcb_atom_t pid_atom = atom("_NET_WM_PID");
        const xcb_atom_t title_atom = atom("_NET_WM_NAME");
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const QByteArray owner = property(children[i], pid_atom);
            // _NET_WM_PID is one 32-bit CARDINAL, read here in host byte order. Any other length,
            // including zero for a window without the property, is skipped.
            if (owner.size() != 4 || *reinterpret_cast<const quint32*>(owner.constData()) != quint32(pid))
                continue;
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            // Only viewable windows count. A dock window that is created but not yet mapped gives
            // no rectangle, so dock_rect stays empty until it is shown.
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            // Geometry is relative to the parent; the parent is the root here, so these are screen
            // coordinates.
            if (viewable && geometry)
                found << qMakePair(QString::fromUtf8(property(children[i], title_atom)),
                                   QRect(geometry->x, geometry->y, geometry->width, geometry->height));
            // free of a null pointer does nothing, so each reply is freed whether or not it
            // arrived.
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    // For example ":7"; it stays empty until start succeeds.
    QString name;

private:
    QProcess server;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

// What a start of the dock is given: its program folder, its home, its
// runtime folder, and an optional file-size limit.
struct Surroundings
{
    // Tests that need the dock without some of its data folders replace this with a copy made by
    // installation_with.
    QString program = DOCK_PROGRAM;
    QString home;
    QString runtime;
    // RLIM_INFINITY means the child sets no limit at all.
    rlim_t file_size_limit = RLIM_INFINITY;
};

// Makes a file or folder immutable while the object lives; root cannot
// write into it either.
class Immutable
{
public:
    explicit Immutable(const QString& path) : path(path)
    {
        // chattr +i needs a capable user and a file system that supports the flag. made records
        // whether it worked, so tests can skip and the destructor only undoes what was done.
        made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~Immutable()
    {
        // Clearing the flag lets cleanup remove the temporary home; this only works if the object
        // dies before the home does, which holds because each object lives inside a test function.
        if (made)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
    bool made = false;

private:
    QString path;
};

// Parent folders are created first. Failures to open or write are not reported.
void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    // "<absent>" stands for a missing file, so a comparison can tell it apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// A copy of the program in a folder of its own, with only the data folders
// named: base_path is the executable's folder.
QString installation_with(const QString& folder, bool assets, bool translations)
{
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/zorvane");
    QFile::copy(DOCK_PROGRAM, program);
    // The data folders sit next to the built executable. Only those asked for are copied, so the
    // copy runs with just those.
    const QString source = QFileInfo(DOCK_PROGRAM).path();
    auto copy_tree = [](const QString& from, const QString& to) {
        // cp -R into a target that does not exist yet makes the target a copy of the source folder
        // instead of nesting the source inside it.
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), from, to});
    };
    if (assets)
        copy_tree(source + QStringLiteral("/assets"), folder + QStringLiteral("/assets"));
    if (translations)
        copy_tree(source + QStringLiteral("/translations"), folder + QStringLiteral("/translations"));
    return program;
}

} // namespace

class DockFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void full_disk_at_a_save_data();
    void full_disk_at_a_save();
    void read_only_config_folder_at_first_start();
    void missing_data_folders_data();
    void missing_data_folders();
    void unusable_catalogue_data();
    void unusable_catalogue();
    void unwritable_lock_folder();
    void truncated_background_image();

private:
    // The dock's settings file under the temporary HOME. full_disk_at_a_save also expects its
    // backup beside it.
    QString config_file() const { return home->filePath(QStringLiteral(".config/OstrelSoftware-Zorvane/config.json")); }
    bool start(const Surroundings& surroundings);
    Surroundings usual() const;
    QRect dock_rect();
    QString open_settings_window();
    QStringList log_lines();

    // One Xvfb serves the whole test case; it is started once in initTestCase.
    XServer display;
    // Made anew in init and removed in cleanup, so no test sees files left by another.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> dock;
    // readAllStandardOutput drains the buffer, so everything read so far is kept here. Later
    // filters and the failure report then see the whole log.
    QByteArray output;
};

void DockFaults::initTestCase()
{
    QVERIFY2(QFileInfo(DOCK_PROGRAM).isExecutable(), "the dock is not built in " ZORVANE_BIN_DIR);
    // A missing tool skips the whole case instead of failing it.
    for (const char* tool : {"xdotool", "chattr"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs %1; `make test` installs it").arg(QString::fromLatin1(tool))));
    }
    const QString error = display.start();
    if (error.startsWith(QStringLiteral("needs ")))
        QSKIP(qPrintable(error));
    // Any other reason, such as Xvfb not starting, is a failure.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void DockFaults::init()
{
    // A fresh temporary folder serves as HOME; "run" inside it becomes XDG_RUNTIME_DIR.
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    QVERIFY(QDir(home->path()).mkpath(QStringLiteral("run")));
    // Qt expects the runtime folder to be private to its owner, so it is set to 0700.
    QFile::setPermissions(home->filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    output.clear();
}

void DockFaults::cleanup()
{
    if (dock) {
        // The log is printed before the kill, and only for a failed test.
        if (QTest::currentTestFailed())
            qInfo("dock's output:\n%s", log_lines().join('\n').toUtf8().constData());
        dock->kill();
        dock->waitForFinished(3000);
        dock.reset();
    }
    // Destroying the QTemporaryDir deletes the home and all its files.
    home.reset();
}

Surroundings DockFaults::usual() const
{
    Surroundings surroundings;
    surroundings.home = home->path();
    surroundings.runtime = home->filePath(QStringLiteral("run"));
    return surroundings;
}

bool DockFaults::start(const Surroundings& surroundings)
{
    dock = std::make_unique<QProcess>();
    // The environment starts empty, so nothing from the caller's session, such as another DISPLAY,
    // a real HOME or a language, reaches the dock.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), surroundings.home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), surroundings.runtime);
    environment.insert(QStringLiteral("DISPLAY"), display.name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A fixed locale, so the outcome does not depend on the machine running the test.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // A sanitizer build keeps its settings in the dock too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    dock->setProcessEnvironment(environment);
    // The working folder is the home, so a file written to a relative path, such as a stray lock,
    // would land where unwritable_lock_folder looks for it.
    dock->setWorkingDirectory(surroundings.home);
    const rlim_t limit = surroundings.file_size_limit;
    // The modifier runs in the forked child before exec, so the death signal and the size limit
    // apply to the dock alone; the limit was copied into a plain value for the lambda to capture.
    dock->setChildProcessModifier([limit] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (limit != RLIM_INFINITY) {
            // A write past the limit then fails with EFBIG, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are set to the same value, and both survive the exec.
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
    });
    dock->start(surroundings.program, {});
    // This only tells that the process began; whether its window appears is checked with
    // dock_rect.
    return dock->waitForStarted(START_TIMEOUT_MS);
}

// The dock's own window once it is mapped; an empty rectangle until then.
QRect DockFaults::dock_rect()
{
    // The result is also empty once the dock has exited, so a waiting QTRY fails instead of using
    // a window that is gone.
    if (!dock || dock->state() != QProcess::Running)
        return {};
    for (const auto& [title, rect] : display.windows_of(dock->processId())) {
        // The dock is found by its exact title; other windows of the same process, such as the
        // settings window, are passed over.
        if (title == QLatin1String("Zorvane"))
            return rect;
    }
    return {};
}

// Clicks the settings button, the last one of the row, and returns the
// title of the window that opens (empty when none does).
QString DockFaults::open_settings_window()
{
    const QRect rect = dock_rect();
    // Nothing to click while the dock is unmapped or has exited.
    if (rect.isEmpty())
        return {};
    QProcess click;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), display.name);
    click.setProcessEnvironment(environment);
    // Clicks the centre of the dock's rectangle; with the default dock, which holds only the
    // settings button, that point falls on the button.
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(rect.center().x()),
                                            QString::number(rect.center().y()), QStringLiteral("click"),
                                            QStringLiteral("1")});
    // An xdotool that hangs for 10 s or exits with an error gives the empty title.
    if (!click.waitForFinished(10000) || click.exitCode() != 0)
        return {};
    QString title;
    // Polls until a window other than the dock appears or the dock exits. If there are several
    // such windows, the last one in the root's child list wins.
    const bool settled = QTest::qWaitFor([&] {
        for (const auto& window : display.windows_of(dock->processId())) {
            if (window.first != QLatin1String("Zorvane"))
                title = window.first;
        }
        return !title.isEmpty() || dock->state() != QProcess::Running;
    }, START_TIMEOUT_MS);
    // On a timeout the result is empty; if the dock exits instead, the title can also be empty.
    return settled ? title : QString();
}

QStringList DockFaults::log_lines()
{
    // New output is added to what was read before, so each call returns every line since the
    // start.
    if (dock)
        output += dock->readAllStandardOutput();
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DockFaults::full_disk_at_a_save_data()
{
    // The file-size limit lets the backup of a damaged file through but not
    // the default file of about 480 bytes.
    QTest::addColumn<QByteArray>("old_file"); // null: no config.json yet
    // How many log lines about the config come before the save error.
    QTest::addColumn<int>("lines_before_error");
    QTest::newRow("first start") << QByteArray() << 0;
    // Truncated JSON: the dock logs one line about the damaged file, copies it aside (14 bytes,
    // well under the limit) and then fails to write the defaults.
    QTest::newRow("damaged file replaced by the defaults") << QByteArray("{\"icon_size\": ") << 1;
}

void DockFaults::full_disk_at_a_save()
{
    QFETCH(QByteArray, old_file);
    QFETCH(int, lines_before_error);
    if (!old_file.isNull())
        write_file(config_file(), old_file);
    Surroundings surroundings = usual();
    // 200 bytes lets the 14-byte backup through but stops the default file of about 480 bytes.
    surroundings.file_size_limit = 200;
    QVERIFY(start(surroundings));

    QTRY_COMPARE_WITH_TIMEOUT(dock_rect().size(), DEFAULT_DOCK_SIZE, START_TIMEOUT_MS);
    // The failed save must leave the old file byte for byte, or no file at all.
    QCOMPARE(read_file(config_file()), old_file.isNull() ? QByteArray("<absent>") : old_file);
    // Picks the dock's Portuguese log lines about its settings file; the lowercase "configura"
    // also matches "configurações".
    const QStringList config_lines = log_lines().filter(QRegularExpression(QStringLiteral("configura|Arquivo de config")));
    // For the damaged file this is 1 + 1 = 2 lines, the notice and the error; on a first start it
    // is 0 + 1, the error alone.
    QCOMPARE(config_lines.size(), lines_before_error + 1);
    QVERIFY2(config_lines.last().startsWith(SAVE_ERROR), qPrintable(config_lines.last()));
    // The dock goes on: its settings window opens.
    QCOMPARE(open_settings_window(), ENGLISH_SETTINGS_TITLE);
    QCOMPARE(dock->state(), QProcess::Running);
    // No temporary file of the failed save is left; a damaged file was
    // copied aside first.
    const QStringList expected_files = old_file.isNull() ? QStringList() : QStringList{"config.json", "config.json.bak"};
    // Hidden files are listed too, so any dot-file left by the failed save would show up in the
    // list.
    QCOMPARE(QDir(QFileInfo(config_file()).path()).entryList(QDir::Files | QDir::Hidden), expected_files);
}

void DockFaults::read_only_config_folder_at_first_start()
{
    const QString folder = QFileInfo(config_file()).path();
    QVERIFY(QDir().mkpath(folder));
    // The folder exists but can take no new file, so the first save fails.
    Immutable immutable(folder);
    if (!immutable.made)
        QSKIP("this file system or user cannot make folders immutable");
    QVERIFY(start(usual()));

    // The defaults in memory give the default dock.
    QTRY_COMPARE_WITH_TIMEOUT(dock_rect().size(), DEFAULT_DOCK_SIZE, START_TIMEOUT_MS);
    // Nothing was written, yet the dock runs on its defaults in memory.
    QVERIFY(!QFileInfo::exists(config_file()));
    const QStringList errors = log_lines().filter(QStringLiteral("[ERROR]"));
    // Exactly one error line, and it is the one for the save.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(SAVE_ERROR), qPrintable(errors[0]));
    QCOMPARE(open_settings_window(), ENGLISH_SETTINGS_TITLE);
}

void DockFaults::missing_data_folders_data()
{
    QTest::addColumn<bool>("assets");
    QTest::addColumn<bool>("translations");
    QTest::addColumn<QString>("settings_title");
    // Without assets the catalogue is still found, so the title is Portuguese. Without
    // translations it falls back to English.
    QTest::newRow("no assets") << false << true << PORTUGUESE_SETTINGS_TITLE;
    QTest::newRow("no translations") << true << false << ENGLISH_SETTINGS_TITLE;
    QTest::newRow("neither") << false << false << ENGLISH_SETTINGS_TITLE;
}

void DockFaults::missing_data_folders()
{
    QFETCH(bool, assets);
    QFETCH(bool, translations);
    QFETCH(QString, settings_title);
    // The config asks for Portuguese; which title the settings window shows tells whether the
    // catalogue was found.
    write_file(config_file(), "{\"icon_size\": 32, \"spacing\": 10, \"programs\": [], \"language\": \""
                                  + PORTUGUESE.toUtf8() + "\"}");
    Surroundings surroundings = usual();
    // The copy runs from its own folder, so the dock looks for its data folders there.
    surroundings.program = installation_with(home->filePath(QStringLiteral("install")), assets, translations);
    QVERIFY(start(surroundings));

    QTRY_COMPARE_WITH_TIMEOUT(dock_rect().size(), DEFAULT_DOCK_SIZE, START_TIMEOUT_MS);
    QCOMPARE(open_settings_window(), settings_title);
    QCOMPARE(dock->state(), QProcess::Running);
}

void DockFaults::unusable_catalogue_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    // Cut-off JSON that does not parse.
    QTest::newRow("not JSON") << QByteArray("{\"Ostrel Zorvane - Dock Settings\": ");
    // Valid JSON, but not an object.
    QTest::newRow("a number") << QByteArray("42");
    // An object whose values are numbers instead of texts.
    QTest::newRow("numbers for texts") << QByteArray("{\"Ostrel Zorvane - Dock Settings\": 7, \"Icons\": 8.5}");
}

void DockFaults::unusable_catalogue()
{
    QFETCH(QByteArray, catalogue);
    const QString installation = home->filePath(QStringLiteral("install"));
    Surroundings surroundings = usual();
    surroundings.program = installation_with(installation, true, true);
    // Only the copy's catalogue is overwritten; the built one stays as it is.
    write_file(installation + QStringLiteral("/translations/pt-br.json"), catalogue);
    write_file(config_file(), "{\"programs\": [], \"language\": \"" + PORTUGUESE.toUtf8() + "\"}");
    QVERIFY(start(surroundings));

    // Here only that a dock window appears is checked, not its size.
    QTRY_VERIFY_WITH_TIMEOUT(!dock_rect().isEmpty(), START_TIMEOUT_MS);
    // With each broken catalogue, the English texts must still be used.
    QCOMPARE(open_settings_window(), ENGLISH_SETTINGS_TITLE);
    QCOMPARE(dock->state(), QProcess::Running);
}

void DockFaults::unwritable_lock_folder()
{
    // (A runtime folder that cannot exist at all is not this case: Qt then
    // falls back to a folder of its own under /tmp, and the lock goes there.)
    Surroundings surroundings = usual();
    // The runtime folder exists but no lock file can be created in it.
    Immutable immutable(surroundings.runtime);
    if (!immutable.made)
        QSKIP("this file system or user cannot make folders immutable");
    QVERIFY(start(surroundings));

    QTRY_COMPARE_WITH_TIMEOUT(dock_rect().size(), DEFAULT_DOCK_SIZE, START_TIMEOUT_MS);
    const QStringList warnings = log_lines().filter(QStringLiteral("[WARNING]"));
    // Exactly one warning, and it names the lock.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("lock")), qPrintable(warnings[0]));
    // No lock was left anywhere the dock can see, its working folder included.
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("dock_app.lock"))));
    QCOMPARE(dock->state(), QProcess::Running);
}

void DockFaults::truncated_background_image()
{
    // A real PNG from the built assets, so the broken copy starts with a valid header.
    QFile png(QFileInfo(DOCK_PROGRAM).path() + QStringLiteral("/assets/backgrounds/fancy-cushion.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    const QString broken = home->filePath(QStringLiteral("broken.png"));
    // Keeps the first half, so the header is intact and the image data stops short; for example,
    // 10000 bytes become 5000.
    write_file(broken, bytes.left(bytes.size() / 2));
    // Points the dock's background at the broken file by its absolute path.
    write_file(config_file(), "{\"icon_size\": 32, \"spacing\": 10, \"programs\": [], \"background_type\": \"image\", "
                              "\"background_image\": \""
                                  + broken.toUtf8() + "\"}");
    QVERIFY(start(usual()));

    QTRY_COMPARE_WITH_TIMEOUT(dock_rect().size(), DEFAULT_DOCK_SIZE, START_TIMEOUT_MS);
    // Painting happens again when the settings window covers and uncovers
    // parts of the screen; the dock survives all of it.
    QCOMPARE(open_settings_window(), ENGLISH_SETTINGS_TITLE);
    // Gives the repaints after the window opened some time to happen before the state check.
    QTest::qWait(300);
    QCOMPARE(dock->state(), QProcess::Running);
    // The broken image must produce no error line at all.
    QCOMPARE(log_lines().filter(QStringLiteral("[ERROR]")), QStringList());
}

// The test process itself shows no GUI; the dock runs as a separate process.
QTEST_GUILESS_MAIN(DockFaults)
#include "e2e_faults.moc"

#else

class DockFaults : public QObject
{
    Q_OBJECT

private slots:
    // Without X11 the case reports a single skip.
    void needs_x11() { QSKIP("built without X11 support"); }
};

QTEST_GUILESS_MAIN(DockFaults)
#include "e2e_faults.moc"

#endif
