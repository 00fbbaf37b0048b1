#pragma once

#include <xcb/xcb.h>

// Above: _NET_WM_STATE_ABOVE without _BELOW; below: the other way round.
void set_window_layer_x11(xcb_connection_t* connection, xcb_window_t window, bool above);

// The window with the input focus; none for no window or the pointer's root.
xcb_window_t input_focus_x11(xcb_connection_t* connection);
// Sets the input focus on a window that is shown; one not shown is passed over.
void give_input_focus_x11(xcb_connection_t* connection, xcb_window_t window);
