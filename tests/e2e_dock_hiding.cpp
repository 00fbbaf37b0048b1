// Hiding with the real pointer (xdotool) on Xvfb with openbox: the dock
// goes when the pointer is away, comes back when it rests at the screen's
// edge below the dock and not when it passes by, stays while its menu is
// open, gives way to a window of another program in overlap mode, and
// offers nothing at the edge of a full-screen program.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#ifdef ZORVANE_X11
#include "x11_session.h"

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
// Three entries at the bottom centre of 1024 x 768, 60 + 15 pixels up.
const QRect DOCK_PLACE(403, 631, 218, 62);
const QPoint AWAY(150, 150);
const QPoint EDGE_BELOW_DOCK(512, SCREEN_HEIGHT - 1);
// The hider's waits, with room for a busy machine: the pointer rests 200 ms,
// the dock goes 500 ms after the pointer left and takes 180 ms to slide.
constexpr int REST_AND_SHOW_MS = 200 + 120;
constexpr int LEAVE_AND_HIDE_MS = 500 + 180;

std::string entries()
{
    std::string list;
    for (const char* name : {"A", "B", "C"})
        list += (list.empty() ? "" : ", ") + nlohmann::json{{"name", name}, {"path", "/bin/true"}}.dump();
    return "[" + list + "]";
}

// A config.json of the dock with three entries and a Hide choice.
QByteArray config_with(const std::string& hide_mode, bool keep_above = false)
{
    return HandWrittenConfig{.programs = entries(), .always_on_top = keep_above, .hide_mode = hide_mode}.bytes();
}

// A window of another program (the test's own connection) that the window
// manager manages, moved and made full screen through it.
class OtherProgramWindow : public HelperWindow
{
public:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // As a pager asks for it: _NET_WM_STATE_FULLSCREEN added or removed.
    void set_full_screen(bool on)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("_NET_WM_STATE");
        message.data.data32[0] = on ? 1 : 0;
        message.data.data32[1] = atom("_NET_WM_STATE_FULLSCREEN");
        message.data.data32[3] = 2;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }
};

} // namespace

class DockHidingOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void goes_when_the_pointer_is_away_and_comes_back_at_the_edge();
    void passing_by_the_edge_does_not_bring_it_back();
    void stays_while_its_menu_is_open();
    void gives_way_to_a_window_of_another_program();
    void full_screen_program_data();
    void full_screen_program();

