/*
 * Talks to the X server directly for stacking and focus; stacking goes through _NET_WM_STATE
 * requests, focus through the core protocol.
 */
#include "window_stacking_x11.h"

#include "ewmh_x11.h"

#include <cstdlib>

void set_window_layer_x11(xcb_connection_t* connection, xcb_window_t window, bool above)
{
    const xcb_window_t root = root_of(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    // Adding one state while removing the other keeps a window from holding both.
    if (above)
        change_net_wm_state(connection, root, window, {"_NET_WM_STATE_ABOVE"}, {"_NET_WM_STATE_BELOW"});
    else
        change_net_wm_state(connection, root, window, {"_NET_WM_STATE_BELOW"}, {"_NET_WM_STATE_ABOVE"});
    xcb_flush(connection);
}

xcb_window_t input_focus_x11(xcb_connection_t* connection)
{
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return XCB_WINDOW_NONE;
    const xcb_window_t focus = reply->focus;
    // xcb replies are malloc'ed, so they are released with free.
    std::free(reply);
    return focus == XCB_INPUT_FOCUS_POINTER_ROOT ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : focus;
}

// With XCB_INPUT_FOCUS_PARENT, should the window later vanish, the focus falls back to its parent.
void give_input_focus_x11(xcb_connection_t* connection, xcb_window_t window)
{
    // Checked, so that a window not shown (yet, or any more) is no error
    // for Qt to print.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
    std::free(error);
}
