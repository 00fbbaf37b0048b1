#include "dock_reorder.h"

#include "config_manager.h"
#include "dock_slots.h"
#include "program_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

// Watches the whole program while a button is lifted, before any widget
// sees the event: a press anywhere, or a move without the left button
// (which Qt hands to no widget that does not track the pointer), means the
// left button's release went elsewhere, to a menu that took it, say.
class MoveInterruptions : public QObject
{
public:
    explicit MoveInterruptions(DockReorder& reorder)
        : QObject(&reorder)
        , reorder(reorder)
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool move_without_left = event->type() == QEvent::MouseMove
            && !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
        if (press || move_without_left)
            reorder.cancel();
        return false;
    }

private:
    DockReorder& reorder;
};

} // namespace

DockReorder::DockReorder(const DockHost& dock)
    : QObject(&dock.window)
    , dock(dock)
    , interruptions(new MoveInterruptions(*this))
{
}

void DockReorder::watch(ProgramButton* button)
{
    button->installEventFilter(this);
}

bool DockReorder::moving() const
{
    return !lifted.isNull();
}

void DockReorder::cancel()
{
    pressed = nullptr;
    if (!moving())
        return;
    if (gap)
        place_gap(origin_slot);
    put_back();
}

bool DockReorder::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<ProgramButton*>(watched);
    if (!button)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove
        && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Positions in the dock, from the button's own: the window system's
    // coordinates of the event, never the dock's remembered place on the
    // screen, which Qt does not always know right after the start.
    const QPoint position = button->mapTo(&dock.window, mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && !moving()) {
            pressed = button;
            press_position = position;
        }
        return false;
    case QEvent::MouseMove:
        if (moving()) {
            follow(position);
            return true;
        }
        if (pressed == button && (mouse->buttons() & Qt::LeftButton)
            && (position - press_position).manhattanLength() >= QApplication::startDragDistance()) {
            lift(button);
            follow(position);
            return true;
        }
        return false;
    default: // the release
        if (mouse->button() != Qt::LeftButton)
            return moving();
        pressed = nullptr;
        if (!moving())
            return false; // a click: the button launches as always
        drop(position);
        return true;
    }
}

void DockReorder::lift(ProgramButton* button)
{
    // No click at the release: the button is no longer pressed.
    button->setDown(false);
    const std::vector<ProgramButton*> row = entry_buttons_in(dock.row);
    const auto found = std::find(row.begin(), row.end(), button);
    if (found == row.end())
        return;
    lifted_row_index = static_cast<std::size_t>(found - row.begin());
    button_entries.clear();
    for (const ProgramButton* entry_button : row)
        button_entries.push_back(*entry_button->entry_index);
    origin_slot = slot = static_cast<int>(lifted_row_index);

    // A gap of the button's size takes its place, so the row keeps its layout.
    gap = new QWidget;
    gap->setFixedSize(button->size());
    delete dock.row.replaceWidget(button, gap); // the button's old item is ours
    dock.row.activate();
    grab_x = press_position.x() - button->x();
    lifted = button;
    button->raise();
    qApp->installEventFilter(interruptions);
}

void DockReorder::follow(QPoint local)
{
    if (!moving())
        return;
    // It stays within the row, left of the settings (or overflow) button.
    const QWidget* row_end = row_end_button_in(dock.row);
    const int row_left = dock.row.contentsMargins().left();
    const int row_right = row_end ? row_end->x() - lifted->width() : dock.window.width() - lifted->width();
    const int x = std::clamp(local.x() - grab_x, row_left, std::max(row_left, row_right));
    lifted->move(x, lifted->y());
    // Off the dock the gap goes home: a release there changes nothing.
    if (!dock.window.rect().contains(local))
        place_gap(origin_slot);
    else
        place_gap(slot_at(spans_of(entry_buttons_in(dock.row)), local.x()));
}

void DockReorder::place_gap(int new_slot)
{
    if (new_slot == slot)
        return;
    slot = new_slot;
    dock.row.removeWidget(gap);
    const std::vector<ProgramButton*> others = entry_buttons_in(dock.row);
    // Before the button now at that slot, or before the one ending the row.
    const int layout_index = static_cast<std::size_t>(slot) < others.size()
        ? dock.row.indexOf(others[static_cast<std::size_t>(slot)])
        : dock.row.indexOf(row_end_button_in(dock.row));
    dock.row.insertWidget(layout_index, gap);
    dock.row.activate();
    lifted->raise();
}

void DockReorder::put_back()
{
    ProgramButton* button = lifted;
    lifted = nullptr;
    qApp->removeEventFilter(interruptions);
    if (gap) {
        if (button)
            delete dock.row.replaceWidget(gap, button); // the gap's item is ours
        delete gap;
        dock.row.activate();
    }
}

void DockReorder::drop(QPoint local)
{
    const bool on_dock = dock.window.rect().contains(local);
    const ordered_json& programs = dock.config.get_programs();
    const ordered_json entry =
        lifted_row_index < button_entries.size() && button_entries[lifted_row_index] < programs.size()
        ? programs[button_entries[lifted_row_index]]
        : ordered_json();
    const bool moved = on_dock && gap
        && move_entry_to_slot(dock.config.get_programs(), button_entries, lifted_row_index, slot,
                              row_end_in(dock.row));
    if (moved)
        dock.config.row_history.note_moved(entry);
    // Back into the row until it is rebuilt, or for good.
    put_back();
    if (moved)
        save_and_show({});
}

bool DockReorder::move_by_one(ProgramButton* button, int step, std::function<void()> then)
{
    if (moving())
        return false;
    const std::vector<ProgramButton*> row = entry_buttons_in(dock.row);
    const auto found = std::find(row.begin(), row.end(), button);
    if (found == row.end())
        return false;
    const auto index = static_cast<std::size_t>(found - row.begin());
    const long long target = static_cast<long long>(index) + step;
    if (target < 0 || target >= static_cast<long long>(row.size()))
        return false;
    std::vector<std::size_t> entries;
    for (const ProgramButton* entry_button : row)
        entries.push_back(*entry_button->entry_index);
    const ordered_json& programs = dock.config.get_programs();
    const ordered_json entry = entries[index] < programs.size() ? programs[entries[index]] : ordered_json();
    // The slots count the row without the moved button, so the place it
    // goes to is its slot.
    if (!move_entry_to_slot(dock.config.get_programs(), entries, index, static_cast<int>(target),
                            row_end_in(dock.row)))
        return false;
    dock.config.row_history.note_moved(entry);
    save_and_show(std::move(then));
    return true;
}

void DockReorder::save_and_show(std::function<void()> then)
{
    dock.config.save_config();
    QTimer::singleShot(0, &dock.window, [show = dock.show_changed_entries, then = std::move(then)] {
        show();
        if (then)
            then();
    });
}
