#pragma once

#include <string>
#include <vector>

// The arguments after the program's name as Windows holds them, in UTF-16:
// main's argv is in the ANSI code page and loses every character that page
// lacks.
std::vector<std::wstring> command_line_arguments_win();
