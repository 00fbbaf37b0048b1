/*
 * Records the command line, exits with status 0 when is_already_running says so, then tracks usage
 * and runs the dock's event loop.
 */
#include "analytics.h"
#include "dock.h"
#include "restart.h"
#include "singleton_checker.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    remember_command_line(argc, argv);
    if (is_already_running(argc, argv))
        return 0;
    track_usage();

    QApplication app(argc, argv);
    Dock dock;
    dock.show();
    return app.exec();
}
