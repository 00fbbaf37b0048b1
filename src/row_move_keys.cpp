#include "row_move_keys.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>

RowMoveKeys::RowMoveKeys(QAbstractItemView& view)
    : QObject(&view)
    , view(view)
{
    view.installEventFilter(this);
}

bool RowMoveKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &view || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Alt alone: Alt with Shift or Ctrl is left to whatever else wants it.
    if (key->modifiers() != Qt::AltModifier && key->modifiers() != (Qt::AltModifier | Qt::KeypadModifier))
        return false;
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
        return false;
    move_selected(key->key() == Qt::Key_Up ? -1 : 1);
    return true;
}

bool RowMoveKeys::move_selected(int step)
{
    QItemSelectionModel* selection = view.selectionModel();
    QAbstractItemModel* model = view.model();
    if (!selection || !model)
        return false;
    const QModelIndexList selected = selection->selectedRows();
    // The list holds one selection at most; a row is moved only when it is
    // plainly the one the user chose.
    if (selected.size() != 1)
        return false;
    const QModelIndex row = selected.front();
    const int target = row.row() + step;
    if (target < 0 || target >= model->rowCount(row.parent()))
        return false;
    // moveRow takes the place before which the row goes, counted before the
    // move: one further down than the target when moving down.
    const int before = step > 0 ? target + 1 : target;
    if (!model->moveRow(row.parent(), row.row(), row.parent(), before))
        return false;
    // The selection and the current row are persistent and have followed;
    // the view is only brought to show the row at its new place.
    view.scrollTo(selection->currentIndex());
    return true;
}
