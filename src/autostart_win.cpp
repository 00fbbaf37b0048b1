/*
 * Reads and writes the per-user Run registry value that starts the executable at login.
 * is_autostart_enabled_win needs three things: the value exists as text, its program part names
 * the running executable once both paths are made full and long, and the StartupApproved entry
 * does not mark it switched off. set_autostart_enabled_win either writes the quoted executable
 * path and then drops any StartupApproved entry, or deletes the Run value.
 */
#include "autostart_win.h"

#include "system_error_text_win.h"

#include <windows.h>

#include <vector>

namespace {

const wchar_t* const RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const VALUE_NAME = L"Zorvane";
// Where Task Manager and the Settings app keep a Run value switched off.
const wchar_t* const APPROVED_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// Full, long form of a path; the path itself when Windows cannot tell.
std::wstring normalised(const std::wstring& path)
{
    // When the buffer is too small, GetFullPathNameW returns the size it needs, terminator
    // included, so the second call fits. A length that is zero or still not below the size means
    // failure, and the path is returned as given.
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    std::wstring long_form(MAX_PATH, L'\0');
    length = GetLongPathNameW(full.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
    if (length >= long_form.size()) {
        long_form.resize(length);
        length = GetLongPathNameW(full.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
    }
    if (length == 0 || length >= long_form.size())
        return full; // a file that does not exist keeps its full form
    long_form.resize(length);
    return long_form;
}

bool ends_with_exe(const std::wstring& text, std::size_t end)
{
    // Compares the four characters before `end` without regard to case, so "APP.EXE" matches. A
    // text shorter than four characters never matches.
    return end >= 4 && CompareStringOrdinal(text.c_str() + end - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring autostart_command_win(const std::wstring& executable)
{
    return L"\"" + executable + L"\"";
}

std::wstring command_program_win(const std::wstring& command)
{
    const std::size_t start = command.find_first_not_of(L" \t");
    if (start == std::wstring::npos)
        return {};
    if (command[start] == L'"') {
        // A missing closing quote takes the rest of the line.
        const std::size_t end = command.find(L'"', start + 1);
        return command.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1);
    }
    // Unquoted: the shortest beginning that ends in ".exe" before a blank or
    // the end, which is how Windows itself tries such a command line.
    for (std::size_t end = start + 1; end <= command.size(); ++end) {
        // For C:\Program Files\App\app.exe -x, the blank after "Program" does not follow ".exe",
        // so the loop goes on to the blank after app.exe.
        const bool at_break = end == command.size() || command[end] == L' ' || command[end] == L'\t';
        if (at_break && ends_with_exe(command, end))
            return command.substr(start, end - start);
    }
    const std::size_t blank = command.find_first_of(L" \t", start);
    return command.substr(start, blank == std::wstring::npos ? std::wstring::npos : blank - start);
}

bool same_file_path_win(const std::wstring& first, const std::wstring& second)
{
    // An empty path, such as a failed own_executable_path_win, never counts as a match.
    if (first.empty() || second.empty())
        return false;
    const std::wstring a = normalised(first);
    const std::wstring b = normalised(second);
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE)
        == CSTR_EQUAL;
}

std::wstring own_executable_path_win()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the path does not fit, GetModuleFileNameW truncates it and returns the buffer size,
        // so the buffer is doubled and the call retried.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool read_autostart_value_win(std::wstring& command)
{
    DWORD type = 0;
    DWORD size = 0;
    // RRF_RT_REG_SZ takes REG_EXPAND_SZ too: RegGetValueW expands it and
    // reports it as REG_SZ.
    if (RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, VALUE_NAME, RRF_RT_REG_SZ, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    // The size is in bytes. One spare zeroed character keeps the text terminated for assign.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, VALUE_NAME, RRF_RT_REG_SZ, &type, buffer.data(), &size)
        != ERROR_SUCCESS)
        return false;
    command.assign(buffer.data());
    return true;
}

bool disabled_by_windows_win()
{
    DWORD size = 0;
    // An absent or empty StartupApproved entry means Windows has not switched the value off.
    if (RegGetValueW(HKEY_CURRENT_USER, APPROVED_KEY, VALUE_NAME, RRF_RT_REG_BINARY, nullptr, nullptr, &size)
            != ERROR_SUCCESS
        || size == 0)
        return false;
    std::vector<BYTE> data(size);
    if (RegGetValueW(HKEY_CURRENT_USER, APPROVED_KEY, VALUE_NAME, RRF_RT_REG_BINARY, nullptr, data.data(), &size)
            != ERROR_SUCCESS
        || size == 0)
        return false;
    // Only the low bit of the first byte decides: 0x03 is off, 0x02 is on.
    return (data[0] & 1) != 0;
}

bool is_autostart_enabled_win()
{
    std::wstring command;
    // Short-circuits in order, so a missing value skips the path comparison and the
    // StartupApproved read.
    return read_autostart_value_win(command)
        && same_file_path_win(command_program_win(command), own_executable_path_win()) && !disabled_by_windows_win();
}

std::wstring set_autostart_enabled_win(bool enabled)
{
    HKEY key = nullptr;
    // Creating the key also covers a profile that has no Run key yet. Only write access is asked
    // for.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return system_error_text_win(static_cast<DWORD>(status));
    if (enabled) {
        const std::wstring executable = own_executable_path_win();
        // GetLastError is read at once, before another call can change it.
        if (executable.empty()) {
            RegCloseKey(key);
            return system_error_text_win(GetLastError());
        }
        const std::wstring command = autostart_command_win(executable);
        status = RegSetValueExW(key, VALUE_NAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        // Switched on here overrides an earlier "Disabled" in Task Manager.
        if (status == ERROR_SUCCESS) {
            // Runs only after the Run value was written, so a failed write leaves any switch-off
            // in place. An absent entry counts as success.
            status = RegDeleteKeyValueW(HKEY_CURRENT_USER, APPROVED_KEY, VALUE_NAME);
            if (status == ERROR_FILE_NOT_FOUND)
                status = ERROR_SUCCESS;
        }
    } else {
        // Disabling removes only the Run value; any StartupApproved entry stays.
        status = RegDeleteValueW(key, VALUE_NAME);
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::wstring() : system_error_text_win(static_cast<DWORD>(status));
}
