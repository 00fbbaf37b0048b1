/*
 * Wraps the XCB calls the window code needs: interning atoms, reading a window's root and its
 * 32-bit property values, and changing _NET_WM_STATE. Every reply and error object XCB hands back
 * is freed here. A failed request becomes XCB_ATOM_NONE, XCB_WINDOW_NONE or an empty vector.
 * change_net_wm_state interns its atoms and reads the current states first. It then both rewrites
 * the property and sends client messages to the root.
 */
#include "ewmh_x11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t NET_WM_STATE_REMOVE = 0;
constexpr std::uint32_t NET_WM_STATE_ADD = 1;

// One blocking intern_atom round trip per name, in the order given; a name that fails gives
// XCB_ATOM_NONE in its place.
std::vector<xcb_atom_t> intern_all(xcb_connection_t* connection, std::initializer_list<const char*> names)
{
    std::vector<xcb_atom_t> atoms;
    for (const char* name : names)
        atoms.push_back(intern_atom(connection, name));
    return atoms;
}

// One request per pair of states, as the EWMH allows.
void ask_window_manager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t net_wm_state,
                        std::uint32_t action, const std::vector<xcb_atom_t>& states)
{
    for (std::size_t i = 0; i < states.size(); i += 2) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = net_wm_state;
        message.data.data32[0] = action;
        message.data.data32[1] = states[i];
        // An odd count leaves the last message's second slot at 0: three states send (s0, s1) and
        // then (s2, 0).
        message.data.data32[2] = i + 1 < states.size() ? states[i + 1] : 0;
        message.data.data32[3] = 1; // source: a normal application
        // Propagate is off and the event goes to the root with the substructure masks, where
        // window managers listen for these requests.
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
}

} // namespace

xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so the server creates the atom when it is not yet defined.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t root_of(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    std::free(error);
    return root;
}

std::vector<std::uint32_t> read_cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type)
{
    // The length is counted in 32-bit units, so at most 1024 values are read; a longer property
    // comes back cut short.
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
    std::vector<std::uint32_t> values;
    // A property of another type or format gives an empty vector. value_length is in bytes, hence
    // the division by 4.
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    std::free(error);
    return values;
}

void change_net_wm_state(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                         std::initializer_list<const char*> add, std::initializer_list<const char*> remove)
{
    const xcb_atom_t net_wm_state = intern_atom(connection, "_NET_WM_STATE");
    const std::vector<xcb_atom_t> added = intern_all(connection, add);
    const std::vector<xcb_atom_t> removed = intern_all(connection, remove);

    std::vector<std::uint32_t> present = read_cardinals(connection, window, net_wm_state, XCB_ATOM_ATOM);
    // The new list is the present states minus removed, plus each added one not already there. A
    // state named in both lists ends up present, and the messages agree, since removal is sent
    // before addition.
    std::erase_if(present, [&](std::uint32_t state) {
        return std::find(removed.begin(), removed.end(), state) != removed.end();
    });
    for (xcb_atom_t state : added) {
        if (std::find(present.begin(), present.end(), state) == present.end())
            present.push_back(state);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, net_wm_state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(present.size()), present.data());

    ask_window_manager(connection, root, window, net_wm_state, NET_WM_STATE_REMOVE, removed);
    ask_window_manager(connection, root, window, net_wm_state, NET_WM_STATE_ADD, added);
}
