#pragma once

#include <cstdint>

// Makes the window the foreground window, so that the keyboard reaches the
// menu it is about to open; the dock itself never becomes active by a
// click. windows.h only.
void take_foreground_win(std::uintptr_t window);
