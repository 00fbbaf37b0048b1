// A window of another program for the Windows tests under Wine
// (run_installer_test.sh): windows.h and the standard library only, built
// static, so it runs in any Wine prefix.
//
//   test_window full TITLE      a window as a full-screen program makes it:
//                               no frame, the whole primary monitor
//   test_window normal TITLE    an ordinary framed window of 400 x 300
//   test_window made TITLE      a window made and never shown, gone after
//                               three seconds: under Wine, whose window
//                               event hooks hear of nothing but windows
//                               being made, this is what tells the dock to
//                               look at the windows again
//
// A full or normal window is made the foreground window and lives until it
// is closed (WM_CLOSE), or for two minutes at most.
#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const std::wstring kind = argv[1];
    const bool full = kind == L"full";
    WNDCLASSW definition{};
    definition.lpfnWndProc = window_procedure;
    definition.hInstance = GetModuleHandleW(nullptr);
    definition.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    definition.lpszClassName = L"ZorvaneTestWindow";
    RegisterClassW(&definition);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT whole = monitor.rcMonitor;
    const HWND window = full ? CreateWindowExW(0, definition.lpszClassName, argv[2], WS_POPUP, whole.left, whole.top,
                                               whole.right - whole.left, whole.bottom - whole.top, nullptr, nullptr,
                                               definition.hInstance, nullptr)
                             : CreateWindowExW(0, definition.lpszClassName, argv[2], WS_OVERLAPPEDWINDOW, 100, 100,
                                               400, 300, nullptr, nullptr, definition.hInstance, nullptr);
    if (!window)
        return 1;
    if (kind == L"made") {
        const DWORD end = GetTickCount() + 3000;
        while (GetTickCount() < end) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(20);
        }
        DestroyWindow(window);
        return 0;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetTimer(nullptr, 0, 120000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd)
            break;
        DispatchMessageW(&message);
    }
    return 0;
}
