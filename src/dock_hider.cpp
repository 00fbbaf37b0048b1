#include "dock_hider.h"

#include "config_manager.h"
#include "reveal_zone.h"
#include "translator.h"
#include "window_effects.h"
#include "window_watch.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

namespace {

// Only a change is passed on: some platforms have no opacity and say so at every call.
void set_opacity(QWidget& window, qreal opacity)
{
    if (window.windowOpacity() != opacity)
        window.setWindowOpacity(opacity);
}

WId native_id(QWidget& window)
{
    // After a change of its flags Qt may have made a new native window.
    return window.windowHandle() ? window.windowHandle()->winId() : window.winId();
}

// Events after which something that kept the dock in sight may be over: a
// menu or window closed, a button released, a drag gone, the focus gone.
bool may_end_business(QEvent::Type type)
{
    switch (type) {
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::MouseButtonRelease:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        return true;
    default:
        return false;
    }
}

// Calls back on those events anywhere in the program, while it is installed.
class BusinessEndFilter : public QObject
{
public:
    explicit BusinessEndFilter(std::function<void()> noticed)
        : noticed(std::move(noticed))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (may_end_business(event->type()))
            noticed();
        return false;
    }

private:
    std::function<void()> noticed;
};

} // namespace

HideMode hide_mode_from(const QString& stored)
{
    if (stored == QLatin1String("auto"))
        return HideMode::automatic;
    if (stored == QLatin1String("overlap"))
        return HideMode::overlap;
    return HideMode::never;
}

HidingPlatform native_hiding_platform()
{
    return {
        make_window_watch,
        make_reveal_zone,
        [](QWidget& window, WindowLayer layer) { set_window_layer(native_id(window), layer); },
        [](QWidget& window) { hide_from_taskbar(native_id(window)); },
        [] { return QCursor::pos(); },
    };
}

