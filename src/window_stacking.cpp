/*
 * Forwards stacking and focus requests to the Win32 or X11 code chosen at build time, after
 * native_windows confirms the running Qt platform is that native one.
 */
#include "window_stacking.h"

#include "window_effects.h"

#ifdef Q_OS_WIN
#include "window_stacking_win.h"
#elif defined(ZORVANE_X11)
#include "window_stacking_x11.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#endif

#include <cstdint>

void set_window_layer(WId window, WindowLayer layer)
{
    if (!native_windows())
        return;
#ifdef Q_OS_WIN
    set_window_layer_win(static_cast<std::uintptr_t>(window), layer == WindowLayer::above);
#elif defined(ZORVANE_X11)
    // Not checked for null: native_windows has already found the X11 interface with a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    set_window_layer_x11(x11->connection(), static_cast<xcb_window_t>(window), layer == WindowLayer::above);
#else
    Q_UNUSED(window);
    Q_UNUSED(layer);
#endif
}

WId input_focus_window()
{
    if (!native_windows())
        return 0;
#ifdef Q_OS_WIN
    return static_cast<WId>(foreground_window_win());
#elif defined(ZORVANE_X11)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return static_cast<WId>(input_focus_x11(x11->connection()));
#else
    return 0;
#endif
}

void give_input_focus(WId window)
{
    // 0 is what input_focus_window returns when it knows no window, so restoring such a value does
    // nothing.
    if (!native_windows() || window == 0)
        return;
#ifdef Q_OS_WIN
    give_foreground_win(static_cast<std::uintptr_t>(window));
#elif defined(ZORVANE_X11)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    give_input_focus_x11(x11->connection(), static_cast<xcb_window_t>(window));
#endif
}
