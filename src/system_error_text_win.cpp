/*
 * Turns a Windows error code into its system text, or a numbered fallback.
 */
#include "system_error_text_win.h"

#include <windows.h>

std::wstring system_error_text_win(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // FormatMessageW allocates the buffer itself, hence the pointer-to-pointer cast and the
    // LocalFree below.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"Windows error " + std::to_wstring(code);
    if (buffer)
        LocalFree(buffer);
    // Strips the trailing line break and spaces Windows ends its messages with.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}
