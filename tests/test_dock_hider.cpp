// The hider's rules with the window system played by the test: a watch
// whose answers the test sets, a reveal zone the test enters and leaves, a
// pointer the test puts where it likes, and the stacking requests written
// down. The offscreen platform has two screens, one below the other, so a
// bottom dock on the upper one fades and a top dock slides.

#include "config_manager.h"
#include "dock_hider.h"
#include "reveal_zone.h"
#include "support.h"
#include "window_watch.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Two 1280×800 screens for the offscreen platform. LOWER starts at y 800, directly under UPPER, so
// UPPER's bottom edge borders another screen and only its top edge is a screen edge with nothing
// past it.
const char SCREENS[] = R"({"screens": [
    {"name": "UPPER", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "LOWER", "x": 0, "y": 800, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";

// The dock's width and height. shown_place, the zone rectangles and the hidden place (531, -62)
// are all worked out from 218 and 62.
const QSize DOCK_SIZE(218, 62);

// The screen is looked up by name on each call, and nullptr comes back if the platform made no
// screen called UPPER. The function itself is handed to the hider, not its result.
QScreen* upper_screen()
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String("UPPER"))
            return screen;
    }
    return nullptr;
}
const QPoint AWAY(640, 400); // in the middle of the upper screen, off any dock
// Long enough for any of the hider's waits and movements, even on a busy machine.
constexpr int SETTLE_MS = 3000;

// Reports whatever the test last put in its two public fields. set() is how a test changes what
// the window system would report.
class FakeWatch : public WindowWatch
{
public:
    bool full_screen_on(const QScreen&) override { return full_screen; }
    // Keeps the rectangle it was asked about, so a test can check which area the hider asks about.
    bool window_over(const QRect& area, const QScreen&) override
    {
        asked_about = area;
        return over;
    }
    // Both fields are written before changed() is emitted, so anything that reads them during the
    // emission sees the new pair.
    void set(bool full, bool window_over_dock)
    {
        full_screen = full;
        over = window_over_dock;
        emit changed();
    }

    bool full_screen = false;
    bool over = false;
    QRect asked_about;
};

// Keeps the rectangle it was last placed on. remove() makes it an empty QRect, which tests check
// with isEmpty() to mean "no zone". enter() and leave() emit the signals a real pointer would
// cause.
class FakeZone : public RevealZone
{
public:
    void place(const QRect& area, const QScreen&) override { placed = area; }
    void remove() override { placed = QRect(); }
    void raise() override {}
    void enter() { emit entered(); }
    void leave() { emit left(); }

    QRect placed;
};

// Defaults are a centred dock at the top, hiding automatically, not kept above. Tests change
// single fields with designated initializers.
struct Config
{
    QString horizontal = QStringLiteral("Center");
    QString vertical = QStringLiteral("Top");
    QString hide_mode = QStringLiteral("auto");
    bool keep_above = false;
};

} // namespace

// Needed so WindowLayer can be a column of a data-driven test and be read back with QFETCH.
Q_DECLARE_METATYPE(WindowLayer)

class TestDockHider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void never_leaves_the_dock_as_it_is();
    void hides_when_the_pointer_is_away_data();
    void hides_when_the_pointer_is_away();
    void slides_past_its_edge_or_fades_data();
    void slides_past_its_edge_or_fades();
    void resting_in_the_zone_brings_it_back();
    void passing_by_the_zone_does_not();
    void stays_while_something_goes_on_data();
    void stays_while_something_goes_on();
    void never_over_a_full_screen_program_data();
    void never_over_a_full_screen_program();
    void overlap_mode_follows_the_windows();
    void the_key_brings_it_above_everything_for_the_time_data();
    void the_key_brings_it_above_everything_for_the_time();
    void a_change_of_settings_shows_it_at_once_data();
    void a_change_of_settings_shows_it_at_once();
    void the_centre_never_hides();
    void placed_anew_while_hidden();

