#include "window_watch_win.h"

#include <windows.h>

#include <cwchar>
#include <utility>

namespace {

// The events a hook reports, as ranges of event numbers.
constexpr DWORD EVENT_CLOAKED_FIRST = 0x8017; // EVENT_OBJECT_CLOAKED
constexpr DWORD EVENT_CLOAKED_LAST = 0x8018;  // EVENT_OBJECT_UNCLOAKED
constexpr DWORD DWM_EXTENDED_FRAME_BOUNDS = 9; // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr DWORD DWM_CLOAKED = 14;              // DWMWA_CLOAKED

std::function<void()>* active_callback = nullptr;

void CALLBACK window_event(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    // Only whole top-level windows, not their carets, scroll bars or cursors.
    if (!window || object != OBJID_WINDOW || child != CHILDID_SELF || GetAncestor(window, GA_ROOT) != window)
        return;
    if (active_callback && *active_callback)
        (*active_callback)();
}

HWINEVENTHOOK hook(DWORD first, DWORD last, DWORD flags)
{
    return SetWinEventHook(first, last, nullptr, window_event, 0, 0, WINEVENT_OUTOFCONTEXT | flags);
}

RECT as_rect(const WinRect& rect)
{
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

// DwmGetWindowAttribute, loaded when first needed so that this file needs
// windows.h only; none where dwmapi is missing.
using DwmAttributeGetter = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
DwmAttributeGetter dwm_attribute_getter()
{
    static const DwmAttributeGetter getter = [] {
        HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm ? reinterpret_cast<DwmAttributeGetter>(
                   reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
                   : nullptr;
    }();
    return getter;
}

// Cloaked windows (another virtual desktop, a suspended store app) are not
// seen; without the desktop window manager nothing is cloaked.
bool cloaked(HWND window)
{
    const DwmAttributeGetter get = dwm_attribute_getter();
    DWORD value = 0;
    return get && get(window, DWM_CLOAKED, &value, sizeof value) == S_OK && value != 0;
}

// What the user sees of the window: without the invisible resize borders
// that GetWindowRect counts since Windows 10.
bool visible_bounds(HWND window, RECT& bounds)
{
    const DwmAttributeGetter get = dwm_attribute_getter();
    if (get && get(window, DWM_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds) == S_OK)
        return true;
    return GetWindowRect(window, &bounds) != FALSE;
}

bool class_is(HWND window, const wchar_t* name)
{
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    return std::wcscmp(buffer, name) == 0;
}

// The desktop and the taskbars.
bool is_shell(HWND window)
{
    return window == GetShellWindow() || window == GetDesktopWindow() || class_is(window, L"Progman")
        || class_is(window, L"WorkerW") || class_is(window, L"Shell_TrayWnd")
        || class_is(window, L"Shell_SecondaryTrayWnd");
}

bool of_this_process(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

bool counts_as_normal_window(HWND window)
{
    if (!IsWindowVisible(window) || IsIconic(window) || cloaked(window) || is_shell(window) || of_this_process(window))
        return false;
    const LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
    // Tool windows (palettes, other docks) are not the user's windows, unless
    // they ask to be.
    return !(extended & WS_EX_TOOLWINDOW) || (extended & WS_EX_APPWINDOW);
}

struct OverSearch
{
    RECT area;
    bool found = false;
};

BOOL CALLBACK check_window_over(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<OverSearch*>(data);
    if (!counts_as_normal_window(window))
        return TRUE;
    RECT bounds{};
    RECT common{};
    if (visible_bounds(window, bounds) && IntersectRect(&common, &bounds, &search->area)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

WindowEventsWin::WindowEventsWin(std::function<void()> changed)
{
    delete active_callback;
    active_callback = new std::function<void()>(std::move(changed));
    // The foreground may pass to a window of this process (the settings
    // window): that ends another program's full screen too.
    hooks.push_back(hook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, 0));
    hooks.push_back(hook(EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND, WINEVENT_SKIPOWNPROCESS));
    hooks.push_back(hook(EVENT_OBJECT_CREATE, EVENT_OBJECT_HIDE, WINEVENT_SKIPOWNPROCESS));
    hooks.push_back(hook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, WINEVENT_SKIPOWNPROCESS));
    hooks.push_back(hook(EVENT_CLOAKED_FIRST, EVENT_CLOAKED_LAST, WINEVENT_SKIPOWNPROCESS));
}

WindowEventsWin::~WindowEventsWin()
{
    for (void* handle : hooks) {
        if (handle)
            UnhookWinEvent(static_cast<HWINEVENTHOOK>(handle));
    }
    delete active_callback;
    active_callback = nullptr;
}

bool WindowEventsWin::hooked() const
{
    for (void* handle : hooks) {
        if (!handle)
            return false;
    }
    return !hooks.empty();
}

bool foreground_full_screen_win(const WinRect& monitor)
{
    const HWND window = GetForegroundWindow();
    if (!window || !IsWindowVisible(window) || IsIconic(window) || is_shell(window) || of_this_process(window))
        return false;
    // A maximised window fills its monitor where the taskbar is elsewhere,
    // and is still a window among others.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (IsZoomed(window) && (style & WS_CAPTION) == WS_CAPTION)
        return false;
    RECT bounds{};
    if (!GetWindowRect(window, &bounds))
        return false;
    const RECT wanted = as_rect(monitor);
    return wanted.right > wanted.left && wanted.bottom > wanted.top && bounds.left <= wanted.left
        && bounds.top <= wanted.top && bounds.right >= wanted.right && bounds.bottom >= wanted.bottom;
}

bool window_over_win(const WinRect& area)
{
    OverSearch search{as_rect(area)};
    EnumWindows(check_window_over, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