private:
    // Starts the dock with the pointer away; its window once it is shown.
    quint32 start_dock(const QByteArray& config);
    bool viewable(quint32 window) const { return tools.view_of(window).viewable; }
    bool shown_in_place(quint32 window) const
    {
        const WindowView view = tools.view_of(window);
        return view.viewable && view.geometry == DOCK_PLACE;
    }
    QStringList states(quint32 window) const;
    bool move_pointer(QPoint to) const
    {
        return tools.succeeds({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    }

    XSession session;
    XTools tools;
    std::unique_ptr<ProgramHome> home;
    std::unique_ptr<ProgramRun> dock;
};

void DockHidingOnX11::initTestCase()
{
    const QString missing = x_test_programs_missing(tools);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(QFileInfo(QStringLiteral(ZORVANE_BIN_DIR "/zorvane")).isExecutable(),
             "the dock is not built in " ZORVANE_BIN_DIR);
    const QString error = session.start(SCREEN_WIDTH, SCREEN_HEIGHT);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    tools.display = session.display;
}

void DockHidingOnX11::cleanupTestCase()
{
    session.stop();
}

void DockHidingOnX11::init()
{
    home = std::make_unique<ProgramHome>();
    QVERIFY(home->valid());
}

void DockHidingOnX11::cleanup()
{
    tools.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    if (dock) {
        if (QTest::currentTestFailed())
            dock->report("dock");
        dock.reset();
    }
    home.reset();
}

quint32 DockHidingOnX11::start_dock(const QByteArray& config)
{
    if (!move_pointer(AWAY) || !home->write_config(config))
        return 0;
    dock = std::make_unique<ProgramRun>();
    dock->start(session.display, *home);
    if (!dock->started())
        return 0;
    quint32 window = 0;
    const bool managed = QTest::qWaitFor(
        [&] { return (window = tools.managed_window_of(dock->pid(), DOCK_TITLE)) != 0; }, START_TIMEOUT_MS);
    return managed ? window : 0;
}

// The window's _NET_WM_STATE names, without the prefix.
QStringList DockHidingOnX11::states(quint32 window) const
{
    const QString text = QString::fromLatin1(tools.run(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")}));
    QStringList names;
    static const QRegularExpression name(QStringLiteral("_NET_WM_STATE_(\\w+)"));
    for (const QRegularExpressionMatch& match : name.globalMatch(text))
        names << match.captured(1);
    names.sort();
    return names;
}

void DockHidingOnX11::goes_when_the_pointer_is_away_and_comes_back_at_the_edge()
{
    const quint32 window = start_dock(config_with("auto"));
    QVERIFY(window);
    QElapsedTimer since_shown;
    since_shown.start();
    // Shown at the start, where the dock goes, then gone within a second.
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
    qInfo("hidden %lld ms after the dock was first seen", since_shown.elapsed());
    QVERIFY2(since_shown.elapsed() < 1000 + 500, "hidden more than a second after the pointer was away");
    QVERIFY(dock->running());

    // The pointer rests at the bottom edge below the dock: it comes back,
    // in its place, above other windows, still without a taskbar entry.
    QVERIFY(move_pointer(EDGE_BELOW_DOCK));
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("ABOVE")), START_TIMEOUT_MS);
    QVERIFY(states(window).contains(QStringLiteral("SKIP_TASKBAR")));
    QVERIFY(states(window).contains(QStringLiteral("SKIP_PAGER")));

    // On the dock it stays, however long.
    QVERIFY(move_pointer(DOCK_PLACE.center()));
    QTest::qWait(LEAVE_AND_HIDE_MS + 800);
    QVERIFY(shown_in_place(window));

    // Away again: it goes.
    QVERIFY(move_pointer(AWAY));
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
    // Between the dock and the edge the pointer reveals nothing.
    QVERIFY(move_pointer(QPoint(512, SCREEN_HEIGHT - 30)));
    QTest::qWait(REST_AND_SHOW_MS + 800);
    QVERIFY(!viewable(window));
}

void DockHidingOnX11::passing_by_the_edge_does_not_bring_it_back()
{
    const quint32 window = start_dock(config_with("auto"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
    // Through the edge and out again in 50 ms, as a pointer on its way
    // somewhere else does.
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(EDGE_BELOW_DOCK.x()),
                            QString::number(EDGE_BELOW_DOCK.y()), QStringLiteral("sleep"), QStringLiteral("0.05"),
                            QStringLiteral("mousemove"), QString::number(AWAY.x()), QString::number(AWAY.y())}));
    QTest::qWait(REST_AND_SHOW_MS + 800);
    QVERIFY(!viewable(window));
    // Resting there is what it takes.
    QVERIFY(move_pointer(EDGE_BELOW_DOCK));
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
}

void DockHidingOnX11::stays_while_its_menu_is_open()
{
    const quint32 window = start_dock(config_with("auto"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
    QVERIFY(move_pointer(EDGE_BELOW_DOCK));
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);

    const QPoint launcher(DOCK_PLACE.x() + 10 + 21, DOCK_PLACE.y() + 31);
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(launcher.x()), QString::number(launcher.y()),
                            QStringLiteral("click"), QStringLiteral("3")}));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.popup_of(dock->pid()).isEmpty(), START_TIMEOUT_MS);
    // The pointer far from the dock while the menu is open.
    QVERIFY(move_pointer(AWAY));
    QTest::qWait(LEAVE_AND_HIDE_MS + 1000);
    QVERIFY(!tools.popup_of(dock->pid()).isEmpty());
    QVERIFY(shown_in_place(window));

    // Closed, the menu lets it go.
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(tools.popup_of(dock->pid()).isEmpty(), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
}

