#pragma once

#include "hiding_geometry.h"
#include "window_stacking.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>

class ConfigManager;
class QScreen;
class QVariantAnimation;
class QWidget;
class RevealZone;
class WindowWatch;

enum class HideMode
{
    never,
    automatic, // out of sight until the pointer rests at the edge
    overlap,   // out of sight while another program's window lies over it
};

// The mode a stored "hide_mode" stands for: "auto", "overlap", and never for
// anything else (absent, hand-edited).
HideMode hide_mode_from(const QString& stored);

// What the hider needs of the dock it hides.
struct HidingHost
{
    QWidget& window;
    // The screen the dock is placed on; none while no screen is connected.
    std::function<QScreen*()> screen;
    // Whether the dock has something going on that hiding it would break:
    // a launcher being moved, files dragged over it, the settings window
    // open, the keyboard focus. (Open menus and dialogs the hider sees
    // itself.)
    std::function<bool()> busy;
};

// What the hider needs of the window system; the tests give their own.
struct HidingPlatform
{
    std::function<std::unique_ptr<WindowWatch>()> make_watch;
    std::function<std::unique_ptr<RevealZone>()> make_zone;
    std::function<void(QWidget&, WindowLayer)> set_layer;
    // After the dock was shown again: no taskbar entry, no focus by a click.
    std::function<void(QWidget&)> restore_window_states;
    std::function<QPoint()> pointer;
};

HidingPlatform native_hiding_platform();

// Keeps the dock out of the way as its "hide_mode" says, and never above a
// full-screen program whatever it says: it slides the dock toward its edge
// (or fades it where another screen lies past the edge) and brings it back
// when the pointer rests in the reveal zone, and lowers it under a
// full-screen window. Only single-shot timers, running while something is
// about to happen; nothing runs while nothing happens. Hidden, the dock's
// window is not shown at all; shown, it is where and as the dock put it.
class DockHider : public QObject
{
    Q_OBJECT

public:
    // How long the pointer rests in the zone before the dock comes back, how
    // long after it left the dock the dock goes, and the two movements.
    static constexpr int REST_MS = 200;
    static constexpr int LEAVE_MS = 500;
    static constexpr int HIDE_MS = 180;
    static constexpr int SHOW_MS = 120;

    DockHider(HidingHost host, const ConfigManager& config, HidingPlatform platform = native_hiding_platform());
    ~DockHider() override;

    // The dock has been placed anew (moved, sized, another screen).
    void placed();
    // Its settings have changed: it shows at once, and hides again as the
    // new settings say.
    void settings_changed();
    // A menu of the dock has closed, and may have changed its place among
    // the windows (taking the foreground): back to the layer hiding wants,
    // and hidden again if the pointer left meanwhile.
    void restack();
    // The key that reaches the dock: in sight at once and above every other
    // window, a full-screen one too, until the keyboard lets go of it.
    void reveal_for_keyboard();
    // The keyboard has let go: back to the layer hiding wants, and out of
    // sight again as the mode says.
    void keyboard_released();
    bool raised_for_keyboard() const { return for_keyboard; }

    enum class Visibility
    {
        shown,
        hiding, // on its way out
        hidden,
        showing, // on its way back
    };
    Visibility visibility() const { return state; }
    // Shown for the pointer, above the other windows.
    bool revealed() const { return shown_for_pointer; }
    HideMode mode() const { return hide_mode; }
    const HidingGeometry& geometry() const { return hiding; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void read_windows();
    void place_zone();
    void windows_changed();
    void zone_entered();
    void zone_left();
    void rest_ended();
    void leave_ended();

    bool hiding_wanted() const;
    bool pointer_on_dock() const;
    bool busy_now() const;
    WindowLayer natural_layer() const;
    WindowLayer wanted_layer() const;
    void apply_layer(bool force);

    void hide_dock();
    void show_dock(bool for_pointer);
    void animate(QPoint to, qreal opacity, int duration);
    void animation_step(qreal progress);
    void animation_done();
    void finish_animation();
    void start_leave_timer();
    void hold();
    void release_hold();
    void recheck_hold();

    QWidget& dock;
    HidingHost host;
    const ConfigManager& config;
    HidingPlatform platform;

    HideMode hide_mode = HideMode::never;
    bool keep_above = false;
    QPointer<QScreen> screen;
    QMetaObject::Connection work_area_connection;
    QRect shown_rect;
    HidingGeometry hiding;
    std::unique_ptr<WindowWatch> watch;
    std::unique_ptr<RevealZone> zone;
    QRect zone_placed; // empty while the zone is away

    bool full_screen = false;
    bool overlapped = false;
    Visibility state = Visibility::shown;
    bool shown_for_pointer = false;
    bool pointer_in_zone = false;
    bool layer_overridden = false; // set by the hider rather than by the dock's own flags
    bool showing_it_myself = false;
    bool for_keyboard = false;
    // Installed on the application while something keeps the dock in sight.
    std::unique_ptr<QObject> holding;
    bool recheck_queued = false;

    QTimer rest_timer;
    QTimer leave_timer;
    QVariantAnimation* animation = nullptr;
    QPoint from_position, to_position;
    qreal from_opacity = 1.0, to_opacity = 1.0;
};
