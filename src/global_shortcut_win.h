#pragma once

#include <cstdint>

// The hot key of this thread with the given id: the virtual key with the
// MOD_* modifiers, MOD_NOREPEAT added so a held key counts once. False when
// another program holds the key.
bool register_hotkey_win(int id, std::uint32_t modifiers, std::uint32_t virtual_key);
void unregister_hotkey_win(int id);

// Whether a message (an MSG) is the press of the hot key with that id.
bool is_hotkey_message_win(const void* message, int id);