private:
    void start(const Config& config);
    QPoint shown_place() const;
    // Both the hider's own state and the widget's visibility must agree. A dock the hider calls
    // hidden but that is still on screen counts as neither.
    bool hidden() const { return hider->visibility() == DockHider::Visibility::hidden && !dock->isVisible(); }
    bool shown() const { return hider->visibility() == DockHider::Visibility::shown && dock->isVisible(); }

    // The temporary home whose config folder the ConfigManager reads.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<ConfigManager> config;
    std::unique_ptr<QWidget> dock;
    // These three pointers only observe. The watch and the zone are handed to the hider as
    // unique_ptrs by the factories in start().
    DockHider* hider = nullptr;
    FakeWatch* watch = nullptr;
    FakeZone* zone = nullptr;
    // Counts of factory calls, so a test can tell whether the hider asked for a watch or a zone at
    // all.
    int watches_made = 0;
    int zones_made = 0;
    // Every set_layer request, in the order it was made.
    QList<WindowLayer> layers;
    // What the platform reports as the pointer position. It is read each time the hider asks.
    QPoint pointer;
    // What the hider's busy callback returns. It is read each time it is called.
    bool busy = false;
};

// Runs before each test function and each data row, so every row starts with the pointer away and
// nothing recorded.
void TestDockHider::init()
{
    home = std::make_unique<TempHome>();
    watch = nullptr;
    zone = nullptr;
    watches_made = zones_made = 0;
    layers.clear();
    pointer = AWAY;
    busy = false;
}

// The dock goes first, so the hider is gone before the config it was given by reference and the
// folder it was read from.
void TestDockHider::cleanup()
{
    dock.reset(); // the hider with it
    hider = nullptr;
    config.reset();
    home.reset();
}

void TestDockHider::start(const Config& settings)
{
    // The settings are written to the config file first, then the manager is made. The
    // always_on_top value is written as a bare JSON boolean.
    home->write_config(QStringLiteral(R"({"horizontal_position": "%1", "vertical_position": "%2",
        "hide_mode": "%3", "always_on_top": %4})")
                           .arg(settings.horizontal, settings.vertical, settings.hide_mode,
                                settings.keep_above ? QStringLiteral("true") : QStringLiteral("false"))
                           .toUtf8());
    // The config must exist before shown_place(), which reads the anchors from it.
    config = std::make_unique<ConfigManager>();
    // A frameless top-level widget stands in for the dock. It is shown and exposed at its anchored
    // place before the hider exists, so the hider starts from a visible dock.
    dock = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    dock->setFixedSize(DOCK_SIZE);
    dock->move(shown_place());
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));

    HidingPlatform platform;
    // Each factory counts its call and keeps a pointer to the latest object before handing it
    // over.
    platform.make_watch = [this] {
        ++watches_made;
        auto made = std::make_unique<FakeWatch>();
        watch = made.get();
        return made;
    };
    platform.make_zone = [this] {
        ++zones_made;
        auto made = std::make_unique<FakeZone>();
        zone = made.get();
        return made;
    };
    // Stacking requests are only recorded, and restoring window states does nothing, so the tests
    // see requests rather than effects.
    platform.set_layer = [this](QWidget&, WindowLayer layer) { layers << layer; };
    platform.restore_window_states = [](QWidget&) {};
    platform.pointer = [this] { return pointer; };
    // The busy lambda reads the member on each call, so setting busy later in a test takes effect
    // without telling the hider.
    hider = new DockHider({*dock, upper_screen, [this] { return busy; }}, *config, platform);
}

// Where the dock of the test sits on the upper screen for its anchors.
QPoint TestDockHider::shown_place() const
{
    // Worked out from the screen and DOCK_SIZE. Center gives x = (1280 - 218) / 2 = 531, Right
    // gives 1280 - 218 - 15 = 1047, and Middle gives y = (800 - 62) / 2 = 369.
    const QString horizontal = config->get_horizontal_position();
    const QString vertical = config->get_vertical_position();
    const int x = horizontal == QLatin1String("Left") ? 15 : horizontal == QLatin1String("Right") ? 1280 - 218 - 15 : 531;
    const int y = vertical == QLatin1String("Top") ? 15 : vertical == QLatin1String("Middle") ? 369 : 663;
    return {x, y};
}

