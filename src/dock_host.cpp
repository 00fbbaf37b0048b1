/*
 * Reads the dock's row by position and type: entry buttons are the ProgramButtons carrying an
 * entry_index, the settings button is the last item, and an overflow button, when there is one,
 * sits just before it.
 */
#include "dock_host.h"

#include "dock_overflow.h"
#include "program_button.h"

#include <QHBoxLayout>

std::vector<ProgramButton*> entry_buttons_in(const QHBoxLayout& row)
{
    std::vector<ProgramButton*> buttons;
    for (int i = 0; i < row.count(); ++i) {
        auto* button = qobject_cast<ProgramButton*>(row.itemAt(i)->widget());
        // A ProgramButton without entry_index, such as the settings button, is left out.
        if (button && button->entry_index)
            buttons.push_back(button);
    }
    return buttons;
}

std::vector<ButtonSpan> spans_of(const std::vector<ProgramButton*>& buttons)
{
    std::vector<ButtonSpan> spans;
    spans.reserve(buttons.size());
    for (const ProgramButton* button : buttons)
        spans.push_back({button->x(), button->x() + button->width()});
    return spans;
}

QWidget* settings_button_in(const QHBoxLayout& row)
{
    const int count = row.count();
    return count > 0 ? row.itemAt(count - 1)->widget() : nullptr;
}

namespace {

DockOverflowButton* overflow_button_in(const QHBoxLayout& row)
{
    const int count = row.count();
    // Second to last, since the settings button comes last; a row of one item or none has no room
    // for it.
    return count > 1 ? qobject_cast<DockOverflowButton*>(row.itemAt(count - 2)->widget()) : nullptr;
}

} // namespace

QWidget* row_end_button_in(const QHBoxLayout& row)
{
    if (DockOverflowButton* overflow = overflow_button_in(row))
        return overflow;
    return settings_button_in(row);
}

std::optional<std::size_t> row_end_in(const QHBoxLayout& row)
{
    if (const DockOverflowButton* overflow = overflow_button_in(row))
        return overflow->first_entry;
    return std::nullopt;
}
