// The built dock as a user meets it: started on an X server of its own
// (Xvfb, with openbox as the window manager), looked at from outside with
// xprop, xwininfo and xdotool, and clicked with the mouse.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#ifdef ZORVANE_X11
#include "x11_session.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// With this width a dock of 62 pixels centres at (1365 - 62) / 2 = 651.5, which the integer
// division in window_geometry_data's centred lambda truncates to 651.
constexpr int SCREEN_WIDTH = 1365; // odd, so that centring has to round
constexpr int SCREEN_HEIGHT = 767;

// config.json as the dock writes it on a first start.
const QByteArray DEFAULT_CONFIG_BYTES = R"({
    "icon_size": 32,
    "spacing": 10,
    "programs": [],
    "horizontal_position": "Center",
    "vertical_position": "Bottom",
    "margin_left": 15,
    "margin_right": 15,
    "margin_top": 15,
    "margin_bottom": 15,
    "transparency": 180,
    "border_size": 2,
    "border_color": "#FFFFFF",
    "border_round": 20,
    "background_color": "#000000",
    "hover_effect": "darken",
    "always_on_top": false,
    "language": "English"
})";

// Builds the entry as a JSON object and does not paste strings together, so a path with quotes,
// spaces or shell characters comes out escaped.
std::string program_entry(const QString& name, const QString& path)
{
    return nlohmann::json{{"name", name.toStdString()}, {"path", path.toStdString()}}.dump();
}

// Takes a full button step in the row, like a program: in window_geometry_data two programs and
// this separator give 62 + 3 * 52 = 218 pixels.
const std::string SEPARATOR_ENTRY = R"({"name": "Separador", "path": null, "type": "separator"})";

} // namespace

// Drives the built dock on a private X server and checks it only from outside, through the X
// tools, the config file and the dock's output. init gives each test a fresh home and clears the
// recorded window, and cleanup ends the test's run. start_dock launches the dock, and
// placement_of_dock then polls until the dock's window is mapped, recording the window and its
// geometry for the clicks and state checks that follow.
class DockOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void first_start_writes_default_config();
    void window_geometry_data();
    void window_geometry();
    void window_states_data();
    void window_states();
    void click_starts_program_data();
    void click_starts_program();
    void click_on_unstartable_program_is_reported_data();
    void click_on_unstartable_program_is_reported();

private:
    quint32 find_dock_window();
    QString placement_of_dock();
    QStringList states_of(quint32 window);
    QString input_hint_of(quint32 window);
    bool start_dock();
    QString write_marker_script(const QString& file_name, const QString& marker);
    bool activate_helper();
    void ask_window_manager_to_add_state(quint32 window, const char* state);
    QByteArray dock_output();

    // Opened once for the whole test case and kept open across tests; its X connection is also the
    // one used to send window manager requests.
    HelperWindow helper;

    // Both are filled in as a side effect of placement_of_dock, and tests read them only after a
    // placement check has passed.
    quint32 dock_window = 0;
    QRect dock_geometry;
};

void DockOnX11::initTestCase()
{
    START_X11_SESSION(SCREEN_WIDTH, SCREEN_HEIGHT);

    // An ordinary application window next to the dock, mapped before any
    // dock, for stacking and focus.
    QVERIFY(helper.open(session.display));
    // The helper must be managed before any dock maps, otherwise the stacking comparisons in
    // window_states could find it missing from the list.
    QTRY_VERIFY_WITH_TIMEOUT(tools.root_window_list("_NET_CLIENT_LIST").contains(helper.window), START_TIMEOUT_MS);
}

void DockOnX11::cleanupTestCase()
{
    // The helper's connection is to the session's display, so it is closed before the session
    // goes.
    helper.close();
    session.stop();
}

void DockOnX11::init()
{
    QVERIFY(make_home());
    // Cleared so a test whose dock never maps cannot click at a window or geometry left over from
    // an earlier test.
    dock_window = 0;
    dock_geometry = QRect();
}

void DockOnX11::cleanup()
{
    end_test();
}

