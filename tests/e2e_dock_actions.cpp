// What a user does on the dock itself, with the real pointer and keyboard
// (xdotool) on Xvfb with openbox: the right-click menu, moving a launcher
// along the row, and dropping files from another program's window.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>

#ifdef ZORVANE_X11
#include "support.h"
#include "x11_session.h"

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString SETTINGS_TITLE = QStringLiteral("Ostrel Zorvane - Dock Settings");
constexpr int BUTTON = 42; // button edge of the default icon size
constexpr int STEP = 52;   // button edge and spacing

std::string program_entry(const QString& name, const QString& path)
{
    return nlohmann::json{{"name", name.toStdString()}, {"path", path.toStdString()}}.dump();
}

// The entry names of config.json, in order.
QStringList stored_names(const QString& config_file)
{
    const auto config = nlohmann::ordered_json::parse(file_bytes(config_file).toStdString(), nullptr, false);
    QStringList names;
    if (config.is_object() && config.contains("programs") && config["programs"].is_array())
        for (const auto& entry : config["programs"])
            names << QString::fromStdString(entry.value("name", std::string("?")));
    return names;
}

// The icon of the entry at `index` in config.json; "" when it has none.
QString stored_icon(const QString& config_file, std::size_t index)
{
    const auto config = nlohmann::ordered_json::parse(file_bytes(config_file).toStdString(), nullptr, false);
    if (!config.is_object() || !config.contains("programs") || !config["programs"].is_array()
        || index >= config["programs"].size())
        return {};
    return QString::fromStdString(config["programs"][index].value("icon", std::string()));
}

} // namespace

class DockActionsOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menu_removes_an_entry_from_the_keyboard();
    void menu_closed_with_escape_changes_nothing();
    void menu_opens_the_settings_window();
    void menu_quits_the_normal_way();
    void menu_renames_a_launcher();
    void menu_changes_a_launchers_icon();
    void menu_undoes_and_redoes_removals();
    void hand_edit_leaves_nothing_to_undo();
    void ctrl_z_in_the_settings_window_undoes_a_drag();
    void drag_moves_a_launcher_data();
    void drag_moves_a_launcher();
    void right_click_during_a_move_cancels_it();
    void row_rebuilt_during_a_move_leaves_no_stale_button();
    void files_dropped_from_another_program();
    void drops_of_anything_else_are_refused_data();
    void drops_of_anything_else_are_refused();

private:
    // Starts the dock with entries A, B and C (A runs the marker script).
    void start_dock(const std::string& more_entries = {});
    // Starts the dock with these entries (JSON objects, comma-separated).
    void start_dock_with(const std::string& entries);
    // Presses on `from` and moves to `to` in small steps, the button held.
    bool press_and_move(QPoint from, QPoint to);
    QRect dock_now();
    QPoint button_centre(int index) const;
    QRect popup_menu();
    bool right_click(QPoint at);
    // Clicks the entry at `index` of a launcher's open menu `menu`.
    bool click_launcher_menu_entry(const QRect& menu, int index);
    // Presses at `from`, moves to `to` in small steps, releases there.
    bool drag(QPoint from, QPoint to);
    // Opens the menu of a right-click at `at`: the menu, or an empty rectangle.
    QRect open_menu(QPoint at);

    QRect dock_geometry;
    QString marker;
};

void DockActionsOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);
}

void DockActionsOnX11::cleanupTestCase()
{
    session.stop();
}

void DockActionsOnX11::init()
{
    QVERIFY(make_home());
    marker = home->filePath(QStringLiteral("launched"));
}

void DockActionsOnX11::cleanup()
{
    // A test that failed halfway through a move must not leave the button held.
    if (QTest::currentTestFailed())
        tools.run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    tools.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    end_test();
}

void DockActionsOnX11::start_dock(const std::string& more_entries)
{
    start_dock_with(program_entry(QStringLiteral("A"), home->write_marker_script(QStringLiteral("a.sh"), marker)) + ", "
                    + program_entry(QStringLiteral("B"), QStringLiteral("/bin/true")) + ", "
                    + program_entry(QStringLiteral("C"), QStringLiteral("/bin/true")) + more_entries);
}