DockHider::DockHider(HidingHost host_, const ConfigManager& config, HidingPlatform platform)
    : QObject(&host_.window)
    , dock(host_.window)
    , host(std::move(host_))
    , config(config)
    , platform(std::move(platform))
{
    rest_timer.setSingleShot(true);
    rest_timer.setInterval(REST_MS);
    connect(&rest_timer, &QTimer::timeout, this, &DockHider::rest_ended);
    leave_timer.setSingleShot(true);
    leave_timer.setInterval(LEAVE_MS);
    connect(&leave_timer, &QTimer::timeout, this, &DockHider::leave_ended);
    animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { animation_step(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, &DockHider::animation_done);

    // The layer the dock's own flags gave it.
    keep_above = config.get_always_on_top();
    dock.installEventFilter(this);
    shown_rect = dock.geometry();
    refresh();
}

DockHider::~DockHider() = default;

void DockHider::placed()
{
    // The dock has just been moved to its new place.
    shown_rect = dock.geometry();
    finish_animation();
    refresh();
}

void DockHider::settings_changed()
{
    finish_animation();
    const bool was_kept_above = keep_above;
    keep_above = config.get_always_on_top();
    // The dock's flags have just put it where keep-above says.
    if (keep_above != was_kept_above)
        layer_overridden = false;
    if (state != Visibility::shown)
        show_dock(false);
    refresh();
    apply_layer(layer_overridden);
}

void DockHider::restack()
{
    apply_layer(layer_overridden);
    // Called once a menu of the dock has closed: the pointer may have left
    // the dock while the menu held it, and no leave was heard.
    if ((hiding_wanted() || shown_for_pointer) && (state == Visibility::shown || state == Visibility::showing)
        && !pointer_on_dock() && !pointer_in_zone)
        start_leave_timer();
}

void DockHider::reveal_for_keyboard()
{
    for_keyboard = true;
    leave_timer.stop();
    rest_timer.stop();
    if (state == Visibility::hidden || state == Visibility::hiding)
        show_dock(false);
    else
        apply_layer(true);
}

void DockHider::keyboard_released()
{
    if (!for_keyboard)
        return;
    for_keyboard = false;
    apply_layer(true);
    if (hiding_wanted() && (state == Visibility::shown || state == Visibility::showing) && !pointer_on_dock()
        && !pointer_in_zone)
        start_leave_timer();
}

void DockHider::refresh()
{
    QScreen* now = host.screen ? host.screen() : nullptr;
    if (now != screen) {
        disconnect(work_area_connection);
        screen = now;
        // A panel that comes or goes moves the work area, and the zone with it.
        if (screen)
            work_area_connection = connect(screen, &QScreen::availableGeometryChanged, this, &DockHider::refresh);
    }
    hiding = HidingGeometry{};
    if (screen) {
        QList<QRect> others;
        for (const QScreen* other : QGuiApplication::screens()) {
            if (other != screen)
                others << other->geometry();
        }
        hiding = hiding_geometry(shown_rect, screen->geometry(), screen->availableGeometry(),
                                 un_translate(config.get_horizontal_position()),
                                 un_translate(config.get_vertical_position()), others);
    }
    hide_mode = hiding.edge == HideEdge::none ? HideMode::never : hide_mode_from(config.get_hide_mode());

    // The other programs' windows matter for hiding, and for a dock that
    // would otherwise stay above a full-screen program.
    const bool needs_watch = hide_mode != HideMode::never || keep_above;
    if (needs_watch && !watch && platform.make_watch) {
        watch = platform.make_watch();
        if (watch)
            connect(watch.get(), &WindowWatch::changed, this, &DockHider::windows_changed);
    } else if (!needs_watch) {
        watch.reset();
    }
    if (hide_mode != HideMode::never && !zone && platform.make_zone) {
        zone = platform.make_zone();
        if (zone) {
            connect(zone.get(), &RevealZone::entered, this, &DockHider::zone_entered);
            connect(zone.get(), &RevealZone::left, this, &DockHider::zone_left);
        }
    } else if (hide_mode == HideMode::never && zone) {
        zone.reset();
        zone_placed = QRect();
        pointer_in_zone = false;
        rest_timer.stop();
    }
    if (hide_mode == HideMode::never) {
        leave_timer.stop();
        release_hold();
        shown_for_pointer = false;
        // A dock that no longer hides is shown.
        if (state != Visibility::shown && state != Visibility::showing)
            show_dock(false);
    }
    read_windows();
    place_zone();
    apply_layer(false);
    // Shown where it would rather be out of sight (at the start, or at an
    // edge again): it goes once the pointer has been away for a while.
    if (hiding_wanted() && state == Visibility::shown && !holding && !leave_timer.isActive() && !pointer_on_dock()
        && !pointer_in_zone)
        start_leave_timer();
}

void DockHider::read_windows()
{
    full_screen = watch && screen && watch->full_screen_on(*screen);
    overlapped = hide_mode == HideMode::overlap && watch && screen && watch->window_over(shown_rect, *screen);
}

void DockHider::place_zone()
{
    if (!zone)
        return;
    // No zone over a full-screen program: its edge is the program's own.
    const QRect wanted = hide_mode != HideMode::never && !full_screen && screen ? hiding.reveal_zone : QRect();
    if (wanted == zone_placed)
        return;
    zone_placed = wanted;
    if (wanted.isEmpty()) {
        zone->remove();
        if (pointer_in_zone)
            zone_left();
    } else {
        zone->place(wanted, *screen);
    }
}

void DockHider::windows_changed()
{
    read_windows();
    place_zone();
    // Windows restacked may have come over the zone.
    if (zone && !zone_placed.isEmpty())
        zone->raise();
    apply_layer(false);
    if (!hiding_wanted()) {
        if (state == Visibility::hidden || state == Visibility::hiding)
            show_dock(false);
        return;
    }
    // Overlap mode: a window has come over the dock.
    if (hide_mode == HideMode::overlap && (state == Visibility::shown || state == Visibility::showing)
        && !leave_timer.isActive() && !pointer_on_dock() && !pointer_in_zone) {
        if (busy_now())
            hold();
        else
            hide_dock();
    }
}

void DockHider::zone_entered()
{
    pointer_in_zone = true;
    leave_timer.stop();
    if (state == Visibility::hidden || state == Visibility::hiding)
        rest_timer.start();
}

void DockHider::zone_left()
{
    pointer_in_zone = false;
    rest_timer.stop();
    if ((state == Visibility::shown || state == Visibility::showing) && (hiding_wanted() || shown_for_pointer)
        && !pointer_on_dock())
        start_leave_timer();
}

void DockHider::rest_ended()
{
    if (pointer_in_zone && hide_mode != HideMode::never && !full_screen
        && (state == Visibility::hidden || state == Visibility::hiding))
        show_dock(true);
}

void DockHider::leave_ended()
{
    if (!hiding_wanted()) {
        // Overlap mode with the window gone meanwhile: back to its own layer.
        shown_for_pointer = false;
        apply_layer(false);
        return;
    }
    if (pointer_on_dock() || pointer_in_zone)
        return;
    if (busy_now()) {
        hold();
        return;
    }
    hide_dock();
}

bool DockHider::hiding_wanted() const
{
    return hide_mode == HideMode::automatic || (hide_mode == HideMode::overlap && overlapped);
}

bool DockHider::pointer_on_dock() const
{
    return (state == Visibility::shown || state == Visibility::showing) && platform.pointer
        && shown_rect.contains(platform.pointer());
}

bool DockHider::busy_now() const
{
    return (host.busy && host.busy()) || QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

WindowLayer DockHider::natural_layer() const
{
    return keep_above ? WindowLayer::above : WindowLayer::below;
}

WindowLayer DockHider::wanted_layer() const
{
    // Asked for by the user: above whatever lies on the screen.
    if (for_keyboard)
        return WindowLayer::above;
    if (full_screen)
        return WindowLayer::below;
    if (shown_for_pointer)
        return WindowLayer::above;
    return natural_layer();
}

void DockHider::apply_layer(bool force)
{
    const WindowLayer wanted = wanted_layer();
    // The dock's own flags keep its natural layer; the hider steps in only
    // to leave it, and to come back.
    if (!force && wanted == natural_layer() && !layer_overridden)
        return;
    if (platform.set_layer)
        platform.set_layer(dock, wanted);
    layer_overridden = wanted != natural_layer();
}

void DockHider::hide_dock()
{
    leave_timer.stop();
    rest_timer.stop();
    release_hold();
    shown_for_pointer = false;
    if (state == Visibility::hidden || state == Visibility::hiding)
        return;
    animation->stop();
    state = Visibility::hiding;
    if (hiding.fades)
        animate(dock.pos(), 0.0, HIDE_MS);
    else
        animate(hiding.hidden.topLeft(), dock.windowOpacity(), HIDE_MS);
}

void DockHider::show_dock(bool for_pointer)
{
    rest_timer.stop();
    shown_for_pointer = for_pointer;
    if (state == Visibility::shown || state == Visibility::showing) {
        apply_layer(false);
        return;
    }
    animation->stop();
    if (state == Visibility::hidden) {
        // It comes from past the edge, or fades in where it stands.
        if (hiding.fades || hiding.edge == HideEdge::none) {
            dock.move(shown_rect.topLeft());
            set_opacity(dock, 0.0);
        } else {
            dock.move(hiding.hidden.topLeft());
        }
        // The window system forgot the dock's states when it was hidden:
        // given before it shows, they hold from its first moment on.
        if (platform.restore_window_states)
            platform.restore_window_states(dock);
        apply_layer(true);
        showing_it_myself = true;
        dock.show();
        showing_it_myself = false;
        // And asked of the window manager again, for a window it has taken.
        if (platform.restore_window_states)
            platform.restore_window_states(dock);
    }
    apply_layer(true);
    state = Visibility::showing;
    animate(shown_rect.topLeft(), 1.0, SHOW_MS);
}

void DockHider::animate(QPoint to, qreal opacity, int duration)
{
    from_position = dock.pos();
    to_position = to;
    from_opacity = dock.windowOpacity();
    to_opacity = opacity;
    animation->setDuration(duration);
    animation->start();
}

void DockHider::animation_step(qreal progress)
{
    if (from_position != to_position)
        dock.move(from_position + (to_position - from_position) * progress);
    if (from_opacity != to_opacity)
        set_opacity(dock, from_opacity + (to_opacity - from_opacity) * progress);
}

void DockHider::animation_done()
{
    if (state == Visibility::hiding) {
        dock.hide();
        state = Visibility::hidden;
        // Hidden where it is shown, as the dock placed it.
        dock.move(shown_rect.topLeft());
        set_opacity(dock, 1.0);
    } else if (state == Visibility::showing) {
        state = Visibility::shown;
        dock.move(shown_rect.topLeft());
        set_opacity(dock, 1.0);
        if ((hiding_wanted() || shown_for_pointer) && !pointer_on_dock() && !pointer_in_zone)
            start_leave_timer();
    }
}

void DockHider::finish_animation()
{
    if (animation->state() != QAbstractAnimation::Running)
        return;
    animation->stop();
    if (state == Visibility::hiding) {
        dock.hide();
        state = Visibility::hidden;
    } else {
        state = Visibility::shown;
    }
    dock.move(shown_rect.topLeft());
    set_opacity(dock, 1.0);
}

void DockHider::start_leave_timer()
{
    if (hide_mode != HideMode::never)
        leave_timer.start();
}

void DockHider::hold()
{
    // Waits, without a timer, for an event that may end the business, and
    // looks again once that event has done its work (the menu is gone).
    if (holding)
        return;
    holding = std::make_unique<BusinessEndFilter>([this] {
        if (!recheck_queued) {
            recheck_queued = true;
            QMetaObject::invokeMethod(this, &DockHider::recheck_hold, Qt::QueuedConnection);
        }
    });
    qApp->installEventFilter(holding.get());
}

void DockHider::release_hold()
{
    holding.reset();
}

void DockHider::recheck_hold()
{
    recheck_queued = false;
    if (!holding || busy_now())
        return;
    release_hold();
    if (!pointer_on_dock() && !pointer_in_zone)
        start_leave_timer();
}

bool DockHider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &dock)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        leave_timer.stop();
        break;
    case QEvent::Leave:
        if ((hiding_wanted() || shown_for_pointer) && !pointer_in_zone
            && (state == Visibility::shown || state == Visibility::showing))
            start_leave_timer();
        break;
    case QEvent::Show:
        if (!showing_it_myself && state != Visibility::shown) {
            // Shown by the dock itself (its flags changed): shown it is.
            animation->stop();
            state = Visibility::shown;
            shown_for_pointer = false;
            dock.move(shown_rect.topLeft());
            set_opacity(dock, 1.0);
            apply_layer(layer_overridden);
        }
        break;
    default:
        break;
    }
    return false;
}
