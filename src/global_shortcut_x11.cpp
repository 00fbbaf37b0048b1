/*
 * Grabs and recognizes one key on the X11 root window through XCB. keycode_of_x11 finds a key
 * symbol's keycode in the keyboard mapping. grab_key_x11 grabs that keycode with the modifier mask
 * under every lock combination and undoes them all if any fails. is_key_press_x11 then tells a
 * matching press from other events, whatever the lock state.
 */
#include "global_shortcut_x11.h"

#include <array>
#include <cstdlib>

namespace {

// NumLock and CapsLock change the state a press arrives with: each needs
// a grab of its own.
constexpr std::array<std::uint16_t, 4> LOCK_VARIANTS = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// The first screen's root; none when the setup lists no screens.
xcb_window_t root_window(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem ? screens.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

} // namespace

xcb_keycode_t keycode_of_x11(xcb_connection_t* connection, std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // All of the server's keycodes at once; count fits the request's 8-bit field because keycodes
    // are at most 255.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const int per_key = mapping->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    // The first two columns: the key alone and with Shift.
    for (int key = 0; key < count && !found; ++key) {
        for (int column = 0; column < per_key && column < 2; ++column) {
            // The symbols lie per_key to a keycode, so column c of keycode min+k is at k*per_key +
            // c; the lowest matching keycode wins.
            if (symbols[key * per_key + column] == keysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + key);
                break;
            }
        }
    }
    std::free(mapping);
    return found;
}

bool grab_key_x11(xcb_connection_t* connection, xcb_keycode_t keycode, std::uint16_t modifiers)
{
    const xcb_window_t root = root_window(connection);
    if (root == XCB_WINDOW_NONE || keycode == 0)
        return false;
    std::array<xcb_void_cookie_t, LOCK_VARIANTS.size()> cookies{};
    for (std::size_t i = 0; i < LOCK_VARIANTS.size(); ++i)
        cookies[i] = xcb_grab_key_checked(connection, 1, root, modifiers | LOCK_VARIANTS[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool all = true;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            all = false;
            std::free(error);
        }
    }
    if (!all)
        ungrab_key_x11(connection, keycode, modifiers); // the variants that were had
    return all;
}

void ungrab_key_x11(xcb_connection_t* connection, xcb_keycode_t keycode, std::uint16_t modifiers)
{
    const xcb_window_t root = root_window(connection);
    if (root == XCB_WINDOW_NONE || keycode == 0)
        return;
    for (std::uint16_t variant : LOCK_VARIANTS)
        xcb_ungrab_key(connection, keycode, root, modifiers | variant);
    // Ungrab requests wait for no reply, so they are flushed to reach the server now.
    xcb_flush(connection);
}

bool is_key_press_x11(const xcb_generic_event_t& event, xcb_keycode_t keycode, std::uint16_t modifiers)
{
    // The top bit marks an event sent by SendEvent; masking it lets such presses match too.
    if ((event.response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
    // Lock bits are left out, so with NumLock on, a press in state Control|Mod1|Mod2 still matches
    // a Control|Mod1 grab. The rest must be equal: Control+Shift does not match a Control grab.
    constexpr std::uint16_t COUNTED = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    return press.detail == keycode && (press.state & COUNTED) == modifiers;
}
