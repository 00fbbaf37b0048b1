#pragma once

#include <cstdint>

// Makes the window the foreground window, so that the keyboard reaches the
// menu it is about to open; the dock itself never becomes active by a
// click. windows.h only.
void take_foreground_win(std::uintptr_t window);

// Puts the window back at the bottom of the z-order, as at the start,
// without moving, sizing or activating it: taking the foreground for the
// menu lifted it above the other windows.
void send_to_bottom_win(std::uintptr_t window);
