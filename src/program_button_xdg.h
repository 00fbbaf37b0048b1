#pragma once

#include <QString>

// Launching on desktops without the Windows shell, through the desktop's
// own tools (xdg-open and its settings program). Each returns an empty text
// on success, or the reason of the failure.

// "My Computer", "Recycle Bin", "Control Panel" or "Settings".
QString open_windows_module_xdg(const QString& module);
QString open_folder_xdg(const QString& folder);
// Starts the file itself, detached and with no arguments; never through a
// shell, so no character of the path can run anything else.
QString start_program_xdg(const QString& path);

// The first settings program of the known desktops found on PATH, or empty.
QString find_settings_program();
