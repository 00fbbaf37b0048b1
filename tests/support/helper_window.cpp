/*
 * Opens the test's own xcb connection to the display, then creates and maps a white 300×200
 * top-level window with a title and a class. close disconnects, and the X server then destroys the
 * window.
 */
#include "helper_window.h"

#include <cstdint>

bool HelperWindow::open(const QString& display)
{
    // xcb_connect returns a connection object even when it fails. close still disconnects it
    // because the pointer is not null.
    connection = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0)
        return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const std::uint32_t background = screen->white_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    const char title[] = "helper";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    // WM_CLASS holds two NUL-terminated strings, instance then class. sizeof keeps the last NUL,
    // while the title drops its NUL with -1.
    const char wm_class[] = "helper\0Helper";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wm_class, wm_class);
    xcb_map_window(connection, window);
    // Without the flush, the requests could stay buffered and the window would not appear.
    xcb_flush(connection);
    return true;
}

void HelperWindow::close()
{
    if (connection)
        xcb_disconnect(connection);
    connection = nullptr;
    window = 0;
}
