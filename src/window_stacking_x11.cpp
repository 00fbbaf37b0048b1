#include "window_stacking_x11.h"

#include "ewmh_x11.h"

void set_window_layer_x11(xcb_connection_t* connection, xcb_window_t window, bool above)
{
    const xcb_window_t root = root_of(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    if (above)
        change_net_wm_state(connection, root, window, {"_NET_WM_STATE_ABOVE"}, {"_NET_WM_STATE_BELOW"});
    else
        change_net_wm_state(connection, root, window, {"_NET_WM_STATE_BELOW"}, {"_NET_WM_STATE_ABOVE"});
    xcb_flush(connection);
}
