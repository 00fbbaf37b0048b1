#include "row_undo_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

bool keeps_own_undo(const QWidget* focus)
{
    // A spin box's or shortcut field's inner line edit has the focus: the
    // field it belongs to is asked as well.
    for (const QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
            || qobject_cast<const QKeySequenceEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
            || qobject_cast<const QPlainTextEdit*>(widget))
            return true;
        if (widget->isWindow())
            break;
    }
    return false;
}

RowUndoKeys::RowUndoKeys(QWidget& window, std::function<void()> undo, std::function<void()> redo)
    : QObject(&window)
    , undo(std::move(undo))
    , redo(std::move(redo))
{
    // Such fields claim these keys before a shortcut sees them; the check
    // at activation holds for any that does not.
    const auto make = [&](const QKeySequence& keys, const std::function<void()>* action) {
        auto* shortcut = new QShortcut(keys, &window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [action] {
            if (!keeps_own_undo(QApplication::focusWidget()))
                (*action)();
        });
        return shortcut;
    };
    undo_shortcut = make(QKeySequence(Qt::CTRL | Qt::Key_Z), &this->undo);
    redo_shortcut = make(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &this->redo);
    redo_alternative_shortcut = make(QKeySequence(Qt::CTRL | Qt::Key_Y), &this->redo);
}
