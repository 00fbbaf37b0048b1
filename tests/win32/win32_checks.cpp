// The dock's Windows layer against the real Win32 API: windows.h, the
// standard library and the src/*_win.cpp files, nothing else. Built with
// MinGW and run under Wine by run_win32_checks.sh (or on Windows itself).
// Prints one line per failed check and ends with the number of failures.

#include "autostart_win.h"
#include "base_path_win.h"
#include "change_entry_icon_dialog_win.h"
#include "dock_menu_win.h"
#include "global_shortcut_win.h"
#include "program_button_win.h"
#include "singleton_checker_win.h"
#include "system_error_text_win.h"
#include "window_effects_win.h"
#include "window_stacking_win.h"
#include "window_watch_win.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks the dock's Windows functions against the live Win32 API, and the same executable also
// serves as its own helper processes. main first reads its command line and file name to choose
// its role: an idle copy, another program's window, a started child or a planted system-program
// copy. Only the original process runs every check_* function, in a fixed order. Each check builds
// real windows, files, registry values or processes, calls a *_win function and reports through
// check, which prints each result and counts failures here. Many checks pump messages and sleep so
// focus and z-order can settle before they look.
int failures = 0;

// Prints passes as well as failures and flushes each line, so the output is written before the
// next step starts, even when that step is slow or hangs on a child process.
void check(bool ok, const std::string& what)
{
    if (!ok) {
        ++failures;
        std::printf("FAIL: %s\n", what.c_str());
    } else {
        std::printf("ok:   %s\n", what.c_str());
    }
    std::fflush(stdout);
}

