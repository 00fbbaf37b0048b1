#include "row_fit.h"

#include "dock_screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A floor division: the arithmetic below may go negative on a tiny screen.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? quotient - 1 : quotient;
}

} // namespace

bool overflows(const RowFit& fit, int entry_count)
{
    return fit.shown_entries < entry_count;
}

RowFit fit_row(int entry_count, int icon_size, int spacing, int available_width)
{
    entry_count = std::max(entry_count, 0);
    const int buttons = entry_count + 1; // the settings button
    const std::int64_t width = available_width;
    // The same figures the window's size is made of, so that a row that
    // fits keeps exactly today's size.
    const int button_edge = icon_size > std::numeric_limits<int>::max() - 10 ? std::numeric_limits<int>::max()
                                                                             : icon_size + 10;
    if (dock_window_size(buttons, button_edge, spacing).width() <= width)
        return {icon_size, spacing, entry_count};

    const int floor = std::min(icon_size, ROW_ICON_FLOOR);
    const std::int64_t gaps = std::int64_t(buttons - 1) * std::max(spacing, 0);
    // The widest edge with which buttons * (edge + 10) + gaps + 20 fits.
    const std::int64_t edge = floor_div(width - 20 - gaps, buttons) - 10;
    if (edge >= floor)
        return {static_cast<int>(std::min<std::int64_t>(edge, icon_size)), spacing, entry_count};

    if (entry_count > 0) {
        const std::int64_t room = width - 20 - std::int64_t(buttons) * (floor + 10);
        const std::int64_t gap = floor_div(room, buttons - 1);
        if (gap >= 0)
            return {floor, static_cast<int>(std::min<std::int64_t>(gap, spacing)), entry_count};
    }

    // Entries, the overflow button and the settings button, touching.
    const std::int64_t fitting = floor_div(width - 20, floor + 10) - 2;
    return {floor, 0, static_cast<int>(std::clamp<std::int64_t>(fitting, 0, entry_count))};
}
