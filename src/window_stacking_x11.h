#pragma once

#include <xcb/xcb.h>

// Above: _NET_WM_STATE_ABOVE without _BELOW; below: the other way round.
void set_window_layer_x11(xcb_connection_t* connection, xcb_window_t window, bool above);
