// The key that reaches the dock, pressed as a user presses it (xdotool on
// Xvfb with openbox): it activates the dock with the focus on the first
// launcher, the row's keys work from there, Escape lets go; a key another
// program holds is told.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include <string>

#ifdef ZORVANE_X11
#include "global_shortcut_x11.h"
#include "hand_written_config.h"
#include "helper_window.h"
#include "support.h"
#include "x11_session.h"

#include <xcb/xcb.h>

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString KEY = QStringLiteral("super+shift+z");
// Super+Shift+Z as X names it: Shift | Mod4 on the key of the symbol z.
constexpr std::uint16_t SUPER_SHIFT = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;
constexpr std::uint32_t SYMBOL_Z = 0x7a;

std::string program_entry(const QString& name, const QString& path)
{
    return nlohmann::json{{"name", name.toStdString()}, {"path", path.toStdString()}}.dump();
}

} // namespace

class DockKeyboardOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void key_focuses_the_first_launcher_and_the_row_keys_work();
    void escape_lets_go_and_the_dock_goes_back_under();
    void escape_gives_the_focus_back();
    void key_held_by_another_program_is_told();

private:
    // Starts the dock with A and B, each touching its marker, and C; with
    // another key to the dock when one is given.
    quint32 start_dock(const std::string& focus_shortcut = {});
    QStringList states(quint32 window) const;
    bool press(const QString& keys) const { return tools.type_keys({keys}); }
    // The settings window opened from the dock, on its General tab.
    QImage general_tab(quint32 dock_window);

    QString marker_a;
    QString marker_b;
};

void DockKeyboardOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);
}

void DockKeyboardOnX11::cleanupTestCase()
{
    session.stop();
}

void DockKeyboardOnX11::init()
{
    QVERIFY(make_home());
    marker_a = home->filePath(QStringLiteral("launched-a"));
    marker_b = home->filePath(QStringLiteral("launched-b"));
}

void DockKeyboardOnX11::cleanup()
{
    end_test();
}

quint32 DockKeyboardOnX11::start_dock(const std::string& focus_shortcut)
{
    const std::string entries = program_entry(QStringLiteral("A"), home->write_marker_script(QStringLiteral("a.sh"), marker_a))
        + ", " + program_entry(QStringLiteral("B"), home->write_marker_script(QStringLiteral("b.sh"), marker_b)) + ", "
        + program_entry(QStringLiteral("C"), QStringLiteral("/bin/true"));
    const QByteArray config = HandWrittenConfig{.programs = "[" + entries + "]"}.bytes();
    if (focus_shortcut.empty())
        return run_dock(config);
    nlohmann::ordered_json with_key = nlohmann::ordered_json::parse(config.toStdString());
    with_key["focus_shortcut"] = focus_shortcut;
    return run_dock(QByteArray::fromStdString(with_key.dump(4)));
}

// The window's _NET_WM_STATE names, without the prefix.
QStringList DockKeyboardOnX11::states(quint32 window) const
{
    const QString text = QString::fromLatin1(tools.run(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")}));
    QStringList names;
    static const QRegularExpression name(QStringLiteral("_NET_WM_STATE_(\\w+)"));
    for (const QRegularExpressionMatch& match : name.globalMatch(text))
        names << match.captured(1);
    return names;
}

void DockKeyboardOnX11::key_focuses_the_first_launcher_and_the_row_keys_work()
{
    const quint32 window = start_dock();
    QVERIFY(window);
    QVERIFY(states(window).contains(QStringLiteral("BELOW")));
    QVERIFY(tools.active_window() != window); // a dock never takes the activation by itself

    QVERIFY(press(KEY));
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), window, START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("ABOVE")), START_TIMEOUT_MS);
    QVERIFY(!states(window).contains(QStringLiteral("BELOW")));
    // The focus is on A: Return starts it.
    QVERIFY(press(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker_a), START_TIMEOUT_MS);
    QVERIFY(!QFileInfo::exists(marker_b));

    // Again from the start of the row: Right, then Return starts B.
    QVERIFY(press(QStringLiteral("End")));
    QVERIFY(press(KEY));
    QVERIFY(press(QStringLiteral("Right")));
    QVERIFY(press(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker_b), START_TIMEOUT_MS);
    QVERIFY(dock->output_lines().filter(QStringLiteral("atalho")).isEmpty());
}

void DockKeyboardOnX11::escape_lets_go_and_the_dock_goes_back_under()
{
    const quint32 window = start_dock();
    QVERIFY(window);
    QVERIFY(press(KEY));
    QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("ABOVE")), START_TIMEOUT_MS);
    grab(tools.display, QRect(0, 0, 1024, 768)).save(home->filePath(QStringLiteral("focused.png")));

    QVERIFY(press(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("BELOW")), START_TIMEOUT_MS);
    QVERIFY(!states(window).contains(QStringLiteral("ABOVE")));
    // No button has the focus any more: Return starts nothing.
    QVERIFY(press(QStringLiteral("Return")));
    QTest::qWait(1000);
    QVERIFY(!QFileInfo::exists(marker_a));
    if (qEnvironmentVariableIsSet("ZORVANE_KEEP_SCREENSHOTS"))
        QFile::copy(home->filePath(QStringLiteral("focused.png")), qEnvironmentVariable("ZORVANE_KEEP_SCREENSHOTS"));
}

