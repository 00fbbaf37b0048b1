#include "entry_row_menu.h"

#include "translator.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

EntryRowMenu::EntryRowMenu(QListWidget& list, std::function<bool(int row)> is_launcher)
    : QObject(&list)
    , list(list)
    , is_launcher(std::move(is_launcher))
{
    // A right-click reaches the viewport (a row widget passes it up to it);
    // the keyboard's menu event and keys reach the list, which has the focus.
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
}

bool EntryRowMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (watched == list.viewport() && request->reason() == QContextMenuEvent::Mouse) {
            const QModelIndex index = list.indexAt(request->pos());
            if (!index.isValid())
                return false;
            // As in a file manager: the row the menu is for is the one shown current.
            list.setCurrentRow(index.row());
            return open_for(index.row(), request->pos());
        }
        if (watched == &list && request->reason() != QContextMenuEvent::Mouse)
            return open_at_current_row();
        return false;
    }
    if (watched != &list || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Shift+F10 is the menu key of keyboards without one; the Menu key itself
    // comes as a context-menu event from the window system.
    if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        open_at_current_row();
        return true;
    }
    if (key->key() == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        const QList<QListWidgetItem*> selected = list.selectedItems();
        if (selected.size() != 1)
            return false;
        const int row = list.row(selected.front());
        if (!is_launcher(row))
            return false;
        emit rename_requested(row);
        return true;
    }
    return false;
}

bool EntryRowMenu::open_at_current_row()
{
    const int row = list.currentRow();
    if (row < 0)
        return false;
    const QRect rect = list.visualItemRect(list.item(row));
    return open_for(row, QPoint(rect.left() + rect.height() / 2, rect.center().y()));
}

bool EntryRowMenu::open_for(int row, QPoint viewport_position)
{
    if (row < 0 || row >= list.count() || !is_launcher(row))
        return false;
    auto* menu = new QMenu(&list);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* rename = menu->addAction(translate(QStringLiteral("Rename…")));
    // Queued: the dialog's own event loop does not run inside the menu's.
    connect(rename, &QAction::triggered, this, [this, row] { emit rename_requested(row); }, Qt::QueuedConnection);
    QAction* change_icon = menu->addAction(translate(QStringLiteral("Change Icon…")));
    connect(change_icon, &QAction::triggered, this, [this, row] { emit change_icon_requested(row); },
            Qt::QueuedConnection);
    menu->popup(list.viewport()->mapToGlobal(viewport_position));
    return true;
}