// The managed window of the running dock: its process id and its title.
quint32 DockOnX11::find_dock_window()
{
    // Compared against whole lines of xprop output, so a pid of 12 does not match a window whose
    // line reads "_NET_WM_PID = 123".
    const QByteArray pid_line = "_NET_WM_PID = " + QByteArray::number(dock->pid());
    for (quint32 window : tools.root_window_list("_NET_CLIENT_LIST")) {
        const QByteArray text = tools.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                                   QStringLiteral("-notype"), QStringLiteral("_NET_WM_PID"),
                                                                   QStringLiteral("WM_NAME")});
        // The pid alone can match other managed windows of the same process, such as its settings
        // window; the title singles out the row.
        if (text.split('\n').contains(pid_line) && text.contains("WM_NAME = \"Zorvane\""))
            return window;
    }
    return 0;
}

// "x,y wxh" of the dock's mapped window, or why there is none yet.
QString DockOnX11::placement_of_dock()
{
    // Checked first so that a dock which has exited is reported as such, and not as a missing
    // window; each early text becomes the failure message of a QTRY_COMPARE.
    if (!dock->running())
        return QStringLiteral("the dock is not running");
    // On failure dock_window becomes 0, but dock_geometry keeps its last value.
    dock_window = find_dock_window();
    if (!dock_window)
        return QStringLiteral("no managed window of the dock");
    const WindowView view = tools.view_of(dock_window);
    if (!view.viewable)
        return QStringLiteral("the dock's window is not mapped");
    dock_geometry = view.geometry;
    // For a first start this gives "651,630 62x62".
    return QStringLiteral("%1,%2 %3x%4")
        .arg(view.geometry.x())
        .arg(view.geometry.y())
        .arg(view.geometry.width())
        .arg(view.geometry.height());
}

// The _NET_WM_STATE atoms of a window without their common prefix, sorted.
QStringList DockOnX11::states_of(quint32 window)
{
    const QString text = QString::fromLatin1(tools.run(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                                  QStringLiteral("_NET_WM_STATE")}));
    QStringList states;
    // Accepts the standard prefix and openbox's own, so "_OB_WM_STATE_UNDECORATED" yields
    // "UNDECORATED". The property's own name "_NET_WM_STATE", which xprop prints before the "=",
    // has no "_" after STATE and is not matched.
    static const QRegularExpression atom(QStringLiteral("_(?:NET|OB)_WM_STATE_(\\w+)"));
    for (const QRegularExpressionMatch& match : atom.globalMatch(text))
        states << match.captured(1);
    // Sorting makes the comparison ignore the order in which the window manager lists the atoms.
    states.sort();
    return states;
}

