#include "dock_menu_win.h"

#include <windows.h>

void take_foreground_win(std::uintptr_t window)
{
    // Allowed: the process has just received the user's click.
    SetForegroundWindow(reinterpret_cast<HWND>(window));
}

void send_to_bottom_win(std::uintptr_t window)
{
    SetWindowPos(reinterpret_cast<HWND>(window), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}