void DockActionsOnX11::start_dock_with(const std::string& entries)
{
    QVERIFY(run_dock(HandWrittenConfig{.programs = "[" + entries + "]"}.bytes()));
    QTRY_VERIFY_WITH_TIMEOUT(!dock_now().isEmpty(), START_TIMEOUT_MS);
}

// The dock's window as it is now; empty while it is not shown.
QRect DockActionsOnX11::dock_now()
{
    const quint32 window = tools.managed_window_of(dock->pid(), DOCK_TITLE);
    if (!window)
        return {};
    const WindowView view = tools.view_of(window);
    dock_geometry = view.viewable ? view.geometry : QRect();
    return dock_geometry;
}

QPoint DockActionsOnX11::button_centre(int index) const
{
    return {dock_geometry.x() + 10 + index * STEP + BUTTON / 2, dock_geometry.y() + 31};
}

// The dock's open menu, or an empty rectangle.
QRect DockActionsOnX11::popup_menu()
{
    return tools.popup_of(dock->pid());
}

bool DockActionsOnX11::right_click(QPoint at)
{
    return tools.succeeds({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("3")});
}

bool DockActionsOnX11::press_and_move(QPoint from, QPoint to)
{
    auto xdotool = [&](const QStringList& arguments) { return tools.succeeds(arguments); };
    if (!xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                  QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        if (!xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}))
            return false;
        QTest::qWait(40);
    }
    QTest::qWait(200);
    return true;
}

bool DockActionsOnX11::drag(QPoint from, QPoint to)
{
    if (!press_and_move(from, to))
        return false;
    // A drag between programs sends no new position while the target has
    // not answered the last one (the move is dropped, not kept for later), and
    // the drop lands where the last position sent was. A slow target (a
    // sanitizer build, a loaded machine) may still be answering when the
    // pointer arrives: small nudges and back, with pauses, make the source
    // send the final position once the target has caught up.
    for (int round = 0; round < 5; ++round) {
        for (const QPoint& at : {to + QPoint(1, 0), to}) {
            if (!tools.succeeds({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}))
                return false;
            QTest::qWait(200);
        }
    }
    return tools.succeeds({QStringLiteral("mouseup"), QStringLiteral("1")});
}

QRect DockActionsOnX11::open_menu(QPoint at)
{
    // Openbox may hand the focus back from a menu just closed first; a
    // click meanwhile can be lost.
    QRect menu;
    for (int attempt = 0; attempt < 2 && menu.isEmpty(); ++attempt) {
        if (!right_click(at))
            return {};
        QTest::qWaitFor([&] { return !(menu = popup_menu()).isEmpty(); }, 2000);
    }
    QTest::qWait(200);
    return menu;
}

void DockActionsOnX11::menu_undoes_and_redoes_removals()
{
    start_dock();
    const QStringList keys_down_return = {QStringLiteral("Down"), QStringLiteral("Return")};
    // B, then A, removed from their menus; the first chosen from an empty
    // history, the second below Undo Remove "B".
    const QRect plain_menu = open_menu(button_centre(1));
    QVERIFY(!plain_menu.isEmpty());
    QVERIFY(tools.type_keys(keys_down_return));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "C"}), START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(166, 62), START_TIMEOUT_MS);
    QVERIFY(!open_menu(button_centre(0)).isEmpty());
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"C"}), START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(114, 62), START_TIMEOUT_MS);

    // Undo clicked with the pointer, on the background's menu: A is back.
    ConfigWrites writes(home->config_folder());
    const QPoint background(dock_geometry.x() + dock_geometry.width() / 2, dock_geometry.y() + 4);
    QRect menu = open_menu(background);
    QVERIFY(!menu.isEmpty());
    QVERIFY(tools.click_at(menu.center().x(), menu.y() + 14)); // the first entry
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "C"}), START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(166, 62), START_TIMEOUT_MS);
    QCOMPARE(writes.count(), 1);

    // Now the menu offers both ways.
    menu = open_menu(button_centre(1));
    QVERIFY(!menu.isEmpty());
    const QImage image = grab(tools.display, menu);
    image.save(QStringLiteral(ZORVANE_BIN_DIR "/undo-redo-menu.png"));
    // Undo and Redo and a separator above the launcher's menu as it was.
    const int entry_height = (plain_menu.height() - 8 - 9) / 6;
    QVERIFY2(std::abs(menu.height() - (plain_menu.height() + 2 * entry_height + 9)) <= 3,
             qPrintable(QStringLiteral("%1 after %2").arg(menu.height()).arg(plain_menu.height())));
    QVERIFY(tools.type_keys(keys_down_return)); // Undo Remove "B"
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "B", "C"}), START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(218, 62), START_TIMEOUT_MS);
    QCOMPARE(writes.count(), 2);

    // Redo: B goes again.
    QVERIFY(!open_menu(background).isEmpty());
    QVERIFY(tools.type_keys(keys_down_return)); // Redo Remove "B", nothing left to undo
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "C"}), START_TIMEOUT_MS);
    QCOMPARE(writes.count(), 3);
    QVERIFY(dock->running());
}