// "True" or "False" from WM_HINTS, or "unset".
QString DockOnX11::input_hint_of(quint32 window)
{
    const QString text = QString::fromLatin1(
        tools.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_HINTS")}));
    static const QRegularExpression input(QStringLiteral("Client accepts input or input focus: (\\w+)"));
    const QRegularExpressionMatch match = input.match(text);
    // "unset" covers both a missing WM_HINTS property and hints that lack the input field.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("unset");
}

bool DockOnX11::start_dock()
{
    // Replaces any dock of the current test; the new run reads the config already written to the
    // home.
    dock = std::make_unique<ProgramRun>();
    dock->start(session.display, *home);
    // Only tells whether the process started; tests then poll placement_of_dock for a mapped
    // window.
    return dock->started();
}

// A program that leaves "<number of arguments> <parent process id>" in `marker`.
QString DockOnX11::write_marker_script(const QString& file_name, const QString& marker)
{
    const QString path = home->filePath(file_name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The marker path is single-quoted, so the spaces in the home path reach the shell as one
    // word.
    const QByteArray quoted_marker = "'" + QFile::encodeName(marker) + "'";
    // Writing to ".part" and then renaming means the marker appears only once it is complete, so a
    // test that reads it as soon as it exists never sees it empty. A click with no arguments
    // writes "0 <pid>".
    script.write("#!/bin/sh\necho \"$# $PPID\" > " + quoted_marker + ".part && mv " + quoted_marker + ".part "
                 + quoted_marker + "\n");
    script.close();
    // Execute bits are added for everyone so that the dock can run the script;
    // click_on_unstartable_program_is_reported takes them away again for its "not executable"
    // case.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                          | QFileDevice::ExeOther);
    return path;
}

// Asks the window manager to give the helper window the focus and raise it;
// true once the helper is the active window.
bool DockOnX11::activate_helper()
{
    return tools.activate(helper.window);
}

// A _NET_WM_STATE request as a pager sends it; the window manager answers
// by writing the window's whole state from what it knows.
void DockOnX11::ask_window_manager_to_add_state(quint32 window, const char* state)
{
    // Returns XCB_ATOM_NONE when the server gives no reply; the reply is malloc'd by xcb, hence
    // std::free, which also accepts null.
    auto intern = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            helper.connection, xcb_intern_atom(helper.connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    // Zero-initialised, so the second property slot, data32[2], stays empty and only one state is
    // requested.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = intern("_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = intern(state);
    message.data.data32[3] = 2; // source: a pager
    // EWMH requires the request to go to the root window with these masks so that the window
    // manager intercepts it, not the target window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(helper.connection)).data->root;
    xcb_send_event(helper.connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests; without the flush the message might not reach the server while the
    // test is polling for its effect.
    xcb_flush(helper.connection);
}

QByteArray DockOnX11::dock_output()
{
    // An empty array when no dock has been started in this test.
    return dock ? dock->output() : QByteArray();
}

void DockOnX11::first_start_writes_default_config()
{
    const QString config_file = home->filePath(QStringLiteral(".config/OstrelSoftware-Zorvane/config.json"));
    QVERIFY(!QFileInfo::exists(config_file));
    QVERIFY(start_dock());

    auto config_bytes = [&] {
        QFile file(config_file);
        // The placeholder makes a failed comparison show plainly that the file is missing; the
        // comparison is byte for byte, so indentation and key order count too.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no config.json>");
    };
    QTRY_COMPARE_WITH_TIMEOUT(config_bytes(), DEFAULT_CONFIG_BYTES, START_TIMEOUT_MS);
    // The dock is up with the file it wrote.
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 62x62")), START_TIMEOUT_MS);
    QVERIFY(dock->running());
}

void DockOnX11::window_geometry_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: a first start
    QTest::addColumn<QString>("placement");

    const int height = 62;
    // With the numbers here: 767 - 62 - 60 - 15 = 630.
    const int bottom_y = SCREEN_HEIGHT - height - 60 - 15;
    auto centred = [&](int width) {
        return QStringLiteral("%1,%2 %3x%4").arg((SCREEN_WIDTH - width) / 2).arg(bottom_y).arg(width).arg(height);
    };
    const std::string one_program = program_entry(QStringLiteral("True"), QStringLiteral("/bin/true"));

    QTest::newRow("first start: settings button only") << QByteArray() << centred(62);
    // One program adds a 52-pixel step: 62 + 52 = 114, centred at (1365 - 114) / 2 = 625.
    QTest::newRow("one program") << HandWrittenConfig{.programs = "[" + one_program + "]"}.bytes() << centred(114);
    QTest::newRow("two programs and a separator")
        << HandWrittenConfig{.programs = "[" + one_program + ", " + SEPARATOR_ENTRY + ", "
                                 + program_entry(QStringLiteral("False"), QStringLiteral("/bin/false")) + "]"}
               .bytes()
        << centred(218);
    // x is 1365 - 114 - 33 = 1218, and y is the top margin of 21.
    QTest::newRow("top right, own margins")
        << HandWrittenConfig{.programs = "[" + one_program + "]",
                             .horizontal = "Right",
                             .vertical = "Top",
                             .margin_right = 33,
                             .margin_top = 21}
               .bytes()
        << QStringLiteral("%1,21 114x62").arg(SCREEN_WIDTH - 114 - 33);
}

void DockOnX11::window_geometry()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, placement);

    // An empty column leaves the home without a config file, so the dock starts with its defaults.
    if (!config.isEmpty())
        QVERIFY(home->write_config(config));
    QVERIFY(start_dock());
    QTRY_COMPARE_WITH_TIMEOUT(placement_of_dock(), placement, START_TIMEOUT_MS);
}

void DockOnX11::window_states_data()
{
    QTest::addColumn<bool>("always_on_top");
    QTest::addColumn<QString>("layer"); // the one of ABOVE and BELOW the window has

    QTest::newRow("on the desktop") << false << QStringLiteral("BELOW");
    QTest::newRow("always on top") << true << QStringLiteral("ABOVE");
}

void DockOnX11::window_states()
{
    QFETCH(bool, always_on_top);
    QFETCH(QString, layer);

    QVERIFY(home->write_config(HandWrittenConfig{.always_on_top = always_on_top}.bytes()));
    QVERIFY(start_dock());
    // Waiting for the mapped window first also fills dock_window, which states_of needs.
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 62x62")), START_TIMEOUT_MS);

    // Already in sorted order, whether the layer is ABOVE or BELOW, to match what states_of
    // returns.
    const QStringList expected_states = QStringList{layer, QStringLiteral("SKIP_PAGER"), QStringLiteral("SKIP_TASKBAR")};
    QTRY_COMPARE_WITH_TIMEOUT(states_of(dock_window), expected_states, START_TIMEOUT_MS);
    // "False" is the hint not to take the focus, which click_starts_program relies on when it
    // checks that focus stays with the helper.
    QCOMPARE(input_hint_of(dock_window), QStringLiteral("False"));

    // Its layer, in the window manager's stacking order. The dock is the
    // newest window, which normally goes on top; then the helper is raised.
    auto dock_above_helper = [&] {
        // The list runs from bottom to top, so a higher index means higher in the stack.
        const QList<quint32> stacking = tools.root_window_list("_NET_CLIENT_LIST_STACKING");
        return stacking.indexOf(dock_window) > stacking.indexOf(helper.window);
    };
    const QList<quint32> stacked = tools.root_window_list("_NET_CLIENT_LIST_STACKING");
    // Without this check, a missing window's index of -1 would turn the comparison into a
    // meaningless result.
    QVERIFY(stacked.contains(dock_window) && stacked.contains(helper.window));
    QCOMPARE(dock_above_helper(), always_on_top);
    // Raising the helper is the real test: a dock that is always on top must stay above it, and a
    // desktop dock must stay below.
    QTRY_VERIFY_WITH_TIMEOUT(activate_helper(), START_TIMEOUT_MS);
    QCOMPARE(dock_above_helper(), always_on_top);

    // The window manager holds these states itself, not only the property:
    // after a change it rewrites the property from what it knows.
    ask_window_manager_to_add_state(dock_window, "_OB_WM_STATE_UNDECORATED");
    // If the window manager kept only the property, its rewrite for this request would drop the
    // layer and SKIP_* states, and the comparison below would fail.
    QTRY_VERIFY_WITH_TIMEOUT(states_of(dock_window).contains(QLatin1String("UNDECORATED")), START_TIMEOUT_MS);
    QStringList after_request = QStringList(expected_states) << QStringLiteral("UNDECORATED");
    after_request.sort();
    QCOMPARE(states_of(dock_window), after_request);
}

void DockOnX11::click_starts_program_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<bool>("always_on_top");

    QTest::newRow("plain name") << QStringLiteral("make-marker") << false;
    // If the path were run through a shell, these characters would create "hacked" or "hacked2" in
    // the home; the test checks that neither appears.
    QTest::newRow("spaces and shell characters") << QStringLiteral("run me; touch hacked $(touch hacked2) &") << false;
    QTest::newRow("plain name, always on top") << QStringLiteral("make-marker") << true;
}

