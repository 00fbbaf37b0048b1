#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// What the outside tools see of one window.
struct WindowView
{
    QRect geometry;
    bool viewable = false;
};

class XTools
{
public:
    // Empty when all three are there, else why the tests cannot run.
    QString find();

    // The tool's standard output, or nothing when it failed.
    QByteArray run(const QString& tool, const QStringList& arguments) const;

    // A window list property of the root window (_NET_CLIENT_LIST, ...).
    QList<quint32> root_window_list(const char* property) const;

    // The managed windows whose title is exactly `title`: xdotool finds the
    // candidates by the title's ASCII beginning (its pattern matching knows
    // no UTF-8), the window manager's client list and _NET_WM_NAME decide.
    QList<quint32> managed_windows_named(const QString& title) const;

    QString window_name(quint32 window) const;

    // _NET_WM_PID, or -1.
    qint64 window_pid(quint32 window) const;

    // The managed window of a process with that title, or 0.
    quint32 managed_window_of(qint64 pid, const QString& title) const;

    // The shown window of a process that the window manager does not
    // manage, such as an open menu; empty when there is none.
    QRect popup_of(qint64 pid) const;

    bool exists(quint32 window) const;

    WindowView view_of(quint32 window) const;

    quint32 focused_window() const;

    // The window manager's active window, or 0.
    quint32 active_window() const;

    // Asks the window manager to raise the window and give it the focus;
    // true once it is the active window.
    bool activate(quint32 window) const;

    // Minimises (iconifies) the window through the window manager.
    bool minimise(quint32 window) const;

    // Asks for a new size, as a user dragging the window's corner would.
    bool resize(quint32 window, const QSize& size) const;

    // A left click at a screen position. The XTEST requests are carried out
    // in order, so the click lands where the pointer was moved. (xdotool's
    // `mousemove --sync` waits forever when the pointer is already there.)
    bool click_at(int x, int y) const;

    // A drag with the left button, as a hand makes it: press, move in small
    // steps with pauses (a toolkit starts a drag only after the pointer has
    // gone some way with the button down), release over the target.
    bool drag(const QPoint& from, const QPoint& to) const;

    // Keys typed into whatever window has the focus, e.g. "ctrl+Tab".
    bool type_keys(const QStringList& keys) const;

    // Runs xdotool with these arguments; true when it succeeded.
    bool succeeds(const QStringList& xdotool_arguments) const;

    QString display;

private:
    QHash<QString, QString> paths;
};

// One rectangle of the screen as the server shows it, composited windows
// included (the pointer is not part of it). Null when it cannot be read.
QImage grab(const QString& display, const QRect& area);

// Why the end-to-end tests cannot run on this machine, or nothing: the X
// server, the window manager or one of the X tools is missing. Finds the
// tools on the way.
QString x_test_programs_missing(XTools& tools);

// Where to click the dock's settings button: it is the last of the row, and
// the buttons are squares as high as the dock less its 10-pixel margins.
QPoint settings_button_centre(const QRect& dock);
