#include "singleton_checker.h"
#include "modal_answer.h"
#include "support.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The first start's lock goes away (its dock ends) just after the next
// start's link() has failed on it, when this is set: link() of this
// program stands in for the system's and does that once.
static bool lock_vanishes_after_failed_link = false;

extern "C" int link(const char* from, const char* to) noexcept
{
    const int result = static_cast<int>(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
    if (result != 0 && errno == EEXIST && lock_vanishes_after_failed_link) {
        lock_vanishes_after_failed_link = false;
        ::unlink(to);
        errno = EEXIST;
    }
    return result;
}

// When set, asking whether a process exists (kill with signal 0) takes a
// tenth of a second, as on a busy machine: every start of a race then
// judges the lock it read while the others still look at theirs.
static bool slow_process_test = false;

extern "C" int kill(pid_t pid, int signal) noexcept
{
    if (signal == 0 && slow_process_test)
        ::usleep(100 * 1000);
    return static_cast<int>(::syscall(SYS_kill, pid, signal));
}

// When it names a /proc/PID/exe link, reading that link fails as for
// another user's process: readlink() of this program stands in for the
// system's.
static QByteArray unreadable_link;

extern "C" ssize_t readlink(const char* path, char* target, size_t size) noexcept
{
    if (!unreadable_link.isEmpty() && unreadable_link == path) {
        errno = EACCES;
        return -1;
    }
    return static_cast<ssize_t>(::syscall(SYS_readlinkat, AT_FDCWD, path, target, size));
}

namespace {

// Starts `program` as a stand-in for a running dock: a copy of this test
// program idles (whatever its name), anything else gets "60".
bool start_idle(QProcess& process, const QString& program)
{
    const bool own_copy = QFileInfo(program).size() == QFileInfo(QCoreApplication::applicationFilePath()).size();
    process.start(program, {own_copy ? QStringLiteral("--idle") : QStringLiteral("60")});
    return process.waitForStarted();
}

// The ID of a process that has ended.
long long ended_pid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

bool check(int& argc, char** argv)
{
    return is_already_running(argc, argv);
}

} // namespace

class TestSingletonChecker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lock_contents_data();
    void lock_contents();
    void running_instance_shows_the_warning();
    void live_process_counts_only_when_it_runs_this_program_data();
    void live_process_counts_only_when_it_runs_this_program();
    void ended_but_unreaped_process_does_not_count();
    void lock_removal();
    void lock_place_data();
    void lock_place();
    void lock_fallback_place_data();
    void lock_fallback_place();
    void lock_without_runtime_folder_goes_to_the_cache();
    void lock_is_private_and_never_followed();
    void unusable_lock_folder_does_not_stop_the_dock();
    void lock_that_vanishes_is_taken();
    void two_starts_at_once_give_one_instance_data();
    void two_starts_at_once_give_one_instance();

private:
    std::unique_ptr<QTemporaryDir> folder;
    int argc = 1;
    char program_name[8] = "zorvane";
    char* argv[2] = {program_name, nullptr};
};

void TestSingletonChecker::init()
{
    folder = std::make_unique<QTemporaryDir>();
    lock_file_path = folder->filePath(QStringLiteral("dock_app.lock"));
}

