/*
 * Keeps a set of followed windows that mirrors the window manager's stacking list, and selects
 * configure, map and property events on each of them as well as property changes on the root.
 * start() must run before is_change(), because the atoms are zero until it interns them.
 * is_change() follows newly listed windows as they appear and accepts only events that touch a
 * listed window or one of the root properties the answers depend on. The two questions read
 * everything fresh from the server on each call through read_client(), which sends all its
 * requests before it waits for any reply.
 */
#include "window_watch_x11.h"

#include "ewmh_x11.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Structure events bring configure, map, unmap and destroy; property events bring changes of
// state, desktop, type and frame.
constexpr std::uint32_t CLIENT_EVENTS = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// The value that EWMH uses for a window on all desktops; here it also stands for a desktop that is
// not known.
constexpr std::uint32_t ALL_DESKTOPS = 0xFFFFFFFF;

bool contains(const std::vector<std::uint32_t>& values, std::uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Empty rectangles never intersect, and rectangles that only touch don't either: x 0 width 10
// against x 10 fails on 10 < 10.
bool intersects(const X11Rect& a, const X11Rect& b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width
        && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Equal rectangles count as covering, so a frame of exactly 1024×768 at (0, 0) covers a monitor of
// the same size.
bool covers(const X11Rect& outer, const X11Rect& inner)
{
    return inner.width > 0 && inner.height > 0 && outer.x <= inner.x && outer.y <= inner.y
        && outer.x + outer.width >= inner.x + inner.width && outer.y + outer.height >= inner.y + inner.height;
}

// Each event's window field, for the kinds a tracker selects.
xcb_window_t event_window(const xcb_generic_event_t* event)
{
    // The high bit marks events sent with SendEvent; masking it treats those events the same as
    // the server's own.
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
    case XCB_UNMAP_NOTIFY:
        return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
    default:
        return XCB_WINDOW_NONE;
    }
}

} // namespace

X11WindowTracker::X11WindowTracker(xcb_connection_t* connection, xcb_window_t root, std::uint32_t own_pid)
    : connection(connection)
    , root(root)
    , own_pid(own_pid)
{
}

// Names and fields are paired by index, so both lists must keep the same order and count.
void X11WindowTracker::start()
{
    const char* const names[] = {"_NET_CLIENT_LIST_STACKING",
                                 "_NET_ACTIVE_WINDOW",
                                 "_NET_CURRENT_DESKTOP",
                                 "_NET_WM_STATE",
                                 "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_STATE_FULLSCREEN",
                                 "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ",
                                 "_NET_WM_WINDOW_TYPE",
                                 "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_WINDOW_TYPE_DIALOG",
                                 "_NET_WM_WINDOW_TYPE_DESKTOP",
                                 "_NET_WM_WINDOW_TYPE_DOCK",
                                 "_NET_WM_DESKTOP",
                                 "_NET_WM_PID",
                                 "_NET_FRAME_EXTENTS"};
    xcb_atom_t* fields[] = {&atoms.client_list_stacking, &atoms.active_window, &atoms.current_desktop,
                            &atoms.wm_state, &atoms.state_hidden, &atoms.state_fullscreen,
                            &atoms.state_maximized_vert, &atoms.state_maximized_horz, &atoms.window_type,
                            &atoms.type_normal, &atoms.type_dialog, &atoms.type_desktop,
                            &atoms.type_dock, &atoms.wm_desktop, &atoms.wm_pid, &atoms.frame_extents};
    for (std::size_t i = 0; i < std::size(names); ++i)
        *fields[i] = intern_atom(connection, names[i]);
    // On the root, only property changes are needed: the stacking list, the active window and the
    // current desktop.
    add_to_event_mask(root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    follow_clients();
    xcb_flush(connection);
}

// Reads this connection's current mask for the window and ORs in the new bits, so masks selected
// earlier, Qt's included, stay. A window that is already gone gives no attributes and is skipped.
void X11WindowTracker::add_to_event_mask(xcb_window_t window, std::uint32_t mask)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error);
    std::free(error);
    if (!attributes)
        return;
    const std::uint32_t wanted = attributes->your_event_mask | mask;
    // A request is sent only when the mask actually grows.
    if (wanted != attributes->your_event_mask)
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &wanted);
    std::free(attributes);
}

