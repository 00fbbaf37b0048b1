#pragma once

#include "dock_host.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <vector>

class ProgramButton;
class QWidget;

// Moving a launcher button along the dock's row with the mouse. A press
// that moves at least Qt's drag distance lifts the button: it follows the
// pointer, and a gap shows where it will go. Released over the dock, the
// entry takes that place (one save); released elsewhere, nothing changes.
// A shorter press stays a click. Anything that shows the left button is no
// longer held (another press, a move without it, a context menu) or a
// rebuild of the row cancels the move: the button goes back, nothing saved.
class DockReorder : public QObject
{
    Q_OBJECT

public:
    explicit DockReorder(const DockHost& dock);

    // Lets a launcher button of the row be moved.
    void watch(ProgramButton* button);
    // Whether a button is being moved now.
    bool moving() const;
    // Puts a lifted button back where it was, saving nothing.
    void cancel();
    // Moves a launcher one place along the row, `step` -1 to the left or +1
    // to the right, as a drop of it there does: one save, and the row
    // rebuilt once the current event is over, then `then` run. False, and
    // nothing saved, at either end of the row or while a button is lifted.
    bool move_by_one(ProgramButton* button, int step, std::function<void()> then = {});

    bool eventFilter(QObject* watched, QEvent* event) override;

    DockHost dock;

private:
    void lift(ProgramButton* button);
    // Takes the gap out of the row and puts the lifted button in its place.
    void put_back();
    // Positions are in the dock's own coordinates.
    void follow(QPoint position);
    void drop(QPoint position);
    void place_gap(int slot);
    // After a move: saved, and the row rebuilt once this event is over (its
    // buttons, the moved one among them, go then).
    void save_and_show(std::function<void()> then);

    QObject* interruptions; // the program-wide watch while a button is lifted
    QPointer<ProgramButton> pressed;
    QPoint press_position; // in the dock
    QPointer<ProgramButton> lifted;
    QPointer<QWidget> gap;
    int grab_x = 0; // where in the button the pointer holds it
    std::size_t lifted_row_index = 0;
    std::vector<std::size_t> button_entries; // list index of each entry button, as lifted
    int origin_slot = 0;
    int slot = 0;
};
