#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The icons inside a program file (.exe, .dll) or an .ico file, as Windows'
// own Change Icon dialog offers them, read as plain pixels for the dialog's
// grid and for the PNG copies kept in the icons folder.

// One icon as pixels: `edge` × `edge`, row by row from the top, each
// 0xAARRGGBB with straight (not premultiplied) alpha. Edge 0: none.
struct FileIconPixels
{
    int edge = 0;
    std::vector<std::uint32_t> argb;
};

// How many icons the file holds; 0 when none, or when it cannot be read.
int file_icon_count_win(const std::wstring& file);

// The icon at `index` of the file, at `edge` pixels: Windows takes the
// file's image nearest that size and scales it when it has no such size.
FileIconPixels file_icon_pixels_win(const std::wstring& file, int index, int edge);

// Every icon of the file at `edge` pixels, in the file's order, read in one
// pass over the file (one read per icon costs a second for shell32.dll
// under Wine). An icon that cannot be read has edge 0.
std::vector<FileIconPixels> all_file_icon_pixels_win(const std::wstring& file, int edge);

// The largest edge, in pixels, at which the file holds the icon at `index`
// (256 for a 256 px or PNG-compressed image); 0 when it holds no such icon.
// Windows scales an icon to any size asked for, so this is how the chooser
// knows whether a size twice the dock's is really in the file.
int file_icon_largest_edge_win(const std::wstring& file, int index);

// shell32.dll in the system folder: the file the chooser offers first.
std::wstring system_icon_library_win();