void TestDockHider::never_leaves_the_dock_as_it_is()
{
    start(Config{.hide_mode = QStringLiteral("never")});
    // Waits past the leave delay and the hide time together, with a 300 ms margin, while the
    // pointer is away.
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(shown());
    QCOMPARE(dock->pos(), shown_place());
    // Nothing of the window system is asked for: no watch, no zone, no stacking.
    QCOMPARE(watches_made, 0);
    // A dock that never hides needs no zone.
    QCOMPARE(zones_made, 0);
    QCOMPARE(layers, QList<WindowLayer>());
}

// The dock at Center/Top covers x 531..748 and y 15..76. (600, 40) is inside it. (600, 77) is the
// first row under it, so the dock still hides.
void TestDockHider::hides_when_the_pointer_is_away_data()
{
    QTest::addColumn<QPoint>("pointer_at");
    QTest::addColumn<bool>("hides");
    QTest::newRow("pointer away") << AWAY << true;
    QTest::newRow("pointer on the dock") << QPoint(600, 40) << false;
    QTest::newRow("pointer just below the dock") << QPoint(600, 77) << true;
}

void TestDockHider::hides_when_the_pointer_is_away()
{
    QFETCH(QPoint, pointer_at);
    QFETCH(bool, hides);
    pointer = pointer_at;
    start(Config{});
    QVERIFY(zone);
    // The zone is a strip 2 pixels high along the top screen edge at y 0, exactly as wide as the
    // dock and at its x.
    QCOMPARE(zone->placed, QRect(531, 0, 218, 2));
    // Not before the pointer has been away for a while.
    QTest::qWait(DockHider::LEAVE_MS / 2);
    QVERIFY(shown());
    if (hides) {
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    } else {
        QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
        QVERIFY(shown());
    }
    // Hiding does not move the zone. It stays where the dock is shown.
    QCOMPARE(zone->placed, QRect(531, 0, 218, 2));
}

void TestDockHider::slides_past_its_edge_or_fades_data()
{
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QPoint>("last_place");
    QTest::addColumn<double>("last_opacity");
    // Top: the dock is still fully opaque at y -62, just its own height above the screen. Bottom:
    // another screen lies below, so it stays at 663 and reaches opacity 0 instead.
    QTest::newRow("top: slides up") << "Top" << QPoint(531, -62) << 1.0;
    // The lower screen lies past the bottom edge.
    QTest::newRow("bottom: fades") << "Bottom" << QPoint(531, 663) << 0.0;
}

void TestDockHider::slides_past_its_edge_or_fades()
{
    QFETCH(QString, vertical);
    QFETCH(QPoint, last_place);
    QFETCH(double, last_opacity);
    start(Config{.vertical = vertical});
    QPoint place_at_hide;
    // With -1 as the starting value, a Hide event that never comes fails the opacity comparison.
    double opacity_at_hide = -1;
    // Notes the position and opacity at the moment the Hide event arrives, which is the dock's
    // last look before it vanished. Returning false lets the event through unchanged.
    struct AtHide : QObject
    {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                seen();
            return false;
        }
    } at_hide;
    at_hide.seen = [&] {
        place_at_hide = dock->pos();
        opacity_at_hide = dock->windowOpacity();
    };
    dock->installEventFilter(&at_hide);
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    QCOMPARE(place_at_hide, last_place);
    QCOMPARE(opacity_at_hide, last_opacity);
    dock->removeEventFilter(&at_hide);
}

void TestDockHider::resting_in_the_zone_brings_it_back()
{
    start(Config{});
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    // Cleared so that the last layer request seen below comes from the reveal.
    layers.clear();
    // (600, 0) lies in the zone strip (x 531..748, y 0..1).
    pointer = QPoint(600, 0);
    zone->enter();
    // Half the resting time is not enough: the dock is still hidden.
    QTest::qWait(DockHider::REST_MS / 2);
    QVERIFY(hidden());
    QTRY_VERIFY_WITH_TIMEOUT(shown(), SETTLE_MS);
    QVERIFY(hider->revealed());
    QCOMPARE(dock->pos(), shown_place());
    QCOMPARE(dock->windowOpacity(), 1.0);
    // Above the other windows while it is shown for the pointer.
    QVERIFY(!layers.isEmpty());
    QCOMPARE(layers.last(), WindowLayer::above);

    // Stays while the pointer goes onto the dock, goes after it left.
    pointer = QPoint(600, 40);
    zone->leave();
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(shown());
    pointer = AWAY;
    // The offscreen platform moves no real pointer, so the dock's Leave event is sent by hand
    // after the pointer has been moved away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dock.get(), &leave);
    QTest::qWait(DockHider::LEAVE_MS / 2);
    QVERIFY(shown());
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    QVERIFY(!hider->revealed());
}

