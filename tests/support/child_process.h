#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// One child process started with fork and exec, its output in a log file. It
// is ended (SIGTERM, then SIGKILL) when the object goes, and by the kernel
// when the test process dies first, so no server outlives a crashed run.
class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }

    bool start(const QStringList& command, const QStringList& environment, const QString& log_path);
    bool running();
    void stop();

    pid_t pid = -1;
};
