#pragma once

#include "window_watch_x11.h"

#include <xcb/xcb.h>

// An input-only window that the window manager leaves alone (override
// redirect): it draws nothing and reports the pointer's entering and
// leaving it.
class X11InputOnlyZone
{
public:
    explicit X11InputOnlyZone(xcb_connection_t* connection);
    ~X11InputOnlyZone();
    X11InputOnlyZone(const X11InputOnlyZone&) = delete;
    X11InputOnlyZone& operator=(const X11InputOnlyZone&) = delete;

    // Maps the window over `area` (server pixels), at the top of the stack.
    void place(const X11Rect& area);
    void remove();
    void raise();

    enum class Crossing
    {
        none,
        entered,
        left,
    };
    // What the event tells of the pointer and this window.
    Crossing crossing(const xcb_generic_event_t* event) const;

private:
    xcb_connection_t* connection;
    xcb_window_t window;
    bool mapped = false;
};
