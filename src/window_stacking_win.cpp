#include "window_stacking_win.h"

#include <windows.h>

void set_window_layer_win(std::uintptr_t window, bool above)
{
    // A topmost window sent to the bottom loses its topmost state on the way.
    SetWindowPos(reinterpret_cast<HWND>(window), above ? HWND_TOPMOST : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

std::uintptr_t foreground_window_win()
{
    return reinterpret_cast<std::uintptr_t>(GetForegroundWindow());
}

void give_foreground_win(std::uintptr_t window)
{
    SetForegroundWindow(reinterpret_cast<HWND>(window));
}
