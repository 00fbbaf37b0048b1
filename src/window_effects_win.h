#pragma once

#include <cstdint>

// The dock's desktop behaviour through user32. The window handle comes as an
// integer so that this file needs nothing but windows.h.

// Parent = desktop window, extended style + tool window + no-activate,
// bottom of the z-order, shown.
void set_window_on_desktop_win(std::uintptr_t window);
// Extended style + tool window; nothing else changes.
void hide_from_taskbar_win(std::uintptr_t window);