// Windows that left the list are dropped. Each new window has its mask added once, because
// insert() reports only first insertions.
void X11WindowTracker::follow_clients()
{
    const std::vector<std::uint32_t> clients =
        read_cardinals(connection, root, atoms.client_list_stacking, XCB_ATOM_WINDOW);
    std::erase_if(followed, [&](xcb_window_t window) { return !contains(clients, window); });
    for (std::uint32_t window : clients) {
        if (followed.insert(window).second)
            add_to_event_mask(window, CLIENT_EVENTS);
    }
}

bool X11WindowTracker::is_change(const xcb_generic_event_t* event)
{
    const xcb_window_t window = event_window(event);
    if (window == XCB_WINDOW_NONE)
        return false;
    // On the root, only the three root atoms count. On followed windows, only the four client
    // properties the answers read count.
    if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const xcb_atom_t atom = reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom;
        if (window == root) {
            if (atom == atoms.client_list_stacking) {
                // New windows are followed before the change is reported, and the flush sends
                // their selections to the server now.
                follow_clients();
                xcb_flush(connection);
                return true;
            }
            return atom == atoms.active_window || atom == atoms.current_desktop;
        }
        return followed.count(window) > 0
            && (atom == atoms.wm_state || atom == atoms.wm_desktop || atom == atoms.frame_extents
                || atom == atoms.window_type);
    }
    // Structure events of windows outside the set, such as Qt's own windows on this connection,
    // are not changes.
    return followed.count(window) > 0;
}

// A Client left at its defaults has exists false, which both questions skip.
X11WindowTracker::Client X11WindowTracker::read_client(xcb_window_t window)
{
    Client client;
    // Every request first, then every reply: one wait for the server.
    const auto attributes_cookie = xcb_get_window_attributes(connection, window);
    const auto geometry_cookie = xcb_get_geometry(connection, window);
    const auto place_cookie = xcb_translate_coordinates(connection, window, root, 0, 0);
    auto property = [&](xcb_atom_t name, xcb_atom_t type) {
        // Reads at most 64 32-bit values from offset 0 without deleting the property.
        return xcb_get_property(connection, 0, window, name, type, 0, 64);
    };
    const auto type_cookie = property(atoms.window_type, XCB_ATOM_ATOM);
    const auto state_cookie = property(atoms.wm_state, XCB_ATOM_ATOM);
    const auto desktop_cookie = property(atoms.wm_desktop, XCB_ATOM_CARDINAL);
    const auto pid_cookie = property(atoms.wm_pid, XCB_ATOM_CARDINAL);
    const auto extents_cookie = property(atoms.frame_extents, XCB_ATOM_CARDINAL);

    auto values = [&](xcb_get_property_cookie_t cookie, xcb_atom_t type) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, &error);
        std::vector<std::uint32_t> result;
        // A reply of another format or type gives an empty list, the same as an absent property;
        // the value length is in bytes, hence the division by 4.
        if (reply && reply->format == 32 && reply->type == type) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            result.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        std::free(error);
        return result;
    };
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, attributes_cookie, &error);
    std::free(error);
    error = nullptr;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometry_cookie, &error);
    std::free(error);
    error = nullptr;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(connection, place_cookie, &error);
    std::free(error);
    const std::vector<std::uint32_t> types = values(type_cookie, XCB_ATOM_ATOM);
    const std::vector<std::uint32_t> states = values(state_cookie, XCB_ATOM_ATOM);
    const std::vector<std::uint32_t> desktop = values(desktop_cookie, XCB_ATOM_CARDINAL);
    const std::vector<std::uint32_t> pid = values(pid_cookie, XCB_ATOM_CARDINAL);
    const std::vector<std::uint32_t> extents = values(extents_cookie, XCB_ATOM_CARDINAL);

    // A window destroyed between listing and reading fails one of these requests and stays
    // non-existent.
    if (attributes && geometry && place) {
        client.exists = true;
        client.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // Extents: left, right, top, bottom.
        const int left = extents.size() == 4 ? int(extents[0]) : 0;
        const int right = extents.size() == 4 ? int(extents[1]) : 0;
        const int top = extents.size() == 4 ? int(extents[2]) : 0;
        const int bottom = extents.size() == 4 ? int(extents[3]) : 0;
        // Translation gives the client's corner in root coordinates; the geometry's own x and y
        // are relative to its parent, which may be the manager's frame.
        client.outer = {place->dst_x - left, place->dst_y - top, geometry->width + left + right,
                        geometry->height + top + bottom};
        // A missing pid is 0 and never matches a nonzero own_pid, so such a window counts as
        // another program's.
        client.pid = pid.empty() ? 0 : pid.front();
        // A window without a desktop is treated as being on every desktop, so the desktop check
        // never skips it.
        client.desktop = desktop.empty() ? ALL_DESKTOPS : desktop.front();
        client.hidden = contains(states, atoms.state_hidden);
        client.fullscreen = contains(states, atoms.state_fullscreen);
        // A window maximised in one direction only is not treated as maximised.
        client.maximized =
            contains(states, atoms.state_maximized_vert) && contains(states, atoms.state_maximized_horz);
        // The first type the window names decides; none at all means normal.
        if (!types.empty()) {
            client.normal = types.front() == atoms.type_normal || types.front() == atoms.type_dialog;
            client.desktop_or_dock = types.front() == atoms.type_desktop || types.front() == atoms.type_dock;
        }
    }
    std::free(attributes);
    std::free(geometry);
    std::free(place);
    return client;
}