void TestDockHider::passing_by_the_zone_does_not()
{
    start(Config{});
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    // A quarter of the resting time in the zone, then three whole resting times of waiting. Only
    // an uninterrupted rest counts.
    zone->enter();
    QTest::qWait(DockHider::REST_MS / 4);
    zone->leave();
    QTest::qWait(DockHider::REST_MS * 3);
    QVERIFY(hidden());
}

void TestDockHider::stays_while_something_goes_on_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the dock's menu open") << "menu";
    QTest::newRow("a dialog open") << "dialog";
    QTest::newRow("the dock busy (settings window, a move)") << "busy";
}

void TestDockHider::stays_while_something_goes_on()
{
    QFETCH(QString, what);
    start(Config{});
    // All three are made for every row but only one is opened. Closing the other two afterwards
    // has no visible effect.
    QMenu menu(dock.get());
    menu.addAction(QStringLiteral("Quit"));
    QDialog dialog;
    QWidget settings_window;
    if (what == QLatin1String("menu")) {
        menu.popup(QPoint(600, 100));
        QTRY_VERIFY(QApplication::activePopupWidget());
    } else if (what == QLatin1String("dialog")) {
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget());
    } else {
        // A plain window shown alongside the busy flag gives the row an event for its end, the
        // window closing.
        busy = true;
        settings_window.show();
    }
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 500);
    QVERIFY(shown());

    // Its end is an event (the menu or window closes): then it goes.
    busy = false;
    menu.close();
    dialog.close();
    settings_window.close();
    // Not at once when the menu or window closes. The usual leave delay still applies.
    QTest::qWait(DockHider::LEAVE_MS / 2);
    QVERIFY(shown());
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
}

void TestDockHider::never_over_a_full_screen_program_data()
{
    QTest::addColumn<QString>("hide_mode");
    QTest::addColumn<bool>("keep_above");
    // The "never" row without keep_above has no watch to test, so it is left out.
    QTest::newRow("never, kept above") << "never" << true;
    QTest::newRow("automatically") << "auto" << false;
    QTest::newRow("automatically, kept above") << "auto" << true;
    QTest::newRow("when a window overlaps") << "overlap" << false;
}

