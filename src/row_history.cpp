#include "row_history.h"

#include <algorithm>
#include <string>

using nlohmann::ordered_json;

namespace {

QString name_of(const ordered_json& entry)
{
    if (!entry.is_object())
        return {};
    const auto it = entry.find("name");
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get_ref<const std::string&>())
                                                : QString();
}

std::size_t size_of(const ordered_json& list)
{
    return list.is_array() ? list.size() : 0;
}

// The first entry of `longer` that is not matched, in order, by `shorter`:
// the one added (or removed), and the last when the rest match.
const ordered_json* first_unmatched(const ordered_json& longer, const ordered_json& shorter)
{
    std::size_t matched = 0;
    for (const ordered_json& entry : longer) {
        if (matched < size_of(shorter) && shorter[matched] == entry)
            ++matched;
        else
            return &entry;
    }
    return size_of(longer) > 0 ? &longer.back() : nullptr;
}

// `list` with its entry at `from` moved to `to`.
ordered_json moved_copy(const ordered_json& list, std::size_t from, std::size_t to)
{
    ordered_json copy = list;
    ordered_json entry = std::move(copy[from]);
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(from));
    copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
    return copy;
}

} // namespace

RowChange describe_row_change(const ordered_json& before, const ordered_json& after,
                              const std::optional<ordered_json>& moved, QString& name_before, QString& name_after)
{
    const std::size_t count_before = size_of(before);
    const std::size_t count_after = size_of(after);
    const auto named = [&](const ordered_json* entry, RowChange kind) {
        name_before = name_after = entry ? name_of(*entry) : QString();
        return kind;
    };
    if (count_after > count_before)
        return named(first_unmatched(after, before), RowChange::add);
    if (count_after < count_before)
        return named(first_unmatched(before, after), RowChange::remove);
    // The first and the last place that differ.
    std::size_t first = 0;
    while (first < count_before && before[first] == after[first])
        ++first;
    std::size_t last = count_before;
    while (last > first && before[last - 1] == after[last - 1])
        --last;
    if (first == last)
        return named(nullptr, RowChange::change_icon);
    --last;
    // One entry taken from one end of the changed stretch to the other.
    const bool first_moved_down = moved_copy(before, first, last) == after;
    const bool last_moved_up = moved_copy(before, last, first) == after;
    if (first_moved_down && last_moved_up) // two neighbours swapped
        return named(moved && *moved == before[last] ? &before[last] : &before[first], RowChange::move);
    if (first_moved_down)
        return named(&before[first], RowChange::move);
    if (last_moved_up)
        return named(&before[last], RowChange::move);
    // The same entries in another order, more than one moved: named after
    // the first that is out of place.
    auto sorted = [](const ordered_json& list) {
        std::vector<std::string> texts;
        for (const ordered_json& entry : list)
            texts.push_back(entry.dump());
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    if (sorted(before) == sorted(after))
        return named(&before[first], RowChange::move);
    // An entry changed in place.
    name_before = name_of(before[first]);
    name_after = name_of(after[first]);
    return name_before != name_after ? RowChange::rename : RowChange::change_icon;
}

void RowHistory::start_from(const ordered_json& programs)
{
    clear();
    known = programs;
}

void RowHistory::clear()
{
    undo_steps.clear();
    redo_steps.clear();
    moved_entry.reset();
}

void RowHistory::note_moved(const ordered_json& entry)
{
    moved_entry = entry;
}

bool RowHistory::record(const ordered_json& programs)
{
    const std::optional<ordered_json> moved = std::move(moved_entry);
    moved_entry.reset();
    if (!known) {
        known = programs;
        return false;
    }
    if (*known == programs)
        return false;
    Step step{std::move(*known), programs, RowChange::add, {}, {}};
    step.kind = describe_row_change(step.before, step.after, moved, step.name_before, step.name_after);
    known = programs;
    redo_steps.clear();
    undo_steps.push_back(std::move(step));
    if (undo_steps.size() > MAX_STEPS)
        undo_steps.pop_front();
    return true;
}

std::optional<RowChangeLabel> RowHistory::undo_label() const
{
    if (undo_steps.empty())
        return std::nullopt;
    const Step& step = undo_steps.back();
    // An entry removed is no longer on the row: named as it was.
    return RowChangeLabel{step.kind, step.kind == RowChange::remove ? step.name_before : step.name_after};
}

std::optional<RowChangeLabel> RowHistory::redo_label() const
{
    if (redo_steps.empty())
        return std::nullopt;
    const Step& step = redo_steps.back();
    // An entry to add again is not on the row yet: named as it will be.
    return RowChangeLabel{step.kind, step.kind == RowChange::add ? step.name_after : step.name_before};
}

std::optional<ordered_json> RowHistory::take_undo()
{
    if (undo_steps.empty())
        return std::nullopt;
    redo_steps.push_back(std::move(undo_steps.back()));
    undo_steps.pop_back();
    known = redo_steps.back().before;
    moved_entry.reset();
    return known;
}

std::optional<ordered_json> RowHistory::take_redo()
{
    if (redo_steps.empty())
        return std::nullopt;
    undo_steps.push_back(std::move(redo_steps.back()));
    redo_steps.pop_back();
    known = undo_steps.back().after;
    moved_entry.reset();
    return known;
}
