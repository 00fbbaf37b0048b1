#pragma once

#include <cstdint>

// Above: a topmost window; below: not topmost, at the bottom of the
// z-order. Neither moves, sizes, shows nor activates the window. The window
// handle comes as an integer so that this file needs nothing but windows.h.
void set_window_layer_win(std::uintptr_t window, bool above);
