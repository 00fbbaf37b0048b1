#pragma once

#include <string>

// The folder of the running executable, without a trailing separator;
// empty when Windows cannot tell.
std::wstring executable_folder_win();
