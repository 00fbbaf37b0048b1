#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <vector>

// The places between the dock's entry buttons where a moved or dropped
// entry can go. Slot s lies before the s-th entry button of the row; the
// last slot lies after the last one, just before the settings button.
// Buttons are given by their horizontal extent in the dock, left to right.

struct ButtonSpan
{
    int left = 0;
    int right = 0; // one past the last pixel
};

// The slot for the pointer at x: the number of buttons whose centre lies
// left of x.
int slot_at(const std::vector<ButtonSpan>& buttons, int x);

// Where the insertion marker's centre goes for a slot: midway between the
// neighbouring buttons, with `row_left` and `row_right` standing in for the
// missing neighbour at either end.
int marker_centre(const std::vector<ButtonSpan>& buttons, int slot, int row_left, int row_right);

// The place in the programs list where entries dropped into a slot go.
// `button_entries` holds each entry button's index in the list, in row order;
// entries without a button (a hand-edited file may hold some) keep their
// places around it. The slot after the last button stands for `row_end`:
// the list's end, or in a row that overflows, the first entry behind the
// overflow button.
std::size_t list_position(const std::vector<std::size_t>& button_entries, int slot, std::size_t list_size,
                          std::optional<std::size_t> row_end = std::nullopt);

// Moves the entry of the row's button `dragged` into `slot` of the row
// without that button, the row ending at `row_end` as above. True when the
// list's order changed.
bool move_entry_to_slot(nlohmann::ordered_json& programs, const std::vector<std::size_t>& button_entries,
                        std::size_t dragged, int slot, std::optional<std::size_t> row_end = std::nullopt);
