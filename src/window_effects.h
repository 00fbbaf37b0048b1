#pragma once

#include <QtGui/qwindowdefs.h>

// Makes the dock's native window part of the desktop rather than an
// application window: no taskbar (or pager) entry, below other windows, and
// a click does not activate it. On platforms without such a notion these
// do nothing.
void set_window_on_desktop(WId win_id);

// Keeps a window out of the taskbar; called again after every change of
// the dock's window flags.
void hide_from_taskbar(WId win_id);
