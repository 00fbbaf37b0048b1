#pragma once

#include <cstdint>

// Above: a topmost window; below: not topmost, at the bottom of the
// z-order. Neither moves, sizes, shows nor activates the window. The window
// handle comes as an integer so that this file needs nothing but windows.h.
void set_window_layer_win(std::uintptr_t window, bool above);

// The foreground window, 0 when there is none.
std::uintptr_t foreground_window_win();
// Makes the window the foreground window (allowed while this process
// handles the user's last input, such as its hot key).
void give_foreground_win(std::uintptr_t window);
