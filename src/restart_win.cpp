/*
 * Splits the UTF-16 command line by the shell's rules and returns each word after the program's
 * name.
 */
#include "restart_win.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> command_line_arguments_win()
{
    std::vector<std::wstring> arguments;
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    // A failed split gives an empty list, and there is nothing to free.
    if (!words)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(words[i]);
    LocalFree(words);
    return arguments;
}