void DockKeyboardOnX11::escape_gives_the_focus_back()
{
    const quint32 window = start_dock();
    QVERIFY(window);
    HelperWindow user_window;
    QVERIFY(user_window.open(tools.display));
    QVERIFY(tools.activate(user_window.window));

    QVERIFY(press(KEY));
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), window, START_TIMEOUT_MS);
    QVERIFY(press(QStringLiteral("Escape")));
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), quint32(user_window.window), START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(states(window).contains(QStringLiteral("BELOW")), START_TIMEOUT_MS);
}

QImage DockKeyboardOnX11::general_tab(quint32 dock_window)
{
    const QRect dock_area = tools.view_of(dock_window).geometry;
    const QPoint gear = settings_button_centre(dock_area);
    if (!tools.click_at(gear.x(), gear.y()))
        return {};
    quint32 settings = 0;
    if (!QTest::qWaitFor(
            [&] {
                settings = tools.managed_window_of(dock->pid(), QStringLiteral("Ostrel Zorvane - Dock Settings"));
                return settings && tools.view_of(settings).viewable;
            },
            START_TIMEOUT_MS)
        || !tools.activate(settings))
        return {};
    for (int tab = 0; tab < 3; ++tab)
        press(QStringLiteral("ctrl+Tab"));
    QTest::qWait(500); // drawn
    return grab(tools.display, tools.view_of(settings).geometry);
}

void DockKeyboardOnX11::key_held_by_another_program_is_told()
{
    // Another X client takes Super+Shift+Z first.
    xcb_connection_t* other = xcb_connect(tools.display.toLocal8Bit().constData(), nullptr);
    QVERIFY(other && !xcb_connection_has_error(other));
    const xcb_keycode_t z = keycode_of_x11(other, SYMBOL_Z);
    QVERIFY(z != 0);
    QVERIFY(grab_key_x11(other, z, SUPER_SHIFT));

    const quint32 window = start_dock();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(
        dock->output_lines().contains(QStringLiteral("[WARNING] O atalho Meta+Shift+Z já está em uso por outro programa.")),
        START_TIMEOUT_MS);
    // Nothing else breaks: the dock stays where it was, and its buttons work.
    QVERIFY(press(KEY));
    QTest::qWait(500);
    QVERIFY(tools.active_window() != window);
    QVERIFY(states(window).contains(QStringLiteral("BELOW")));

    // The General tab says so under the field: the same tab of a dock that
    // has the key shows no such line.
    const QImage told = general_tab(window);
    QVERIFY(!told.isNull());
    told.save(home->filePath(QStringLiteral("taken.png")));
    if (qEnvironmentVariableIsSet("ZORVANE_KEEP_SCREENSHOTS"))
        told.save(qEnvironmentVariable("ZORVANE_KEEP_SCREENSHOTS") + QStringLiteral(".taken.png"));
    end_test();
    xcb_disconnect(other);

    QVERIFY(make_home());
    const quint32 second = start_dock();
    QVERIFY(second);
    QVERIFY(dock->output_lines().filter(QStringLiteral("atalho")).isEmpty());
    const QImage untold = general_tab(second);
    QVERIFY(!untold.isNull());
    if (qEnvironmentVariableIsSet("ZORVANE_KEEP_SCREENSHOTS"))
        untold.save(qEnvironmentVariable("ZORVANE_KEEP_SCREENSHOTS") + QStringLiteral(".held.png"));
    QVERIFY(told != untold);
    end_test();

    // Shift+1 reads as "!", a key X has no fixed place for: the line under
    // the field says to choose another, and nothing is printed as taken.
    QVERIFY(make_home());
    const quint32 third = start_dock("Meta+Shift+!");
    QVERIFY(third);
    const QImage unusable = general_tab(third);
    QVERIFY(!unusable.isNull());
    if (qEnvironmentVariableIsSet("ZORVANE_KEEP_SCREENSHOTS"))
        unusable.save(qEnvironmentVariable("ZORVANE_KEEP_SCREENSHOTS") + QStringLiteral(".unusable.png"));
    QVERIFY(dock->output_lines().filter(QStringLiteral("atalho")).isEmpty());
    QVERIFY(unusable != untold);
    QVERIFY(unusable != told);
}

#else // ZORVANE_X11

class DockKeyboardOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockKeyboardOnX11)
#include "e2e_dock_keyboard.moc"
