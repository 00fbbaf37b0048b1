#include "dock_menu_win.h"

#include <windows.h>

void take_foreground_win(std::uintptr_t window)
{
    // Allowed: the process has just received the user's click.
    SetForegroundWindow(reinterpret_cast<HWND>(window));
}
