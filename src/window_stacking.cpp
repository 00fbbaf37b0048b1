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
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    set_window_layer_x11(x11->connection(), static_cast<xcb_window_t>(window), layer == WindowLayer::above);
#else
    Q_UNUSED(window);
    Q_UNUSED(layer);
#endif
}
