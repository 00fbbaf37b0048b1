#pragma once

#include <string>

// Starting at login on Windows: the value "Zorvane" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run holds the quoted path
// of the executable; Task Manager can switch it off without removing it.
// windows.h only.

// The value written for an executable: its path in double quotes.
std::wstring autostart_command_win(const std::wstring& executable);

// The program part of a Run command line: the quoted text, or without
// quotes everything up to ".exe" (paths may hold spaces), else the first word.
std::wstring command_program_win(const std::wstring& command);

// Whether two paths name the same file: compared case-insensitively once
// made absolute and long (no 8.3 short names).
bool same_file_path_win(const std::wstring& first, const std::wstring& second);

// The path of the running executable; empty when Windows cannot tell.
std::wstring own_executable_path_win();

// The Run value's text (environment strings expanded); false when the value
// is absent or not text.
bool read_autostart_value_win(std::wstring& command);

// Whether Task Manager (or the Settings app) has switched the Run value off:
// the value "Zorvane" under ...\Explorer\StartupApproved\Run whose first
// byte is odd.
bool disabled_by_windows_win();

// The Run value starts this executable and Windows has not switched it off.
bool is_autostart_enabled_win();
// Writes the value for this executable, clearing Windows' switch-off, or
// deletes it (an absent value is no error). Empty on success, else Windows'
// description of the error.
std::wstring set_autostart_enabled_win(bool enabled);