void DockActionsOnX11::hand_edit_leaves_nothing_to_undo()
{
    start_dock();
    QVERIFY(!open_menu(button_centre(1)).isEmpty());
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "C"}), START_TIMEOUT_MS);

    // D added by hand: the dock shows it, and what undo would put back is gone.
    auto config = nlohmann::ordered_json::parse(file_bytes(home->config_file()).toStdString());
    config["programs"].push_back(nlohmann::ordered_json::parse(program_entry(QStringLiteral("D"), QStringLiteral("/bin/true"))));
    QVERIFY(home->write_config(QByteArray::fromStdString(config.dump(4))));
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(218, 62), START_TIMEOUT_MS);

    // The launcher's menu is as it was before any change: Down, Return
    // removes the launcher instead of undoing.
    const QRect menu = open_menu(button_centre(0));
    QVERIFY(!menu.isEmpty());
    grab(tools.display, menu).save(QStringLiteral(ZORVANE_BIN_DIR "/menu-after-hand-edit.png"));
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"C", "D"}), START_TIMEOUT_MS);
    QVERIFY(dock->running());
}

void DockActionsOnX11::ctrl_z_in_the_settings_window_undoes_a_drag()
{
    start_dock();
    const QPoint from = button_centre(0);
    QVERIFY(drag(from, from + QPoint(STEP + 8, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"B", "A", "C"}), START_TIMEOUT_MS);

    // The gear opens the settings window, which takes the focus.
    const QPoint gear = settings_button_centre(dock_geometry);
    QVERIFY(tools.click_at(gear.x(), gear.y()));
    const quint32 window = wait_for_window(dock->pid(), SETTINGS_TITLE);
    QVERIFY(window);
    QTest::qWait(300);
    ConfigWrites writes(home->config_folder());
    QVERIFY(tools.type_keys({QStringLiteral("ctrl+z")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "B", "C"}), START_TIMEOUT_MS);
    QCOMPARE(writes.count(), 1);
    grab(tools.display, tools.view_of(window).geometry).save(QStringLiteral(ZORVANE_BIN_DIR "/undone-in-settings.png"));
    // The dock follows: A starts from the first place again.
    QTest::qWait(300);
    QVERIFY(tools.click_at(button_centre(0).x(), button_centre(0).y()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);

    // Redo with both keys' forms, and Undo between.
    QVERIFY(tools.click_at(gear.x(), gear.y())); // the window back in front
    QTest::qWait(500);
    QVERIFY(tools.type_keys({QStringLiteral("ctrl+y")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"B", "A", "C"}), START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+shift+z")}));
    QTRY_COMPARE_WITH_TIMEOUT(writes.count(), 4, START_TIMEOUT_MS);
    QCOMPARE(stored_names(home->config_file()), (QStringList{"B", "A", "C"}));
}

void DockActionsOnX11::menu_removes_an_entry_from_the_keyboard()
{
    start_dock();
    QCOMPARE(dock_geometry.size(), QSize(218, 62));
    QVERIFY(right_click(button_centre(1)));
    QTRY_VERIFY_WITH_TIMEOUT(!popup_menu().isEmpty(), START_TIMEOUT_MS);
    // The first entry that can be chosen is "Remove from Dock", below B's title.
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "C"}), START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(166, 62), START_TIMEOUT_MS);
    QVERIFY(popup_menu().isEmpty());
    QVERIFY(dock->running());
}

