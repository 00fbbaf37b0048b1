#pragma once

#include <xcb/xcb.h>

#include <cstdint>

// The key of the keyboard that gives the symbol; 0 when there is none.
xcb_keycode_t keycode_of_x11(xcb_connection_t* connection, std::uint32_t keysym);

// Grabs the key with the modifiers on the root window, with the NumLock
// (Mod2) and CapsLock (Lock) variants, so the key works whatever their
// state. False, with nothing left grabbed, when another client holds any
// of them (BadAccess).
bool grab_key_x11(xcb_connection_t* connection, xcb_keycode_t keycode, std::uint16_t modifiers);
void ungrab_key_x11(xcb_connection_t* connection, xcb_keycode_t keycode, std::uint16_t modifiers);

// Whether an event read from the connection is a press of the grabbed key.
bool is_key_press_x11(const xcb_generic_event_t& event, xcb_keycode_t keycode, std::uint16_t modifiers);