void TestDockHider::never_over_a_full_screen_program()
{
    QFETCH(QString, hide_mode);
    QFETCH(bool, keep_above);
    start(Config{.hide_mode = hide_mode, .keep_above = keep_above});
    QVERIFY(watch);
    QCOMPARE(layers, QList<WindowLayer>()); // its own flags put it where it belongs
    const bool hides = hide_mode != QLatin1String("never");
    if (hides) {
        // Shown for the pointer: above the other windows.
        if (hide_mode == QLatin1String("overlap"))
            watch->set(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
        // (600, 1) lies in the 2-pixel strip at the top edge.
        pointer = QPoint(600, 1);
        zone->enter();
        QTRY_VERIFY_WITH_TIMEOUT(shown() && hider->revealed(), SETTLE_MS);
        QCOMPARE(layers.last(), WindowLayer::above);
    }

    // A full-screen program becomes the active window: the dock goes under it.
    layers.clear();
    // In overlap mode the covering window is kept, so only the full-screen answer changes.
    watch->set(true, hide_mode == QLatin1String("overlap"));
    // Exactly one request is expected, and it is "below".
    QTRY_COMPARE_WITH_TIMEOUT(layers, QList<WindowLayer>{WindowLayer::below}, SETTLE_MS);
    if (hides) {
        // No zone: resting at the edge of a full-screen program does nothing.
        QVERIFY(zone->placed.isEmpty());
        pointer = AWAY;
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
        zone->enter();
        // Longer than resting plus showing plus a margin, yet the dock stays hidden.
        QTest::qWait(DockHider::REST_MS + DockHider::SHOW_MS + 300);
        QVERIFY(hidden());
        zone->leave();
    } else {
        QVERIFY(shown());
    }

    // It leaves full screen, or loses the activation: all comes back.
    layers.clear();
    watch->set(false, hide_mode == QLatin1String("overlap"));
    // Only a dock kept above is put back above when the full-screen program goes. Without
    // keep_above no layer is checked here.
    if (keep_above)
        QTRY_COMPARE_WITH_TIMEOUT(layers, QList<WindowLayer>{WindowLayer::above}, SETTLE_MS);
    if (hides) {
        // The zone comes back on the same strip it had before.
        QTRY_COMPARE_WITH_TIMEOUT(zone->placed, QRect(531, 0, 218, 2), SETTLE_MS);
        pointer = QPoint(600, 1);
        zone->enter();
        QTRY_VERIFY_WITH_TIMEOUT(shown() && hider->revealed(), SETTLE_MS);
        QCOMPARE(layers.last(), WindowLayer::above);
    }
}

void TestDockHider::overlap_mode_follows_the_windows()
{
    start(Config{.hide_mode = QStringLiteral("overlap")});
    QVERIFY(watch && zone);
    // Nothing covers it yet, so overlap mode leaves it shown through the leave delay and the hide
    // time.
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(shown());

    watch->set(false, true);
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    // It asks about the place where it is shown, not where it slid to.
    QCOMPARE(watch->asked_about, QRect(shown_place(), DOCK_SIZE));

    // Revealed at the edge, it goes again once the pointer has left.
    pointer = QPoint(600, 1);
    zone->enter();
    QTRY_VERIFY_WITH_TIMEOUT(shown() && hider->revealed(), SETTLE_MS);
    pointer = AWAY;
    zone->leave();
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);

    watch->set(false, false);
    // Once the watch reports nothing covering the dock, it shows by itself, not as a reveal.
    QTRY_VERIFY_WITH_TIMEOUT(shown(), SETTLE_MS);
    QVERIFY(!hider->revealed());
    QCOMPARE(dock->pos(), shown_place());
    // Shown because nothing covers it, it stays with its own layer.
    QCOMPARE(layers.last(), WindowLayer::below);
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(shown());
}

void TestDockHider::the_key_brings_it_above_everything_for_the_time_data()
{
    QTest::addColumn<QString>("hide_mode");
    QTest::addColumn<bool>("keep_above");
    QTest::addColumn<bool>("full_screen");
    QTest::addColumn<WindowLayer>("afterwards");
    // "above" is expected afterwards only when the dock is kept above and no full-screen program
    // is active.
    QTest::newRow("never hides") << "never" << false << false << WindowLayer::below;
    QTest::newRow("hidden automatically") << "auto" << false << false << WindowLayer::below;
    QTest::newRow("kept above, under a full-screen program") << "never" << true << true << WindowLayer::below;
    QTest::newRow("hidden, a full-screen program active") << "auto" << false << true << WindowLayer::below;
    QTest::newRow("kept above") << "auto" << true << false << WindowLayer::above;
}

void TestDockHider::the_key_brings_it_above_everything_for_the_time()
{
    QFETCH(QString, hide_mode);
    QFETCH(bool, keep_above);
    QFETCH(bool, full_screen);
    QFETCH(WindowLayer, afterwards);
    start(Config{.hide_mode = hide_mode, .keep_above = keep_above});
    const bool hides = hide_mode != QLatin1String("never");
    if (hides)
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    if (full_screen) {
        QVERIFY(watch);
        // The short wait runs the event loop, so the full-screen change is handled before the key.
        watch->set(true, false);
        QTest::qWait(100);
    }

    // The key: in sight at once, above everything, and it stays while the
    // focus is on it (the dock is busy), whatever the other windows do.
    layers.clear();
    // Set before the reveal, as the keyboard focus on the dock would make it.
    busy = true;
    hider->reveal_for_keyboard();
    QTRY_VERIFY_WITH_TIMEOUT(shown(), SETTLE_MS);
    QCOMPARE(dock->pos(), shown_place());
    QVERIFY(!layers.isEmpty());
    QCOMPARE(layers.last(), WindowLayer::above);
    // The watch stays null in the "never hides" row, which has neither keep_above nor a mode that
    // needs it.
    if (watch)
        watch->set(full_screen, false);
    // While busy and raised for the keyboard, the dock outlasts the leave delay and the hide time,
    // and no layer request replaces "above".
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(shown());
    QCOMPARE(layers.last(), WindowLayer::above);

    // The focus has gone: back under, and out of sight where it hides.
    busy = false;
    hider->keyboard_released();
    // Checked right after keyboard_released returns, without running the event loop.
    QCOMPARE(layers.last(), afterwards);
    QVERIFY(!hider->raised_for_keyboard());
    if (hides)
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    else
        QVERIFY(shown());
}

