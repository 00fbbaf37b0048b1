#include "change_entry_icon_dialog_win.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwctype>

namespace {

// The rows of a bitmap as 32-bit pixels, top row first.
std::vector<std::uint32_t> bitmap_pixels(HDC context, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int rows = GetDIBits(context, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    if (rows != height)
        pixels.clear();
    return pixels;
}

// `context`: a device context for GetDIBits, made once for many icons (a
// new one per icon was half a second for shell32.dll under Wine).
FileIconPixels pixels_of(HDC context, HICON icon)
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
        std::vector<std::uint32_t> argb = bitmap_pixels(context, parts.hbmColor, edge, edge);
        const bool has_alpha =
            std::any_of(argb.begin(), argb.end(), [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
        if (!argb.empty() && !has_alpha) {
            // An icon without an alpha channel: its mask says what shows
            // (black) and what is transparent (white).
            const std::vector<std::uint32_t> mask = bitmap_pixels(context, parts.hbmMask, edge, edge);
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

// The header and the entries of an icon group: the same in a program's
// RT_GROUP_ICON resource and in an .ico file, but for the last field, a
// resource ID there and a file offset here.
#pragma pack(push, 2)
struct IconDirectoryHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconDirectorySizes
{
    BYTE width; // 0 stands for 256
    BYTE height;
};
#pragma pack(pop)
constexpr std::size_t RESOURCE_ENTRY_BYTES = 14;
constexpr std::size_t FILE_ENTRY_BYTES = 16;

int largest_edge_in(const BYTE* directory, std::size_t size, std::size_t entry_bytes)
{
    if (!directory || size < sizeof(IconDirectoryHeader))
        return 0;
    IconDirectoryHeader header{};
    std::memcpy(&header, directory, sizeof(header));
    if (header.reserved != 0 || header.type != 1 || size < sizeof(header) + header.count * entry_bytes)
        return 0;
    int largest = 0;
    for (WORD i = 0; i < header.count; ++i) {
        IconDirectorySizes sizes{};
        std::memcpy(&sizes, directory + sizeof(header) + i * entry_bytes, sizeof(sizes));
        largest = std::max(largest, sizes.width == 0 ? 256 : static_cast<int>(sizes.width));
    }
    return largest;
}

bool is_icon_file(const std::wstring& file)
{
    if (file.size() < 4)
        return false;
    std::wstring suffix = file.substr(file.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](wchar_t c) { return std::towlower(c); });
    return suffix == L".ico";
}

int largest_edge_in_icon_file(const std::wstring& file)
{
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // The directory only: 6 bytes and 16 per image, at most 65535 images.
    std::vector<BYTE> directory(sizeof(IconDirectoryHeader) + 0xFFFF * FILE_ENTRY_BYTES);
    DWORD read = 0;
    const BOOL ok = ReadFile(handle, directory.data(), static_cast<DWORD>(directory.size()), &read, nullptr);
    CloseHandle(handle);
    return ok ? largest_edge_in(directory.data(), read, FILE_ENTRY_BYTES) : 0;
}

// The names of a module's icon groups in the order in which the shell
// numbers them (the resource directory's, as EnumResourceNames gives it).
struct GroupSearch
{
    int wanted = 0;
    int seen = 0;
    std::wstring name; // a named group
    WORD id = 0;       // or a numbered one
    bool found = false;
};

BOOL CALLBACK find_group(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR state)
{
    auto* search = reinterpret_cast<GroupSearch*>(state);
    if (search->seen++ != search->wanted)
        return TRUE;
    if (IS_INTRESOURCE(name))
        search->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    else
        search->name = name;
    search->found = true;
    return FALSE;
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
    HDC context = CreateCompatibleDC(nullptr);
    FileIconPixels pixels = pixels_of(context, icon);
    DeleteDC(context);
    DestroyIcon(icon);
    return pixels;
}

std::vector<FileIconPixels> all_file_icon_pixels_win(const std::wstring& file, int edge)
{
    const int count = file_icon_count_win(file);
    if (count <= 0 || edge <= 0)
        return {};
    std::vector<HICON> icons(static_cast<std::size_t>(count), nullptr);
    std::vector<UINT> ids(static_cast<std::size_t>(count), 0);
    const UINT got = PrivateExtractIconsW(file.c_str(), 0, edge, edge, icons.data(), ids.data(),
                                          static_cast<UINT>(count), 0);
    std::vector<FileIconPixels> result(static_cast<std::size_t>(count));
    if (got == 0 || got == UINT_MAX)
        return result;
    HDC context = CreateCompatibleDC(nullptr);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (!icons[i])
            continue;
        result[i] = pixels_of(context, icons[i]);
        DestroyIcon(icons[i]);
    }
    DeleteDC(context);
    return result;
}

int file_icon_largest_edge_win(const std::wstring& file, int index)
{
    if (index < 0)
        return 0;
    if (is_icon_file(file))
        return index == 0 ? largest_edge_in_icon_file(file) : 0;
    // Loaded as data: nothing of the program runs, and a 32-bit file opens
    // in this 64-bit process.
    HMODULE module =
        LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return 0;
    GroupSearch search;
    search.wanted = index;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, find_group,
                       reinterpret_cast<LONG_PTR>(&search));
    int largest = 0;
    if (search.found) {
        const HRSRC group = FindResourceW(
            module, search.name.empty() ? MAKEINTRESOURCEW(search.id) : search.name.c_str(), MAKEINTRESOURCEW(14));
        if (group) {
            const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
            largest = largest_edge_in(directory, SizeofResource(module, group), RESOURCE_ENTRY_BYTES);
        }
    }
    FreeLibrary(module);
    return largest;
}

std::wstring system_icon_library_win()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"shell32.dll";
    return std::wstring(folder, length) + L"\\shell32.dll";
}

