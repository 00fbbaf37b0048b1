#include "restart.h"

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
    arguments.clear();
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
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
    std::_Exit(0);
}
