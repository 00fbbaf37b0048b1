/*
 * Routes the dock's desktop window effects to the Win32 or X11 code chosen at build time, and does
 * nothing unless the running Qt platform is that native one, so the offscreen ids of the tests
 * never reach the window system.
 */
#include "window_effects.h"

#include <QGuiApplication>

#ifdef Q_OS_WIN
#include "window_effects_win.h"
#elif defined(ZORVANE_X11)
#include "window_effects_x11.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#endif

#include <cstdint>

namespace {

#if !defined(Q_OS_WIN) && defined(ZORVANE_X11)
// The X connection Qt uses, or null when the dock runs on another platform
// (offscreen in the tests, Wayland).
xcb_connection_t* x11_connection()
{
    // Any platform other than xcb, such as offscreen or wayland, gives null, which turns every X11
    // call here into nothing.
    if (!qGuiApp || qGuiApp->platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

} // namespace

bool native_windows()
{
#ifdef Q_OS_WIN
    return qGuiApp && qGuiApp->platformName() == QLatin1String("windows");
#elif defined(ZORVANE_X11)
    return x11_connection() != nullptr;
#else
    return false;
#endif
}

void set_window_on_desktop(WId win_id)
{
#ifdef Q_OS_WIN
    // Checked on Windows too, since Qt's platform may still be offscreen there.
    if (native_windows())
        set_window_on_desktop_win(static_cast<std::uintptr_t>(win_id));
#elif defined(ZORVANE_X11)
    if (xcb_connection_t* connection = x11_connection())
        set_window_on_desktop_x11(connection, static_cast<xcb_window_t>(win_id));
#else
    Q_UNUSED(win_id);
#endif
}

void hide_from_taskbar(WId win_id)
{
#ifdef Q_OS_WIN
    if (native_windows())
        hide_from_taskbar_win(static_cast<std::uintptr_t>(win_id));
#elif defined(ZORVANE_X11)
    if (xcb_connection_t* connection = x11_connection())
        hide_from_taskbar_x11(connection, static_cast<xcb_window_t>(win_id));
#else
    Q_UNUSED(win_id);
#endif
}
