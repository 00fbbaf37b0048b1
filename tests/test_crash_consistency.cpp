// Saves interrupted by SIGKILL: a forked child saves over and over with
// changing content, the parent kills it at random moments and checks after
// every kill that the file on disk is one complete version, never a torn or
// empty one.

#include "analytics.h"
#include "base_path.h"
#include "config_manager.h"
#include "support.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int KILLS = 300;
// The kills fall anywhere in the first this many saves of a child.
constexpr int SAVES_PER_KILL_WINDOW = 12;
// Each child starts its versions here times its round, so that every
// version number on disk names one version only.
constexpr int VERSIONS_PER_ROUND = 100000;

// Version `n` of the dock entries: how many, and how long their names are,
// changes from one version to the next, so that the file's size does too.
ordered_json programs_version(int n)
{
    ordered_json programs = ordered_json::array();
    for (int k = 0; k < n % 9; ++k) {
        const std::string name = "Programa " + std::to_string(n) + "-" + std::to_string(k)
            + std::string(static_cast<size_t>((n * 13 + k * 7) % 200), 'x');
        if (k % 3 == 2)
            programs.push_back({{"name", "Separador"}, {"path", nullptr}, {"type", "separator"}});
        else
            programs.push_back({{"name", name}, {"path", "/usr/bin/programa-" + std::to_string(k)}});
    }
    return programs;
}

// The whole map of version `n`, as the child builds it through the setters.
ordered_json config_version(int n)
{
    ordered_json map = make_default_config();
    map["icon_size"] = 16 + n % 48;
    map["programs"] = programs_version(n);
    map["margin_left"] = n;
    map["transparency"] = n % 256;
    return map;
}

// Version `n` of the usage state file.
ordered_json state_version(int n)
{
    return ordered_json{{"user_id", "0b6a2f1e-5c3d-4e8f-9a7b-1c2d3e4f5a6b"},
                        {"last_daily_event", "2001-01-02T03:04:05." + std::to_string(100000 + n % 900000)},
                        {"version", n},
                        {"padding", std::string(static_cast<size_t>((n * 37) % 400), 'p')}};
}

// The child tells the parent once it has saved for the first time; the
// kill is timed from then on, whatever the start of a child costs.
int ready_pipe = -1;

void signal_ready()
{
    if (ready_pipe < 0)
        return;
    const char ready = 1;
    if (write(ready_pipe, &ready, 1) != 1)
        _exit(5);
    close(ready_pipe);
    ready_pipe = -1;
}

[[noreturn]] void save_config_forever(int first)
{
    ConfigManager store; // loads the last version, or saves the defaults
    signal_ready();
    for (int n = first; n < first + VERSIONS_PER_ROUND; ++n) {
        store.set_icon_size(QSize(16 + n % 48, 16 + n % 48));
        store.get_programs() = programs_version(n);
        store.set_margin_left(n);
        store.set_transparency(n % 256);
        store.save_config();
    }
    _exit(3);
}

[[noreturn]] void save_state_forever(int first)
{
    for (int n = first; n < first + VERSIONS_PER_ROUND; ++n) {
        try {
            save_user_config(state_version(n));
        } catch (...) {
            _exit(4);
        }
        signal_ready();
    }
    _exit(3);
}

// Starts `body` in a forked child and kills it `delay_us` after the child
// has saved for the first time.
template<typename Body>
bool run_and_kill(Body body, int delay_us)
{
    std::fflush(stdout);
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(ready[0]);
        ready_pipe = ready[1];
        body();
    }
    close(ready[1]);
    char started = 0;
    const bool began = read(ready[0], &started, 1) == 1;
    close(ready[0]);
    usleep(static_cast<useconds_t>(delay_us));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended by itself failed to save or ran out of versions.
    return began && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// How long one save of `body` takes, in microseconds, measured by letting a
// child save for a second; -1 when it wrote nothing at all. The kills are
// spread over the time of a few dozen saves, however fast this machine is.
template<typename Body, typename Version>
int microseconds_per_save(Body body, int first, Version version_on_disk)
{
    constexpr int SECOND_US = 1000000;
    if (!run_and_kill(body, SECOND_US))
        return -1;
    const int saves = version_on_disk() - first;
    return saves > 0 ? std::max(1, SECOND_US / saves) : -1;
}

// Names in `folder` that start with `prefix` but are not the file itself:
// the temporary files of saves that a kill cut short.
int leftovers(const QString& folder, const QString& name)
{
    int count = 0;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        count += entry.startsWith(name + QLatin1Char('.')) ? 1 : 0;
    return count;
}

} // namespace

class TestCrashConsistency : public QObject
{
    Q_OBJECT

private slots:
    void killed_config_saves_leave_a_complete_version();
    void killed_state_saves_leave_a_complete_version();
};

