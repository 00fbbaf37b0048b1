#pragma once

#include <xcb/xcb.h>

// The dock's desktop behaviour through EWMH and ICCCM. Each state is both
// written on the window (read by the window manager when it maps it) and
// asked of the window manager (for a window it already manages), so the
// calls work before and after the window is shown. A window that no longer
// exists is passed over.

// No taskbar and no pager entry, below other windows, no focus on click.
void set_window_on_desktop_x11(xcb_connection_t* connection, xcb_window_t window);
// No taskbar and no pager entry, no focus on click; the stacking is left alone.
void hide_from_taskbar_x11(xcb_connection_t* connection, xcb_window_t window);
