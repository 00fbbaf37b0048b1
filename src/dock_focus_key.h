#pragma once

#include "dock_host.h"
#include "global_shortcut.h"

#include <QObject>
#include <QtGui/qwindowdefs.h>

class DockHider;
class QWidget;

// The key that reaches the dock ("focus_shortcut"): pressed anywhere, it
// brings the dock into sight and above the other windows, activates it (the
// only way the dock ever takes the activation) and puts the keyboard focus
// on the first launcher, or on the settings button in a row without one.
// Once the focus leaves the dock (Escape, a click elsewhere), the dock goes
// back to the layer it keeps, and after Escape the window that had the
// focus has it again.
class DockFocusKey : public QObject
{
    Q_OBJECT

public:
    DockFocusKey(const DockHost& dock, DockHider& hider);

    // Takes the key the store holds now; false when another program holds it.
    bool apply_setting();
    // Whether another program holds the key the store asks for.
    bool taken() const;
    // What the key does.
    void focus_dock();

    GlobalShortcut shortcut;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focus_changed(QWidget* old, QWidget* now);
    void take_input_focus();
    void let_go();

    DockHost dock;
    DockHider& hider;
    // The window that had the focus when the key was pressed.
    WId focus_before = 0;
};
