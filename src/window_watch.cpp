/*
 * Builds the window watch for the platform the program runs on and answers its two questions in
 * the window system's own pixels. On Windows, hooks inside WindowEventsWin report changes. On X11,
 * the watch filters Qt's native events and asks the tracker whether each one is a change. Either
 * way a change only starts a BurstSignal, which emits changed() once per burst. Neither answer is
 * cached: each call asks the window system again. make_window_watch gives null where
 * native_windows() says no or where no backend is built in.
 */
#include "window_watch.h"

#include "window_effects.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#ifdef Q_OS_WIN
#include "window_watch_win.h"
#elif defined(ZORVANE_X11)
#include "window_watch_x11.h"

#include <QAbstractNativeEventFilter>
#include <qguiapplication_platform.h>

#include <unistd.h>
#endif

namespace {

// Changes close together (a window dragged across the screen) are answered
// once: a timer runs from the first change of a burst to its answer, never
// while nothing happens.
constexpr int BURST_MS = 30;

// Owned by one watch and connected to that watch's changed() signal, so it must not outlive the
// watch.
class BurstSignal
{
public:
    explicit BurstSignal(WindowWatch& watch)
    {
        timer.setSingleShot(true);
        timer.setInterval(BURST_MS);
        QObject::connect(&timer, &QTimer::timeout, &watch, &WindowWatch::changed);
    }

    // An active timer is left running rather than restarted, so changed() comes 30 ms after the
    // first change of a burst, however many changes follow; a long drag yields one signal every 30
    // ms.
    void note_change()
    {
        if (!timer.isActive())
            timer.start();
    }

private:
    QTimer timer;
};

#ifdef Q_OS_WIN

WinRect as_win_rect(const QRect& rect)
{
    // QRect's right() and bottom() are inclusive, and RECT's edges are exclusive: left 0 with
    // width 100 gives right() 99, sent as 100.
    return WinRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

class WinWindowWatch : public WindowWatch
{
public:
    WinWindowWatch()
        : burst(*this)
        , events([this] { burst.note_change(); })
    {
    }

    bool full_screen_on(const QScreen& screen) override
    {
        return foreground_full_screen_win(as_win_rect(to_native_pixels(screen.geometry(), screen)));
    }

    bool window_over(const QRect& area, const QScreen& screen) override
    {
        return window_over_win(as_win_rect(to_native_pixels(area, screen)));
    }

private:
    BurstSignal burst;
    WindowEventsWin events;
};

#elif defined(ZORVANE_X11)

X11Rect as_x11_rect(const QRect& rect)
{
    return X11Rect{rect.x(), rect.y(), rect.width(), rect.height()};
}

// Reads Qt's own X events on their way to Qt, which gets every one of them.
class X11WindowWatch : public WindowWatch, public QAbstractNativeEventFilter
{
public:
    explicit X11WindowWatch(xcb_connection_t* connection)
        : burst(*this)
        , tracker(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                  static_cast<std::uint32_t>(::getpid()))
    {
        // The tracker selects its events before the filter is installed, so the filter sees events
        // for windows that are already selected.
        tracker.start();
        qGuiApp->installNativeEventFilter(this);
    }

    // The filter is removed here so that Qt never calls into a destroyed watch.
    ~X11WindowWatch() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // Returning false lets Qt handle every event as usual; the watch only looks at them.
        if (type == "xcb_generic_event_t" && tracker.is_change(static_cast<xcb_generic_event_t*>(message)))
            burst.note_change();
        return false;
    }

    bool full_screen_on(const QScreen& screen) override
    {
        return tracker.full_screen_on(as_x11_rect(to_native_pixels(screen.geometry(), screen)));
    }

    bool window_over(const QRect& area, const QScreen& screen) override
    {
        return tracker.window_over(as_x11_rect(to_native_pixels(area, screen)));
    }

private:
    BurstSignal burst;
    X11WindowTracker tracker;
};

#endif

} // namespace

QRect to_native_pixels(const QRect& logical, const QScreen& screen)
{
    const qreal scale = screen.devicePixelRatio();
    const QPoint corner = screen.geometry().topLeft();
    // With a screen at (1920, 0) and scale 2, the logical rectangle (2020, 10, 50×40) has offset
    // (100, 10)·2 = (200, 20) and becomes (2120, 20, 100×80).
    const QPointF offset = QPointF(logical.topLeft() - corner) * scale;
    return QRect(corner + offset.toPoint(), (QSizeF(logical.size()) * scale).toSize());
}

std::unique_ptr<WindowWatch> make_window_watch()
{
    if (!native_windows())
        return nullptr;
#ifdef Q_OS_WIN
    return std::make_unique<WinWindowWatch>();
#elif defined(ZORVANE_X11)
    // Qt's X11 native interface hands over the connection Qt itself reads, which is the one the
    // filter's events come from.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return std::make_unique<X11WindowWatch>(x11->connection());
#else
    return nullptr;
#endif
}