void TestSingletonChecker::lock_contents_data()
{
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString gone = QString::number(ended_pid());
    const QString first = QStringLiteral("[INFO] Verificando se já existe uma instância do programa.");
    const QString unreadable =
        QStringLiteral("[ERROR] Não foi possível ler o PID do arquivo de lock. Prosseguindo com a criação do lock.");
    const auto proceeding = [](const QString& pid) {
        return QStringLiteral("[INFO] Nenhum processo ativo encontrado para o PID %1. Prosseguindo.").arg(pid);
    };

    QTest::addColumn<QByteArray>("content"); // null: no lock file
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no lock file") << QByteArray() << QStringList{first};
    QTest::newRow("ended process")
        << gone.toLatin1()
        << QStringList{first, QStringLiteral("[INFO] PID %1 não está ativo.").arg(gone), proceeding(gone)};
    QTest::newRow("spaces and a line end")
        << QByteArray("  " + gone.toLatin1() + " \r\n")
        << QStringList{first, QStringLiteral("[INFO] PID %1 não está ativo.").arg(gone), proceeding(gone)};
    QTest::newRow("empty") << QByteArray("") << QStringList{first, unreadable};
    QTest::newRow("letters") << QByteArray("pid=12") << QStringList{first, unreadable};
    QTest::newRow("fraction") << QByteArray("12.5") << QStringList{first, unreadable};
    QTest::newRow("not UTF-8") << QByteArray("1\xff") << QStringList{first, unreadable};
    QTest::newRow("too large") << QByteArray("99999999999999999999999") << QStringList{first, unreadable};
    QTest::newRow("negative") << QByteArray("-42")
                              << QStringList{first,
                                             QStringLiteral("[ERROR] Erro ao verificar PID -42: o PID deve ser um "
                                                            "número inteiro positivo"),
                                             proceeding("-42")};
    QTest::newRow("our own ID") << own.toLatin1() << QStringList{first, proceeding(own)};
}

void TestSingletonChecker::lock_contents()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    if (!content.isNull())
        TempHome::write_file(lock_file_path, content);

    StdoutCapture output;
    QCOMPARE(check(argc, argv), false);
    QCOMPARE(output.finish(), lines);
    QCOMPARE(TempHome::read_file(lock_file_path), QByteArray::number(QCoreApplication::applicationPid()));
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{"dock_app.lock"});
}

void TestSingletonChecker::running_instance_shows_the_warning()
{
    QProcess other;
    QVERIFY(start_idle(other, QCoreApplication::applicationFilePath()));
    const QByteArray content = QByteArray::number(other.processId()) + "\n";
    TempHome::write_file(lock_file_path, content);

    MessageBoxCloser closer;
    StdoutCapture output;
    QCOMPARE(check(argc, argv), true);
    QCOMPARE(output.finish().join('\n'),
             (QStringList{QStringLiteral("[INFO] Verificando se já existe uma instância do programa."),
                          QStringLiteral("[INFO] Um processo com PID %1 está em execução. Exibindo mensagem de aviso.")
                              .arg(other.processId()),
                          QStringLiteral("[INFO] Mensagem de aviso exibida.")}.join('\n')));
    QCOMPARE(closer.title, QStringLiteral("Aviso"));
    QCOMPARE(closer.text, QStringLiteral("Já existe uma instância do programa aberta."));
    QCOMPARE(closer.icon, QMessageBox::Warning);
    // The running instance's lock stays exactly as it was.
    QCOMPARE(TempHome::read_file(lock_file_path), content);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{"dock_app.lock"});
    other.kill();
    other.waitForFinished();
}

void TestSingletonChecker::live_process_counts_only_when_it_runs_this_program_data()
{
    QTest::addColumn<QString>("program"); // "self", a copy's file name, or another program
    QTest::addColumn<bool>("deleted");    // the copy's file removed once it runs
    QTest::addColumn<bool>("name_unreadable");
    QTest::addColumn<bool>("counts");

    const QString own_name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::newRow("this program") << "self" << false << false << true;
    QTest::newRow("a copy of the same name elsewhere") << own_name << false << false << true;
    QTest::newRow("a copy replaced since it started") << own_name << true << false << true;
    QTest::newRow("a copy under another name") << "other-program" << false << false << false;
    QTest::newRow("another program") << "sleep" << false << false << false;
    QTest::newRow("another program whose name cannot be read") << "sleep" << false << true << true;
}

