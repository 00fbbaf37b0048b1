#pragma once

#include "desktop_apps.h"

#include <QIcon>
#include <QString>
#include <QStringList>

// The desktop's menu on freedesktop systems, read from the XDG data folders
// of this session. Never used on Windows, where the shell's icon of a
// program is its own.

// $XDG_DATA_HOME (~/.local/share when unset), then the folders of
// $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset); relative paths
// are ignored, as the base directory format asks.
QStringList xdg_data_folders();

// Finds a program name on PATH as a shell does: the first folder that holds
// an executable file of that name. PATH is read when this is called.
DesktopApplications::FindInPath programs_on_path();

// The picture an Icon value of a .desktop file names: an image file by its
// absolute path, or a name in the icon theme, found in the desktop's theme,
// in hicolor and in the pixmaps folders (PNG, XPM, and SVG where Qt reads
// it). A null icon when none is found.
QIcon menu_icon(const QString& icon);

// The icon of the application of the menu that starts `program` (an
// absolute path; links followed), or a null icon when none does or its icon
// cannot be found. The menu is read once per run, the first time a program
// is asked for; each program's answer is kept for the run.
QIcon menu_application_icon(const QString& program);

// How many times this run has read the menu: 0 until the first program is
// asked for, 1 after.
int menu_reads();
