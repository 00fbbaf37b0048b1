/*
 * Chooses the reveal zone's kind at run time. Under xcb it is an input-only X11 window whose
 * crossing events a native event filter catches; otherwise it is a nearly transparent Qt tool
 * window whose enter and leave events become the zone's signals. Both kinds turn place, remove and
 * raise into calls on their own window, and they emit entered and left on the RevealZone that owns
 * that window.
 */
#include "reveal_zone.h"

#include "window_watch.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef ZORVANE_X11
#include "reveal_zone_x11.h"

#include <QAbstractNativeEventFilter>
#include <qguiapplication_platform.h>
#endif

namespace {

// A frameless tool window above the others that never takes the focus,
// drawn at an alpha of 1: invisible, yet Windows gives it the mouse (a
// window of alpha 0 lets every click through).
class ZoneWidget : public QWidget
{
public:
    explicit ZoneWidget(RevealZone& zone)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
        , zone(zone)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowOpacity(1.0 / 255.0);
    }

protected:
    void enterEvent(QEnterEvent*) override { emit zone.entered(); }
    void leaveEvent(QEvent*) override { emit zone.left(); }

private:
    // The owning zone, which holds this widget as a member and so outlives it.
    RevealZone& zone;
};

class WidgetRevealZone : public RevealZone
{
public:
    // Only a reference to the zone, not yet fully built, is stored; signals are emitted later,
    // from events.
    WidgetRevealZone()
        : widget(*this)
    {
    }

    // The screen goes unused, because the widget takes Qt's rectangles as they are.
    void place(const QRect& area, const QScreen&) override
    {
        widget.setGeometry(area);
        // show and then raise on every place, so a zone that is already shown comes back to the
        // top.
        widget.show();
        widget.raise();
    }

    void remove() override { widget.hide(); }
    void raise() override
    {
        if (widget.isVisible())
            widget.raise();
    }

private:
    ZoneWidget widget;
};

#ifdef ZORVANE_X11
class X11RevealZone : public RevealZone, public QAbstractNativeEventFilter
{
public:
    explicit X11RevealZone(xcb_connection_t* connection)
        : zone(connection)
    {
        // Removed again in the destructor, so the application never calls a destroyed filter.
        qGuiApp->installNativeEventFilter(this);
    }

    ~X11RevealZone() override { qGuiApp->removeNativeEventFilter(this); }

    void place(const QRect& area, const QScreen& screen) override
    {
        // Converted for the screen, since the X window is placed in server pixels while the area
        // is in Qt's.
        const QRect native = to_native_pixels(area, screen);
        zone.place(X11Rect{native.x(), native.y(), native.width(), native.height()});
    }

    void remove() override { zone.remove(); }
    void raise() override { zone.raise(); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // Only xcb events can be crossings; every other event passes on to Qt.
        if (type != "xcb_generic_event_t")
            return false;
        switch (zone.crossing(static_cast<xcb_generic_event_t*>(message))) {
        case X11InputOnlyZone::Crossing::entered:
            emit entered();
            return true; // the window is ours alone; Qt knows nothing of it
        case X11InputOnlyZone::Crossing::left:
            emit left();
            return true;
        case X11InputOnlyZone::Crossing::none:
            break;
        }
        return false;
    }

private:
    X11InputOnlyZone zone;
};
#endif

} // namespace

std::unique_ptr<RevealZone> make_reveal_zone()
{
#ifdef ZORVANE_X11
    // qGuiApp is null without a QGuiApplication, and then the widget zone is used.
    if (qGuiApp && qGuiApp->platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return std::make_unique<X11RevealZone>(x11->connection());
    }
#endif
    return std::make_unique<WidgetRevealZone>();
}
