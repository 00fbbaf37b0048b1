#include "window_effects_x11.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr std::uint32_t NET_WM_STATE_ADD = 1;
constexpr std::uint32_t ICCCM_INPUT_HINT = 1; // flags bit of WM_HINTS
constexpr std::uint32_t WM_HINTS_LENGTH = 9;  // CARD32 fields of WM_HINTS

xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The root window of a window, or none when the window does not exist.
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
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

void add_net_wm_states(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                       std::initializer_list<const char*> names)
{
    const xcb_atom_t net_wm_state = intern(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states;
    for (const char* name : names)
        states.push_back(intern(connection, name));

    // On the window itself, for a window manager that has not mapped it yet.
    std::vector<std::uint32_t> present = read_cardinals(connection, window, net_wm_state, XCB_ATOM_ATOM);
    for (xcb_atom_t state : states) {
        bool found = false;
        for (std::uint32_t existing : present)
            found = found || existing == state;
        if (!found)
            present.push_back(state);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, net_wm_state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(present.size()), present.data());

    // Asked of the window manager, for a window it already manages.
    for (std::size_t i = 0; i < states.size(); i += 2) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = net_wm_state;
        message.data.data32[0] = NET_WM_STATE_ADD;
        message.data.data32[1] = states[i];
        message.data.data32[2] = i + 1 < states.size() ? states[i + 1] : 0;
        message.data.data32[3] = 1; // source: a normal application
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
}

// WM_HINTS input = False: a click on the window does not give it the focus.
void refuse_focus(xcb_connection_t* connection, xcb_window_t window)
{
    std::vector<std::uint32_t> hints = read_cardinals(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    hints.resize(WM_HINTS_LENGTH, 0);
    hints[0] |= ICCCM_INPUT_HINT;
    hints[1] = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        WM_HINTS_LENGTH, hints.data());
}

void apply(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> states)
{
    const xcb_window_t root = root_of(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    add_net_wm_states(connection, root, window, states);
    refuse_focus(connection, window);
    xcb_flush(connection);
}

} // namespace

void set_window_on_desktop_x11(xcb_connection_t* connection, xcb_window_t window)
{
    apply(connection, window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"});
}

void hide_from_taskbar_x11(xcb_connection_t* connection, xcb_window_t window)
{
    apply(connection, window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}
