/*
 * Turns local files and folders dragged onto the dock window into entries of the stored programs
 * list. DockDropTarget filters the window's drag events. When a drag enters, it checks once that
 * every URL is an existing local path and keeps that answer in drag_acceptable for the moves that
 * follow. During the drag it shows a thin marker at the slot under the pointer. On a drop the URLs
 * are read again and the entries are inserted at that slot, or at the end of the list over the
 * overflow button; the store is then saved and the dock shows the change.
 */
#include "dock_drop.h"

#include "config_manager.h"
#include "dock_entries.h"
#include "dock_slots.h"
#include "program_button.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QWidget>

namespace {

// Width in pixels of the insertion marker; show_marker centres it on the slot, so the marker
// starts MARKER_WIDTH / 2 = 2 pixels left of that centre.
constexpr int MARKER_WIDTH = 4;

// Link or copy, never move: a file manager deletes what it has moved.
Qt::DropAction chosen_action(Qt::DropActions possible)
{
    // Link is preferred when the source offers both; with neither link nor copy the drag is
    // refused.
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

} // namespace

std::optional<std::vector<ordered_json>> entries_for_urls(const QList<QUrl>& urls, const QString& locale)
{
    if (urls.isEmpty())
        return std::nullopt;
    std::vector<ordered_json> entries;
    for (const QUrl& url : urls) {
        // One unusable URL refuses the whole drop, so a partial set of entries is never added.
        if (!url.isLocalFile())
            return std::nullopt;
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return std::nullopt;
        entries.push_back(entry_for_path(path, locale));
    }
    return entries;
}

DockDropTarget::DockDropTarget(const DockHost& dock)
    : QObject(&dock.window)
    , dock(dock)
    , marker(new QWidget(&dock.window))
{
    marker->setAttribute(Qt::WA_StyledBackground);
    marker->setStyleSheet(QStringLiteral("background-color: #007ACC; border-radius: 2px;"));
    marker->hide();
    // Without this the window receives no drag events, and the filter below would never see any.
    dock.window.setAcceptDrops(true);
    dock.window.installEventFilter(this);
}

int DockDropTarget::slot_for(QPoint position) const
{
    return slot_at(spans_of(entry_buttons_in(dock.row)), position.x());
}

bool DockDropTarget::on_overflow_button(QPoint position) const
{
    const QWidget* row_end = row_end_button_in(dock.row);
    return row_end && row_end != settings_button_in(dock.row) && row_end->geometry().contains(position);
}

void DockDropTarget::show_marker(int slot)
{
    const QWidget* row_end = row_end_button_in(dock.row);
    // The marker's room runs from the window's left edge to the row-end button, or to the window's
    // right edge when the row has none.
    const int right_end = row_end ? row_end->geometry().left() : dock.window.width();
    const int centre = marker_centre(spans_of(entry_buttons_in(dock.row)), slot, 0, right_end);
    // As tall as the row's buttons, which a row too long for its screen
    // draws smaller than the chosen size.
    const int height = row_end ? row_end->height() : dock.config.get_button_size().height();
    // Centred vertically: in a 60-pixel window with 48-pixel buttons it starts at y = 6.
    marker->setGeometry(centre - MARKER_WIDTH / 2, (dock.window.height() - height) / 2, MARKER_WIDTH, height);
    marker->show();
    // Raised so that it is drawn above the buttons it stands between.
    marker->raise();
}

bool DockDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    // Only the dock window's own events are handled; others pass through.
    if (watched != &dock.window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction action = chosen_action(drag->possibleActions());
        // The MIME data is read only on entry, or on a move when no answer is cached yet.
        if (event->type() == QEvent::DragEnter || !drag_acceptable)
            drag_acceptable = entries_for_urls(drag->mimeData()->urls(), QLocale::system().name()).has_value();
        if (action == Qt::IgnoreAction || !*drag_acceptable) {
            // Refused: the pointer shows that nothing can be dropped here.
            drag->ignore();
            marker->hide();
            return true;
        }
        drag->setDropAction(action);
        drag->accept();
        // Over the overflow button the entries go to the end of the list,
        // among those behind it: the button shows no marker.
        if (on_overflow_button(drag->position().toPoint()))
            marker->hide();
        else
            show_marker(slot_for(drag->position().toPoint()));
        return true;
    }
    case QEvent::DragLeave:
        marker->hide();
        drag_acceptable.reset();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        marker->hide();
        // The cached answer is cleared so the next drag starts afresh. The drop reads the URLs
        // itself because it needs the entries, not only whether they exist.
        drag_acceptable.reset();
        const Qt::DropAction action = chosen_action(drop->possibleActions());
        const auto entries = entries_for_urls(drop->mimeData()->urls(), QLocale::system().name());
        if (action == Qt::IgnoreAction || !entries) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(action);
        drop->accept();
        if (on_overflow_button(drop->position().toPoint()))
            append_entries(*entries);
        else
            add_entries(*entries, slot_for(drop->position().toPoint()));
        return true;
    }
    default:
        return false;
    }
}

void DockDropTarget::add_entries(const std::vector<ordered_json>& entries, int slot)
{
    // The stored index of each entry button is gathered in row order, so list_position can turn a
    // slot among the visible buttons into an index of the full programs list.
    std::vector<std::size_t> button_entries;
    for (const ProgramButton* button : entry_buttons_in(dock.row))
        button_entries.push_back(*button->entry_index);
    ordered_json& programs = dock.config.stored_programs();
    insert_entries(programs, list_position(button_entries, slot, programs.size(), row_end_in(dock.row)), entries);
    dock.config.save_config();
    dock.show_changed_entries();
}

// The entries go after every stored entry, whatever the row shows.
void DockDropTarget::append_entries(const std::vector<ordered_json>& entries)
{
    ordered_json& programs = dock.config.stored_programs();
    insert_entries(programs, programs.size(), entries);
    dock.config.save_config();
    dock.show_changed_entries();
}
