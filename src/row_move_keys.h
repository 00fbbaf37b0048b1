#pragma once

#include <QObject>

class QAbstractItemView;

// Alt+Up and Alt+Down move the selected row of a list one place. The row
// goes through the model's moveRows, the same move a drag within the list
// makes, so whoever follows the list's rowsMoved sees a keyboard move and a
// drag alike, once per move. The selection stays on the moved row. Nothing
// moves past either end; the keys are taken either way, so that they never
// fall through to the list's own cursor keys.
class RowMoveKeys : public QObject
{
    Q_OBJECT

public:
    // Watches `view`'s keys for as long as the view lives.
    explicit RowMoveKeys(QAbstractItemView& view);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the selected row by `step` (-1 up, +1 down); false when nothing moved.
    bool move_selected(int step);

    QAbstractItemView& view;
};
