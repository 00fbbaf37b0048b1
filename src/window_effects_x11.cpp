/*
 * Writes EWMH states and an ICCCM focus hint on a dock window through the helpers of ewmh_x11,
 * then flushes them to the server.
 */
#include "window_effects_x11.h"

#include "ewmh_x11.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

constexpr std::uint32_t ICCCM_INPUT_HINT = 1; // flags bit of WM_HINTS
constexpr std::uint32_t WM_HINTS_LENGTH = 9;  // CARD32 fields of WM_HINTS

// WM_HINTS input = False: a click on the window does not give it the focus.
void refuse_focus(xcb_connection_t* connection, xcb_window_t window)
{
    std::vector<std::uint32_t> hints = read_cardinals(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    // Padded with zeros to all nine fields, so a window with no WM_HINTS yet still gets a complete
    // property.
    hints.resize(WM_HINTS_LENGTH, 0);
    // The input flag marks field 1 as meaningful; field 1 set to 0 then refuses the focus.
    hints[0] |= ICCCM_INPUT_HINT;
    hints[1] = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        WM_HINTS_LENGTH, hints.data());
}

void apply(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> states)
{
    const xcb_window_t root = root_of(connection, window);
    // No root means the window no longer exists, so nothing is written.
    if (root == XCB_WINDOW_NONE)
        return;
    change_net_wm_state(connection, root, window, states);
    refuse_focus(connection, window);
    xcb_flush(connection);
}

} // namespace

void set_window_on_desktop_x11(xcb_connection_t* connection, xcb_window_t window)
{
    apply(connection, window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"});
}

void hide_from_taskbar_x11(xcb_connection_t* connection, xcb_window_t window)
{
    apply(connection, window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}
