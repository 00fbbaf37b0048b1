// Reads the dock's window back through the Win32 API, for the installer's
// end-to-end test (run_installer_test.sh). windows.h and the standard
// library only; built static, so it runs in any Wine prefix.
//
//   window_probe info TITLE     the visible top-level windows titled TITLE:
//                               their number, then for the first one its
//                               process, rectangle, extended style and
//                               whether its parent is the desktop window
//   window_probe close TITLE    asks the first of them to close (WM_CLOSE)
//   window_probe order A B      where the first window titled A lies in the
//                               z-order against the first titled B:
//                               order=above, order=below or order=none, and
//                               whether A is a topmost window
//   window_probe foreground     the title of the foreground window
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search
{
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (IsWindowVisible(window) && search->title == text)
        search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> windows_titled(const std::wstring& title)
{
    Search search{title, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 2 && std::wstring(argv[1]) == L"foreground") {
        wchar_t text[256] = {};
        if (const HWND window = GetForegroundWindow())
            GetWindowTextW(window, text, 256);
        std::printf("foreground=%ls\n", text);
        return 0;
    }
    if (argc == 4 && std::wstring(argv[1]) == L"order") {
        const std::vector<HWND> first = windows_titled(argv[2]);
        const std::vector<HWND> second = windows_titled(argv[3]);
        if (first.empty() || second.empty()) {
            std::printf("order=none\n");
            return 0;
        }
        // Down the z-order from each: whichever reaches the other is above it.
        auto reaches = [](HWND from, HWND to) {
            for (HWND next = GetWindow(from, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
                if (next == to)
                    return true;
            return false;
        };
        const HWND a = first.front();
        const HWND b = second.front();
        std::printf("order=%s\n", reaches(a, b) ? "above" : reaches(b, a) ? "below" : "none");
        std::printf("topmost=%d\n", (GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_probe info|close TITLE, or window_probe order TITLE TITLE\n");
        return 2;
    }
    const std::wstring command = argv[1];
    const std::vector<HWND> found = windows_titled(argv[2]);
    if (command == L"info") {
        std::printf("count=%zu\n", found.size());
        if (found.empty())
            return 0;
        HWND window = found.front();
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        RECT rect{};
        GetWindowRect(window, &rect);
        std::printf("pid=%lu\n", static_cast<unsigned long>(process));
        std::printf("rect=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        std::printf("exstyle=0x%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
        std::printf("desktop_parent=%d\n", GetAncestor(window, GA_PARENT) == GetDesktopWindow() ? 1 : 0);
        return 0;
    }
    if (command == L"close") {
        if (found.empty())
            return 1;
        PostMessageW(found.front(), WM_CLOSE, 0, 0);
        return 0;
    }
    return 2;
}
