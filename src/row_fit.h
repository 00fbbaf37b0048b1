#pragma once

// How the dock's row fits the width it may take on its screen. While the
// row as the user set it fits, it stays exactly so. Otherwise the drawn
// icons shrink first, down to ROW_ICON_FLOOR, then the spacing, down to
// nothing; past that, the entries that do not fit go behind an overflow
// button before the settings button. The stored icon size and spacing
// never change for this: a wider screen gives the row back.

// The smallest icon edge a row shrinks to; a smaller chosen size stays.
inline constexpr int ROW_ICON_FLOOR = 16;

struct RowFit
{
    int icon_edge = 0;    // the drawn icon's edge; the button is 10 more
    int spacing = 0;      // between the row's buttons
    int shown_entries = 0; // the first entries that get buttons; the rest overflow

    bool operator==(const RowFit&) const = default;
};

// The row for `entry_count` entries of `icon_size` and `spacing` in a dock
// that may be `available_width` wide (the screen's width less the margin
// its anchor keeps). The window is as wide as dock_window_size makes it for
// the shown buttons: the entries, the overflow button where there is one,
// and the settings button.
RowFit fit_row(int entry_count, int icon_size, int spacing, int available_width);

// Whether some entries go behind the overflow button.
bool overflows(const RowFit& fit, int entry_count);
