/*
 * Owns one input-only, override-redirect X window on the root of the first screen that the setup
 * lists. The constructor creates it unmapped at 1×1, and the destructor destroys it. place
 * configures and maps it, remove unmaps it, raise restacks it, and crossing picks out its enter
 * and leave events. mapped follows the map state, so map and unmap are each sent only on a change,
 * and every request is flushed at once.
 */
#include "reveal_zone_x11.h"

#include <cstdint>

X11InputOnlyZone::X11InputOnlyZone(xcb_connection_t* connection)
    : connection(connection)
    , window(xcb_generate_id(connection))
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Value order follows the mask bits: override-redirect, then event mask.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW};
    xcb_create_window(connection, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_flush(connection);
}

X11InputOnlyZone::~X11InputOnlyZone()
{
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

void X11InputOnlyZone::place(const X11Rect& area)
{
    // Values follow the mask bits: x, y, width, height, stack mode. A width or height of 0 or less
    // becomes 1, so 0×4 is sent as 1×4.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(area.x), static_cast<std::uint32_t>(area.y),
                                    static_cast<std::uint32_t>(area.width > 0 ? area.width : 1),
                                    static_cast<std::uint32_t>(area.height > 0 ? area.height : 1),
                                    XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    // Configured before mapping, so the window first appears at its new place and on top.
    if (!mapped)
        xcb_map_window(connection, window);
    mapped = true;
    xcb_flush(connection);
}

void X11InputOnlyZone::remove()
{
    if (mapped)
        xcb_unmap_window(connection, window);
    mapped = false;
    xcb_flush(connection);
}

void X11InputOnlyZone::raise()
{
    if (!mapped)
        return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection);
}

X11InputOnlyZone::Crossing X11InputOnlyZone::crossing(const xcb_generic_event_t* event) const
{
    // The high bit marks an event sent by another client and is masked off, so such events count
    // too.
    const auto type = event->response_type & ~0x80;
    if (type != XCB_ENTER_NOTIFY && type != XCB_LEAVE_NOTIFY)
        return Crossing::none;
    // Enter and leave events share their layout.
    const auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
    // Crossings of other windows on the same connection belong to Qt and are left alone.
    if (crossing->event != window)
        return Crossing::none;
    return type == XCB_ENTER_NOTIFY ? Crossing::entered : Crossing::left;
}
