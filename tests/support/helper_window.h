#pragma once

#include <QString>

#include <xcb/xcb.h>

// An ordinary application window of the test's own, mapped on the display,
// for focus and stacking next to the program's windows.
class HelperWindow
{
public:
    HelperWindow() = default;
    HelperWindow(const HelperWindow&) = delete;
    HelperWindow& operator=(const HelperWindow&) = delete;
    ~HelperWindow() { close(); }

    // False when the display cannot be reached.
    bool open(const QString& display);
    void close();

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
};
