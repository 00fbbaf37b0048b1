#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

// What a change of the dock's row was, as its Undo and Redo name it.
enum class RowChange
{
    add,
    remove,
    move,
    rename,
    change_icon,
};

// A change and the entry it is named after, as that entry stands now on
// the row (or stood, for one that is gone).
struct RowChangeLabel
{
    RowChange kind;
    QString name;
};

// The changes made to the row of dock entries in this run, for undo and
// redo. It learns of a change by comparing the row at each save with the
// row it knew, so that every path that changes the row and saves is
// covered, and names the change from the difference. Plain data: it knows
// nothing of the store or of widgets.
class RowHistory
{
public:
    // Enough for a session of tidying the row (a step is two copies of a
    // small list); the oldest goes first.
    static constexpr std::size_t MAX_STEPS = 50;

    // The row as it is without a change of the user's (read, or taken from
    // outside): the steps before it no longer apply and are dropped.
    void start_from(const nlohmann::ordered_json& programs);
    // Drops every step; the next row recorded is compared with the last
    // one known.
    void clear();

    // Which entry a move about to be saved is the move of: two neighbours
    // that swapped places read the same either way.
    void note_moved(const nlohmann::ordered_json& entry);
    // The row at a save: a step when it differs from the one known, which
    // drops the steps that could be redone. True when a step was recorded.
    bool record(const nlohmann::ordered_json& programs);

    std::optional<RowChangeLabel> undo_label() const;
    std::optional<RowChangeLabel> redo_label() const;
    // The row before the last step (after the next one, for redo), now the
    // one known; none when there is nothing to undo (redo).
    std::optional<nlohmann::ordered_json> take_undo();
    std::optional<nlohmann::ordered_json> take_redo();

    std::size_t undo_count() const { return undo_steps.size(); }
    std::size_t redo_count() const { return redo_steps.size(); }

private:
    struct Step
    {
        nlohmann::ordered_json before;
        nlohmann::ordered_json after;
        RowChange kind;
        // The entry's name before and after the change: they differ for a rename.
        QString name_before;
        QString name_after;
    };

    std::deque<Step> undo_steps;
    std::vector<Step> redo_steps;
    std::optional<nlohmann::ordered_json> known;
    std::optional<nlohmann::ordered_json> moved_entry;
};

// How the row `after` came from `before`, for a row that changed: one
// entry in more or fewer, the same entries in another order, or an entry
// that changed in place. `moved` (none when unknown) decides which of two
// swapped neighbours moved. Sets the names before and after the change.
RowChange describe_row_change(const nlohmann::ordered_json& before, const nlohmann::ordered_json& after,
                              const std::optional<nlohmann::ordered_json>& moved, QString& name_before,
                              QString& name_after);
