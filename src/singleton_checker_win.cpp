/*
 * Answers the lock's questions on Windows: whether a process ID is live, whether it runs a program
 * of this one's file name, moving files, and holding the lock file. The lock is the handle itself:
 * opened with no sharing, any other open is refused until it is closed, and delete-on-close
 * removes the file with the last handle, even after a crash.
 */
#include "singleton_checker_win.h"

#include "system_error_text_win.h"

#include <windows.h>

namespace {

// The file name of a process's executable; empty when Windows cannot tell.
std::wstring executable_name(DWORD pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    std::wstring path(32768, L'\0'); // the longest path Windows has
    DWORD length = static_cast<DWORD>(path.size());
    const BOOL read = QueryFullProcessImageNameW(process, 0, path.data(), &length);
    CloseHandle(process);
    if (!read)
        return {};
    path.resize(length);
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    return path.substr(path.find_last_of(L"\\/") + 1);
}

} // namespace

int runs_other_program_win(long long pid)
{
    // Process IDs are DWORDs; a larger value would be cut by the cast and name another process.
    if (pid <= 0 || pid > 0xFFFFFFFFLL)
        return -1;
    const std::wstring ours = executable_name(GetCurrentProcessId());
    const std::wstring theirs = executable_name(static_cast<DWORD>(pid));
    if (ours.empty() || theirs.empty())
        return -1;
    // Ordinal comparison with case ignored, so "a.exe" and "A.EXE" count as the same program.
    return CompareStringOrdinal(ours.c_str(), static_cast<int>(ours.size()), theirs.c_str(),
                                static_cast<int>(theirs.size()), TRUE)
            == CSTR_EQUAL
        ? 0
        : 1;
}

int process_exists_win(long long pid, std::wstring& error)
{
    if (pid <= 0 || pid > 0xFFFFFFFFLL) {
        error = system_error_text_win(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        const DWORD code = GetLastError();
        if (code == ERROR_INVALID_PARAMETER)
            return 0; // no process has that ID
        if (code == ERROR_ACCESS_DENIED)
            return 1; // another user's process
        error = system_error_text_win(code);
        return -1;
    }
    DWORD exit_code = 0;
    // A process that has ended but whose object is still held open somewhere opens fine, so only
    // its exit code tells whether it still runs.
    const BOOL queried = GetExitCodeProcess(process, &exit_code);
    CloseHandle(process);
    if (!queried) {
        error = system_error_text_win(GetLastError());
        return -1;
    }
    return exit_code == STILL_ACTIVE ? 1 : 0;
}

std::wstring move_file_win(const std::wstring& from, const std::wstring& to, bool replace, bool& already_exists)
{
    already_exists = false;
    if (MoveFileExW(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return {};
    const DWORD code = GetLastError();
    already_exists = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    return system_error_text_win(code);
}

std::intptr_t open_exclusive_win(const std::wstring& path, int timeout_ms, std::wstring& error)
{
    // Each busy failure sleeps 10 ms; with timeout_ms 25 the attempts come at waited 0, 10, 20 and
    // 30, the last failing for good, and with 0 only one attempt is made.
    for (int waited = 0;; waited += 10) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return reinterpret_cast<std::intptr_t>(file);
        const DWORD code = GetLastError();
        // Open elsewhere, or being deleted by the holder that just closed it.
        const bool busy = code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED;
        if (!busy || waited >= timeout_ms) {
            error = system_error_text_win(code);
            return 0;
        }
        Sleep(10);
    }
}

void close_exclusive_win(std::intptr_t handle)
{
    if (handle)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}
