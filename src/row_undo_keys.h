#pragma once

#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

// Ctrl+Z undoes the last change of the dock's row from anywhere in a
// window, Ctrl+Shift+Z and Ctrl+Y redo it. A field with its own undo (a
// text field, a spin box's text) or one that records key chords (the
// shortcut field) keeps the keys while it has the focus.
class RowUndoKeys : public QObject
{
    Q_OBJECT

public:
    RowUndoKeys(QWidget& window, std::function<void()> undo, std::function<void()> redo);

    QShortcut* undo_shortcut = nullptr;
    QShortcut* redo_shortcut = nullptr;
    QShortcut* redo_alternative_shortcut = nullptr;

private:
    std::function<void()> undo;
    std::function<void()> redo;
};

// Whether the widget with the focus, or a field it belongs to, takes Ctrl+Z
// for itself.
bool keeps_own_undo(const QWidget* focus);
