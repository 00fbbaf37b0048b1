#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <set>

// Rectangles in the X server's own pixels.
struct X11Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Follows the window manager's windows through events, for the questions a
// hiding dock asks of them. The root window's stacking list, active window
// and current desktop, and each managed window's configure, map and state
// changes are selected on the connection, added to what the connection has
// selected before (Qt's own masks stay). Nothing is polled: the owner hands
// each event to is_change and asks the questions again when it says yes.
class X11WindowTracker
{
public:
    // `own_pid` is the process whose windows never count.
    X11WindowTracker(xcb_connection_t* connection, xcb_window_t root, std::uint32_t own_pid);

    // Selects the events of the root window and of every managed window.
    void start();
    // Whether the event may change an answer below. New managed windows are
    // followed on the way.
    bool is_change(const xcb_generic_event_t* event);

    // Whether the active window covers `monitor` as a full-screen program
    // does: not the desktop or a panel, not a maximised window, not ours.
    bool full_screen_on(const X11Rect& monitor);
    // Whether a shown, not minimised normal window of another program on the
    // current desktop lies over `area` (its frame included).
    bool window_over(const X11Rect& area);

private:
    struct Atoms
    {
        xcb_atom_t client_list_stacking, active_window, current_desktop;
        xcb_atom_t wm_state, state_hidden, state_fullscreen, state_maximized_vert, state_maximized_horz;
        xcb_atom_t window_type, type_normal, type_dialog, type_desktop, type_dock;
        xcb_atom_t wm_desktop, wm_pid, frame_extents;
    };
    // What the answers need of one managed window.
    struct Client
    {
        bool exists = false;
        bool viewable = false;
        X11Rect outer; // the frame included
        std::uint32_t pid = 0;
        std::uint32_t desktop = 0xFFFFFFFF;
        bool hidden = false, fullscreen = false, maximized = false;
        bool normal = true, desktop_or_dock = false;
    };

    void add_to_event_mask(xcb_window_t window, std::uint32_t mask);
    void follow_clients();
    Client read_client(xcb_window_t window);
    std::uint32_t current_desktop();

    xcb_connection_t* connection;
    xcb_window_t root;
    std::uint32_t own_pid;
    Atoms atoms{};
    std::set<xcb_window_t> followed;
};