void DockOnX11::click_starts_program()
{
    QFETCH(QString, file_name);
    QFETCH(bool, always_on_top);

    const QString marker = home->filePath(QStringLiteral("marker"));
    const QString script = write_marker_script(file_name, marker);
    QVERIFY(!script.isEmpty());
    QVERIFY(home->write_config(
        HandWrittenConfig{.programs = "[" + program_entry(QStringLiteral("Marker"), script) + "]",
                          .always_on_top = always_on_top}
            .bytes()));
    QVERIFY(start_dock());
    // 114x62 shows the single program's button is in the row before any click.
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 114x62")), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(activate_helper(), START_TIMEOUT_MS);
    // The helper holds the focus before the click, so the later check can show that the click did
    // not take it away.
    QTRY_COMPARE_WITH_TIMEOUT(tools.focused_window(), quint32(helper.window), START_TIMEOUT_MS);

    // The program's button is the first: 42 pixels wide after a 10-pixel margin.
    QVERIFY(tools.click_at(dock_geometry.x() + 10 + 21, dock_geometry.y() + 31));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);

    QFile result(marker);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // trimmed drops echo's newline, leaving exactly two space-separated fields.
    const QList<QByteArray> fields = result.readAll().trimmed().split(' ');
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0], QByteArray("0")); // no arguments
    QVERIFY2(fields[1].toLongLong() != dock->pid(), "the program is a child of the dock, not detached");
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("hacked"))));
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("hacked2"))));

    // The click went to the dock without taking the focus.
    QCOMPARE(tools.focused_window(), quint32(helper.window));
    QVERIFY(dock->running());
    // A successful launch must not print the error report that
    // click_on_unstartable_program_is_reported looks for.
    QVERIFY(!dock_output().contains("Erro ao abrir o programa"));
}