// Keeps ASCII characters and turns every other wide character into '?', so paths and Windows texts
// fit the char-based report; L"é.txt" becomes "?.txt". run_as_child and check_start_program both
// narrow their text, so what they write and what they expect go through the same loss.
std::string narrow(const std::wstring& text)
{
    std::string result;
    for (wchar_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

// Formats a style word as eight zero-padded hex digits, so 0x80 prints as "0x00000080", for the
// failure texts of the style checks.
std::string hex(DWORD value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(value));
    return buffer;
}

// Turns a window handle into the integer form in which the *_win window functions take a window.
std::uintptr_t id_of(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

// The cast to DWORD keeps the LONG's bits unchanged, so a style with its high bit set still
// compares correctly with DWORD masks such as WS_EX_NOACTIVATE.
DWORD ex_style(HWND window)
{
    return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
}

// Registers the check window class on the first call only, through a function-local static set by
// a lambda; later calls just return the name. The class uses DefWindowProcW, so its windows have
// no behaviour of their own and only carry the styles the checks give them.
const wchar_t* window_class()
{
    static const wchar_t* name = [] {
        WNDCLASSW definition{};
        definition.lpfnWndProc = DefWindowProcW;
        definition.hInstance = GetModuleHandleW(nullptr);
        definition.lpszClassName = L"ZorvaneCheck";
        RegisterClassW(&definition);
        return L"ZorvaneCheck";
    }();
    return name;
}

// Every window starts at (40, 40) and is 120 by 60 pixels, which
// check_menu_closed_sends_the_dock_to_the_bottom relies on when it checks that the dock kept its
// place. With no parent the window is top-level. The result is null when creation fails, and
// callers test for that.
HWND make_window(DWORD extended, DWORD style, HWND parent = nullptr)
{
    return CreateWindowExW(extended, window_class(), L"check", style, 40, 40, 120, 60, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// True when `lower` comes after `upper` in the desktop's z-order.
bool is_below(HWND lower, HWND upper)
{
    // Walks down from upper through GW_HWNDNEXT until the list ends. A lower that sits above
    // upper, or a null upper, gives false.
    for (HWND next = GetWindow(upper, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
        if (next == lower)
            return true;
    return false;
}

// --- window effects -----------------------------------------------------

struct StyleCase
{
    // Label added to every check text of the case.
    const char* name;
    // Extended style the window is created with; the checks expect the effect functions to keep
    // these bits and add only their own.
    DWORD extended;
    bool as_child; // made as a child of a host window rather than top-level
};

// Starting styles for both window-effect checks. The tool-window case shows that a bit already
// present is kept, not toggled. The one child case runs only in check_set_window_on_desktop.
const StyleCase STYLE_CASES[] = {
    {"no extended style", 0, false},
    {"accept files + control parent", WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT, false},
    {"already a tool window", WS_EX_TOOLWINDOW, false},
    {"app window + context help", WS_EX_APPWINDOW | WS_EX_CONTEXTHELP, false},
    {"child of another window", WS_EX_ACCEPTFILES, true},
};

// For each style case, makes a visible popup, a host when the case asks for one, and the hidden
// window under test. set_window_on_desktop_win must then reparent the window to the desktop, add
// WS_EX_TOOLWINDOW and WS_EX_NOACTIVATE to its style, show it and put it last in the z-order.
void check_set_window_on_desktop()
{
    // The desktop window is the parent every case must end with, the child case included.
    const HWND desktop = GetDesktopWindow();
    for (const StyleCase& item : STYLE_CASES) {
        const std::string name = std::string("set_window_on_desktop, ") + item.name + ": ";
        // A visible window made first, so that "bottom" has something above it.
        const HWND other = make_window(0, WS_POPUP | WS_VISIBLE);
        // Only the child case gets a host, an ordinary visible window, so the reparenting really
        // moves the window away from a parent.
        const HWND host = item.as_child ? make_window(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE) : nullptr;
        // Made without WS_VISIBLE, so the visible check below shows that the call itself shows the
        // window.
        const HWND window = make_window(item.extended, item.as_child ? WS_CHILD : WS_POPUP, host);
        check(window != nullptr, name + "window made");
        if (!window)
            continue;
        check(!IsWindowVisible(window), name + "hidden before");
        if (item.as_child)
            check(GetAncestor(window, GA_PARENT) == host, name + "parent is the host before");
        const DWORD before = ex_style(window);

        set_window_on_desktop_win(id_of(window));

        const DWORD after = ex_style(window);
        // Worked example: for "accept files + control parent", before has 0x00000010 for the
        // accept-files bit among others. Adding 0x80 (tool window) and 0x08000000 (no-activate)
        // sets those bits and keeps every earlier one.
        const DWORD expected = before | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
        check(GetAncestor(window, GA_PARENT) == desktop, name + "parent is the desktop");
        check(after == expected, name + "ex-style " + hex(before) + " -> " + hex(after) + ", wanted " + hex(expected));
        check(IsWindowVisible(window) != FALSE, name + "visible");
        // No window after it means it is at the very bottom of the desktop's list, not merely
        // below other.
        check(GetWindow(window, GW_HWNDNEXT) == nullptr, name + "nothing below it");
        check(is_below(window, other), name + "below the window made before it");

        // The case's windows are destroyed here, so the next case starts with none of them left.
        DestroyWindow(window);
        if (host)
            DestroyWindow(host);
        DestroyWindow(other);
    }
}

// Hiding from the taskbar may add only WS_EX_TOOLWINDOW. No-activate, parent, both z-order
// neighbours and visibility must stay as they were, and a repeated call must change nothing.
void check_hide_from_taskbar()
{
    for (const StyleCase& item : STYLE_CASES) {
        // A child window has no taskbar button, so the child case is left out here.
        if (item.as_child)
            continue;
        const std::string name = std::string("hide_from_taskbar, ") + item.name + ": ";
        const HWND below = make_window(0, WS_POPUP | WS_VISIBLE);
        const HWND window = make_window(item.extended, WS_POPUP | WS_VISIBLE);
        const HWND above = make_window(0, WS_POPUP | WS_VISIBLE);
        // Sending below to the bottom makes sure it lies under window, so window has a neighbour
        // on each side to compare after the call.
        SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        const DWORD before = ex_style(window);
        // Parent and both neighbours are read before the call, to compare with afterwards.
        const HWND parent = GetAncestor(window, GA_PARENT);
        const HWND next = GetWindow(window, GW_HWNDNEXT);
        const HWND previous = GetWindow(window, GW_HWNDPREV);

        hide_from_taskbar_win(id_of(window));

        const DWORD after = ex_style(window);
        // Worked example: for "app window + context help", a before of 0x00040400 must become
        // exactly 0x00040480, with no other bit changed.
        check(after == (before | WS_EX_TOOLWINDOW),
              name + "ex-style " + hex(before) + " -> " + hex(after) + ", only the tool-window bit added");
        check((after & WS_EX_NOACTIVATE) == (before & WS_EX_NOACTIVATE), name + "no-activate untouched");
        check(GetAncestor(window, GA_PARENT) == parent, name + "parent untouched");
        check(GetWindow(window, GW_HWNDNEXT) == next && GetWindow(window, GW_HWNDPREV) == previous,
              name + "z-order untouched");
        check(IsWindowVisible(window) != FALSE, name + "still visible");

        // On a window that already has the bit, a second call must leave the style exactly as the
        // first call did.
        hide_from_taskbar_win(id_of(window));
        check(ex_style(window) == after, name + "a second call writes the same style back");

        DestroyWindow(above);
        DestroyWindow(window);
        DestroyWindow(below);
    }
}

// --- launching ----------------------------------------------------------

std::wstring system_folder()
{
    // GetSystemDirectoryW returns the length without the terminating null, which becomes the
    // string's size. A failed call returns 0 and gives an empty string.
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

std::wstring windows_folder()
{
    // Same pattern as system_folder; the module cases expect explorer.exe directly in this folder.
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

// One module name with the three answers expected from the module functions. An empty string means
// that function gives nothing for the name.
struct ModuleCase
{
    const wchar_t* module;
    const wchar_t* command_line;
    // A std::wstring rather than a pointer, since the expected program path is built at run time
    // from the system folders.
    std::wstring program;
    const wchar_t* address;
};

// Each built-in module maps to exactly one way of starting: a command line with its program's full
// path, or a shell address. The cases show the match is case-sensitive: "Settings" gives
// ms-settings:, but "settings" and "my computer" give nothing, and so does an ordinary folder
// path.
void check_module_choice()
{
    const ModuleCase cases[] = {
        {L"My Computer", L"explorer", windows_folder() + L"\\explorer.exe", L""},
        {L"Recycle Bin", L"explorer shell:RecycleBinFolder", windows_folder() + L"\\explorer.exe", L""},
        {L"Control Panel", L"control", system_folder() + L"\\control.exe", L""},
        {L"Settings", L"", L"", L"ms-settings:"},
        {L"settings", L"", L"", L""}, // the settings button's own path
        {L"my computer", L"", L"", L""},
        {L"C:\\Windows", L"", L"", L""},
    };
    for (const ModuleCase& item : cases) {
        const std::string name = "module \"" + narrow(item.module) + "\": ";
        const std::wstring command_line = windows_module_command_line(item.module);
        const std::wstring program = windows_module_program(item.module);
        const std::wstring address = windows_module_address(item.module);
        check(command_line == item.command_line, name + "command line \"" + narrow(command_line) + "\"");
        check(program == item.program, name + "program \"" + narrow(program) + "\"");
        check(address == item.address, name + "address \"" + narrow(address) + "\"");
        // Only a module that names a program is also checked for that file existing, so a wrong
        // system folder shows up here.
        if (!program.empty())
            check(GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES, name + "the program is there");
    }
}

// What choose_launch_win should return for one path. program stays empty for kinds that start no
// program by its full path.
struct LaunchCase
{
    const char* name;
    std::wstring path;
    LaunchKind kind;
    std::wstring target;
    std::wstring program = {};
};

// What a button's path leads to: the four modules, a folder, a program and
// a path that does not exist (started as a program, so that it fails with
// Windows' own error text).
void check_launch_choice(const std::wstring& scratch)
{
    // cmd.exe serves as an existing executable: its path must come back as LaunchKind::program
    // with itself as the target.
    const std::wstring cmd = system_folder() + L"\\cmd.exe";
    const std::wstring explorer = windows_folder() + L"\\explorer.exe";
    // Worked cases: "Control Panel" gives the command line "control" with control.exe in the
    // system folder as the program. A scratch folder, with or without a trailing backslash, is
    // shell-opened exactly as given. A missing path and lower-case "settings" fall through to
    // LaunchKind::program.
    const LaunchCase cases[] = {
        {"My Computer", L"My Computer", LaunchKind::command_line, L"explorer", explorer},
        {"Recycle Bin", L"Recycle Bin", LaunchKind::command_line, L"explorer shell:RecycleBinFolder", explorer},
        {"Control Panel", L"Control Panel", LaunchKind::command_line, L"control", system_folder() + L"\\control.exe"},
        {"Settings", L"Settings", LaunchKind::shell_open, L"ms-settings:"},
        {"folder", scratch, LaunchKind::shell_open, scratch},
        {"folder with a trailing backslash", scratch + L"\\", LaunchKind::shell_open, scratch + L"\\"},
        {"program", cmd, LaunchKind::program, cmd},
        {"missing path", scratch + L"\\missing", LaunchKind::program, scratch + L"\\missing"},
        {"settings button", L"settings", LaunchKind::program, L"settings"},
    };
    for (const LaunchCase& item : cases) {
        const Launch launch = choose_launch_win(item.path);
        // All three fields are compared together, and the kind is printed as its integer, so a
        // failure shows which kind came back.
        check(launch.kind == item.kind && launch.target == item.target && launch.program == item.program,
              std::string("launch choice, ") + item.name + ": kind " + std::to_string(int(launch.kind)) + ", target \""
                  + narrow(launch.target) + "\", program \"" + narrow(launch.program) + "\"");
    }
}

// GetTempPathW ends its result with a backslash. The loop strips every trailing separator so
// callers can join names with a single "\\".
std::wstring temp_folder()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring folder(buffer, length);
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

// Full path of the running executable. For a copy started under another name it is the copy's
// path, which is what is_child and is_planted test.
std::wstring own_path()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

// Reads the whole file in binary mode, so line endings stay as written. A missing file yields an
// empty string, not an error.
std::string read_text(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Waits up to ten seconds for a file that a started process writes.
bool wait_for_file(const std::wstring& path)
{
    // 200 rounds of 50 ms give the ten seconds. The file exists as soon as it is created, before
    // its text is written, so a further 200 ms gives the writer time to finish.
    for (int i = 0; i < 200; ++i) {
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            Sleep(200); // let the writer finish and close it
            return true;
        }
        Sleep(50);
    }
    return false;
}

// The copy of this program started by check_start_program: it records how
// it was started and where it thinks it lives, then ends.
const wchar_t CHILD_NAME[] = L"zorvane child.exe";

// True when this executable's path ends with CHILD_NAME, compared with case. The length test keeps
// compare from starting before the beginning of a shorter path.
bool is_child()
{
    const std::wstring self = own_path();
    return self.size() >= wcslen(CHILD_NAME) && self.compare(self.size() - wcslen(CHILD_NAME), std::wstring::npos,
                                                             CHILD_NAME) == 0;
}

// Writes two lines to started.txt beside the executable: the command line exactly as received, and
// the folder executable_folder_win reports. check_start_program compares that file whole.
int run_as_child()
{
    const std::wstring folder = executable_folder_win();
    std::ofstream report((folder + L"\\started.txt").c_str(), std::ios::binary);
    report << narrow(GetCommandLineW()) << '\n' << narrow(folder) << '\n';
    return 0;
}

// Declared here because check_start_program writes its document with it before the lock-file
// section defines it.
bool write_text(const std::wstring& path, const std::string& text);

// Sends three kinds of path through open_path_win and start_program_win: a copy of this program in
// a folder with spaces, a document of a registered type, and missing or empty programs. The copy
// reports through started.txt; the document reports through a copy made by cmd.
void check_start_program(const std::wstring& scratch)
{
    // A program in a folder with spaces, named with a space: the path must
    // reach CreateProcess whole, as the only word of the command line.
    const std::wstring folder = scratch + L"\\Program Files x\\my dock";
    // CreateDirectoryW makes only the last folder of a path, so both levels are made one at a
    // time. A folder left from an earlier run makes the call fail, which does not matter here.
    CreateDirectoryW((scratch + L"\\Program Files x").c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring program = folder + L"\\" + CHILD_NAME;
    // The copy is named CHILD_NAME, so when it starts, main sees is_child and runs run_as_child
    // instead of the checks.
    check(CopyFileW(own_path().c_str(), program.c_str(), FALSE) != FALSE, "start_program: copy of this program made");

    // Through the whole choice, as a button click does.
    const std::wstring error = open_path_win(program);
    check(error.empty(), "start_program: no error (" + narrow(error) + ")");
    const std::wstring report = folder + L"\\started.txt";
    check(wait_for_file(report), "start_program: the program ran");
    // The expected command line is the quoted full path and nothing else,
    // "\"<folder>\\<CHILD_NAME>\"". A path split at its spaces, or one given extra words, fails
    // here; so does a wrong executable folder on the second line.
    const std::string expected = "\"" + narrow(program) + "\"\n" + narrow(folder) + "\n";
    const std::string got = read_text(report);
    check(got == expected, "start_program: command line and executable folder, got: " + got);

    // A file that is no program opens with the program its type belongs to,
    // as a shortcut dropped from the desktop does: here a type made for the
    // check, whose "open" copies the file to a marker. (Wine reads file
    // types from HKEY_CLASSES_ROOT only, not from the user's own classes.)
    const std::wstring opened = scratch + L"\\opened.txt";
    // The shell replaces %1 with the document's path when the open verb runs, so cmd copies that
    // document to opened.txt, and the marker's content shows which file was passed.
    const std::wstring command = L"cmd.exe /c copy \"%1\" \"" + opened + L"\"";
    // Both sizes include the terminating null: sizeof on the literal counts it, and the command's
    // size adds one character for it.
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L".zvcheck", nullptr, REG_SZ, L"ZorvaneCheckFile", sizeof(L"ZorvaneCheckFile"));
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L"ZorvaneCheckFile\\shell\\open\\command", nullptr, REG_SZ, command.c_str(),
                    static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    const std::wstring document = scratch + L"\\notes.zvcheck";
    write_text(document, "not a program");
    const std::wstring document_error = open_path_win(document);
    check(document_error.empty(), "start_program: a document opens through its type (" + narrow(document_error) + ")");
    // rfind at position 0 tests that the copy begins with the document's text, whatever follows
    // it.
    check(wait_for_file(opened) && read_text(opened).rfind("not a program", 0) == 0,
          "start_program: the document's program got the document");
    // The check's file class and the extension are deleted afterwards, so the made-up type does
    // not outlive the check.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZorvaneCheckFile");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".zvcheck");

    // start_program_win is called directly, without the launch choice, to show its failures come
    // back as text.
    const std::wstring missing = start_program_win(scratch + L"\\no such program.exe");
    check(!missing.empty(), "start_program: a missing program gives an error text (" + narrow(missing) + ")");
    check(!start_program_win(L"").empty(), "start_program: an empty path gives an error text");
}

// start_command_line_win takes the program path apart from the command line. These checks show
// that the arguments reach the program and that an empty program path is refused rather than
// looked up by name.
void check_start_command_line(const std::wstring& scratch)
{
    // The same call that starts "explorer" and "control": the program by its
    // full path, the command line with its arguments.
    const std::wstring marker = scratch + L"\\command line ran.txt";
    // The command line's first word is "cmd" while the program is cmd.exe's full path; the
    // redirection inside runs in cmd and writes "ran" to the marker.
    const std::wstring error =
        start_command_line_win(system_folder() + L"\\cmd.exe", L"cmd /c echo ran> \"" + marker + L"\"");
    check(error.empty(), "start_command_line: cmd /c starts (" + narrow(error) + ")");
    check(wait_for_file(marker), "start_command_line: cmd /c wrote its file");
    check(read_text(marker).rfind("ran", 0) == 0, "start_command_line: the arguments reached cmd");

    check(!start_command_line_win(scratch + L"\\zorvane-no-such-command.exe", L"zorvane-no-such-command /x").empty(),
          "start_command_line: a missing program gives an error text");
    // With no program given, the command line alone would name cmd, so an error here shows the
    // call does not search for the name.
    check(!start_command_line_win(L"", L"cmd /c exit 0").empty(),
          "start_command_line: no search by name when the program is not given");
    // shell_open_win must also report a target that is not there, here a folder that was never
    // made.
    check(!shell_open_win(scratch + L"\\no such folder").empty(),
          "shell_open: a missing target gives an error text");
}

// --- programs planted beside the dock ------------------------------------

// A copy of this program named like a system program and put beside it, as
// in a downloads folder holding a portable dock: it only leaves a mark.
const wchar_t* const PLANTED_NAMES[] = {L"control.exe", L"explorer.exe"};

// Takes everything after the last backslash or slash. With neither, find_last_of gives npos, npos
// + 1 wraps to 0, and the whole string is returned.
std::wstring file_name(const std::wstring& path)
{
    return path.substr(path.find_last_of(L"\\/") + 1);
}

// The mark a planted copy leaves, named after its file name, in executable_folder_win's folder.
// The check and the planted copy build the same path, because the copy lives in that same folder.
std::wstring planted_mark(const std::wstring& name)
{
    return executable_folder_win() + L"\\planted " + name + L" ran.txt";
}

// Compares this executable's file name, without case, with each planted name. A match means this
// process is a planted copy that a launch started.
bool is_planted()
{
    for (const wchar_t* name : PLANTED_NAMES)
        if (lstrcmpiW(file_name(own_path()).c_str(), name) == 0)
            return true;
    return false;
}

// Only creates the mark, holding the command line; the mark's existence is what
// check_planted_programs_are_not_run looks for.
int run_as_planted()
{
    std::ofstream mark(planted_mark(file_name(own_path())).c_str(), std::ios::binary);
    mark << narrow(GetCommandLineW()) << '\n';
    return 0;
}

// The IDs of the running processes whose executable has that file name.
std::vector<DWORD> processes_named(const std::wstring& name)
{
    std::vector<DWORD> found;
    // Takes a snapshot of all processes. If the snapshot fails, the empty list means no process of
    // that name is seen.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    // dwSize must be set to the structure's size before Process32FirstW is called.
    entry.dwSize = sizeof(entry);
    // szExeFile holds only the file name, not the path, and is compared without case.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0)
            found.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return found;
}

// The first process of that name that is not in `before`, waited for up
// to ten seconds; 0 when none came.
DWORD new_process_named(const std::wstring& name, const std::vector<DWORD>& before)
{
    // Polls every 50 ms, up to 200 times. IDs in before belonged to processes already running
    // before the launch, so the first ID not among them is taken as the one just started.
    for (int i = 0; i < 200; ++i) {
        for (DWORD pid : processes_named(name))
            if (std::find(before.begin(), before.end(), pid) == before.end())
                return pid;
        Sleep(50);
    }
    return 0;
}

// Returns the full executable path of a process, or empty when it cannot be opened or queried.
std::wstring image_of(DWORD pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    wchar_t buffer[MAX_PATH];
    // length goes in as the buffer's size in characters and comes back as the number written,
    // which sizes the result.
    DWORD length = MAX_PATH;
    const BOOL ok = QueryFullProcessImageNameW(process, 0, buffer, &length);
    CloseHandle(process);
    return ok ? std::wstring(buffer, length) : std::wstring();
}

// Places a copy of this program named control.exe or explorer.exe in this program's own folder,
// then starts each module as a click does. The newly started process of that name must load from
// under the Windows folder, and the planted copy must never leave its mark.
void check_planted_programs_are_not_run()
{
    struct Case
    {
        const wchar_t* module;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"Control Panel", L"control.exe"},
        {L"My Computer", L"explorer.exe"},
        {L"Recycle Bin", L"explorer.exe"},
    };
    for (const Case& item : cases) {
        const std::string name = "planted " + narrow(item.name) + ", " + narrow(item.module) + ": ";
        // The copy goes in the same folder as this program, where a start by bare name could find
        // it.
        const std::wstring planted = executable_folder_win() + L"\\" + item.name;
        check(CopyFileW(own_path().c_str(), planted.c_str(), FALSE) != FALSE, name + "copy beside this program made");
        // IDs already running under that name are recorded, so an explorer.exe that was up before
        // is not mistaken for the one just started.
        const std::vector<DWORD> before = processes_named(item.name);

        // As a click on the module's button starts it.
        const std::wstring error = open_path_win(item.module);
        check(error.empty(), name + "started (" + narrow(error) + ")");
        const DWORD started = new_process_named(item.name, before);
        check(started != 0, name + "a new process of that name runs");
        // Wine reports its own programs as loaded from the system folder.
        const std::wstring image = image_of(started);
        const std::wstring windows = windows_folder() + L"\\";
        // The image path must be longer than the Windows folder and start with it, compared
        // without case by the TRUE argument. For example, C:\windows\system32\control.exe passes
        // for C:\windows\. When started is 0, image_of gives an empty path and the test fails.
        const bool systems = image.size() > windows.size()
            && CompareStringOrdinal(image.c_str(), int(windows.size()), windows.c_str(), int(windows.size()), TRUE)
                == CSTR_EQUAL;
        check(systems, name + "it is the system's: " + narrow(image));
        // The system's program stays open with its window; the planted copy
        // is left to leave its mark.
        if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, started)) {
            if (systems)
                TerminateProcess(process, 0);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
        check(GetFileAttributesW(planted_mark(item.name).c_str()) == INVALID_FILE_ATTRIBUTES,
              name + "the planted copy never ran");
        // Mark and copy are removed, so the next case, which may plant the same name, starts
        // without either.
        DeleteFileW(planted_mark(item.name).c_str());
        DeleteFileW(planted.c_str());
    }
}

// --- lock file ----------------------------------------------------------

bool write_text(const std::wstring& path, const std::string& text)
{
    // trunc drops any earlier content. The result is the stream's state after writing, so a file
    // that could not be opened or written gives false.
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

// True for any existing file or folder; only a failed attribute query counts as absent.
bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Walks a lock file through move_file_win. A move onto a free name succeeds. A move onto a taken
// name fails with already_exists set and both files unchanged. With replace it overwrites. A
// missing source fails without already_exists.
void check_move_file(const std::wstring& scratch)
{
    const std::wstring lock = scratch + L"\\dock_app.lock";
    const std::wstring first = lock + L".100.tmp";
    const std::wstring second = lock + L".200.tmp";
    // Starts true, so the first check shows that a successful move clears it.
    bool already_exists = true;

    write_text(first, "100");
    std::wstring error = move_file_win(first, lock, false, already_exists);
    check(error.empty() && !already_exists, "move_file: takes a free lock (" + narrow(error) + ")");
    check(read_text(lock) == "100" && !exists(first), "move_file: the lock holds the moved content");

    write_text(second, "200");
    error = move_file_win(second, lock, false, already_exists);
    check(!error.empty() && already_exists, "move_file: a taken lock is reported as existing (" + narrow(error) + ")");
    check(read_text(lock) == "100" && exists(second), "move_file: a taken lock keeps its content");

    error = move_file_win(second, lock, true, already_exists);
    check(error.empty() && !already_exists, "move_file: replace takes the lock over (" + narrow(error) + ")");
    check(read_text(lock) == "200" && !exists(second), "move_file: replaced content");

    // A missing source must be told apart from a taken lock: it gives an error text but leaves
    // already_exists false.
    error = move_file_win(scratch + L"\\missing.tmp", scratch + L"\\other.lock", false, already_exists);
    check(!error.empty() && !already_exists, "move_file: a missing source is a plain failure");
    DeleteFileW(lock.c_str());
}

// Thread body for check_open_exclusive. After 300 ms it closes the guard handle passed in, while
// the main thread is already waiting on the same guard.
DWORD WINAPI close_later(void* handle)
{
    Sleep(300);
    close_exclusive_win(reinterpret_cast<std::intptr_t>(handle));
    return 0;
}

// Takes a guard file, shows that a second attempt waits out its timeout and fails, then shows a
// waiter gets the guard once the holder closes it. Finally, closing the last handle must leave no
// guard file behind.
void check_open_exclusive(const std::wstring& scratch)
{
    // The guard that one start holds while it looks at the lock.
    const std::wstring guard = scratch + L"\\dock_app.lock.guard";
    std::wstring error;
    // 1000 is how many milliseconds the call may wait. The guard is free, so it returns at once
    // with a nonzero handle.
    const std::intptr_t first = open_exclusive_win(guard, 1000, error);
    check(first != 0 && exists(guard), "open_exclusive: a free guard is taken (" + narrow(error) + ")");

    const DWORD waited_from = GetTickCount();
    // A 200 ms wait on a held guard must fail. The elapsed time checked is at least 150 ms,
    // leaving room for the coarse tick count.
    const std::intptr_t second = open_exclusive_win(guard, 200, error);
    check(second == 0 && !error.empty(), "open_exclusive: a held guard is not taken (" + narrow(error) + ")");
    // DWORD subtraction stays correct even if the tick count wraps between the two reads.
    check(GetTickCount() - waited_from >= 150, "open_exclusive: it was waited for");

    // Let go while another waits: the waiter gets it.
    const HANDLE closer = CreateThread(nullptr, 0, close_later, reinterpret_cast<void*>(first), 0, nullptr);
    error.clear();
    const std::intptr_t third = open_exclusive_win(guard, 5000, error);
    check(third != 0, "open_exclusive: taken once the holder lets go (" + narrow(error) + ")");
    WaitForSingleObject(closer, 10000);
    CloseHandle(closer);
    close_exclusive_win(third);
    // Only third is still open here, so after it closes the guard file must be gone.
    check(!exists(guard), "open_exclusive: the guard file goes with the last handle");
}

// One ID for process_exists_win with the wanted answer: 1 for running, 0 for ended, -1 when it
// cannot tell, which must come with an error text.
struct PidCase
{
    const char* name;
    long long pid;
    int expected;
};

// Compares process_exists_win's answer and error text against known IDs: this process, a process
// that has just ended, and values that cannot be process IDs.
void check_process_exists()
{
    // An ended process: its ID is free once its last handle is closed.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    wchar_t command[] = L"cmd /c exit 0";
    // cmd runs "exit 0" and ends at once. Its ID is used only after both handles are closed, so
    // the ID is no longer held.
    check(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)
              != FALSE,
          "process_exists: helper process started");
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // Worked cases: the own ID gives 1 and the ended helper gives 0. -5, 0 and 0x100000000, one
    // past the largest 32-bit value, cannot be IDs and give -1.
    const PidCase cases[] = {
        {"own ID", static_cast<long long>(GetCurrentProcessId()), 1},
        {"ended process", static_cast<long long>(process.dwProcessId), 0},
        {"negative ID", -5, -1},
        {"zero", 0, -1},
        {"beyond 32 bits", 0x100000000LL, -1},
    };
    for (const PidCase& item : cases) {
        std::wstring error;
        const int result = process_exists_win(item.pid, error);
        check(result == item.expected, std::string("process_exists: ") + item.name + " gives "
                                           + std::to_string(result) + ", wanted " + std::to_string(item.expected));
        // An error text must be present exactly when the expected answer is -1.
        check(error.empty() == (item.expected != -1),
              std::string("process_exists: ") + item.name + " error text \"" + narrow(error) + "\"");
    }
}

// A copy of this program started with "--idle" stands in for a running dock.
bool is_idle_copy()
{
    // The command line must end with the 7 characters " --idle", as start_idle builds it; main
    // then sleeps a minute and exits.
    const std::wstring command = GetCommandLineW();
    return command.size() >= 7 && command.compare(command.size() - 7, 7, L" --idle") == 0;
}

// Starts the program at `path` idling; its process, or none.
PROCESS_INFORMATION start_idle(const std::wstring& path)
{
    // The path is quoted so spaces in a copy's folder keep it as one word. It is also passed as
    // the application name, so the executable is not searched for.
    std::wstring command = L"\"" + path + L"\" --idle";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line buffer, so the string's own writable data is
    // passed.
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return {};
    return process;
}

// Does nothing for a process that never started. Otherwise it ends the process, waits up to ten
// seconds, closes both handles and zeroes the structure, so a second call does nothing.
void end_process(PROCESS_INFORMATION& process)
{
    if (!process.hProcess)
        return;
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    process = {};
}

// One program to start idling, with what runs_other_program_win should say about its process ID.
struct ProgramCase
{
    const char* name;
    std::wstring path; // started idling; empty: no process
    int expected;
};

// A stale lock may name a process ID that Windows has given to another
// program since: only the same executable file name, without case, is ours.
void check_runs_other_program(const std::wstring& scratch)
{
    // Copies go in their own subfolder of scratch, so one can share this program's file name
    // without replacing it.
    const std::wstring copies = scratch + L"\\copies";
    CreateDirectoryW(copies.c_str(), nullptr);
    // The upper-case name shows that case is ignored; the other folder shows that only the file
    // name is compared, not the folder.
    std::wstring upper_name = file_name(own_path());
    for (wchar_t& c : upper_name)
        c = static_cast<wchar_t>(towupper(c));
    const std::wstring same_name = copies + L"\\" + upper_name;
    const std::wstring other_name = copies + L"\\other program.exe";
    check(CopyFileW(own_path().c_str(), same_name.c_str(), FALSE) != FALSE
              && CopyFileW(own_path().c_str(), other_name.c_str(), FALSE) != FALSE,
          "runs_other_program: copies of this program made");

    const ProgramCase cases[] = {
        {"this program", own_path(), 0},
        {"a copy of the same name in capitals, elsewhere", same_name, 0},
        {"a copy under another name", other_name, 1},
    };
    for (const ProgramCase& item : cases) {
        PROCESS_INFORMATION process = start_idle(item.path);
        check(process.hProcess != nullptr, std::string("runs_other_program: started ") + item.name);
        // 0 means the process runs an executable with this program's file name; 1 means it runs
        // another program.
        const int result = runs_other_program_win(process.dwProcessId);
        check(result == item.expected, std::string("runs_other_program: ") + item.name + " gives "
                                           + std::to_string(result) + ", wanted " + std::to_string(item.expected));
        end_process(process);
    }
    // A process Windows cannot open: no name to compare.
    check(runs_other_program_win(-5) == -1, "runs_other_program: an impossible ID cannot be told");
    DeleteFileW(same_name.c_str());
    DeleteFileW(other_name.c_str());
    RemoveDirectoryW(copies.c_str());
}

// The icon group that zorvane.exe gets from its resource script, linked
// into this program from the same script: every size of the logo is there,
// and Windows can load it small and large.
#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    // Number of IconGroupEntry records that follow the header directly.
    WORD count;
};
// One image of a group as the resource lists it. Packing to 2 bytes keeps each record at 14 bytes
// with id right after bytes; natural alignment would pad it to 16 and misread every entry after
// the first.
struct IconGroupEntry {
    BYTE width; // 0 stands for 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bits_per_pixel;
    // Size in bytes of that image's data.
    DWORD bytes;
    // Resource id of that image.
    WORD id;
};
#pragma pack(pop)

// Reads this executable's IDI_ICON1 group straight from its resource data to list the sizes. It
// then checks that the shell counts exactly one icon and that Windows loads it at three sizes.
void check_icon_resource()
{
    const HMODULE self = GetModuleHandleW(nullptr);
    // The group is looked up by the name IDI_ICON1 under the group-icon resource type.
    const HRSRC found = FindResourceW(self, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    check(found != nullptr, "icon resource: the group IDI_ICON1 is in the executable");
    if (!found)
        return;
    const auto* header = static_cast<const IconGroupHeader*>(LockResource(LoadResource(self, found)));
    const std::vector<int> wanted{16, 24, 32, 48, 64, 128, 256};
    std::vector<int> sizes;
    // The size test makes sure count entries fit in the resource before any is read. Seven sizes
    // need 6 + 7 × 14 = 104 bytes.
    if (header && SizeofResource(self, found) >= sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry)) {
        const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
        // A width byte of 0 is read as 256. The entries must give 16, 24, 32, 48, 64, 128 and 256,
        // in that order.
        for (WORD i = 0; i < header->count; ++i)
            sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
    }
    check(sizes == wanted, "icon resource: " + std::to_string(sizes.size()) + " sizes, wanted 16 to 256");
    // ExtractIconExW with index -1 and no output arrays returns the number of icons in the file,
    // which must be one.
    check(ExtractIconExW(own_path().c_str(), -1, nullptr, nullptr, 0) == 1,
          "icon resource: the shell counts one icon in the executable");
    for (int size : {16, 32, 256}) {
        // Loaded from the group at 16, 32 and 256 px; each handle is destroyed after it is
        // checked.
        const HANDLE icon = LoadImageW(self, L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
        check(icon != nullptr, "icon resource: loads at " + std::to_string(size) + " px");
        if (icon)
            DestroyIcon(static_cast<HICON>(icon));
    }
}

// The icons of program files, as a launcher's icon chooser reads them.
void check_file_icons()
{
    // system_icon_library_win must name an existing file, which the checks below read icons from.
    const std::wstring shell32 = system_icon_library_win();
    check(GetFileAttributesW(shell32.c_str()) != INVALID_FILE_ATTRIBUTES,
          "file icons: shell32.dll is at " + narrow(shell32));
    // More than 10 is a loose lower bound, not an exact count.
    const int count = file_icon_count_win(shell32);
    check(count > 10, "file icons: shell32.dll holds " + std::to_string(count) + " icons");
    check(file_icon_count_win(own_path()) == 1, "file icons: this program holds its one icon");
    check(file_icon_count_win(L"C:\\no\\such\\file.dll") == 0, "file icons: a missing file holds none");
    // An index five past the last icon must give edge 0, which is how an absent icon is reported.
    check(file_icon_pixels_win(shell32, count + 5, 32).edge == 0, "file icons: none past the last");

    // All of a file's icons in one pass: the same pixels as one by one.
    const std::vector<FileIconPixels> all = all_file_icon_pixels_win(shell32, 32);
    check(static_cast<int>(all.size()) == count, "file icons: all " + std::to_string(all.size()) + " read in one pass");
    int same = 0;
    // Each index is read alone and compared with the one-pass result. Both must have edge 32 and
    // identical pixels; same counts the matches.
    for (int index = 0; index < static_cast<int>(all.size()); ++index) {
        const FileIconPixels one = file_icon_pixels_win(shell32, index, 32);
        same += one.edge == 32 && all[static_cast<std::size_t>(index)].edge == 32
            && one.argb == all[static_cast<std::size_t>(index)].argb;
    }
    check(same == count, "file icons: " + std::to_string(same) + " read in one pass as one by one");
    check(all_file_icon_pixels_win(L"C:\\no\\such\\file.dll", 32).empty(), "file icons: none of a missing file in one pass");

    // Three samples, each at 32 and 64 px: the first and last icons of shell32.dll, and this
    // program's icon.
    for (const auto& [file, index] : {std::pair{shell32, 0}, std::pair{shell32, count - 1}, std::pair{own_path(), 0}}) {
        for (int edge : {32, 64}) {
            const std::string name = "file icons: " + narrow(file) + " #" + std::to_string(index) + " at "
                + std::to_string(edge) + " px: ";
            const FileIconPixels icon = file_icon_pixels_win(file, index, edge);
            check(icon.edge == edge, name + "edge " + std::to_string(icon.edge));
            check(icon.argb.size() == static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge),
                  name + std::to_string(icon.argb.size()) + " pixels");
            // The top byte of each ARGB pixel is its alpha: 0xFF for opaque, 0 for clear. Each
            // count must exceed edge, for example more than 32 of the 1024 pixels at 32 px, so a
            // filled square or an empty image fails.
            const auto opaque = std::count_if(icon.argb.begin(), icon.argb.end(),
                                              [](std::uint32_t pixel) { return (pixel >> 24) == 0xFF; });
            const auto clear = std::count_if(icon.argb.begin(), icon.argb.end(),
                                             [](std::uint32_t pixel) { return (pixel >> 24) == 0; });
            // A picture on a transparent ground, not a filled square.
            check(opaque > edge && clear > edge, name + std::to_string(opaque) + " opaque, " + std::to_string(clear)
                      + " transparent pixels");
        }
    }
}

// Writes an .ico file whose directory names images of the given edges (0
// for 256); only the directory is read for the largest edge.
void write_icon_directory(const std::wstring& path, const std::vector<BYTE>& widths)
{
    // The fifth header byte holds the entry count, and each 16-byte entry begins with the width
    // twice, as width and height. No image data is written, since only the directory is read.
    std::vector<BYTE> bytes{0, 0, 1, 0, static_cast<BYTE>(widths.size()), 0};
    for (BYTE width : widths) {
        const BYTE entry[16] = {width, width, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), entry, entry + 16);
    }
    // CREATE_ALWAYS replaces a file left from an earlier case.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The largest size a file holds an icon at: what the chooser keeps an @2x
// copy by (a size twice the dock's only when the file has it).
void check_file_icon_largest_edge(const std::wstring& scratch)
{
    // The logo's group holds 16 to 256 px.
    check(file_icon_largest_edge_win(own_path(), 0) == 256,
          "largest icon: this program's logo is there at 256 px, got "
              + std::to_string(file_icon_largest_edge_win(own_path(), 0)));
    // Index 1 is past this program's only icon, so the answer is 0, the same as for a missing
    // file.
    check(file_icon_largest_edge_win(own_path(), 1) == 0, "largest icon: none past this program's one icon");

    // The groups are numbered as the shell counts them: the last one has
    // sizes, the one after it does not exist.
    const std::wstring shell32 = system_icon_library_win();
    const int count = file_icon_count_win(shell32);
    // edges counts how many icons have each largest size. An entry under key 0 would mean an icon
    // with no size at all.
    std::map<int, int> edges;
    for (int index = 0; index < count; ++index)
        ++edges[file_icon_largest_edge_win(shell32, index)];
    std::string found;
    for (const auto& [edge, icons] : edges)
        found += " " + std::to_string(icons) + " at " + std::to_string(edge) + " px;";
    // Printed for information only; this line is not a check and is not counted.
    std::printf("shell32.dll: %d icons, largest sizes:%s\n", count, found.c_str());
    check(edges.count(0) == 0, "largest icon: every icon of shell32.dll has a size");
    check(file_icon_largest_edge_win(shell32, count) == 0, "largest icon: none past shell32.dll's last icon");
    check(file_icon_largest_edge_win(L"C:\\no\\such\\file.dll", 0) == 0, "largest icon: none in a missing file");

    struct IconFileCase
    {
        const wchar_t* name;
        std::vector<BYTE> widths;
        int largest;
    };
    // Three made-up files. Widths 16, 32 and 48 give 48. Widths 0, 16 and 32 give 256, since 0
    // stands for 256; that file also has an upper-case extension. A file with no entries gives 0.
    for (const IconFileCase& sample : {IconFileCase{L"small.ico", {16, 32, 48}, 48},
                                       IconFileCase{L"large.ICO", {0, 16, 32}, 256},
                                       IconFileCase{L"empty.ico", {}, 0}}) {
        const std::wstring path = scratch + L"\\" + sample.name;
        write_icon_directory(path, sample.widths);
        const int largest = file_icon_largest_edge_win(path, 0);
        check(largest == sample.largest,
              "largest icon: " + narrow(sample.name) + " holds " + std::to_string(largest) + " px");
        // An .ico file counts as a single icon, so index 1 gives 0 whatever its directory holds.
        check(file_icon_largest_edge_win(path, 1) == 0, "largest icon: an .ico file holds one icon");
        DeleteFileW(path.c_str());
    }
}

// --- start at login and the dock's menu ------------------------------------

// Runs a command line through cmd, its output into a file; the exit status.
DWORD run_command(const std::wstring& command_line, const std::wstring& output, std::string& text)
{
    // Output and errors both go to the file, so text holds all that cmd printed. The status is
    // cmd's exit code, which for /c is that of the command it ran.
    std::wstring full = L"cmd /c " + command_line + L" > \"" + output + L"\" 2>&1";
    // CreateProcessW needs a writable, null-terminated command buffer, so the string is copied
    // into a vector.
    std::vector<wchar_t> writable(full.begin(), full.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ~DWORD(0);
    // Waits up to 30 seconds. A process still running then reports STILL_ACTIVE rather than 0.
    WaitForSingleObject(process.hProcess, 30000);
    DWORD status = ~DWORD(0);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    text = read_text(output);
    return status;
}

const wchar_t RUN_KEY[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// One Run value text and the program path command_program_win should take from it.
struct CommandCase
{
    const char* name;
    std::wstring command;
    std::wstring program;
};

// Tests how the program path is taken from a Run value and how paths are compared, then switches
// start at login on and off. Each change is checked through reg.exe's own view of the Run key and
// through is_autostart_enabled_win.
void check_autostart(const std::wstring& scratch)
{
    // The quoted part is taken when the value is quoted, even without a closing quote, and leading
    // blanks are skipped. An unquoted path with spaces runs up to and including .exe, in any case.
    // Otherwise the first word is taken, so a bare name with /x gives just the name.
    const CommandCase commands[] = {
        {"quoted, with an argument", L"\"C:\\Program Files\\Zorvane\\zorvane.exe\" --quiet",
         L"C:\\Program Files\\Zorvane\\zorvane.exe"},
        {"unquoted, with spaces", L"C:\\Program Files\\Zorvane\\zorvane.exe --quiet",
         L"C:\\Program Files\\Zorvane\\zorvane.exe"},
        {"upper-case extension", L"C:\\Tools\\DOCK.EXE", L"C:\\Tools\\DOCK.EXE"},
        {"leading blanks", L"  \"C:\\a b\\z.exe\"", L"C:\\a b\\z.exe"},
        {"bare name", L"zorvane /x", L"zorvane"},
        {"unterminated quote", L"\"C:\\a b\\z.exe", L"C:\\a b\\z.exe"},
        {"empty", L"", L""},
    };
    for (const CommandCase& item : commands) {
        // command_program_win is given each text alone, without touching the registry.
        const std::wstring program = command_program_win(item.command);
        check(program == item.program,
              std::string("autostart: program of a command, ") + item.name + ": \"" + narrow(program) + "\"");
    }

    const std::wstring self = own_path();
    std::wstring upper = self;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    // Comparison ignores case and resolves a "." step, yet two different programs must not match.
    check(same_file_path_win(upper, self), "autostart: paths compare without case");
    check(same_file_path_win(executable_folder_win() + L"\\.\\" + self.substr(self.find_last_of(L'\\') + 1), self),
          "autostart: a path with a \".\" step is the same file");
    check(!same_file_path_win(system_folder() + L"\\cmd.exe", self), "autostart: another program is not ours");

    const std::wstring output = scratch + L"\\reg query.txt";
    std::string text;
    // Switched off first, so the check starts without the value whatever an earlier run left.
    set_autostart_enabled_win(false);
    check(!is_autostart_enabled_win(), "autostart: off at first");

    std::wstring error = set_autostart_enabled_win(true);
    check(error.empty(), "autostart: switched on (" + narrow(error) + ")");
    // reg query exits 0 only when the value exists. Its printed text must show the value name,
    // REG_SZ and this program's path in quotes.
    const DWORD status = run_command(std::wstring(L"reg query ") + RUN_KEY + L" /v Zorvane", output, text);
    check(status == 0, "autostart: reg query finds the value (status " + std::to_string(status) + ")");
    check(text.find("Zorvane") != std::string::npos && text.find("REG_SZ") != std::string::npos
              && text.find("\"" + narrow(self) + "\"") != std::string::npos,
          "autostart: reg query shows REG_SZ with the quoted path of this program: " + text);
    check(is_autostart_enabled_win(), "autostart: reads back as on");

    // Written by another tool: the program's own path in another case is
    // still this program; another program is not.
    run_command(std::wstring(L"reg add ") + RUN_KEY + L" /v Zorvane /t REG_SZ /d \"" + upper + L"\" /f", output, text);
    check(is_autostart_enabled_win(), "autostart: an upper-case path written by reg add counts as on");
    // A value with an environment variable in it, as REG_EXPAND_SZ.
    SetEnvironmentVariableW(L"ZORVANE_CHECK_FOLDER", executable_folder_win().c_str());
    const std::wstring expandable =
        L"\"%ZORVANE_CHECK_FOLDER%\\" + self.substr(self.find_last_of(L'\\') + 1) + L"\" --quiet";
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Zorvane",
                    REG_EXPAND_SZ, expandable.c_str(), static_cast<DWORD>((expandable.size() + 1) * sizeof(wchar_t)));
    check(is_autostart_enabled_win(), "autostart: a REG_EXPAND_SZ value naming this program counts as on");
    // cmd.exe's path under the dock's value name: the value exists but starts another program, so
    // it must read as off.
    run_command(std::wstring(L"reg add ") + RUN_KEY + L" /v Zorvane /t REG_SZ /d \"" + system_folder()
                    + L"\\cmd.exe\" /f",
                output, text);
    check(!is_autostart_enabled_win(), "autostart: a value starting another program counts as off");

    error = set_autostart_enabled_win(false);
    check(error.empty(), "autostart: switched off (" + narrow(error) + ")");
    check(run_command(std::wstring(L"reg query ") + RUN_KEY + L" /v Zorvane", output, text) != 0,
          "autostart: reg query no longer finds the value");
    // Deleting a value that is already gone must not count as an error.
    check(set_autostart_enabled_win(false).empty(), "autostart: switching off twice is no error");
    // The key itself and the other values of the user stay.
    run_command(std::wstring(L"reg add ") + RUN_KEY + L" /v Other /t REG_SZ /d other.exe /f", output, text);
    set_autostart_enabled_win(true);
    set_autostart_enabled_win(false);
    check(run_command(std::wstring(L"reg query ") + RUN_KEY + L" /v Other", output, text) == 0,
          "autostart: another program's Run value stays");
    run_command(std::wstring(L"reg delete ") + RUN_KEY + L" /v Other /f", output, text);
}

// The per-program mark that Task Manager keeps for Run entries, apart from the Run key; it is
// written and read here through reg.exe.
const wchar_t APPROVED_KEY[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// One mark value, as the hex text reg add takes after /d, and whether start at login should then
// read as on.
struct ApprovedCase
{
    const char* name;
    const wchar_t* data; // the REG_BINARY value Task Manager writes
    bool on;
};

// Task Manager's "Disabled" keeps the Run value and marks it under
// StartupApproved: the box shows it as off, and ticking it clears the mark.
void check_autostart_switched_off_by_windows(const std::wstring& scratch)
{
    // Each case writes the dock's mark and reads the switch. Switching on must clear that mark and
    // leave both the Run value and another program's mark.
    const std::wstring output = scratch + L"\\reg startup approved.txt";
    std::string text;
    check(set_autostart_enabled_win(true).empty(), "startup approved: switched on");
    check(is_autostart_enabled_win(), "startup approved: on without a mark");

    const ApprovedCase cases[] = {
        {"enabled (02)", L"020000000000000000000000", true},
        {"disabled (03)", L"0300000000000000a0b1c2d3e4f50617", false},
        {"enabled (06)", L"060000000000000000000000", true},
        {"disabled (07)", L"070000000000000000000000", false},
    };
    // reg add /f replaces the previous mark each time, so each case is read on its own.
    for (const ApprovedCase& item : cases) {
        const DWORD status = run_command(std::wstring(L"reg add ") + APPROVED_KEY
                                             + L" /v Zorvane /t REG_BINARY /d " + item.data + L" /f",
                                         output, text);
        check(status == 0, std::string("startup approved, ") + item.name + ": reg add (" + text + ")");
        check(is_autostart_enabled_win() == item.on,
              std::string("startup approved, ") + item.name + ": shows as " + (item.on ? "on" : "off"));
    }
    // Another program's mark stays when ours is cleared.
    run_command(std::wstring(L"reg add ") + APPROVED_KEY + L" /v Other /t REG_BINARY /d 030000000000000000000000 /f",
                output, text);
    // Switching on while a mark is present must delete the dock's mark.
    check(set_autostart_enabled_win(true).empty(), "startup approved: ticked again");
    check(run_command(std::wstring(L"reg query ") + APPROVED_KEY + L" /v Zorvane", output, text) != 0,
          "startup approved: ticking clears the mark");
    check(is_autostart_enabled_win(), "startup approved: on after ticking");
    check(run_command(std::wstring(L"reg query ") + RUN_KEY + L" /v Zorvane", output, text) == 0,
          "startup approved: the Run value stays");
    check(run_command(std::wstring(L"reg query ") + APPROVED_KEY + L" /v Other", output, text) == 0,
          "startup approved: another program's mark stays");
    run_command(std::wstring(L"reg delete ") + APPROVED_KEY + L" /v Other /f", output, text);
    set_autostart_enabled_win(false);
}

// Lets the window manager and Wine settle the focus.
void pump_messages(int milliseconds)
{
    // Dispatches everything in this thread's queue every 10 ms until the time is up. Messages are
    // dispatched, not just removed, so this thread's windows handle their activation and focus
    // messages.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The text every Windows error line of the program carries: Windows' own
// words on one line, or the number when Windows has none.
void check_system_error_text()
{
    // ERROR_FILE_NOT_FOUND is 2, so "Windows error 2" would mean the numeric fallback was used
    // instead of Windows' words.
    const std::wstring known = system_error_text_win(ERROR_FILE_NOT_FOUND);
    check(!known.empty() && known != L"Windows error 2", "system error text: Windows' words (" + narrow(known) + ")");
    // The last CR, LF or space must not be the last character. An empty text fails this too, since
    // find_last_of then gives npos, which equals size() - 1.
    check(known.find_last_of(L"\r\n ") != known.size() - 1, "system error text: no line break or space at the end");
    // 0x2FFFFFFF is 805306367 in decimal, and the fallback prints the code in decimal after
    // "Windows error ".
    check(system_error_text_win(0x2FFFFFFFul) == L"Windows error 805306367",
          "system error text: a code without a text gives its number (" + narrow(system_error_text_win(0x2FFFFFFFul))
              + ")");
}

void check_take_foreground()
{
    // other is made the foreground window first, and the dock is shown with SW_SHOWNOACTIVATE, so
    // the dock starts without the keyboard; take_foreground_win must then make it the foreground
    // window.
    const HWND other = make_window(0, WS_OVERLAPPEDWINDOW);
    const HWND dock = make_window(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP);
    ShowWindow(other, SW_SHOWNORMAL);
    SetForegroundWindow(other);
    ShowWindow(dock, SW_SHOWNOACTIVATE);
    // Half a second of pumping lets activation settle before GetForegroundWindow is read.
    pump_messages(500);
    check(GetForegroundWindow() == other, "menu: another window has the keyboard before the right-click");
    take_foreground_win(id_of(dock));
    pump_messages(500);
    check(GetForegroundWindow() == dock, "menu: the no-activate dock takes the keyboard for its menu");
    DestroyWindow(dock);
    DestroyWindow(other);
}

// --- hiding: other programs' windows, the dock's layer -------------------

constexpr wchar_t OTHER_PROGRAM_TITLE[] = L"other program";

// Run as another program: one window with the given extended style, style
// and place, brought to the foreground; it lives until it is closed.
int run_as_other_program(int argc, wchar_t** argv)
{
    // argv[1] is --other-window; argv[2] and argv[3] are the extended style and style in hex, then
    // x, y, width and height in decimal, as OtherProgram builds them. Too few arguments give exit
    // code 2.
    if (argc < 8)
        return 2;
    const DWORD extended = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 16));
    const DWORD style = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 16));
    const int x = _wtoi(argv[4]), y = _wtoi(argv[5]), width = _wtoi(argv[6]), height = _wtoi(argv[7]);
    // Asked to, it holds Ctrl+Alt+Q for its life, as another program's
    // shortcut would.
    if (argc >= 9 && std::wcscmp(argv[8], L"--hold-key") == 0)
        RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'Q');
    // When asked for, the hot key is registered with no window, so it belongs to this thread until
    // the process ends.
    const HWND window = CreateWindowExW(extended, window_class(), OTHER_PROGRAM_TITLE, style, x, y, width, height,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 1;
    // A style with WS_MAXIMIZE is shown maximised, which the editor case of
    // check_full_screen_foreground needs.
    ShowWindow(window, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(window);
    // Closed by the checks, or gone on its own after a minute.
    const DWORD end = GetTickCount() + 60000;
    // Runs until the window is gone. The OtherProgram destructor posts WM_CLOSE, DefWindowProcW
    // destroys the window, and IsWindow turns false. The one-minute limit ends the process if no
    // close comes.
    while (IsWindow(window) && GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
    return 0;
}

// Starts this program again as a separate process that shows one window, then finds that window by
// process ID. The destructor closes the window and waits for the process to end. A separate
// process matters because several checks expect windows of this process to be left out.
class OtherProgram
{
public:
    // Builds the --other-window command line with styles in hex, then left, top, width and height.
    // It starts the process and polls EnumWindows for up to 20 seconds for a visible window of
    // that process. If the start fails it returns at once with window still null, which callers
    // test.
    OtherProgram(DWORD extended, DWORD style, RECT place, const std::wstring& extra = {})
    {
        std::wstring command = L"\"" + own_path() + L"\" --other-window " + hex_text(extended) + L" "
            + hex_text(style) + L" " + std::to_wstring(place.left) + L" " + std::to_wstring(place.top) + L" "
            + std::to_wstring(place.right - place.left) + L" " + std::to_wstring(place.bottom - place.top)
            + (extra.empty() ? L"" : L" " + extra);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return;
        // Only the process handle is needed, for the wait in the destructor, so the thread handle
        // is closed at once.
        CloseHandle(process.hThread);
        const DWORD end = GetTickCount() + 20000;
        while (!window && GetTickCount() < end) {
            EnumWindows(
                [](HWND candidate, LPARAM data) -> BOOL {
                    auto* self = reinterpret_cast<OtherProgram*>(data);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(candidate, &owner);
                    if (owner == self->process.dwProcessId && IsWindowVisible(candidate)) {
                        self->window = candidate;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            // Pumping between polls keeps this process's own windows answering while it waits.
            pump_messages(50);
        }
        // Shown and settled, in the foreground it asked for.
        pump_messages(300);
    }
    // Posts WM_CLOSE rather than destroying the window, since a window can only be destroyed by
    // its own thread. It then waits up to ten seconds for the process to end.
    ~OtherProgram()
    {
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        if (process.hProcess) {
            WaitForSingleObject(process.hProcess, 10000);
            CloseHandle(process.hProcess);
        }
    }
    // Copying is deleted, since two objects would close the same window and wait on and close the
    // same process handle.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // The other process's window; null until it is found, and null for good if the start failed.
    HWND window = nullptr;

private:
    // Hex without a 0x prefix or padding, which wcstoul with base 16 reads back in the child.
    static std::wstring hex_text(DWORD value)
    {
        wchar_t buffer[16];
        std::swprintf(buffer, 16, L"%lx", static_cast<unsigned long>(value));
        return buffer;
    }

    // Zeroed until CreateProcessW fills it, so the destructor can tell a failed start by its null
    // hProcess.
    PROCESS_INFORMATION process{};
};

// Copies a RECT field by field into the WinRect form the *_win functions take: left, top, right,
// bottom.
WinRect win_rect(RECT rect)
{
    return WinRect{rect.left, rect.top, rect.right, rect.bottom};
}

// The monitor at (0, 0), or the primary monitor when none is there; rcMonitor is its full
// rectangle, taskbar area included.
RECT primary_monitor()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

// Only another process's shown, unminimised, non-tool window overlapping the area may count. The
// area 150..160 lies inside the window spanning 100..400 by 100..300, while 500..560 lies outside
// it.
void check_window_over()
{
    const RECT place{100, 100, 400, 300};
    const WinRect inside{150, 150, 160, 160};
    const WinRect beside{500, 500, 560, 560};
    {
        OtherProgram other(0, WS_OVERLAPPEDWINDOW, place);
        check(other.window != nullptr, "window_over: another program's window is up");
        check(window_over_win(inside), "window_over: another program's normal window over the area counts");
        check(!window_over_win(beside), "window_over: a window beside the area does not");
        // Minimised, the window no longer covers the area; restoring it must make it count again,
        // and hiding it must not.
        ShowWindow(other.window, SW_MINIMIZE);
        pump_messages(300);
        check(!window_over_win(inside), "window_over: a minimised window does not");
        ShowWindow(other.window, SW_RESTORE);
        pump_messages(300);
        check(window_over_win(inside), "window_over: restored, it counts again");
        ShowWindow(other.window, SW_HIDE);
        pump_messages(300);
        check(!window_over_win(inside), "window_over: a hidden window does not");
    }
    {
        // A WS_EX_TOOLWINDOW popup over the same area must not count.
        OtherProgram palette(WS_EX_TOOLWINDOW, WS_POPUP, place);
        check(palette.window != nullptr, "window_over: another program's tool window is up");
        check(!window_over_win(inside), "window_over: a tool window (a palette, another dock) does not count");
    }
    // The dock's own windows (its settings window) never count.
    const HWND own = make_window(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPos(own, nullptr, place.left, place.top, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    pump_messages(200);
    check(!window_over_win(inside), "window_over: a window of this process does not count");
    DestroyWindow(own);
}

void check_full_screen_foreground()
{
    // A window counts as full screen only if it belongs to another process, is the foreground
    // window, has no caption and covers the given monitor rectangle. Each block below breaks one
    // of these conditions.
    const RECT monitor = primary_monitor();
    {
        // A captionless popup covering exactly the primary monitor, which the child process brings
        // to the foreground itself.
        OtherProgram game(0, WS_POPUP, monitor);
        check(game.window != nullptr && GetForegroundWindow() == game.window,
              "full screen: another program's monitor-sized window is the foreground window");
        check(foreground_full_screen_win(win_rect(monitor)), "full screen: it counts as full screen");
        // A rectangle just to the right of the primary monitor, where a second monitor would be;
        // the game window does not cover it.
        const RECT elsewhere{monitor.right, monitor.top, monitor.right + 800, monitor.top + 600};
        check(!foreground_full_screen_win(win_rect(elsewhere)), "full screen: not on another monitor");
        // The dock's own window takes the foreground: the game is no longer active.
        const HWND own = make_window(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // Once this process's window is in the foreground, the game is no longer the foreground
        // window, so the answer must turn false.
        SetForegroundWindow(own);
        pump_messages(300);
        check(!foreground_full_screen_win(win_rect(monitor)), "full screen: not while a window of this process is active");
        DestroyWindow(own);
    }
    {
        // Maximised with a caption: although it fills the monitor, it must not count as full
        // screen.
        OtherProgram editor(0, WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, monitor);
        check(editor.window != nullptr && IsZoomed(editor.window), "full screen: a maximised window is up");
        check(!foreground_full_screen_win(win_rect(monitor)), "full screen: a maximised window with a caption is not");
    }
    {
        // A 640 by 480 popup at the origin is smaller than the monitor.
        OtherProgram small(0, WS_POPUP, RECT{0, 0, 640, 480});
        check(!foreground_full_screen_win(win_rect(monitor)), "full screen: a smaller window is not");
    }
}

// Wine has these exports; Windows does not.
bool running_under_wine()
{
    // wine_get_version is only looked up by name in ntdll; its presence alone decides, and it is
    // never called.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void check_window_events()
{
    // The callback counts calls in changes, which it holds by reference. events is declared after
    // changes, so it is destroyed first, before the counter it writes to.
    int changes = 0;
    WindowEventsWin events([&changes] { ++changes; });
    // hooked must report that every one of the object's hooks was set.
    check(events.hooked(), "window events: every hook set");
    {
        OtherProgram other(0, WS_OVERLAPPEDWINDOW, RECT{100, 100, 400, 300});
        pump_messages(300);
        check(changes > 0, "window events: another program's new window is told (" + std::to_string(changes) + ")");
        // Under Wine only the new-window event and the quiet period are checked.
        if (running_under_wine()) {
            // Wine 8 sends no location, foreground, show or minimise events at
            // all, not even within one process: on Windows these are told.
            std::printf("note: window events of moves, the foreground and minimising not checked: Wine sends none\n");
        } else {
            changes = 0;
            SetWindowPos(other.window, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pump_messages(500);
            check(changes > 0, "window events: another program's window moved is told");
            changes = 0;
            ShowWindow(other.window, SW_MINIMIZE);
            pump_messages(500);
            check(changes > 0, "window events: a window minimised is told");
        }
        // After half a second with nothing done, no change may be reported.
        changes = 0;
        pump_messages(500);
        check(changes == 0, "window events: nothing is told while nothing happens");
    }
    // Moves of this process's own windows (the dock sliding) are not told.
    const HWND own = make_window(0, WS_POPUP | WS_VISIBLE);
    pump_messages(200);
    changes = 0;
    SetWindowPos(own, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump_messages(300);
    check(changes == 0, "window events: this process's own window moved is not told");
    DestroyWindow(own);
}

void check_window_layer()
{
    // The dock is made topmost and shown without activation while other takes the foreground.
    // foreground is recorded to show that changing the layer never moves the foreground.
    const HWND other = make_window(0, WS_POPUP | WS_VISIBLE);
    const HWND dock = make_window(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, WS_POPUP);
    ShowWindow(dock, SW_SHOWNOACTIVATE);
    SetForegroundWindow(other);
    pump_messages(200);
    const HWND foreground = GetForegroundWindow();
    check((ex_style(dock) & WS_EX_TOPMOST) != 0 && is_below(other, dock), "layer: a kept-above dock starts topmost");

    // With false, WS_EX_TOPMOST is cleared and the dock goes last in the z-order, still visible.
    set_window_layer_win(id_of(dock), false);
    check((ex_style(dock) & WS_EX_TOPMOST) == 0, "layer: below, it is no longer topmost");
    check(is_below(dock, other) && GetWindow(dock, GW_HWNDNEXT) == nullptr, "layer: below, at the bottom");
    check(IsWindowVisible(dock) != FALSE && GetForegroundWindow() == foreground,
          "layer: still shown, the foreground untouched");

    // With true, the dock is topmost again, above other.
    set_window_layer_win(id_of(dock), true);
    check((ex_style(dock) & WS_EX_TOPMOST) != 0 && is_below(other, dock), "layer: above, topmost again");
    check(GetForegroundWindow() == foreground, "layer: raised without taking the foreground");

    // A hidden window stays hidden.
    ShowWindow(dock, SW_HIDE);
    set_window_layer_win(id_of(dock), false);
    set_window_layer_win(id_of(dock), true);
    check(!IsWindowVisible(dock), "layer: a hidden dock is not shown by it");
    DestroyWindow(dock);
    DestroyWindow(other);
}

// The menu's foreground lifts a dock that is not kept above; when the menu
// closes it goes back to the bottom, below an ordinary window.
void check_menu_closed_sends_the_dock_to_the_bottom()
{
    // An ordinary window in the foreground, and a no-activate dock placed on the desktop under it.
    const HWND other = make_window(0, WS_OVERLAPPEDWINDOW);
    const HWND dock = make_window(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP);
    ShowWindow(other, SW_SHOWNORMAL);
    SetForegroundWindow(other);
    pump_messages(500);
    // Placed on the desktop first, so the dock begins at the bottom, below other.
    set_window_on_desktop_win(id_of(dock));
    check(is_below(dock, other), "menu: the dock starts below another window");
    // Taking the foreground for the menu lifts the dock above other; send_to_bottom_win must undo
    // just that.
    take_foreground_win(id_of(dock));
    pump_messages(500);
    check(is_below(other, dock), "menu: taking the foreground lifts the dock above it");

    send_to_bottom_win(id_of(dock));
    pump_messages(500);
    check(is_below(dock, other) && GetWindow(dock, GW_HWNDNEXT) == nullptr,
          "menu: once closed, the dock is at the bottom again");
    check(IsWindowVisible(dock) != FALSE, "menu: the dock stays visible");
    RECT place{};
    GetWindowRect(dock, &place);
    // (40, 40) and 120 by 60 are make_window's place and size, so the dock was neither moved nor
    // resized.
    check(place.left == 40 && place.top == 40 && place.right - place.left == 120 && place.bottom - place.top == 60,
          "menu: the dock keeps its place and size");
    DestroyWindow(dock);
    DestroyWindow(other);
}

// --- the key that reaches the dock ---------------------------------------

// Presses and lets go of the keys, in order, as the keyboard would.
void press_chord(std::initializer_list<WORD> keys)
{
    // Builds all key-downs in the given order, then key-ups in reverse, and sends them in one
    // SendInput call. For {LWIN, SHIFT, Z} that is LWIN, SHIFT, Z down, then Z, SHIFT, LWIN up.
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Walks backwards from end; the pre-decrement reads the element before key, so the first one
    // read is the last key.
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Reads the thread's queue for a while; true once the hot key with that id
// came, as the program's native event filter would see it.
bool hotkey_came(int id, int milliseconds)
{
    // Polls the queue every 10 ms until the time is up or the hot key is seen.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    bool came = false;
    while (GetTickCount() < end && !came) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Each message is tested before it is dispatched; came stays true once set, and the
            // loop ends after the current batch.
            came = came || is_hotkey_message_win(&message, id);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return came;
}

// Wine hands a hot key over only while one of its own windows has the
// keyboard, so a window of this program is in the foreground while the
// keys are pressed; on Windows the key comes from anywhere.
void check_hotkey()
{
    // One id for every registration here; DOCK_KEY + 1 is used as a different id.
    constexpr int DOCK_KEY = 7;
    const HWND window = make_window(0, WS_OVERLAPPEDWINDOW);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    pump_messages(300);

    // Win+Shift+Z is registered under DOCK_KEY, then pressed for real through SendInput.
    check(register_hotkey_win(DOCK_KEY, MOD_WIN | MOD_SHIFT, 'Z'), "hot key: Win+Shift+Z is registered");
    press_chord({VK_LWIN, VK_SHIFT, 'Z'});
    check(hotkey_came(DOCK_KEY, 2000), "hot key: pressing Win+Shift+Z sends it");
    // Without Win the chord is a different key and must not arrive as the hot key.
    press_chord({VK_SHIFT, 'Z'});
    check(!hotkey_came(DOCK_KEY, 500), "hot key: Shift+Z alone does not");
    // The same key combination under another id must be refused while it is registered.
    check(!register_hotkey_win(DOCK_KEY + 1, MOD_WIN | MOD_SHIFT, 'Z'),
          "hot key: the same key cannot be registered twice");
    unregister_hotkey_win(DOCK_KEY);
    press_chord({VK_LWIN, VK_SHIFT, 'Z'});
    check(!hotkey_came(DOCK_KEY, 500), "hot key: once let go of, the key sends nothing");

    // Messages built by hand test is_hotkey_message_win on its own: first a WM_HOTKEY with another
    // id, then a WM_KEYDOWN whose wParam equals the id.
    MSG other_key{};
    other_key.message = WM_HOTKEY;
    other_key.wParam = DOCK_KEY + 1;
    check(!is_hotkey_message_win(&other_key, DOCK_KEY), "hot key: another hot key's message is not ours");
    other_key.message = WM_KEYDOWN;
    other_key.wParam = DOCK_KEY;
    check(!is_hotkey_message_win(&other_key, DOCK_KEY), "hot key: a key press is not the hot key");

    {
        // The child registers Ctrl+Alt+Q before its window exists, so the key is already held when
        // the constructor returns.
        OtherProgram holder(0, WS_OVERLAPPEDWINDOW, RECT{300, 300, 500, 400}, L"--hold-key");
        check(holder.window != nullptr, "hot key: another program holding Ctrl+Alt+Q is up");
        const bool registered = register_hotkey_win(DOCK_KEY, MOD_CONTROL | MOD_ALT, 'Q');
        check(!registered, "hot key: a key another program holds is refused");
        // Unregistered only if it was granted after all, so the free-again check below is not
        // affected.
        if (registered)
            unregister_hotkey_win(DOCK_KEY);
    }
    // By now the holder's window is closed and its process has ended, so the key must be free for
    // this program.
    pump_messages(300);
    check(register_hotkey_win(DOCK_KEY, MOD_CONTROL | MOD_ALT, 'Q'), "hot key: free again once that program ended");
    unregister_hotkey_win(DOCK_KEY);
    DestroyWindow(window);
}

// The key gives the dock the keyboard; Escape gives it back to the window
// that had it, through the same two calls the program makes.
void check_focus_given_back()
{
    // The other program's window takes the foreground when it starts; the dock is shown without
    // taking it.
    OtherProgram other(0, WS_OVERLAPPEDWINDOW, RECT{200, 200, 500, 400});
    const HWND dock = make_window(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP);
    ShowWindow(dock, SW_SHOWNOACTIVATE);
    pump_messages(300);
    // foreground_window_win returns the foreground window as an id, kept here to hand the keyboard
    // back later.
    const std::uintptr_t before = foreground_window_win();
    check(other.window != nullptr && before == id_of(other.window),
          "focus: another program's window has the keyboard before the key");
    // give_foreground_win moves the keyboard to the no-activate dock, and later back to the saved
    // id.
    give_foreground_win(id_of(dock));
    pump_messages(300);
    check(GetForegroundWindow() == dock, "focus: the no-activate dock takes the keyboard for the key");
    give_foreground_win(before);
    pump_messages(300);
    check(GetForegroundWindow() == other.window, "focus: the other program's window has it back");
    DestroyWindow(dock);
}

std::wstring make_scratch_folder()
{
    // One folder per run, named with the process ID, so repeated or parallel runs do not share
    // files; temp_folder already has no trailing separator.
    const std::wstring folder = temp_folder() + L"\\zorvane checks " + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

} // namespace

// Chooses the process's role before anything else. An idle copy sleeps a minute; --other-window
// runs a window for OtherProgram; a copy named CHILD_NAME or a planted name reports and exits.
// Only the original process runs the checks.
int main()
{
    if (is_idle_copy()) {
        Sleep(60000);
        return 0;
    }
    int argc = 0;
    // CommandLineToArgvW splits the wide command line; argv[1] equal to --other-window marks a
    // child started by OtherProgram.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc >= 2 && std::wcscmp(argv[1], L"--other-window") == 0)
        return run_as_other_program(argc, argv);
    if (is_child())
        return run_as_child();
    if (is_planted())
        return run_as_planted();

    // One scratch folder is shared by every check that writes files.
    const std::wstring scratch = make_scratch_folder();
    // The checks run in this fixed order. Those that need windows, files or registry values make
    // their own, and the autostart checks end with start at login switched off.
    check_set_window_on_desktop();
    check_hide_from_taskbar();
    check_module_choice();
    check_launch_choice(scratch);
    check_start_program(scratch);
    check_start_command_line(scratch);
    check_planted_programs_are_not_run();
    check_move_file(scratch);
    check_open_exclusive(scratch);
    check_process_exists();
    check_runs_other_program(scratch);
    check_icon_resource();
    check_file_icons();
    check_file_icon_largest_edge(scratch);
    check_autostart(scratch);
    check_autostart_switched_off_by_windows(scratch);
    check_system_error_text();
    check_take_foreground();
    check_menu_closed_sends_the_dock_to_the_bottom();
    check_window_layer();
    check_window_over();
    check_full_screen_foreground();
    check_window_events();
    check_hotkey();
    check_focus_given_back();

    // Prints the failure count; the exit status is 0 only when there were no failures, and 1
    // otherwise.
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