void DockActionsOnX11::menu_closed_with_escape_changes_nothing()
{
    start_dock();
    const QByteArray before = content_and_mtime(home->config_file());
    QVERIFY(right_click(button_centre(0)));
    QTRY_VERIFY_WITH_TIMEOUT(!popup_menu().isEmpty(), START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(popup_menu().isEmpty(), START_TIMEOUT_MS);
    QVERIFY(!QFileInfo::exists(marker)); // the right-click launched nothing

    // The left click launches as before.
    QVERIFY(tools.click_at(button_centre(0).x(), button_centre(0).y()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);
    QCOMPARE(content_and_mtime(home->config_file()), before);
}

void DockActionsOnX11::menu_opens_the_settings_window()
{
    start_dock();
    const QPoint settings_button = settings_button_centre(dock_geometry);
    QVERIFY(right_click(settings_button));
    QTRY_VERIFY_WITH_TIMEOUT(!popup_menu().isEmpty(), START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    quint32 window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = tools.managed_window_of(dock->pid(), SETTINGS_TITLE)) != 0, START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(window).viewable, START_TIMEOUT_MS);
}

void DockActionsOnX11::menu_quits_the_normal_way()
{
    start_dock();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home->lock_file()), START_TIMEOUT_MS);
    const QByteArray config_before = content_and_mtime(home->config_file());

    // On the background above the row, and "Quit" chosen with the mouse: the
    // second of the menu's two entries ("Dock Settings…", "Quit") inside its
    // 4-pixel edge.
    QVERIFY(right_click(QPoint(dock_geometry.x() + 5 + STEP, dock_geometry.y() + 4)));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = popup_menu()).isEmpty(), START_TIMEOUT_MS);
    const int entry_height = (menu.height() - 8) / 2;
    QVERIFY(tools.click_at(menu.center().x(), menu.y() + 4 + entry_height + entry_height / 2));

    QTRY_VERIFY_WITH_TIMEOUT(!dock->running(), START_TIMEOUT_MS);
    QCOMPARE(dock->exit_code(), 0);
    QVERIFY(!QFileInfo::exists(home->lock_file()));
    QVERIFY(dock->output_lines().contains(QStringLiteral("[INFO] Removendo arquivo de lock: ") + home->lock_file()));
    QCOMPARE(content_and_mtime(home->config_file()), config_before);
}

bool DockActionsOnX11::click_launcher_menu_entry(const QRect& menu, int index)
{
    // Six entries of one height (title, Remove, Rename, Change Icon, Dock
    // Settings, Quit) inside the 4-pixel edge; the separator line takes 9
    // pixels, after the fourth.
    const int entry_height = (menu.height() - 8 - 9) / 6;
    const int y = menu.y() + 4 + index * entry_height + (index >= 4 ? 9 : 0) + entry_height / 2;
    return tools.click_at(menu.center().x(), y);
}

