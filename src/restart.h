#pragma once

#include <QString>
#include <QStringList>

// A new run of the program replaces the current one after a change of
// language, with the arguments the program was started with.

// Called first thing in main, before Qt takes its own options out of argv.
void remember_command_line(int argc, char** argv);

// The arguments after the program's name, unchanged and in order.
QStringList command_line_arguments();

// Starts the program's own executable again, detached, with those
// arguments; false with the reason when it cannot be started.
bool start_new_run(QString& error);

// Ends the process at once: no window is closed and no exit routine runs,
// so the lock file the new run may already hold is left alone.
[[noreturn]] void end_process_now();
