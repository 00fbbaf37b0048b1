#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// XDG autostart: a desktop entry named zorvane.desktop in the user's
// autostart folder starts the program at login.

// $XDG_CONFIG_HOME/autostart/zorvane.desktop, or ~/.config/autostart/...
// when the variable is unset or not an absolute path.
QString autostart_file_path(const QString& config_home, const QString& home);

// The file written for the executable at that path.
QByteArray autostart_file_text(const QString& executable);

// Whether an autostart file's text starts `own_executable` (canonical): its
// Exec leads there through PATH or links, and no key turns it off.
bool autostart_text_starts(const QByteArray& text, const QString& own_executable,
                           const std::function<QString(const QString&)>& find_in_path);

// The canonical path of the running program's executable.
QString own_executable_path();

bool is_autostart_enabled_xdg();
// Writes or removes the file; an empty result on success, else the reason.
QString set_autostart_enabled_xdg(bool enabled);
