// Saves that the file system refuses: a full disk (imitated with a file-size
// limit) and a file that cannot be replaced (immutable). Either way the old
// file stays as it was, no temporary file is left behind, and the caller
// learns of the failure.

#include "analytics.h"
#include "base_path.h"
#include "config_manager.h"
#include "support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Larger than either old file, far smaller than either new one.
constexpr rlim_t FILE_SIZE_LIMIT = 1024;

// Runs `body` in a forked child whose files may not grow beyond
// FILE_SIZE_LIMIT. SIGXFSZ is ignored, so a write past the limit fails with
// EFBIG as on a full disk. Returns the child's exit code, -1 when it did not
// exit normally.
template<typename Body>
int run_with_full_disk(Body body)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        const int code = body();
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ordered_json many_programs()
{
    ordered_json programs = ordered_json::array();
    for (int i = 0; i < 40; ++i)
        programs.push_back({{"name", "Programa " + std::to_string(i)}, {"path", "/usr/bin/programa-" + std::to_string(i)}});
    return programs;
}

QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Makes a file immutable for its lifetime: not even root can replace,
// rename over or remove it.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString& path) : path(path)
    {
        made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFile()
    {
        if (made)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
    bool made = false;

private:
    QString path;
};

// Identity and content of a file, to show that it was not replaced.
struct FileSnapshot
{
    QByteArray bytes;
    qint64 inode = 0;

    static FileSnapshot of(const QString& path)
    {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return FileSnapshot{TempHome::read_file(path), static_cast<qint64>(info.st_ino)};
    }
    bool operator==(const FileSnapshot&) const = default;
};

const QString STATE = QStringLiteral(R"({"user_id": "5f0c7a52-8e3b-4d1a-b6f2-9c4e2a7d1b30", "last_daily_event": "2001-01-02T03:04:05"})");

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void full_disk_keeps_the_old_config();
    void full_disk_keeps_the_old_usage_state();
    void immutable_config_is_not_replaced();
    void immutable_usage_state_is_never_stamped();
};

void TestSaveFaults::full_disk_keeps_the_old_config()
{
    TempHome home;
    { ConfigManager first_start; }
    const FileSnapshot before = FileSnapshot::of(home.config_file());
    QVERIFY(before.bytes.size() < qint64(FILE_SIZE_LIMIT));

    StdoutCapture output;
    const int code = run_with_full_disk([] {
        ConfigManager store;
        store.get_programs() = many_programs();
        if (store.save_config())
            return 1;
        // The edit stays in memory, for the next save to try again.
        return store.get_programs().size() == 40 ? 0 : 2;
    });
    const QStringList lines = output.finish();
    QCOMPARE(code, 0);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível salvar as configurações: ")), qPrintable(lines[0]));
    QVERIFY(FileSnapshot::of(home.config_file()) == before);
    QCOMPARE(files_in(home.config_folder()), QStringList{"config.json"});
}

void TestSaveFaults::full_disk_keeps_the_old_usage_state()
{
    QTemporaryDir installation;
    set_base_path(installation.path());
    TempHome::write_file(CONFIG_PATH(), STATE.toUtf8());
    const FileSnapshot before = FileSnapshot::of(CONFIG_PATH());

    StdoutCapture output;
    const int code = run_with_full_disk([] {
        ordered_json state = ordered_json::parse(STATE.toStdString());
        state["padding"] = std::string(4 * FILE_SIZE_LIMIT, 'p');
        try {
            save_user_config(state);
        } catch (const AnalyticsError&) {
            return 0;
        }
        return 1;
    });
    QCOMPARE(code, 0);
    QCOMPARE(output.finish(), QStringList());
    QVERIFY(FileSnapshot::of(CONFIG_PATH()) == before);
    QCOMPARE(files_in(installation.path()), QStringList{"dock_config.json"});
}

void TestSaveFaults::immutable_config_is_not_replaced()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
        QSKIP("chattr (e2fsprogs) is needed to make a file immutable");
    TempHome home;
    { ConfigManager first_start; }
    const FileSnapshot before = FileSnapshot::of(home.config_file());
    ImmutableFile immutable(home.config_file());
    if (!immutable.made)
        QSKIP("this file system or user cannot make files immutable");

    StdoutCapture output;
    ConfigManager store;
    store.set_always_on_top(true); // saves at once
    QCOMPARE(store.get_always_on_top(), true);
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] ")), qPrintable(lines[0]));
    QVERIFY(FileSnapshot::of(home.config_file()) == before);
    QCOMPARE(files_in(home.config_folder()), QStringList{"config.json"});
}

void TestSaveFaults::immutable_usage_state_is_never_stamped()
{
    // A state file that can be read but not written is not replaced: the
    // daily event stays due at every start and is never stamped.
    if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
        QSKIP("chattr (e2fsprogs) is needed to make a file immutable");
    QTemporaryDir installation;
    set_base_path(installation.path());
    TempHome::write_file(CONFIG_PATH(), STATE.toUtf8());
    const FileSnapshot before = FileSnapshot::of(CONFIG_PATH());
    ImmutableFile immutable(CONFIG_PATH());
    if (!immutable.made)
        QSKIP("this file system or user cannot make files immutable");

    for (int start = 0; start < 2; ++start) {
        QCOMPARE(should_send_event(QStringLiteral("daily")), true);
        QVERIFY_THROWS_EXCEPTION(AnalyticsError, update_last_event_time(QStringLiteral("daily")));
    }
    QCOMPARE(get_user_id(), std::optional<QString>(QStringLiteral("5f0c7a52-8e3b-4d1a-b6f2-9c4e2a7d1b30")));
    QVERIFY(FileSnapshot::of(CONFIG_PATH()) == before);
    QCOMPARE(files_in(installation.path()), QStringList{"dock_config.json"});
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
