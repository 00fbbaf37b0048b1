#pragma once

#include <string>

// Windows' description of a system error code (GetLastError, a registry
// call's status), without the line break it ends with; "Windows error N"
// when Windows has none. windows.h only.
std::wstring system_error_text_win(unsigned long code);
