// The one-instance guard of the built program as a user meets it: a second
// start on the same display shows the warning box "Aviso" and ends, two
// starts at the same moment give one dock, and a lock left behind by a dock
// that was killed is taken over.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

#ifdef ZORVANE_X11
#include "x11_session.h"

namespace {

// Starts the built program as separate runs on one X11 display and judges the one-instance guard
// by three things: the windows each run owns, the lock file's bytes and the lines each run prints.
// Each run stays in `runs` until the test ends, so cleanup can report every run of a failed test
// before dropping them all. A second start must show only the warning box and end once it is
// confirmed. Two starts released together must give exactly one dock. A lock naming a PID that no
// longer runs must be taken over by the next start.
const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString WARNING_TITLE = QStringLiteral("Aviso");

// Expected as the first output line of each run in these tests, before anything about the lock.
const QString CHECK_LINE = QStringLiteral("[INFO] Verificando se já existe uma instância do programa.");
// %1 is filled with the PID of the dock that holds the lock.
const QString RUNNING_LINE =
    QStringLiteral("[INFO] Um processo com PID %1 está em execução. Exibindo mensagem de aviso.");
const QString SHOWN_LINE = QStringLiteral("[INFO] Mensagem de aviso exibida.");

} // namespace

class SingletonCheckerOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void second_start_warns_and_leaves_the_lock();
    void simultaneous_starts_give_one_dock_data();
    void simultaneous_starts_give_one_dock();
    void stale_lock_is_taken_over_data();
    void stale_lock_is_taken_over();

private:
    // Returns a reference into `runs`; the run lives in a unique_ptr, so the reference stays good
    // when later pushes grow the vector, and ends at runs.clear().
    ProgramRun& start_run(const QStringList& arguments = {}, const StartGate* gate = nullptr);
    quint32 window_of(const ProgramRun& run, const QString& title) const;
    bool confirm_warning(quint32 box);

    std::vector<std::unique_ptr<ProgramRun>> runs;
};

void SingletonCheckerOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);
}

void SingletonCheckerOnX11::init()
{
    QVERIFY(make_home());
}

void SingletonCheckerOnX11::cleanup()
{
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Only a failed test prints its runs, numbered from 1 in start order.
        if (QTest::currentTestFailed())
            runs[i]->report(qPrintable(QStringLiteral("run %1").arg(i + 1)));
    }
    runs.clear();
    end_test();
}

ProgramRun& SingletonCheckerOnX11::start_run(const QStringList& arguments, const StartGate* gate)
{
    runs.push_back(std::make_unique<ProgramRun>());
    runs.back()->start(session.display, *home, arguments, gate);
    return *runs.back();
}

// Zero when the run shows no managed window of that title, which is how the tests wait for one.
quint32 SingletonCheckerOnX11::window_of(const ProgramRun& run, const QString& title) const
{
    return tools.managed_window_of(run.pid(), title);
}

// Closes the warning box with the keyboard, as its user would.
bool SingletonCheckerOnX11::confirm_warning(quint32 box)
{
    // False when either the activation or the key press fails; activating first makes the Return
    // go to the box.
    return tools.activate(box) && tools.type_keys({QStringLiteral("Return")});
}

void SingletonCheckerOnX11::second_start_warns_and_leaves_the_lock()
{
    ProgramRun& first = start_run();
    QVERIFY(first.started());
    QTRY_VERIFY_WITH_TIMEOUT(window_of(first, DOCK_TITLE) != 0, START_TIMEOUT_MS);
    // The lock holds just the decimal PID of the dock, with no white space around it.
    QCOMPARE(file_bytes(home->lock_file()), QByteArray::number(first.pid()));
    // Kept to show below that the second run, from its check to its end, left the lock unchanged.
    const QByteArray lock_before = content_and_mtime(home->lock_file());

    ProgramRun& second = start_run();
    QVERIFY(second.started());
    quint32 box = 0;
    QTRY_VERIFY_WITH_TIMEOUT((box = window_of(second, WARNING_TITLE)) != 0, START_TIMEOUT_MS);
    // The box stands alone: the second run built no dock, and waits.
    QCOMPARE(window_of(second, DOCK_TITLE), quint32(0));
    QCOMPARE(second.output_lines(), QStringList({CHECK_LINE, RUNNING_LINE.arg(first.pid())}));
    QVERIFY(second.running());

    QVERIFY(confirm_warning(box));
    // Only the confirmation lets the second run end, with exit code 0 and the shown line added.
    QTRY_VERIFY_WITH_TIMEOUT(!second.running(), START_TIMEOUT_MS);
    QCOMPARE(second.exit_code(), 0);
    QCOMPARE(second.output_lines(), QStringList({CHECK_LINE, RUNNING_LINE.arg(first.pid()), SHOWN_LINE}));

    // Neither the check nor the end of the second run touched the lock.
    QCOMPARE(content_and_mtime(home->lock_file()), lock_before);
    QVERIFY(first.running());
    QVERIFY(window_of(first, DOCK_TITLE) != 0);
    QCOMPARE(tools.managed_windows_named(DOCK_TITLE).size(), 1);
}

void SingletonCheckerOnX11::simultaneous_starts_give_one_dock_data()
{
    QTest::addColumn<bool>("stale_lock");
    QTest::newRow("no lock") << false;
    // Both find the lock of a dock that ended; only one may take it over.
    QTest::newRow("stale lock") << true;
}

