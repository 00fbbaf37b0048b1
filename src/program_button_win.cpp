#include "program_button_win.h"

#include "system_error_text_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace {

std::wstring create_process(const wchar_t* application, std::wstring command_line, DWORD* error = nullptr)
{
    std::vector<wchar_t> writable(command_line.begin(), command_line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD code = GetLastError();
        if (error)
            *error = code;
        return system_error_text_win(code);
    }
    // The dock neither waits for nor watches what it starts.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

} // namespace

std::wstring windows_module_command_line(const std::wstring& module)
{
    if (module == L"My Computer")
        return L"explorer";
    if (module == L"Recycle Bin")
        return L"explorer shell:RecycleBinFolder";
    if (module == L"Control Panel")
        return L"control";
    return {};
}

std::wstring windows_module_program(const std::wstring& module)
{
    wchar_t folder[MAX_PATH];
    UINT length = 0;
    const wchar_t* name = nullptr;
    if (module == L"My Computer" || module == L"Recycle Bin") {
        // The shared Windows folder, never a per-user one of a terminal server.
        length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
        name = L"\\explorer.exe";
    } else if (module == L"Control Panel") {
        length = GetSystemDirectoryW(folder, MAX_PATH);
        name = L"\\control.exe";
    }
    if (!name || length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(folder, length) + name;
}

std::wstring windows_module_address(const std::wstring& module)
{
    return module == L"Settings" ? L"ms-settings:" : std::wstring();
}

Launch choose_launch_win(const std::wstring& path)
{
    const std::wstring command_line = windows_module_command_line(path);
    if (!command_line.empty())
        return {LaunchKind::command_line, command_line, windows_module_program(path)};
    const std::wstring address = windows_module_address(path);
    if (!address.empty())
        return {LaunchKind::shell_open, address};
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {LaunchKind::shell_open, path};
    return {LaunchKind::program, path};
}

std::wstring open_path_win(const std::wstring& path)
{
    const Launch launch = choose_launch_win(path);
    switch (launch.kind) {
    case LaunchKind::command_line:
        return start_command_line_win(launch.program, launch.target);
    case LaunchKind::shell_open:
        return shell_open_win(launch.target);
    case LaunchKind::program:
        break;
    }
    return start_program_win(launch.target);
}

std::wstring open_windows_module_win(const std::wstring& module)
{
    const std::wstring command_line = windows_module_command_line(module);
    if (!command_line.empty())
        return start_command_line_win(windows_module_program(module), command_line);
    return shell_open_win(windows_module_address(module));
}

std::wstring open_folder_win(const std::wstring& folder)
{
    return shell_open_win(folder);
}

std::wstring start_program_win(const std::wstring& path)
{
    if (path.empty())
        return system_error_text_win(ERROR_PATH_NOT_FOUND);
    // The path is the program itself, quoted as its own first argument, so
    // that spaces in it never split it and nothing after it is run.
    DWORD error = ERROR_SUCCESS;
    const std::wstring result = create_process(path.c_str(), L"\"" + path + L"\"", &error);
    // Not a program (a shortcut dropped from the desktop, a document): it
    // opens the way Explorer opens it.
    if (error == ERROR_BAD_EXE_FORMAT)
        return shell_open_win(path);
    return result;
}

std::wstring start_command_line_win(const std::wstring& program, const std::wstring& command_line)
{
    // Never a search by name: it would look in the dock's own folder and
    // the current one before the system's.
    if (program.empty())
        return system_error_text_win(ERROR_PATH_NOT_FOUND);
    return create_process(program.c_str(), command_line);
}

std::wstring shell_open_win(const std::wstring& target)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // No shell error box: a failure is the dock's own log line, nothing more.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return system_error_text_win(GetLastError());
    return {};
}
