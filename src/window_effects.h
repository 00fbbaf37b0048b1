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

// True when window ids are the system's own windows (Win32 or X11), false on
// the offscreen platform of the tests, whose ids are mere numbers: on
// Windows such a number can name another program's window.
bool native_windows();