// A stale lock whose ID the system has since given to another program: the
// dock starts. Whatever runs this program, or cannot be told apart, counts.
void TestSingletonChecker::live_process_counts_only_when_it_runs_this_program()
{
    QFETCH(QString, program);
    QFETCH(bool, deleted);
    QFETCH(bool, name_unreadable);
    QFETCH(bool, counts);
    QString executable = program;
    if (program == QLatin1String("self")) {
        executable = QCoreApplication::applicationFilePath();
    } else if (program != QLatin1String("sleep")) {
        executable = folder->filePath(QStringLiteral("copy/") + program);
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("copy")));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), executable));
    }
    QProcess other;
    QVERIFY(start_idle(other, executable));
    if (deleted)
        QVERIFY(QFile::remove(executable));
    const QString pid = QString::number(other.processId());
    TempHome::write_file(lock_file_path, pid.toLatin1());
    if (name_unreadable)
        unreadable_link = "/proc/" + pid.toLatin1() + "/exe";

    MessageBoxCloser closer;
    StdoutCapture output;
    const bool running = check(argc, argv);
    const QStringList lines = output.finish();
    unreadable_link.clear();
    other.kill();
    other.waitForFinished();

    const QString first = QStringLiteral("[INFO] Verificando se já existe uma instância do programa.");
    if (counts) {
        QCOMPARE(running, true);
        QCOMPARE(lines, (QStringList{first,
                                     QStringLiteral("[INFO] Um processo com PID %1 está em execução. Exibindo "
                                                    "mensagem de aviso.")
                                         .arg(pid),
                                     QStringLiteral("[INFO] Mensagem de aviso exibida.")}));
        QCOMPARE(TempHome::read_file(lock_file_path), pid.toLatin1());
    } else {
        QCOMPARE(running, false);
        QCOMPARE(lines, (QStringList{first, QStringLiteral("[INFO] O PID %1 pertence a outro programa.").arg(pid),
                                     QStringLiteral("[INFO] Nenhum processo ativo encontrado para o PID %1. "
                                                    "Prosseguindo.")
                                         .arg(pid)}));
        QCOMPARE(TempHome::read_file(lock_file_path), QByteArray::number(QCoreApplication::applicationPid()));
    }
}

void TestSingletonChecker::ended_but_unreaped_process_does_not_count()
{
    // QProcess reaps its children at once; a plain fork keeps the ended
    // child as a zombie until waitpid, like a crashed dock whose parent
    // has not looked yet.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0)
        _exit(0);
    const auto state_letter = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return '?';
        const QByteArray line = stat.readAll();
        const qsizetype end_of_name = line.lastIndexOf(')');
        return end_of_name >= 0 && end_of_name + 2 < line.size() ? line[end_of_name + 2] : '?';
    };
    QTRY_COMPARE(state_letter(), 'Z');
    QString error;
    QCOMPARE(query_process(pid, error), ProcessState::not_running);
    QCOMPARE(waitpid(pid, nullptr, 0), pid);
}

void TestSingletonChecker::lock_removal()
{
    TempHome::write_file(lock_file_path, "123");
    StdoutCapture output;
    remove_lock_file();
    QVERIFY(!QFile::exists(lock_file_path));
    remove_lock_file(); // deleted by hand meanwhile
    QCOMPARE(output.finish(), (QStringList{QStringLiteral("[INFO] Removendo arquivo de lock: ") + lock_file_path,
                                           QStringLiteral("[INFO] Arquivo de lock não encontrado para remoção: ")
                                               + lock_file_path}));
}

void TestSingletonChecker::lock_place_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linux: runtime folder") << false << "/run/user/1000" << "/run/user/1000/dock_app.lock";
    QTest::newRow("linux: no runtime folder")
        << false << "" << "/home/ana/.cache/OstrelSoftware-Zorvane/dock_app.lock";
    QTest::newRow("windows: temporary folder")
        << true << "" << "C:\\Users\\ana\\AppData\\Local\\Temp\\dock_app.lock";
}

void TestSingletonChecker::lock_place()
{
    QFETCH(bool, windows);
    QFETCH(QString, runtime);
    QFETCH(QString, expected);
    QCOMPARE(choose_lock_file_path(windows, QStringLiteral("C:/Users/ana/AppData/Local/Temp"), runtime,
                                   QStringLiteral("/home/ana/.cache/OstrelSoftware-Zorvane")),
             expected);
}

void TestSingletonChecker::lock_fallback_place_data()
{
    QTest::addColumn<QString>("xdg_cache_home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CACHE_HOME") << "/srv/cache/ana" << "/srv/cache/ana/OstrelSoftware-Zorvane";
    QTest::newRow("unset") << "" << "/home/ana/.cache/OstrelSoftware-Zorvane";
    QTest::newRow("relative, which does not count") << "cache" << "/home/ana/.cache/OstrelSoftware-Zorvane";
}

