#include "singleton_checker.h"
#include "modal_answer.h"
#include "support.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    void ended_but_unreaped_process_does_not_count();
    void lock_removal();
    void lock_place_data();
    void lock_place();
    void lock_is_private_and_never_followed();
    void unusable_lock_folder_does_not_stop_the_dock();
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
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(other.waitForStarted());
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
    QTest::addColumn<QString>("expected");
    QTest::newRow("linux: runtime folder") << false << "/run/user/1000/dock_app.lock";
    QTest::newRow("windows: temporary folder") << true << "C:\\Users\\ana\\AppData\\Local\\Temp\\dock_app.lock";
}

void TestSingletonChecker::lock_place()
{
    QFETCH(bool, windows);
    QFETCH(QString, expected);
    QCOMPARE(choose_lock_file_path(windows, QStringLiteral("C:/Users/ana/AppData/Local/Temp"),
                                   QStringLiteral("/run/user/1000")),
             expected);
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

void TestSingletonChecker::two_starts_at_once_give_one_instance()
{
    const QString go = folder->filePath(QStringLiteral("go"));
    QList<QProcess*> starts;
    for (int i = 0; i < 6; ++i) {
        auto* start = new QProcess(this);
        start->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start->start(QCoreApplication::applicationFilePath(), {"--race", lock_file_path, go});
        QVERIFY(start->waitForStarted());
        starts << start;
    }
    TempHome::write_file(go, "go");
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
    QCOMPARE(instances, 1);
}

// A child of two_starts_at_once_give_one_instance: waits for the go file,
// runs the check, and keeps a won lock until the others have seen it.
static int race(int argc, char** argv)
{
    QApplication app(argc, argv);
    lock_file_path = QString::fromLocal8Bit(argv[2]);
    const QString go = QString::fromLocal8Bit(argv[3]);
    while (!QFile::exists(go))
        QThread::msleep(1);
    MessageBoxCloser closer;
    int child_argc = 1;
    const bool already = is_already_running(child_argc, argv);
    std::printf("RESULT %s\n", already ? "already-running" : "running-alone");
    std::fflush(stdout);
    if (!already)
        QThread::sleep(3);
    return 0;
}

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--race") == 0)
        return race(argc, argv);
    QApplication app(argc, argv);
    TestSingletonChecker test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleton_checker.moc"
