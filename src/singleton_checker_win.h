#pragma once

#include <cstdint>
#include <string>

// The lock file's operating-system calls on Windows; windows.h only.

// 1: a process with that ID exists, 0: none has it, -1: the query failed
// (`error` then holds Windows' description).
int process_exists_win(long long pid, std::wstring& error);

// Whether the process with that ID runs another program than this one, by
// its executable's file name, without case: 1 another program, 0 this one,
// -1 when Windows cannot tell.
int runs_other_program_win(long long pid);

// Moves a file into place; without `replace`, fails when the target exists
// (`already_exists` is then set). Empty result on success, else the error.
std::wstring move_file_win(const std::wstring& from, const std::wstring& to, bool replace, bool& already_exists);

// Opens `path` exclusively, waiting up to `timeout_ms` while another process
// has it open: the handle (as an integer) is a lock that ends when it is
// closed, or when the process ends, and the file goes with it. 0 on failure,
// `error` then holds Windows' description.
std::intptr_t open_exclusive_win(const std::wstring& path, int timeout_ms, std::wstring& error);
void close_exclusive_win(std::intptr_t handle);
