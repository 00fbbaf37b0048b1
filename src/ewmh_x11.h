#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// The small X11 helpers that the dock's window code shares: atoms,
// properties and the EWMH _NET_WM_STATE requests. Errors (a window that no
// longer exists) are taken here and never reach Qt.

xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name);

// The root window of a window, or none when the window does not exist.
xcb_window_t root_of(xcb_connection_t* connection, xcb_window_t window);

// The 32-bit values of a property of that type; empty when it is absent.
std::vector<std::uint32_t> read_cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type);

// Adds and removes _NET_WM_STATE states (atom names): written on the window
// itself, for a window manager that has not mapped it yet, and asked of the
// window manager, for a window it already manages.
void change_net_wm_state(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                         std::initializer_list<const char*> add, std::initializer_list<const char*> remove = {});
