#pragma once

#include <string>

// Launching through the Windows shell. Needs only windows.h and the standard
// library. Each returns an empty text on success, or Windows' own
// description of the error.

// The command line a Windows module runs ("explorer", "control", ...), or
// empty for a module that is opened as an address instead.
std::wstring windows_module_command_line(const std::wstring& module);
// The program that command line runs, by its full path in the Windows or
// the system folder, so that a program of the same name in the dock's own
// or the current folder is never taken for it; empty for an address.
std::wstring windows_module_program(const std::wstring& module);
// The address a Windows module opens through the shell ("ms-settings:"),
// or empty for a module that runs a command line.
std::wstring windows_module_address(const std::wstring& module);

// What a click on a button with this path does: run a command line (with
// the full path of its program), open a target through the shell (an
// address or a folder), or start the file at the path as a program with no
// arguments.
enum class LaunchKind { command_line, shell_open, program };
struct Launch
{
    LaunchKind kind;
    std::wstring target;
    std::wstring program = {}; // for a command line
};
Launch choose_launch_win(const std::wstring& path);
// choose_launch_win, then carried out.
std::wstring open_path_win(const std::wstring& path);

std::wstring open_windows_module_win(const std::wstring& module);
std::wstring open_folder_win(const std::wstring& folder);
// Starts the file at the path as a program; a file that is no program (a
// shortcut, a document) is opened through the shell instead.
std::wstring start_program_win(const std::wstring& path);

// Starts a command line that runs `program` (a full path), without waiting
// for it.
std::wstring start_command_line_win(const std::wstring& program, const std::wstring& command_line);
// Opens a file, folder or address with its default handler.
std::wstring shell_open_win(const std::wstring& target);
