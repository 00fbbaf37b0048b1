// The language switch of the built program, driven from outside with the
// mouse and the keyboard: the restart box in the new language, then a new
// run with the same arguments in place of the old one; and, when the new run
// cannot be started, the old one going on with its lock.
//
// The test process adopts orphaned descendants (a child subreaper), so the
// new run, which the program starts detached, becomes its child: it can be
// found, and it is ended and reaped when a test is over.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef ZORVANE_X11
#include "x11_session.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString SETTINGS_SOURCE = QStringLiteral("Ostrel Zorvane - Dock Settings");
const QString RESTART_SOURCE = QStringLiteral("Restart Required");
const QString CHECK_LINE = QStringLiteral("[INFO] Verificando se já existe uma instância do programa.");
const QString REMOVING_LINE = QStringLiteral("[INFO] Removendo arquivo de lock: %1");
const QString RESTART_FAILED = QStringLiteral("[ERROR] Não foi possível reiniciar o programa: ");

// The word of a /proc/PID/stat line after the process name, which may hold
// spaces and parentheses itself.
QByteArray stat_field_after_name(qint64 pid, int index)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return index < fields.size() ? fields[index] : QByteArray();
}

// Running, and not merely waiting to be reaped.
bool process_alive(qint64 pid)
{
    const QByteArray state = stat_field_after_name(pid, 0);
    return pid > 0 && !state.isEmpty() && state != "Z" && state != "X";
}

// Every argument of a running process, its program name first.
QStringList command_line_of(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        arguments << QString::fromUtf8(argument);
    return arguments;
}

// The children of the test process that run the program (adopted new runs
// among them), but for the one given.
QList<qint64> program_children(qint64 except = 0)
{
    QList<qint64> found;
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == except || stat_field_after_name(pid, 1) != own)
            continue;
        if (file_bytes(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() == "zorvane")
            found << pid;
    }
    return found;
}

// Those of them that still run: a new run that could not start its program
// ends at once, and waits for the test to reap it.
QList<qint64> running_program_children(qint64 except = 0)
{
    QList<qint64> running = program_children(except);
    running.removeIf([](qint64 pid) { return !process_alive(pid); });
    return running;
}

void end_and_reap(qint64 pid)
{
    ::kill(pid_t(pid), SIGTERM);
    for (int i = 0; i < 150; ++i) {
        if (::waitpid(pid_t(pid), nullptr, WNOHANG) != 0)
            return;
        ::usleep(20 * 1000);
    }
    ::kill(pid_t(pid), SIGKILL);
    ::waitpid(pid_t(pid), nullptr, 0);
}

// The ID in the lock file, or 0.
qint64 lock_owner(const ProgramHome& home)
{
    return file_bytes(home.lock_file()).toLongLong();
}

QString stored_language(const ProgramHome& home)
{
    const nlohmann::ordered_json config = nlohmann::ordered_json::parse(file_bytes(home.config_file()).toStdString(),
                                                                        nullptr, false);
    if (!config.is_object() || !config.contains("language") || !config["language"].is_string())
        return QStringLiteral("<no language>");
    return QString::fromStdString(config["language"].get<std::string>());
}

// Copies a folder with everything in it.
bool copy_tree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator files(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        const bool copied = files.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
        if (!copied)
            return false;
    }
    return true;
}

} // namespace

class LanguageRestartOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restart_in_the_new_language_data();
    void restart_in_the_new_language();
    void failed_restart_keeps_the_old_run();

private:
    QString french(const QString& source) const;
    quint32 open_settings(qint64 pid, const QString& title);
    bool choose_french(quint32 settings_window);
    quint32 confirm_restart_box(qint64 pid);

    QJsonObject french_catalogue;
    std::unique_ptr<ProgramRun> old_run;
};

void LanguageRestartOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);

    french_catalogue = QJsonDocument::fromJson(file_bytes(QStringLiteral(ZORVANE_BIN_DIR "/translations/fr.json"))).object();
    // The checks below tell the languages apart only where French differs.
    for (const QString& source : {SETTINGS_SOURCE, RESTART_SOURCE}) {
        QVERIFY2(!french(source).isEmpty() && french(source) != source,
                 qPrintable(QStringLiteral("fr.json has no own text for \"%1\"").arg(source)));
    }

    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
}

void LanguageRestartOnX11::init()
{
    QVERIFY(make_home());
}

void LanguageRestartOnX11::cleanup()
{
    if (old_run && QTest::currentTestFailed())
        old_run->report("first run and the run it started");
    old_run.reset();
    for (qint64 pid : program_children())
        end_and_reap(pid);
    end_test();
}

QString LanguageRestartOnX11::french(const QString& source) const
{
    return french_catalogue.value(source).toString();
}

// Clicks the settings button of the run's dock; the settings window once it
// is shown and active, or 0.
quint32 LanguageRestartOnX11::open_settings(qint64 pid, const QString& title)
{
    const quint32 dock_window = wait_for_window(pid, DOCK_TITLE);
    if (!dock_window)
        return 0;
    const QPoint button = settings_button_centre(tools.view_of(dock_window).geometry);
    if (!tools.click_at(button.x(), button.y()))
        return 0;
    quint32 window = 0;
    const bool active = QTest::qWaitFor(
        [&] { return (window = tools.managed_window_of(pid, title)) && tools.active_window() == window; },
        START_TIMEOUT_MS);
    return active ? window : 0;
}

// Chooses "Français" on the General tab with the keyboard alone. Ctrl+Tab
// three times goes from the Icons tab to General; the language box is the
// first control there. It has the focus then if the focus was inside the old
// page, or gets it with Tab if the focus was on the tab bar: "f" is typed in
// both places, and in the language box it picks the first name starting
// with F. Keys after the restart box has come up do nothing there.
bool LanguageRestartOnX11::choose_french(quint32 settings_window)
{
    return tools.activate(settings_window)
        && tools.type_keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"),
                            QStringLiteral("f"), QStringLiteral("Tab"), QStringLiteral("f")});
}

// Waits for the restart box of the run, in French, and confirms it with
// Return; the box's window, or 0 when it never came.
quint32 LanguageRestartOnX11::confirm_restart_box(qint64 pid)
{
    quint32 box = 0;
    if (!QTest::qWaitFor([&] { return (box = tools.managed_window_of(pid, french(RESTART_SOURCE))) != 0; },
                         START_TIMEOUT_MS))
        return 0;
    return tools.activate(box) && tools.type_keys({QStringLiteral("Return")}) ? box : 0;
}

void LanguageRestartOnX11::restart_in_the_new_language_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("options, spaces, an empty one, accents")
        << QStringList{QStringLiteral("--alpha"), QStringLiteral("two words"), QStringLiteral("-z"), QString(),
                       QStringLiteral("façade")};
}

