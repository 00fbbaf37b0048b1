/*
 * Starts the program through QProcess with an environment built only from the display, a
 * ProgramHome and extra_environment, and sends stdout and stderr to files in its own temporary
 * folder. Call start and then started; output can be read at any time, and stop ends it politely,
 * then forcibly.
 */
#include "program_run.h"

#include "wait_until.h"

#include <QFile>
#include <QProcessEnvironment>

#include <csignal>

#include <sys/prctl.h>

void ProgramRun::start(const QString& display, const ProgramHome& home, const QStringList& arguments,
                       const StartGate* gate)
{
    // Starts from an empty environment. PATH falls back to /usr/bin:/bin when the test has none.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.runtime_dir());
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Inserted after the defaults, so an extra "NAME=value" overrides them. It is split at the
    // first '='.
    for (const QString& variable : extra_environment)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.setStandardOutputFile(stdout_path());
    process.setStandardErrorFile(stderr_path());
    // Runs in the child between fork and exec. It arranges SIGTERM when the test process dies,
    // then calls the gate's pass_to_child.
    process.setChildProcessModifier([gate] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (gate)
            gate->pass_to_child();
    });
    // With a gate, /bin/sh runs the command that StartGate builds instead of the program itself.
    if (gate)
        process.start(QStringLiteral("/bin/sh"), StartGate::waiting_command(program, arguments));
    else
        process.start(program, arguments);
}

bool ProgramRun::started()
{
    return process.waitForStarted(START_TIMEOUT_MS);
}

int ProgramRun::exit_code() const
{
    // Gives -1 both while the run is going and after a crash.
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
        ? process.exitCode()
        : -1;
}

QStringList ProgramRun::output_lines() const
{
    // Empty lines are dropped, so a trailing newline adds no empty entry.
    return QString::fromUtf8(output()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ProgramRun::report(const char* name) const
{
    qInfo("%s: standard output:\n%s", name, output().constData());
    qInfo("%s: standard error:\n%s", name, read_all(stderr_path()).constData());
}

void ProgramRun::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGTERM, up to 3 s to end, then SIGKILL and another 3 s wait.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QByteArray ProgramRun::read_all(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
