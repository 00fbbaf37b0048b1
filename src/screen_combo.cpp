/*
 * Fills the Screen list from the current screens and refills it, keeping its choice, whenever a
 * ScreenWatcher reports a change.
 */
#include "screen_combo.h"

#include "dock_screen.h"
#include "screen_watcher.h"

#include <QSignalBlocker>

ScreenCombo::ScreenCombo(const QString& stored)
{
    fill(stored);
    connect(new ScreenWatcher(this), &ScreenWatcher::screens_changed, this, [this] { fill(current_screen()); });
}

QString ScreenCombo::current_screen() const
{
    return currentData().toString();
}

void ScreenCombo::fill(const QString& selected)
{
    // Signals are blocked during the refill, so clearing and re-adding items emits no change of
    // the user's.
    const QSignalBlocker quiet(this);
    clear();
    for (const ScreenChoice& choice : screen_choices(selected, connected_screens()))
        addItem(choice.text, choice.value);
    setCurrentIndex(findData(selected));
}