void TestSingletonChecker::lock_fallback_place()
{
    QFETCH(QString, xdg_cache_home);
    QFETCH(QString, expected);
    QCOMPARE(lock_fallback_folder(xdg_cache_home, QStringLiteral("/home/ana")), expected);
}

void TestSingletonChecker::lock_without_runtime_folder_goes_to_the_cache()
{
    // No XDG_RUNTIME_DIR, and Qt's own fallback under the temporary folder
    // belongs to another user, so Qt gives no runtime folder at all.
    QTemporaryDir home;
    QTemporaryDir temporary;
    QTemporaryDir current;
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user);
    const QString foreign_runtime = temporary.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
    QVERIFY(QDir().mkpath(foreign_runtime));
    if (geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(foreign_runtime).constData(), 65534, 65534) == 0);
    else
        QVERIFY(::chmod(QFile::encodeName(foreign_runtime).constData(), 0) == 0);

    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    start.setProcessEnvironment(environment);
    start.setWorkingDirectory(current.path());
    start.start(QCoreApplication::applicationFilePath(), {"--lock-place"});
    QVERIFY(start.waitForFinished(30000));
    QCOMPARE(start.exitCode(), 0);

    const QString folder = home.filePath(QStringLiteral(".cache/OstrelSoftware-Zorvane"));
    const QStringList lines = QString::fromLocal8Bit(start.readAllStandardOutput()).split('\n');
    QVERIFY2(lines.contains(QStringLiteral("LOCK ") + folder + QStringLiteral("/dock_app.lock")),
             qPrintable(lines.join('\n')));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0700u);
    QVERIFY(QDir(current.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ::chmod(QFile::encodeName(foreign_runtime).constData(), 0700);
}

void TestSingletonChecker::lock_is_private_and_never_followed()
{
    QCOMPARE(check(argc, argv), false);
    struct stat status {};
    QCOMPARE(::lstat(QFile::encodeName(lock_file_path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600u);

    // A symbolic link planted at the lock's name is neither read nor written
    // through.
    QFile::remove(lock_file_path);
    const QString victim = folder->filePath(QStringLiteral("victim"));
    TempHome::write_file(victim, "precious");
    QVERIFY(QFile::link(victim, lock_file_path));
    StdoutCapture output;
    QCOMPARE(check(argc, argv), false);
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(QStringLiteral("[WARNING] ")), qPrintable(lines[1]));
    QCOMPARE(TempHome::read_file(victim), QByteArray("precious"));
    QVERIFY(QFileInfo(lock_file_path).isSymLink());
}

void TestSingletonChecker::unusable_lock_folder_does_not_stop_the_dock()
{
    // A folder that is a regular file: nothing can be made in it.
    const QString file = folder->filePath(QStringLiteral("file"));
    TempHome::write_file(file, "x");
    lock_file_path = file + QStringLiteral("/dock_app.lock");
    StdoutCapture output;
    QCOMPARE(check(argc, argv), false);
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(QStringLiteral("[WARNING] ")), qPrintable(lines[1]));

    // A lock name taken by a folder cannot be read as a lock.
    lock_file_path = folder->filePath(QStringLiteral("dock_app.lock"));
    QDir(folder->path()).mkdir(QStringLiteral("dock_app.lock"));
    StdoutCapture second;
    QCOMPARE(check(argc, argv), false);
    QCOMPARE(second.finish().size(), 2);
    QVERIFY(QFileInfo(lock_file_path).isDir());
}

void TestSingletonChecker::lock_that_vanishes_is_taken()
{
    // The lock names a running dock, which ends between the failed link()
    // and the read: the start tries again and takes the lock.
    QProcess other;
    QVERIFY(start_idle(other, QCoreApplication::applicationFilePath()));
    TempHome::write_file(lock_file_path, QByteArray::number(other.processId()));
    lock_vanishes_after_failed_link = true;
    StdoutCapture output;
    QCOMPARE(check(argc, argv), false);
    QVERIFY(!lock_vanishes_after_failed_link); // it did vanish
    QCOMPARE(output.finish(), QStringList{QStringLiteral("[INFO] Verificando se já existe uma instância do programa.")});
    QCOMPARE(TempHome::read_file(lock_file_path), QByteArray::number(QCoreApplication::applicationPid()));
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dock_app.lock"});
    other.kill();
    other.waitForFinished();
}

void TestSingletonChecker::two_starts_at_once_give_one_instance_data()
{
    QTest::addColumn<bool>("stale_lock");
    QTest::newRow("no lock") << false;
    // Every start finds the lock of a dock that ended, and judges it dead.
    QTest::newRow("stale lock") << true;
}

void TestSingletonChecker::two_starts_at_once_give_one_instance()
{
    QFETCH(bool, stale_lock);
    if (stale_lock)
        TempHome::write_file(lock_file_path, QByteArray::number(ended_pid()));
    // The starts wait on a named pipe, each once its application object
    // is made; opening the pipe's other end lets them all go at once.
    const QString go = folder->filePath(QStringLiteral("go"));
    QVERIFY(::mkfifo(QFile::encodeName(go).constData(), 0600) == 0);
    QTemporaryDir ready;
    constexpr int count = 6;
    QList<QProcess*> starts;
    for (int i = 0; i < count; ++i) {
        auto* start = new QProcess(this);
        start->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start->start(QCoreApplication::applicationFilePath(), {"--race", lock_file_path, go, ready.path()});
        QVERIFY(start->waitForStarted());
        starts << start;
    }
    QTRY_COMPARE_WITH_TIMEOUT(QDir(ready.path()).entryList(QDir::Files).size(), count, 30000);
    QThread::msleep(200); // from ready to blocked in open()
    const int gate = ::open(QFile::encodeName(go).constData(), O_WRONLY);
    QVERIFY(gate >= 0);
    int instances = 0;
    for (QProcess* start : starts) {
        QVERIFY(start->waitForFinished(30000));
        QCOMPARE(start->exitCode(), 0);
        const QByteArray verdict = start->readAllStandardOutput();
        if (verdict.contains("RESULT running-alone"))
            ++instances;
        else
            QVERIFY2(verdict.contains("RESULT already-running"), verdict.constData());
    }
    ::close(gate);
    QCOMPARE(instances, 1);
    // The winner removed its lock at its end; nobody left anything else.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A child of two_starts_at_once_give_one_instance: says it is ready, waits
// at the gate, runs the check, and keeps a won lock until the others have
// seen it.
static int race(int argc, char** argv)
{
    QApplication app(argc, argv);
    lock_file_path = QString::fromLocal8Bit(argv[2]);
    MessageBoxCloser closer;
    slow_process_test = true;
    TempHome::write_file(QDir(QString::fromLocal8Bit(argv[4])).filePath(QString::number(::getpid())), "ready");
    const int gate = ::open(argv[3], O_RDONLY); // returns when the test opens the other end
    ::close(gate);
    int child_argc = 1;
    const bool already = is_already_running(child_argc, argv);
    std::printf("RESULT %s\n", already ? "already-running" : "running-alone");
    std::fflush(stdout);
    if (!already)
        QThread::sleep(3);
    return 0;
}

// A child of lock_without_runtime_folder_goes_to_the_cache: takes the lock
// where the program would, and says where that was while it held it.
static int lock_place_child(int argc, char** argv)
{
    QApplication app(argc, argv);
    int child_argc = 1;
    const bool already = is_already_running(child_argc, argv);
    std::printf("LOCK %s\n", QFile::encodeName(lock_file_path).constData());
    const bool there = QFileInfo(lock_file_path).isFile();
    std::fflush(stdout);
    return !already && there ? 0 : 1;
}

int main(int argc, char* argv[])
{
    // A stand-in for a running dock: a copy of this program that only waits.
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        ::sleep(60);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--lock-place") == 0)
        return lock_place_child(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--race") == 0)
        return race(argc, argv);
    QApplication app(argc, argv);
    TestSingletonChecker test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleton_checker.moc"
