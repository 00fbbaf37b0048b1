/*
 * Turns pointer positions into slots and slots into places in the programs list. slot_at counts
 * the buttons whose centre lies left of the pointer. marker_centre places the insertion marker
 * between neighbours. list_position and move_entry_to_slot map a slot onto a list index and move
 * the dragged entry there through move_entry.
 */
#include "dock_slots.h"

#include "dock_entries.h"

#include <algorithm>

int slot_at(const std::vector<ButtonSpan>& buttons, int x)
{
    // Compared doubled, so that an odd width has an exact centre.
    return static_cast<int>(std::count_if(buttons.begin(), buttons.end(), [x](const ButtonSpan& button) {
        // A button from 10 to 58 has a doubled centre of 68: x = 35 (70) counts it, and x = 34
        // (68) does not, so a pointer on the exact centre stays before the button.
        return button.left + button.right < 2 * x;
    }));
}

int marker_centre(const std::vector<ButtonSpan>& buttons, int slot, int row_left, int row_right)
{
    const int count = static_cast<int>(buttons.size());
    // A slot out of range is taken as the nearer end of the row.
    slot = std::clamp(slot, 0, count);
    const int previous = slot > 0 ? buttons[slot - 1].right : row_left;
    const int next = slot < count ? buttons[slot].left : row_right;
    return (previous + next) / 2;
}

std::size_t list_position(const std::vector<std::size_t>& button_entries, int slot, std::size_t list_size,
                          std::optional<std::size_t> row_end)
{
    if (slot < 0)
        slot = 0;
    const auto index = static_cast<std::size_t>(slot);
    const std::size_t end = std::min(row_end.value_or(list_size), list_size);
    // A slot past the last button maps to row_end, which is capped at the list's size, as is any
    // button's index.
    return index < button_entries.size() ? std::min(button_entries[index], list_size) : end;
}

bool move_entry_to_slot(nlohmann::ordered_json& programs, const std::vector<std::size_t>& button_entries,
                        std::size_t dragged, int slot, std::optional<std::size_t> row_end)
{
    if (!programs.is_array() || dragged >= button_entries.size() || button_entries[dragged] >= programs.size())
        return false;
    const std::size_t from = button_entries[dragged];
    std::vector<std::size_t> others = button_entries;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(dragged));
    std::size_t to = list_position(others, slot, programs.size(), row_end);
    // For example, with from = 2 and a target of 5, removing the entry shifts the one at 5 to 4,
    // so to = 4 puts the entry just before it.
    if (to > from)
        --to; // the list is one shorter once the entry is out
    return move_entry(programs, from, to);
}