void LanguageRestartOnX11::restart_in_the_new_language()
{
    QFETCH(QStringList, arguments);

    old_run = std::make_unique<ProgramRun>();
    old_run->start(session.display, *home, arguments);
    QVERIFY(old_run->started());
    const qint64 old_pid = old_run->pid();
    const quint32 settings = open_settings(old_pid, SETTINGS_SOURCE);
    QVERIFY(settings);
    QCOMPARE(lock_owner(*home), old_pid);

    QVERIFY(choose_french(settings));
    // While the box is up the language is stored already, and the lock is
    // still the old run's.
    QTRY_VERIFY_WITH_TIMEOUT(tools.managed_window_of(old_pid, french(RESTART_SOURCE)), START_TIMEOUT_MS);
    QCOMPARE(stored_language(*home), QStringLiteral("Français"));
    QCOMPARE(lock_owner(*home), old_pid);
    QVERIFY(confirm_restart_box(old_pid));

    QTRY_VERIFY_WITH_TIMEOUT(!old_run->running(), START_TIMEOUT_MS);
    QCOMPARE(old_run->process.exitStatus(), QProcess::NormalExit);
    qint64 new_pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((new_pid = lock_owner(*home)) != 0 && new_pid != old_pid, START_TIMEOUT_MS);
    QVERIFY(process_alive(new_pid));
    QCOMPARE(running_program_children(), QList<qint64>{new_pid});

    // The same program with the same arguments.
    const QStringList command_line = command_line_of(new_pid);
    QVERIFY(!command_line.isEmpty());
    QCOMPARE(command_line.mid(1), arguments);
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(new_pid)).canonicalFilePath(),
             QFileInfo(QStringLiteral(ZORVANE_BIN_DIR "/zorvane")).canonicalFilePath());

    QVERIFY(file_bytes(home->config_file()).contains("\"language\": \"Fran\\u00e7ais\""));
    QCOMPARE(stored_language(*home), QStringLiteral("Français"));

    // The new run is up in French. Both runs wrote into one output: the old
    // removed its lock once, before the new run started, and never again.
    QVERIFY(open_settings(new_pid, french(SETTINGS_SOURCE)));
    QCOMPARE(tools.managed_windows_named(DOCK_TITLE).size(), 1);
    QCOMPARE(lock_owner(*home), new_pid);
    QCOMPARE(old_run->output_lines(), QStringList({CHECK_LINE, REMOVING_LINE.arg(home->lock_file()), CHECK_LINE}));
}

void LanguageRestartOnX11::failed_restart_keeps_the_old_run()
{
    // A copy of the program with its data beside it, whose executable is
    // gone by the time of the restart.
    QTemporaryDir installation;
    QVERIFY(installation.isValid());
    const QString program = installation.filePath(QStringLiteral("zorvane"));
    QVERIFY(QFile::copy(QStringLiteral(ZORVANE_BIN_DIR "/zorvane"), program));
    for (const char* folder : {"assets", "translations"}) {
        QVERIFY(copy_tree(QStringLiteral(ZORVANE_BIN_DIR "/") + QLatin1String(folder),
                          installation.filePath(QLatin1String(folder))));
    }

    old_run = std::make_unique<ProgramRun>(program);
    old_run->start(session.display, *home);
    QVERIFY(old_run->started());
    const qint64 old_pid = old_run->pid();
    const quint32 settings = open_settings(old_pid, SETTINGS_SOURCE);
    QVERIFY(settings);
    QVERIFY(QFile::remove(program));

    QVERIFY(choose_french(settings));
    QVERIFY(confirm_restart_box(old_pid));
    auto failure_lines = [&] {
        const QStringList lines = old_run->output_lines();
        return lines.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(RESTART_FAILED)));
    };
    QTRY_COMPARE_WITH_TIMEOUT(failure_lines().size(), 1, START_TIMEOUT_MS);
    QVERIFY2(failure_lines().first().size() > RESTART_FAILED.size(), "the reason is missing");

    // The old run goes on, as it was, holding the lock again; nothing else runs.
    QVERIFY(old_run->running());
    QCOMPARE(lock_owner(*home), old_pid);
    // The child that could not start the program is on its way out.
    QTRY_VERIFY_WITH_TIMEOUT(running_program_children(old_pid).isEmpty(), START_TIMEOUT_MS);
    QCOMPARE(tools.managed_window_of(old_pid, SETTINGS_SOURCE), settings);
    QVERIFY(tools.managed_window_of(old_pid, DOCK_TITLE));
    QCOMPARE(stored_language(*home), QStringLiteral("Français"));
    const QStringList lines = old_run->output_lines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.mid(0, 2), QStringList({CHECK_LINE, REMOVING_LINE.arg(home->lock_file())}));
    QCOMPARE(failure_lines().size(), 1);
}

#else // ZORVANE_X11

class LanguageRestartOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(LanguageRestartOnX11)
#include "e2e_language_restart.moc"
