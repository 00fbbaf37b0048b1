#pragma once

#include <QString>

// Writes one log line to standard output and flushes it at once, so that the
// lines of a crashed or killed run are not lost in a buffer.
void print_line(const QString& line);