void DockHidingOnX11::gives_way_to_a_window_of_another_program()
{
    const quint32 window = start_dock(config_with("overlap"));
    QVERIFY(window);
    // Nothing over it: it stays.
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
    QTest::qWait(LEAVE_AND_HIDE_MS + 500);
    QVERIFY(shown_in_place(window));

    OtherProgramWindow other;
    QVERIFY(other.open(session.display));
    QTRY_VERIFY_WITH_TIMEOUT(tools.root_window_list("_NET_CLIENT_LIST").contains(other.window), START_TIMEOUT_MS);
    const QString id = QString::number(other.window);
    // Beside the dock: it stays.
    QVERIFY(tools.succeeds({QStringLiteral("windowmove"), id, QStringLiteral("40"), QStringLiteral("500")}));
    QTest::qWait(LEAVE_AND_HIDE_MS + 500);
    QVERIFY(shown_in_place(window));
    // Over it: it goes.
    QVERIFY(tools.succeeds({QStringLiteral("windowmove"), id, QStringLiteral("450"), QStringLiteral("560")}));
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);

    // Revealed at the edge, above the window, and gone again after.
    QVERIFY(move_pointer(EDGE_BELOW_DOCK));
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("ABOVE")), START_TIMEOUT_MS);
    QVERIFY(move_pointer(AWAY));
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);

    // Minimised, the window no longer counts.
    QVERIFY(tools.minimise(other.window));
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
    QVERIFY(tools.activate(other.window));
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
    // Moved away: it comes back.
    QVERIFY(tools.succeeds({QStringLiteral("windowmove"), id, QStringLiteral("40"), QStringLiteral("40")}));
    QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
    QVERIFY(!states(window).contains(QStringLiteral("ABOVE")));
}

void DockHidingOnX11::full_screen_program_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("hides");
    QTest::newRow("automatically") << config_with("auto") << true;
    QTest::newRow("when a window overlaps") << config_with("overlap") << true;
    // Not hiding, but kept above: under the full-screen program all the same.
    QTest::newRow("never, kept above") << config_with("never", true) << false;
}

void DockHidingOnX11::full_screen_program()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, hides);
    const quint32 window = start_dock(config);
    QVERIFY(window);

    OtherProgramWindow other;
    QVERIFY(other.open(session.display));
    QTRY_VERIFY_WITH_TIMEOUT(tools.root_window_list("_NET_CLIENT_LIST").contains(other.window), START_TIMEOUT_MS);
    QVERIFY(tools.activate(other.window));
    other.set_full_screen(true);
    QTRY_COMPARE_WITH_TIMEOUT(tools.view_of(other.window).geometry, QRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT),
                              START_TIMEOUT_MS);

    if (hides) {
        QTRY_VERIFY_WITH_TIMEOUT(!viewable(window), START_TIMEOUT_MS);
        // Resting at the full-screen program's edge brings nothing.
        QVERIFY(move_pointer(EDGE_BELOW_DOCK));
        QTest::qWait(REST_AND_SHOW_MS + 1000);
        QVERIFY(!viewable(window));
        QVERIFY(move_pointer(AWAY));
    } else {
        // Kept above, yet below the active full-screen window.
        QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("BELOW")), START_TIMEOUT_MS);
        QVERIFY(!states(window).contains(QStringLiteral("ABOVE")));
    }

    // Out of full screen: the edge works again, the dock is above again.
    other.set_full_screen(false);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(other.window).geometry.width() < SCREEN_WIDTH, START_TIMEOUT_MS);
    if (hides) {
        QVERIFY(move_pointer(EDGE_BELOW_DOCK));
        QTRY_VERIFY_WITH_TIMEOUT(shown_in_place(window), START_TIMEOUT_MS);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("ABOVE")), START_TIMEOUT_MS);
        QVERIFY(!states(window).contains(QStringLiteral("BELOW")));
    }
    QVERIFY(dock->running());
}

#else // ZORVANE_X11

class DockHidingOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockHidingOnX11)
#include "e2e_dock_hiding.moc"