void DockActionsOnX11::menu_changes_a_launchers_icon()
{
    start_dock();
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    const QString path = home->filePath(QStringLiteral("magenta.png"));
    QVERIFY(picture.save(path));

    QVERIFY(right_click(button_centre(1)));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = popup_menu()).isEmpty(), START_TIMEOUT_MS);
    QVERIFY(click_launcher_menu_entry(menu, 3)); // "Change Icon…"
    quint32 dialog = 0;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = tools.managed_window_of(dock->pid(), QStringLiteral("Change Icon"))) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(dialog).viewable, START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.active_window() == dialog, START_TIMEOUT_MS);
    grab(tools.display, tools.view_of(dialog).geometry).save(home->filePath(QStringLiteral("change-icon.png")));
    // "Choose a picture…", the first button, has the focus: Space presses it.
    QVERIFY(tools.type_keys({QStringLiteral("space")}));
    quint32 chooser = 0;
    QTRY_VERIFY_WITH_TIMEOUT((chooser = tools.managed_window_of(dock->pid(), QStringLiteral("Select Picture"))) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.active_window() == chooser, START_TIMEOUT_MS);
    QTest::qWait(300);
    // The file name field has the focus: the picture's path, then Return.
    QVERIFY(tools.succeeds({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path}));
    QVERIFY(tools.type_keys({QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.exists(chooser) || !tools.view_of(chooser).viewable, START_TIMEOUT_MS);
    QTest::qWait(300);
    grab(tools.display, tools.view_of(dialog).geometry).save(home->filePath(QStringLiteral("change-icon-chosen.png")));
    // OK has the focus once a picture is chosen.
    QVERIFY(tools.type_keys({QStringLiteral("Return")}));

    QString stored;
    QTRY_VERIFY_WITH_TIMEOUT(!(stored = stored_icon(home->config_file(), 1)).isEmpty(), START_TIMEOUT_MS);
    QCOMPARE(QFileInfo(stored).absolutePath(), home->config_folder() + QStringLiteral("/icons"));
    QCOMPARE(file_bytes(stored), file_bytes(path));
    // Drawn on the dock: the middle of the second button is the picture's.
    QTest::qWait(500);
    const QImage dock_image = grab(tools.display, dock_now());
    dock_image.save(home->filePath(QStringLiteral("dock-with-icon.png")));
    const QPoint middle = button_centre(1) - dock_geometry.topLeft();
    QCOMPARE(dock_image.pixelColor(middle), QColor(255, 0, 255));
    QVERIFY(dock->running());
}

void DockActionsOnX11::menu_renames_a_launcher()
{
    start_dock();
    QVERIFY(right_click(button_centre(1)));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = popup_menu()).isEmpty(), START_TIMEOUT_MS);
    QVERIFY(click_launcher_menu_entry(menu, 2)); // "Rename…"

    quint32 dialog = 0;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = tools.managed_window_of(dock->pid(), QStringLiteral("Rename"))) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.active_window() == dialog, START_TIMEOUT_MS);
    // The name is selected: what is typed replaces it.
    QVERIFY(tools.succeeds({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                            QStringLiteral("Web & Mail")}));
    grab(tools.display, tools.view_of(dialog).geometry).save(home->filePath(QStringLiteral("rename.png")));
    QVERIFY(tools.type_keys({QStringLiteral("Return")}));

    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "Web & Mail", "C"}),
                              START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!tools.exists(dialog) || !tools.view_of(dialog).viewable, START_TIMEOUT_MS);

    // The menu on the same button is headed by the new name now, and still
    // acts on that entry: its removal takes it. (Openbox hands the focus
    // back from the closed dialog first; a click meanwhile can be lost.)
    QTest::qWait(500);
    QVERIFY(right_click(button_centre(1)));
    if (!QTest::qWaitFor([&] { return !popup_menu().isEmpty(); }, 2000))
        QVERIFY(right_click(button_centre(1)));
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = popup_menu()).isEmpty(), START_TIMEOUT_MS);
    QTest::qWait(200);
    grab(tools.display, menu).save(home->filePath(QStringLiteral("renamed-menu.png")));
    // The menu is headed by Undo Rename now: the second entry that can be
    // chosen is "Remove from Dock".
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), (QStringList{"A", "C"}), START_TIMEOUT_MS);
    QVERIFY(dock->running());
}

void DockActionsOnX11::drag_moves_a_launcher_data()
{
    QTest::addColumn<int>("to_x"); // from A's centre, in pixels
    QTest::addColumn<int>("to_y");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("launched");

    QTest::newRow("to the end") << 2 * STEP + 8 << 0 << QStringList{"B", "C", "A"} << false;
    QTest::newRow("one place on") << STEP + 8 << 0 << QStringList{"B", "A", "C"} << false;
    QTest::newRow("released above the dock") << 2 * STEP << -90 << QStringList{"A", "B", "C"} << false;
    QTest::newRow("less than the drag distance: a click") << 4 << 2 << QStringList{"A", "B", "C"} << true;
}

void DockActionsOnX11::drag_moves_a_launcher()
{
    QFETCH(int, to_x);
    QFETCH(int, to_y);
    QFETCH(QStringList, order);
    QFETCH(bool, launched);

    start_dock();
    const QByteArray before = content_and_mtime(home->config_file());
    ConfigWrites writes(home->config_folder());
    const QPoint from = button_centre(0);
    QVERIFY(drag(from, from + QPoint(to_x, to_y)));

    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), order, START_TIMEOUT_MS);
    if (order == QStringList{"A", "B", "C"}) {
        QTest::qWait(300);
        QCOMPARE(content_and_mtime(home->config_file()), before);
    } else {
        QCOMPARE(writes.count(), 1);
    }
    if (launched) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);
        return;
    }
    QVERIFY(!QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 500));
    // The row shows the new order: A's button is where the list has it.
    QCOMPARE(dock_now().size(), QSize(218, 62));
    const QPoint a = button_centre(int(order.indexOf(QStringLiteral("A"))));
    QVERIFY(tools.click_at(a.x(), a.y()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), START_TIMEOUT_MS);
}

