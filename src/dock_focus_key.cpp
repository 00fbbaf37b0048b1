#include "dock_focus_key.h"

#include "config_manager.h"
#include "console.h"
#include "dock_hider.h"
#include "program_button.h"
#include "window_stacking.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

DockFocusKey::DockFocusKey(const DockHost& dock, DockHider& hider)
    : QObject(&dock.window)
    , dock(dock)
    , hider(hider)
{
    connect(&shortcut, &GlobalShortcut::pressed, this, &DockFocusKey::focus_dock);
    connect(qApp, &QApplication::focusChanged, this, &DockFocusKey::focus_changed);
}

bool DockFocusKey::apply_setting()
{
    const QKeySequence wanted =
        QKeySequence::fromString(dock.config.get_focus_shortcut(), QKeySequence::PortableText);
    // The same key again keeps the grab it has: letting go of it for a
    // moment could hand it to another program.
    if (wanted == shortcut.key() && shortcut.registered())
        return true;
    shortcut.set_key(wanted);
    if (taken())
        print_line(QStringLiteral("[WARNING] O atalho %1 já está em uso por outro programa.")
                       .arg(shortcut.key().toString(QKeySequence::PortableText)));
    return !taken();
}

bool DockFocusKey::taken() const
{
    return shortcut.state() == GlobalShortcut::State::taken;
}

void DockFocusKey::focus_dock()
{
    if (!hider.raised_for_keyboard())
        focus_before = input_focus_window();
    hider.reveal_for_keyboard();
    dock.window.activateWindow();
    take_input_focus();
    for (ProgramButton* launcher : entry_buttons_in(dock.row)) {
        if (launcher->focusPolicy() != Qt::NoFocus) {
            launcher->take_keyboard_focus();
            return;
        }
    }
    if (QWidget* settings = settings_button_in(dock.row)) {
        if (auto* button = qobject_cast<ProgramButton*>(settings))
            button->take_keyboard_focus();
        else
            settings->setFocus(Qt::TabFocusReason);
    }
}

void DockFocusKey::focus_changed(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    if (!hider.raised_for_keyboard() || (now && dock.window.isAncestorOf(now)))
        return;
    // Looked at once the event loop turns: a launcher moved from the
    // keyboard loses the focus with its old button and finds it again on
    // the rebuilt one.
    QTimer::singleShot(0, this, [this] {
        QWidget* focused = QApplication::focusWidget();
        if (!(focused && dock.window.isAncestorOf(focused)))
            let_go();
    });
}

void DockFocusKey::let_go()
{
    // Still the active window (Escape): the window that had the focus gets
    // it back. A click elsewhere has given it to another window already.
    if (dock.window.isActiveWindow() && focus_before)
        give_input_focus(focus_before);
    focus_before = 0;
    hider.keyboard_released();
}

void DockFocusKey::take_input_focus()
{
    // The window manager does not give the activation to a window that a
    // click must not activate: the dock takes the focus itself, once it is
    // on the screen (a hidden dock is only now being shown).
    QWindow* native = dock.window.windowHandle();
    if (!native)
        return;
    if (native->isExposed())
        give_input_focus(native->winId());
    else
        native->installEventFilter(this);
}

bool DockFocusKey::eventFilter(QObject* watched, QEvent* event)
{
    auto* native = qobject_cast<QWindow*>(watched);
    if (native && event->type() == QEvent::Expose && native->isExposed()) {
        native->removeEventFilter(this);
        if (hider.raised_for_keyboard())
            QTimer::singleShot(0, this, [this, native] { give_input_focus(native->winId()); });
    }
    return false;
}