void TestDockHider::a_change_of_settings_shows_it_at_once_data()
{
    QTest::addColumn<QString>("new_mode");
    QTest::addColumn<bool>("hides_again");
    QTest::newRow("to never") << "never" << false;
    QTest::newRow("to overlap, nothing over it") << "overlap" << false;
    QTest::newRow("auto again") << "auto" << true;
}

void TestDockHider::a_change_of_settings_shows_it_at_once()
{
    QFETCH(QString, new_mode);
    QFETCH(bool, hides_again);
    start(Config{});
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    // The new mode goes into the config first, then the hider is told explicitly.
    config->set_hide_mode(new_mode);
    hider->settings_changed();
    // Visible as soon as settings_changed returns, and fully shown within the show time plus a
    // second.
    QVERIFY(dock->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(shown(), DockHider::SHOW_MS + 1000);
    if (hides_again) {
        QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    } else {
        QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
        QVERIFY(shown());
    }
    // The hider's mode must match the mode parsed from the string just stored.
    QCOMPARE(hider->mode(), hide_mode_from(new_mode));
}

void TestDockHider::the_centre_never_hides()
{
    start(Config{.vertical = QStringLiteral("Middle")});
    // A dock in the middle of the screen touches no edge, so its mode is "never" and no zone is
    // made.
    QCOMPARE(hider->mode(), HideMode::never);
    QCOMPARE(zones_made, 0);
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(shown());
    // The stored choice stays, and holds again at an edge.
    QCOMPARE(config->get_hide_mode(), QStringLiteral("auto"));
    // At Left/Middle the zone is a strip 2 pixels wide on the left screen edge, at the dock's y
    // 369 and its height 62.
    config->set_horizontal_position(QStringLiteral("Left"));
    dock->move(shown_place());
    // The hider is told after the dock has been moved, so it sees the new place.
    hider->placed();
    QCOMPARE(hider->mode(), HideMode::automatic);
    QVERIFY(zone);
    QCOMPARE(zone->placed, QRect(0, 369, 2, 62));
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
}

void TestDockHider::placed_anew_while_hidden()
{
    start(Config{});
    QTRY_VERIFY_WITH_TIMEOUT(hidden(), SETTLE_MS);
    // The anchors change (an outside edit of config.json): the dock is
    // placed again as it stays hidden, and the zone follows it.
    config->set_horizontal_position(QStringLiteral("Right"));
    dock->move(shown_place());
    hider->placed();
    QVERIFY(hidden());
    // The zone starts at the new x, 1280 - 218 - 15 = 1047, on the top edge.
    QCOMPARE(zone->placed, QRect(1047, 0, 218, 2));
    // (1100, 1) lies inside the moved strip (x 1047..1264).
    pointer = QPoint(1100, 1);
    zone->enter();
    QTRY_VERIFY_WITH_TIMEOUT(shown(), SETTLE_MS);
    // Revealed at the Right/Top place rather than the old centre.
    QCOMPARE(dock->pos(), QPoint(1047, 15));
}

int main(int argc, char** argv)
{
    // The temporary folder lives for all of main, so screens.json exists while the application
    // runs.
    QTemporaryDir folder;
    TempHome::write_file(folder.filePath(QStringLiteral("screens.json")), SCREENS);
    // The folder is made current so the relative configfile path in QT_QPA_PLATFORM finds
    // screens.json.
    QDir::setCurrent(folder.path());
    // Set before the QApplication is made, because the platform plugin and its options are read
    // when the application is created.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    QApplication app(argc, argv);
    TestDockHider test;
    // Records the directory of this source file so Qt Test can find files relative to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_dock_hider.moc"