void DockOnX11::click_on_unstartable_program_is_reported_data()
{
    QTest::addColumn<bool>("delete_file"); // else: only its execute permission goes

    QTest::newRow("file deleted") << true;
    QTest::newRow("file not executable") << false;
}

void DockOnX11::click_on_unstartable_program_is_reported()
{
    QFETCH(bool, delete_file);

    // "broken-ran" would appear only if the broken program ran anyway.
    const QString broken = write_marker_script(QStringLiteral("broken"), home->filePath(QStringLiteral("broken-ran")));
    const QString marker = home->filePath(QStringLiteral("marker"));
    const QString working = write_marker_script(QStringLiteral("working"), marker);
    QVERIFY(!broken.isEmpty() && !working.isEmpty());
    QVERIFY(home->write_config(HandWrittenConfig{.programs = "[" + program_entry(QStringLiteral("Broken"), broken) + ", "
                                                             + program_entry(QStringLiteral("Working"), working) + "]"}
                                   .bytes()));
    // The broken entry is spoiled after the config is written but before the dock starts, so the
    // dock shows its button as usual.
    if (delete_file)
        QVERIFY(QFile::remove(broken));
    else
        QVERIFY(QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QVERIFY(start_dock());
    // Two buttons: 62 + 2 * 52 = 166.
    QTRY_VERIFY_WITH_TIMEOUT(placement_of_dock().endsWith(QLatin1String(" 166x62")), START_TIMEOUT_MS);

    QVERIFY(tools.click_at(dock_geometry.x() + 10 + 21, dock_geometry.y() + 31));
    // MultilineOption lets ^ match at the start of any output line, and \S requires a reason after
    // the colon.
    static const QRegularExpression report(QStringLiteral("^Erro ao abrir o programa: \\S.*\\n"),
                                           QRegularExpression::MultilineOption);
    QTRY_VERIFY_WITH_TIMEOUT(report.match(QString::fromUtf8(dock_output())).hasMatch(), START_TIMEOUT_MS);
    QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("broken-ran"))));

    // The dock goes on: still running, still shown, and its next button works.
    QVERIFY(dock->running());
    // The same position and size as before the failed click: the window was neither moved nor
    // rebuilt to another size.
    QCOMPARE(placement_of_dock(), QStringLiteral("%1,%2 166x62").arg(dock_geometry.x()).arg(dock_geometry.y()));
    // The second button's centre is 10 + 42 + 10 + 21 = 83 pixels from the left edge.
    QVERIFY(tools.click_at(dock_geometry.x() + 10 + 42 + 10 + 21, dock_geometry.y() + 31));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);
    // Exactly one report: the click on the working program added none.
    QCOMPARE(dock_output().count("Erro ao abrir o programa: "), 1);
}

#else // ZORVANE_X11

// Without X11 support, the skip in initTestCase skips the whole test case.
class DockOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

// No GUI application is needed in the test itself, because every window is inspected through
// external tools or its own xcb connection.
QTEST_GUILESS_MAIN(DockOnX11)
#include "e2e_dock.moc"
