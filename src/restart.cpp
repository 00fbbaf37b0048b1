/*
 * Keeps the command-line arguments in a function-local static, so start_new_run can relaunch the
 * executable with them. remember_command_line must run before that, or the relaunch gets no
 * arguments.
 */
#include "restart.h"

#ifdef Q_OS_WIN
#include "restart_win.h"
#endif

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList& remembered_arguments()
{
    static QStringList arguments;
    return arguments;
}

} // namespace

void remember_command_line(int argc, char** argv)
{
    QStringList& arguments = remembered_arguments();
    // Cleared, so a second call replaces the list instead of appending to it.
    arguments.clear();
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there; the wide command line is whole.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    for (const std::wstring& argument : command_line_arguments_win())
        arguments << QString::fromStdWString(argument);
#else
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
}

QStringList command_line_arguments()
{
    return remembered_arguments();
}

bool start_new_run(QString& error)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(command_line_arguments());
    if (!process.startDetached()) {
        error = process.errorString();
        return false;
    }
    return true;
}

void end_process_now()
{
    std::fflush(stdout);
    // _Exit skips atexit handlers and static destructors, so stdout is flushed first and pending
    // output is not lost.
    std::_Exit(0);
}
