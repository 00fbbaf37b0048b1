/*
 * Starts one program with fork and execve, giving it exactly the listed environment, with stdin
 * from /dev/null and stdout and stderr in a truncated log. start sets pid; running polls and reaps
 * the child; stop sends signals through running.
 */
#include "child_process.h"

#include <QFile>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool ChildProcess::start(const QStringList& command, const QStringList& environment, const QString& log_path)
{
    // All strings are encoded before the fork, and the pointers are taken only once storage is
    // full, so no reallocation can move them. The child only reads these arrays.
    std::vector<std::string> storage;
    for (const QString& part : command)
        storage.push_back(QFile::encodeName(part).toStdString());
    const std::size_t argument_count = storage.size();
    for (const QString& variable : environment)
        storage.push_back(QFile::encodeName(variable).toStdString());
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::size_t i = 0; i < storage.size(); ++i)
        (i < argument_count ? argv : envp).push_back(storage[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string log = QFile::encodeName(log_path).toStdString();

    // Taken before the fork so the child can tell whether the parent died before prctl took
    // effect. In that case getppid differs and the child exits.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        // Exit code 127 marks any failure before exec. execve does no PATH search, so command[0]
        // must be a path.
        const int input = ::open("/dev/null", O_RDONLY);
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0)
            ::_exit(127);
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    pid = child;
    return true;
}

bool ChildProcess::running()
{
    if (pid <= 0)
        return false;
    int status = 0;
    // Zero means the child is still running. Any other result (reaped or an error) clears pid, so
    // later calls return false.
    if (::waitpid(pid, &status, WNOHANG) == 0)
        return true;
    pid = -1;
    return false;
}

void ChildProcess::stop()
{
    if (!running())
        return;
    ::kill(pid, SIGTERM);
    // A grace of up to 150 × 20 ms = 3 s after SIGTERM before SIGKILL.
    for (int i = 0; i < 150 && running(); ++i)
        ::usleep(20 * 1000);
    if (running()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}
