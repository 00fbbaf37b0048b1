/*
 * Applies the dock's desktop look directly through user32 on a raw window handle.
 */
#include "window_effects_win.h"

#include <windows.h>

namespace {

HWND as_hwnd(std::uintptr_t window)
{
    return reinterpret_cast<HWND>(window);
}

void add_extended_style(HWND window, LONG bits)
{
    // Read, then ORed, so the extended style bits already set are kept.
    const LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    SetWindowLongW(window, GWL_EXSTYLE, style | bits);
}

} // namespace

void set_window_on_desktop_win(std::uintptr_t window)
{
    const HWND handle = as_hwnd(window);
    SetParent(handle, GetDesktopWindow());
    add_extended_style(handle, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    // SWP_SHOWWINDOW also shows the window as it is sent to the bottom.
    SetWindowPos(handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void hide_from_taskbar_win(std::uintptr_t window)
{
    add_extended_style(as_hwnd(window), WS_EX_TOOLWINDOW);
}
