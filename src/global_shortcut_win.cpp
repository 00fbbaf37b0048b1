#include "global_shortcut_win.h"

#include <windows.h>

bool register_hotkey_win(int id, std::uint32_t modifiers, std::uint32_t virtual_key)
{
    // Without a window the WM_HOTKEY goes to the thread's queue, where the
    // event loop's native filter reads it.
    return RegisterHotKey(nullptr, id, modifiers | MOD_NOREPEAT, virtual_key) != 0;
}

void unregister_hotkey_win(int id)
{
    UnregisterHotKey(nullptr, id);
}

bool is_hotkey_message_win(const void* message, int id)
{
    const auto* msg = static_cast<const MSG*>(message);
    return msg->message == WM_HOTKEY && static_cast<int>(msg->wParam) == id;
}
