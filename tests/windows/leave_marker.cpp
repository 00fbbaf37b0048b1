// A program for the dock to start: it leaves "marker.txt" beside itself,
// holding the number of arguments it was given, and ends. Built static.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t**)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"marker.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::string arguments = std::to_string(argc - 1);
    DWORD written = 0;
    WriteFile(file, arguments.data(), static_cast<DWORD>(arguments.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
