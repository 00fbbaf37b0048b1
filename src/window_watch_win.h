#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// What a hiding dock asks of the other programs' windows on Windows, and
// the events that tell it when to ask again. windows.h only: rectangles
// are the system's own pixels, window handles integers.

struct WinRect
{
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
};

// Calls `changed` on the thread that made it, from its message loop,
// whenever a top-level window is made, moves or is sized, shown, hidden,
// destroyed, minimised, restored, cloaked or uncloaked, or another window
// becomes the foreground window (SetWinEventHook, out of context; no
// polling). Changes of the process's own windows are left out, but for the
// foreground. One at a time per process. (Wine 8 sends only the making of
// windows.)
class WindowEventsWin
{
public:
    explicit WindowEventsWin(std::function<void()> changed);
    ~WindowEventsWin();
    WindowEventsWin(const WindowEventsWin&) = delete;
    WindowEventsWin& operator=(const WindowEventsWin&) = delete;

    // Whether every hook was set.
    bool hooked() const;

private:
    std::vector<void*> hooks;
};

// Whether the foreground window covers `monitor` as a full-screen program
// does: not the desktop or the taskbar, not a maximised window with a
// caption, not a window of this process.
bool foreground_full_screen_win(const WinRect& monitor);

// Whether a shown, not minimised, not cloaked normal window of another
// process lies over `area`: not a tool window, not the desktop or the
// taskbar. Windows on another virtual desktop are cloaked.
bool window_over_win(const WinRect& area);
