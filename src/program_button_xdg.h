#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

// Launching on desktops without the Windows shell, through the desktop's
// own tools (xdg-open and its settings program). Each returns an empty text
// on success, or the reason of the failure.

// "My Computer", "Recycle Bin", "Control Panel" or "Settings".
QString open_windows_module_xdg(const QString& module);
QString open_folder_xdg(const QString& folder);
// Starts the file itself, detached and with no arguments; never through a
// shell, so no character of the path can run anything else. A .desktop file
// (an application of the menu) starts the application it describes; a file
// that is no program (not an executable ELF binary or "#!" script) opens
// with the desktop's opener, as a document does on Windows.
QString start_program_xdg(const QString& path);

// Starts the application of a .desktop file the way the desktop's menu
// does: through kioclient on KDE Plasma, through GLib's gio elsewhere, and
// where neither is installed by running its Exec line directly.
QString launch_desktop_file_xdg(const QString& path);

// The icon a .desktop file names: an image file, or a name in the icon
// theme. A null icon when it names none that can be found.
QIcon desktop_file_icon(const QString& path);

// The launcher command for a .desktop file on the desktop named by
// XDG_CURRENT_DESKTOP (a ":"-separated list), with the programs that
// `find_program` finds on PATH; empty when none is installed.
QStringList desktop_launcher_command(const QString& desktop_file, const QString& current_desktop,
                                     const std::function<QString(const QString&)>& find_program);

// The first settings program of the known desktops found on PATH, or empty.
QString find_settings_program();