void DockActionsOnX11::right_click_during_a_move_cancels_it()
{
    const QString c_marker = home->filePath(QStringLiteral("c launched"));
    start_dock_with(program_entry(QStringLiteral("A"), home->write_marker_script(QStringLiteral("a.sh"), marker)) + ", "
                    + program_entry(QStringLiteral("B"), QStringLiteral("/bin/true")) + ", "
                    + program_entry(QStringLiteral("C"), home->write_marker_script(QStringLiteral("c.sh"), c_marker)));
    const QByteArray before = content_and_mtime(home->config_file());

    // A lifted (moved past the drag distance), then a right-click: the menu
    // opens and takes the left button's release; Escape closes it.
    const QPoint held = button_centre(0) + QPoint(20, 0);
    QVERIFY(press_and_move(button_centre(0), held));
    QVERIFY(right_click(held));
    QTRY_VERIFY_WITH_TIMEOUT(!popup_menu().isEmpty(), START_TIMEOUT_MS);
    QVERIFY(tools.succeeds({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(popup_menu().isEmpty(), START_TIMEOUT_MS);

    // The next plain click on C is a click: C starts, nothing moves.
    QVERIFY(tools.click_at(button_centre(2).x(), button_centre(2).y()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(c_marker), START_TIMEOUT_MS);
    QVERIFY(!QFileInfo::exists(marker));
    QTest::qWait(300);
    QCOMPARE(content_and_mtime(home->config_file()), before);
    QCOMPARE(dock_now().size(), QSize(218, 62));
}

void DockActionsOnX11::row_rebuilt_during_a_move_leaves_no_stale_button()
{
    start_dock();
    const std::string a_entry = program_entry(QStringLiteral("A"), home->filePath(QStringLiteral("a.sh")));
    const std::string b_entry = program_entry(QStringLiteral("B"), QStringLiteral("/bin/true"));
    const std::string c_entry = program_entry(QStringLiteral("C"), QStringLiteral("/bin/true"));

    // A lifted and held over the gap between the first two places, then a
    // right-click whose menu takes the release, closed with Escape.
    const QPoint gap(dock_geometry.x() + 10 + BUTTON + 5, button_centre(0).y());
    QVERIFY(press_and_move(button_centre(0), gap));
    QVERIFY(right_click(gap));
    QTRY_VERIFY_WITH_TIMEOUT(!popup_menu().isEmpty(), START_TIMEOUT_MS);
    QVERIFY(tools.succeeds({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(popup_menu().isEmpty(), START_TIMEOUT_MS);

    // A hand edit read meanwhile rebuilds the row: the same launchers, C first.
    const std::string edited_list = "[" + c_entry + ", " + a_entry + ", " + b_entry + "]";
    QVERIFY(home->write_config(HandWrittenConfig{.programs = edited_list}.bytes()));
    QTRY_VERIFY_WITH_TIMEOUT(
        dock->output_lines().contains(QStringLiteral("[INFO] Configurações recarregadas do arquivo alterado.")),
        START_TIMEOUT_MS);
    const QByteArray edited = content_and_mtime(home->config_file());

    // A right-click on the same spot finds the row's gap: the background's
    // menu, whose first entry is "Dock Settings…" (a launcher's would offer
    // "Remove from Dock" first).
    QVERIFY(right_click(gap));
    QTRY_VERIFY_WITH_TIMEOUT(!popup_menu().isEmpty(), START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(tools.managed_window_of(dock->pid(), SETTINGS_TITLE) != 0, START_TIMEOUT_MS);
    QCOMPARE(stored_names(home->config_file()), (QStringList{"C", "A", "B"}));
    QCOMPARE(content_and_mtime(home->config_file()), edited);
    QCOMPARE(dock_now().size(), QSize(218, 62));
}

void DockActionsOnX11::files_dropped_from_another_program()
{
    QDir(home->path()).mkpath(QStringLiteral("Work Folder"));
    const QString tool = home->write_marker_script(QStringLiteral("tool.sh"), home->filePath(QStringLiteral("tool-ran")));
    const QString application_marker = home->filePath(QStringLiteral("application-ran"));
    const QString application = home->filePath(QStringLiteral("editor.desktop"));
    TempHome::write_file(application, QStringLiteral("[Desktop Entry]\nType=Application\nName=Text Editor\n"
                                                     "Exec=\"%1\" %F\n")
                                          .arg(home->write_marker_script(QStringLiteral("editor.sh"), application_marker))
                                          .toUtf8());
    start_dock();
    ConfigWrites writes(home->config_folder());

    ChildProcess source;
    QVERIFY(source.start({QStringLiteral(ZORVANE_DRAG_SOURCE),
                          QUrl::fromLocalFile(home->filePath(QStringLiteral("Work Folder"))).toString(),
                          QUrl::fromLocalFile(tool).toString(), QUrl::fromLocalFile(application).toString()},
                         session.environment() << QStringLiteral("QT_QPA_PLATFORM=xcb"),
                         home->filePath(QStringLiteral("drag-source.log"))));
    quint32 source_window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((source_window = tools.managed_windows_named(QStringLiteral("drag source")).value(0)) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(source_window).viewable, START_TIMEOUT_MS);

    // Onto the dock, just right of B's centre: between B and C.
    QVERIFY(drag(tools.view_of(source_window).geometry.center(), button_centre(1) + QPoint(6, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(file_bytes(home->filePath(QStringLiteral("drag-source.log"))).contains("result: "),
                             START_TIMEOUT_MS);
    // Linked, never moved: a file manager deletes what it has moved.
    QVERIFY(file_bytes(home->filePath(QStringLiteral("drag-source.log"))).contains("result: link"));

    const QStringList order = {"A", "B", "Work Folder", "tool", "Text Editor", "C"};
    QTRY_COMPARE_WITH_TIMEOUT(stored_names(home->config_file()), order, START_TIMEOUT_MS);
    QCOMPARE(writes.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now().size(), QSize(62 + 6 * STEP, 62), START_TIMEOUT_MS);

    // The menu's application starts through the desktop's launcher.
    QVERIFY(tools.click_at(button_centre(4).x(), button_centre(4).y()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(application_marker), START_TIMEOUT_MS);
    QVERIFY(QFileInfo::exists(tool)); // dropped, not moved
}

void DockActionsOnX11::drops_of_anything_else_are_refused_data()
{
    QTest::addColumn<QStringList>("carried");

    QTest::newRow("web link") << QStringList{"https://example.com/tool.sh"};
    QTest::newRow("plain text") << QStringList{"--text", "some words"};
}

void DockActionsOnX11::drops_of_anything_else_are_refused()
{
    QFETCH(QStringList, carried);
    start_dock();
    const QByteArray before = content_and_mtime(home->config_file());

    ChildProcess source;
    QVERIFY(source.start(QStringList{QStringLiteral(ZORVANE_DRAG_SOURCE)} + carried,
                         session.environment() << QStringLiteral("QT_QPA_PLATFORM=xcb"),
                         home->filePath(QStringLiteral("drag-source.log"))));
    quint32 source_window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((source_window = tools.managed_windows_named(QStringLiteral("drag source")).value(0)) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(source_window).viewable, START_TIMEOUT_MS);
    QVERIFY(drag(tools.view_of(source_window).geometry.center(), button_centre(1) + QPoint(6, 0)));

    QTRY_VERIFY_WITH_TIMEOUT(file_bytes(home->filePath(QStringLiteral("drag-source.log"))).contains("result: "),
                             START_TIMEOUT_MS);
    QVERIFY(file_bytes(home->filePath(QStringLiteral("drag-source.log"))).contains("result: ignore"));
    QTest::qWait(300);
    QCOMPARE(content_and_mtime(home->config_file()), before);
    QCOMPARE(dock_now().size(), QSize(218, 62));
}

#else // ZORVANE_X11

class DockActionsOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockActionsOnX11)
#include "e2e_dock_actions.moc"