// A missing current desktop turns the desktop check off in window_over.
std::uint32_t X11WindowTracker::current_desktop()
{
    const std::vector<std::uint32_t> current = read_cardinals(connection, root, atoms.current_desktop, XCB_ATOM_CARDINAL);
    return current.empty() ? ALL_DESKTOPS : current.front();
}

bool X11WindowTracker::full_screen_on(const X11Rect& monitor)
{
    const std::vector<std::uint32_t> active = read_cardinals(connection, root, atoms.active_window, XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == XCB_WINDOW_NONE)
        return false;
    const Client client = read_client(active.front());
    if (!client.exists || !client.viewable || client.hidden || client.desktop_or_dock)
        return false;
    if (own_pid != 0 && client.pid == own_pid)
        return false;
    // A maximised window fills its monitor where no panel holds an edge, and
    // is still a window among others.
    if (client.maximized && !client.fullscreen)
        return false;
    // The frame is compared, so a full-screen window counts when its outer rectangle reaches every
    // edge of the monitor.
    return covers(client.outer, monitor);
}

bool X11WindowTracker::window_over(const X11Rect& area)
{
    // The current desktop is read once per question, not once per window.
    const std::uint32_t desktop = current_desktop();
    const std::vector<std::uint32_t> clients =
        read_cardinals(connection, root, atoms.client_list_stacking, XCB_ATOM_WINDOW);
    // The first overlapping window ends the search; the stacking order decides only how soon it
    // ends, not the answer.
    for (std::uint32_t window : clients) {
        const Client client = read_client(window);
        if (!client.exists || !client.viewable || client.hidden || !client.normal)
            continue;
        if (own_pid != 0 && client.pid == own_pid)
            continue;
        // A window is skipped only when both desktops are known and they differ.
        if (client.desktop != ALL_DESKTOPS && desktop != ALL_DESKTOPS && client.desktop != desktop)
            continue;
        // An area of (0, 740, 1024×28) meets a window framed at (0, 0, 1024×741), because 740 <
        // 741.
        if (intersects(client.outer, area))
            return true;
    }
    return false;
}