void SingletonCheckerOnX11::simultaneous_starts_give_one_dock()
{
    QFETCH(bool, stale_lock);
    // The race is won differently from round to round.
    for (int round = 1; round <= 3; ++round) {
        // Added to failure messages so that the failing round is known.
        const QByteArray where = "round " + QByteArray::number(round);
        runs.clear();
        // A fresh home each round, so no lock of the previous round's dock is left.
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->valid());
        qint64 stale_pid = 0;
        if (stale_lock) {
            // A sleep that has already finished gives a PID that was real but no longer runs,
            // written as the stale lock.
            QProcess ended;
            ended.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
            QVERIFY(ended.waitForStarted());
            stale_pid = ended.processId();
            QVERIFY(ended.waitForFinished());
            QFile lock(home->lock_file());
            QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(QByteArray::number(stale_pid)) > 0);
        }

        // Both runs take the same gate, which is opened only after both have been started.
        StartGate gate;
        QVERIFY(gate.valid());
        ProgramRun& one = start_run({}, &gate);
        ProgramRun& other = start_run({}, &gate);
        gate.open();
        QVERIFY2(one.started() && other.started(), where);

        // Each shows a window: one the dock, the other the warning.
        auto shows_a_window = [&](const ProgramRun& run) {
            return window_of(run, DOCK_TITLE) != 0 || window_of(run, WARNING_TITLE) != 0;
        };
        // Waits for either window on each run, since which one wins is not known in advance.
        QTRY_VERIFY2_WITH_TIMEOUT(shows_a_window(one) && shows_a_window(other), where, START_TIMEOUT_MS);
        const bool one_docked = window_of(one, DOCK_TITLE) != 0;
        const bool other_docked = window_of(other, DOCK_TITLE) != 0;
        // Exactly one dock: both true fails with ": two docks", both false with ": no dock".
        QVERIFY2(one_docked != other_docked, where + (one_docked ? ": two docks" : ": no dock"));
        ProgramRun& dock = one_docked ? one : other;
        // The other run, chosen by address since both are references into runs.
        ProgramRun& warned = &dock == &one ? other : one;
        QCOMPARE(file_bytes(home->lock_file()), QByteArray::number(dock.pid()));

        QVERIFY2(confirm_warning(window_of(warned, WARNING_TITLE)), where);
        QTRY_VERIFY2_WITH_TIMEOUT(!warned.running(), where, START_TIMEOUT_MS);
        QCOMPARE(warned.exit_code(), 0);
        // The one that lost never saw the stale lock: it met the winner's.
        QCOMPARE(warned.output_lines(), QStringList({CHECK_LINE, RUNNING_LINE.arg(dock.pid()), SHOWN_LINE}));
        // Only the winner read the stale PID, so only its output names it.
        if (stale_lock)
            QCOMPARE(dock.output_lines(),
                     QStringList({CHECK_LINE, QStringLiteral("[INFO] PID %1 não está ativo.").arg(stale_pid),
                                  QStringLiteral("[INFO] Nenhum processo ativo encontrado para o PID %1. Prosseguindo.")
                                      .arg(stale_pid)}));
        QVERIFY2(dock.running(), where);
        QCOMPARE(tools.managed_windows_named(DOCK_TITLE), QList<quint32>{window_of(dock, DOCK_TITLE)});
        QCOMPARE(file_bytes(home->lock_file()), QByteArray::number(dock.pid()));
        // Stopped, and its window gone, before the next round starts.
        dock.stop();
        QTRY_VERIFY_WITH_TIMEOUT(tools.managed_windows_named(DOCK_TITLE).isEmpty(), START_TIMEOUT_MS);
    }
}

void SingletonCheckerOnX11::stale_lock_is_taken_over_data()
{
    QTest::addColumn<QByteArray>("around"); // white space put around the ID

    // Empty keeps the lock as the killed dock wrote it; " \n" rewrites PID 1234 as " \n1234 \n",
    // which must still be read as that PID.
    QTest::newRow("as the dock wrote it") << QByteArray();
    QTest::newRow("spaces and a line end around the ID") << QByteArray(" \n");
}

void SingletonCheckerOnX11::stale_lock_is_taken_over()
{
    QFETCH(QByteArray, around);

    // A dock that is killed leaves its lock behind.
    ProgramRun& killed = start_run();
    QVERIFY(killed.started());
    QTRY_VERIFY_WITH_TIMEOUT(window_of(killed, DOCK_TITLE) != 0, START_TIMEOUT_MS);
    const qint64 stale_pid = killed.pid();
    // Killed outright rather than stopped; the compare below confirms the lock is still there.
    killed.process.kill();
    QVERIFY(killed.process.waitForFinished(START_TIMEOUT_MS));
    QCOMPARE(file_bytes(home->lock_file()), QByteArray::number(stale_pid));
    if (!around.isEmpty()) {
        QFile lock(home->lock_file());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(around + QByteArray::number(stale_pid) + around);
    }

    ProgramRun& next = start_run();
    QVERIFY(next.started());
    QTRY_VERIFY_WITH_TIMEOUT(window_of(next, DOCK_TITLE) != 0, START_TIMEOUT_MS);
    // Taken over: the lock now holds only the new dock's PID, with any white space gone.
    QCOMPARE(file_bytes(home->lock_file()), QByteArray::number(next.pid()));
    QCOMPARE(next.output_lines(),
             QStringList({CHECK_LINE, QStringLiteral("[INFO] PID %1 não está ativo.").arg(stale_pid),
                          QStringLiteral("[INFO] Nenhum processo ativo encontrado para o PID %1. Prosseguindo.")
                              .arg(stale_pid)}));
    // Taking over a stale lock shows no warning box.
    QVERIFY(tools.managed_windows_named(WARNING_TITLE).isEmpty());
}

#else // ZORVANE_X11

class SingletonCheckerOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(SingletonCheckerOnX11)
#include "e2e_singleton_checker.moc"
