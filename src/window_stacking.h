#pragma once

#include <QtGui/qwindowdefs.h>

// Where a native window sits among the desktop's windows, changed through
// the window system itself (EWMH states on X11, SetWindowPos on Windows)
// and never through Qt's window flags, which would make Qt hide the window
// and, on X11, make a new one.
enum class WindowLayer
{
    below, // under other programs' windows: on the desktop, or under a full-screen program
    above, // over other programs' normal windows: kept above, or raised for now
};

// Puts the window into the layer. Works before and after the window is
// shown; a window id that names no window is passed over.
void set_window_layer(WId window, WindowLayer layer);

// The window that has the keyboard focus now, any program's; 0 when none
// or when it cannot be known.
WId input_focus_window();
// Gives the window the keyboard focus at once, as the user's own key press
// allows, without asking the window manager (which refuses a window that a
// click must not focus). 0 is passed over.
void give_input_focus(WId window);
