/*
 * Keyboard handling for the dock's row, built as one event filter on the row's buttons. Plain
 * arrows, Home and End move the focus along the focusable launchers and overflow button.
 * Ctrl+arrows hand a launcher to DockReorder and then refocus its rebuilt button. Menu or
 * Shift+F10 sends a keyboard context-menu request to the dock window.
 */
#include "dock_keyboard.h"

#include "dock_overflow.h"
#include "dock_reorder.h"
#include "program_button.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

// A launcher takes the focus its own way. A null button does nothing, so Home or End on an empty
// row is harmless.
void focus_on(QPushButton* button)
{
    if (auto* launcher = qobject_cast<ProgramButton*>(button))
        launcher->take_keyboard_focus();
    else if (button)
        button->setFocus(Qt::TabFocusReason);
}

} // namespace

// Parented to the dock window, so it lives no longer than the dock.
DockKeyboard::DockKeyboard(const DockHost& dock, DockReorder& reorder)
    : QObject(&dock.window)
    , dock(dock)
    , reorder(reorder)
{
}

void DockKeyboard::watch(QPushButton* button)
{
    button->installEventFilter(this);
}

std::vector<QPushButton*> DockKeyboard::focus_stops() const
{
    std::vector<QPushButton*> stops;
    for (int i = 0; i < dock.row.count(); ++i) {
        QWidget* widget = dock.row.itemAt(i)->widget();
        auto* button = qobject_cast<QPushButton*>(widget);
        // Buttons whose focus policy is NoFocus are left out, so the focus never lands on them.
        const bool of_the_row = qobject_cast<ProgramButton*>(widget) || qobject_cast<DockOverflowButton*>(widget);
        if (button && of_the_row && button->focusPolicy() != Qt::NoFocus)
            stops.push_back(button);
    }
    return stops;
}

bool DockKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button)
        return false;
    auto* launcher = qobject_cast<ProgramButton*>(watched);
    if (event->type() == QEvent::ContextMenu) {
        // The window system's own menu request from the keyboard (the Menu
        // key on X11, Shift+F10 on Windows) would open a second menu over
        // the one the key press below has opened.
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is stripped so that arrows and Enter on the numeric keypad count as plain
    // keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;

    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        open_menu(*button);
        return true;
    }
    if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && modifiers == Qt::ControlModifier) {
        if (launcher)
            move_launcher(*launcher, key->key() == Qt::Key_Left ? -1 : 1);
        // Consumed even when the button is no launcher, so Ctrl+arrow never falls through to the
        // button.
        return true;
    }
    // Any other modified key, such as Shift+Tab, goes on to Qt's own handling.
    if (modifiers != Qt::NoModifier)
        return false;

    const std::vector<QPushButton*> stops = focus_stops();
    // If the button is not among the stops, Left and Right find no neighbour but are still
    // consumed.
    const auto here = std::find(stops.begin(), stops.end(), button);
    switch (key->key()) {
    case Qt::Key_Left:
        if (here != stops.end() && here != stops.begin())
            focus_on(*std::prev(here));
        return true;
    case Qt::Key_Right:
        if (here != stops.end() && std::next(here) != stops.end())
            focus_on(*std::next(here));
        return true;
    case Qt::Key_Home:
        focus_on(stops.empty() ? nullptr : stops.front());
        return true;
    case Qt::Key_End:
        focus_on(stops.empty() ? nullptr : stops.back());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space is the button's own; Return does the same here.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    case Qt::Key_Escape:
        button->clearFocus();
        return true;
    default:
        return false;
    }
}

void DockKeyboard::open_menu(QWidget& button)
{
    // What a right-click on the button does, at the button's middle.
    const QPoint centre = button.geometry().center();
    // Sent to the dock window, not the button, so this filter never swallows the request; it only
    // blocks the window system's keyboard request on buttons.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, dock.window.mapToGlobal(centre));
    QCoreApplication::sendEvent(&dock.window, &request);
}

void DockKeyboard::move_launcher(ProgramButton& button, int step)
{
    if (!button.entry_index)
        return; // the settings button stays last
    const std::vector<ProgramButton*> launchers = entry_buttons_in(dock.row);
    const auto found = std::find(launchers.begin(), launchers.end(), &button);
    if (found == launchers.end())
        return;
    // Worked out before the move, because the row is rebuilt with new buttons. For example, the
    // third launcher (index 2) moved left gives place 1.
    const int place = static_cast<int>(found - launchers.begin()) + step;
    // The row is rebuilt with new buttons: the focus goes to the one that
    // now stands for the moved entry.
    reorder.move_by_one(&button, step, [row = &dock.row, place] {
        const std::vector<ProgramButton*> rebuilt = entry_buttons_in(*row);
        // Out of range, for example a move past either end, leaves the focus where it is.
        if (place >= 0 && static_cast<std::size_t>(place) < rebuilt.size())
            focus_on(rebuilt[static_cast<std::size_t>(place)]);
    });
}
