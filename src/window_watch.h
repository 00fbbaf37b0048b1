#pragma once

#include <QObject>
#include <QRect>

#include <memory>

class QScreen;

// What the dock needs to know of the other programs' windows to keep out
// of their way, told by the window system through events. Rectangles are
// Qt's (logical) ones on the given screen.
class WindowWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the active window covers `screen` as a full-screen program
    // does (not the desktop or the shell, not a maximised window, not ours).
    virtual bool full_screen_on(const QScreen& screen) = 0;
    // Whether a shown, not minimised normal window of another program on
    // the current workspace lies over `area` of `screen`.
    virtual bool window_over(const QRect& area, const QScreen& screen) = 0;

signals:
    // Windows moved, stacked, (de)activated or changed state: the answers
    // may have changed. Several changes close together come as one.
    void changed();
};

// The watch of the window system the program runs on, or none where there
// is no such thing (the offscreen platform of the tests, Wayland).
std::unique_ptr<WindowWatch> make_window_watch();

// A rectangle of Qt's on `screen` in the window system's own pixels: the
// screen's corner stays, distances from it grow by its scale.
QRect to_native_pixels(const QRect& logical, const QScreen& screen);
