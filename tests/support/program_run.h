#pragma once

#include "program_home.h"
#include "start_gate.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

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
               const StartGate* gate = nullptr);

    bool started();
    bool running() const { return process.state() == QProcess::Running; }
    qint64 pid() const { return process.processId(); }

    // Exit status of a run that ended normally, else -1.
    int exit_code() const;

    QByteArray output() const { return read_all(stdout_path()); }
    QByteArray error_output() const { return read_all(stderr_path()); }
    QStringList output_lines() const;

    // Standard output and error, for a failed test's log.
    void report(const char* name) const;

    void stop();

    QProcess process;
    // "NAME=value" settings added to the run's environment, such as a
    // display scale (QT_SCALE_FACTOR=2).
    QStringList extra_environment;

private:
    QString stdout_path() const { return logs.filePath(QStringLiteral("stdout")); }
    QString stderr_path() const { return logs.filePath(QStringLiteral("stderr")); }
    static QByteArray read_all(const QString& path);

    QString program;
    QTemporaryDir logs;
};