void TestCrashConsistency::killed_config_saves_leave_a_complete_version()
{
    TempHome home;
    const QByteArray defaults = QByteArray::fromStdString(format_config(make_default_config(), platform_line_break()));
    const int calibration = (KILLS + 1) * VERSIONS_PER_ROUND;
    const int save_us = microseconds_per_save([&] { save_config_forever(calibration); }, calibration, [&] {
        const QByteArray bytes = TempHome::read_file(home.config_file());
        return ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false).value("margin_left", -1);
    });
    QVERIFY2(save_us > 0, "a child saving for a whole second wrote no version");
    // Start again from no file at all: the first child writes the defaults.
    QVERIFY(QFile::remove(home.config_file()));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delay(0, SAVES_PER_KILL_WINDOW * save_us);
    QSet<int> versions_seen;

    for (int round = 1; round <= KILLS; ++round) {
        QVERIFY2(run_and_kill([&] { save_config_forever(round * VERSIONS_PER_ROUND); }, delay(random)),
                 "the saving child ended before it was killed");
        if (!QFileInfo::exists(home.config_file())) {
            // Every child has saved at least once before its kill.
            QFAIL(qPrintable(QStringLiteral("round %1 left no config.json").arg(round)));
            continue;
        }
        const QByteArray bytes = TempHome::read_file(home.config_file());
        if (bytes == defaults) {
            // The first start's file, before any child saved a version.
            QVERIFY2(versions_seen.isEmpty() || versions_seen == QSet<int>{0}, "the defaults came back after a kill");
            versions_seen.insert(0);
            continue;
        }
        const ordered_json parsed = ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        QVERIFY2(parsed.is_object(), qPrintable(QStringLiteral("round %1 left a damaged file: %2")
                                                     .arg(round)
                                                     .arg(QString::fromUtf8(bytes.left(200)))));
        const int n = parsed.value("margin_left", -1);
        QCOMPARE(bytes, QByteArray::fromStdString(format_config(config_version(n), platform_line_break())));
        versions_seen.insert(n);
    }

    // The children got far enough to write many different versions, and
    // the last one loads without a warning.
    qInfo("%d kills over %d us each (%d us a save): %lld different versions on disk, "
          "%d saves cut short",
          KILLS, SAVES_PER_KILL_WINDOW * save_us, save_us, static_cast<long long>(versions_seen.size()),
          leftovers(home.config_folder(), QStringLiteral("config.json")));
    QVERIFY(versions_seen.size() > KILLS / 20);
    QVERIFY(!QFileInfo::exists(home.config_file() + QStringLiteral(".bak")));
    StdoutCapture output;
    ConfigManager store;
    QCOMPARE(output.finish(), QStringList());
    QVERIFY(store.get_margin_left() >= VERSIONS_PER_ROUND);
}

void TestCrashConsistency::killed_state_saves_leave_a_complete_version()
{
    QTemporaryDir installation;
    set_base_path(installation.path());
    const QString state_file = CONFIG_PATH();
    const int calibration = (KILLS + 1) * VERSIONS_PER_ROUND;
    const int save_us = microseconds_per_save([&] { save_state_forever(calibration); }, calibration, [&] {
        const QByteArray bytes = TempHome::read_file(state_file);
        return ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false).value("version", -1);
    });
    QVERIFY2(save_us > 0, "a child saving for a whole second wrote no version");
    QVERIFY(QFile::remove(state_file));
    std::mt19937 random(16122026);
    std::uniform_int_distribution<int> delay(0, SAVES_PER_KILL_WINDOW * save_us);
    QSet<int> versions_seen;

    for (int round = 1; round <= KILLS; ++round) {
        QVERIFY2(run_and_kill([&] { save_state_forever(round * VERSIONS_PER_ROUND); }, delay(random)),
                 "the saving child ended before it was killed");
        if (!QFileInfo::exists(state_file)) {
            QFAIL(qPrintable(QStringLiteral("round %1 left no dock_config.json").arg(round)));
        }
        const QByteArray bytes = TempHome::read_file(state_file);
        const ordered_json parsed = ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
        QVERIFY2(parsed.is_object(), qPrintable(QStringLiteral("round %1 left a damaged file: %2")
                                                     .arg(round)
                                                     .arg(QString::fromUtf8(bytes.left(200)))));
        const int n = parsed.value("version", -1);
        QVERIFY2(parsed == state_version(n), bytes.constData());
        QVERIFY2(!bytes.contains('\n'), "the state file is one line");
        versions_seen.insert(n);
    }

    qInfo("%d kills over %d us each (%d us a save): %lld different versions on disk, %d saves cut short", KILLS,
          SAVES_PER_KILL_WINDOW * save_us, save_us,
          static_cast<long long>(versions_seen.size()), leftovers(installation.path(), QStringLiteral("dock_config.json")));
    QVERIFY(versions_seen.size() > KILLS / 20);
    // A program that reads the file after the kills finds the last version.
    QCOMPARE(should_send_event(QStringLiteral("daily")), true);
    QCOMPARE(get_user_id(), std::optional<QString>(QStringLiteral("0b6a2f1e-5c3d-4e8f-9a7b-1c2d3e4f5a6b")));
}

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "test_crash_consistency.moc"
