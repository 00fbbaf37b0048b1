#include "change_entry_icon_dialog_win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

// The rows of a bitmap as 32-bit pixels, top row first.
std::vector<std::uint32_t> bitmap_pixels(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height)
        pixels.clear();
    return pixels;
}

FileIconPixels pixels_of(HICON icon)
{
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts))
        return {};
    FileIconPixels result;
    BITMAP colour{};
    // A monochrome icon (no colour bitmap) is left out: no program file of
    // this century holds one.
    if (parts.hbmColor && GetObjectW(parts.hbmColor, sizeof(colour), &colour) && colour.bmWidth == colour.bmHeight) {
        const int edge = colour.bmWidth;
        std::vector<std::uint32_t> argb = bitmap_pixels(parts.hbmColor, edge, edge);
        const bool has_alpha =
            std::any_of(argb.begin(), argb.end(), [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
        if (!argb.empty() && !has_alpha) {
            // An icon without an alpha channel: its mask says what shows
            // (black) and what is transparent (white).
            const std::vector<std::uint32_t> mask = bitmap_pixels(parts.hbmMask, edge, edge);
            if (mask.size() == argb.size()) {
                for (std::size_t i = 0; i < argb.size(); ++i)
                    argb[i] = (mask[i] & 0x00FFFFFFu) != 0 ? 0u : (argb[i] | 0xFF000000u);
            } else {
                argb.clear();
            }
        }
        if (!argb.empty()) {
            result.edge = edge;
            result.argb = std::move(argb);
        }
    }
    if (parts.hbmColor)
        DeleteObject(parts.hbmColor);
    if (parts.hbmMask)
        DeleteObject(parts.hbmMask);
    return result;
}

} // namespace

int file_icon_count_win(const std::wstring& file)
{
    // Index -1 with no output asks for the number of icons.
    const UINT count = ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0);
    return count == UINT_MAX ? 0 : static_cast<int>(count);
}

FileIconPixels file_icon_pixels_win(const std::wstring& file, int index, int edge)
{
    if (index < 0 || edge <= 0)
        return {};
    HICON icon = nullptr;
    UINT id = 0;
    // ExtractIconExW gives only the system's two sizes; this call takes the
    // size asked for, as the dock's scaled screens need.
    const UINT got = PrivateExtractIconsW(file.c_str(), index, edge, edge, &icon, &id, 1, 0);
    if (got == 0 || got == UINT_MAX || !icon)
        return {};
    FileIconPixels pixels = pixels_of(icon);
    DestroyIcon(icon);
    return pixels;
}

std::wstring system_icon_library_win()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"shell32.dll";
    return std::wstring(folder, length) + L"\\shell32.dll";
}

