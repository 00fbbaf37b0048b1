// The settings window of the built program, opened as a user opens it: a
// click on the dock's settings button from outside. One window at a time, a
// new one after a close, nothing written to config.json by looking, and a
// row of the Icons tab's list dragged to another place with the mouse.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#ifdef ZORVANE_X11
#include "x11_session.h"

namespace {

const QString SETTINGS_TITLE = QStringLiteral("Ostrel Zorvane - Dock Settings");

// A complete config.json with three programs before the settings button.
const QByteArray CONFIG_BYTES = HandWrittenConfig{.programs = R"([{"name": "Alpha", "path": "/bin/true"},
                                                                 {"name": "Beta", "path": "/bin/false"},
                                                                 {"name": "Gamma", "path": "/bin/sh"}])"}
                                    .bytes();

const QRgb CONTROL_COLOUR = qRgb(0x2E, 0x2E, 0x2E);

// The list of the Icons tab in a picture of the settings window: the
// widest stretch of the controls' colour, row after row.
QRect program_list_area(const QImage& window)
{
    QList<int> widest(window.height(), 0);
    QList<int> starts(window.height(), 0);
    for (int y = 0; y < window.height(); ++y) {
        int run = 0;
        for (int x = 0; x < window.width(); ++x) {
            run = window.pixel(x, y) == CONTROL_COLOUR ? run + 1 : 0;
            if (run > widest[y]) {
                widest[y] = run;
                starts[y] = x - run + 1;
            }
        }
    }
    const int most = *std::max_element(widest.cbegin(), widest.cend());
    // The tallest band of rows where the stretch is about as wide as the
    // widest: the list (buttons and tabs are far narrower or lower).
    QRect best;
    for (int y = 0; y < window.height();) {
        if (widest[y] < most * 6 / 10) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < window.height() && widest[y] >= most * 6 / 10)
            ++y;
        if (y - top > best.height())
            best = QRect(starts[top], top, most, y - top);
    }
    return best;
}

// The lines of light text inside `area`, top to bottom, each as the band of
// the area's width that holds it: one per row of the list.
QList<QRect> text_lines(const QImage& window, const QRect& area)
{
    QList<QRect> lines;
    int top = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool light = false;
        for (int x = area.left(); y <= area.bottom() && x <= area.right() && !light; ++x)
            light = qGray(window.pixel(x, y)) > 0xA0;
        if (light && top < 0)
            top = y;
        if (!light && top >= 0) {
            lines << QRect(area.left(), top, area.width(), y - top);
            top = -1;
        }
    }
    return lines;
}

QStringList program_names(const QByteArray& config)
{
    QStringList names;
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(config.toStdString(), nullptr, false);
    if (parsed.is_object() && parsed.contains("programs"))
        for (const auto& entry : parsed["programs"])
            names << QString::fromStdString(entry.value("name", std::string()));
    return names;
}

} // namespace

class SettingsWindowOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void one_window_at_a_time();
    void drag_moves_a_row();
    void row_menu_and_f2_rename();
    void language_names_print_no_font_warnings();
    void exported_settings_bring_the_dock_back();

private:
    bool click_settings_button();
    // Opens the settings window with a click on the dock; the window once it
    // has the focus, or 0.
    quint32 open_settings_window();
    // Presses the General tab's button that `tabs` presses of Tab reach from
    // the tab bar, and answers the file dialog titled `title` that it opens
    // with `path`; false when either did not happen.
    bool choose_file_through(int tabs, const QString& title, const QString& path);
    QList<quint32> settings_windows() const;

    HelperWindow helper;
    QRect dock_geometry;
};

void SettingsWindowOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);

    // Something else to have the focus, so that the settings window's return
    // to the front can be seen.
    QVERIFY(helper.open(session.display));
    QTRY_VERIFY_WITH_TIMEOUT(tools.root_window_list("_NET_CLIENT_LIST").contains(helper.window), START_TIMEOUT_MS);
}

void SettingsWindowOnX11::cleanupTestCase()
{
    helper.close();
}

void SettingsWindowOnX11::init()
{
    QVERIFY(make_home());
    const quint32 window = run_dock(CONFIG_BYTES);
    QVERIFY(window);
    dock_geometry = tools.view_of(window).geometry;
    QCOMPARE(dock_geometry.size(), QSize(218, 62)); // three programs and the settings button
}

void SettingsWindowOnX11::cleanup()
{
    end_test();
}

bool SettingsWindowOnX11::click_settings_button()
{
    const QPoint centre = settings_button_centre(dock_geometry);
    return tools.click_at(centre.x(), centre.y());
}

// The shown settings windows of the dock's process.
QList<quint32> SettingsWindowOnX11::settings_windows() const
{
    QList<quint32> windows;
    for (quint32 window : tools.managed_windows_named(SETTINGS_TITLE)) {
        if (tools.window_pid(window) == dock->pid() && tools.view_of(window).viewable)
            windows << window;
    }
    return windows;
}

void SettingsWindowOnX11::one_window_at_a_time()
{
    const QByteArray config_before = content_and_mtime(home->config_file());

    // The first click builds the window and gives it the focus.
    QVERIFY(settings_windows().isEmpty());
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
    const quint32 first = settings_windows().first();
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), first, START_TIMEOUT_MS);

    // Another click while it is open brings that same window back to the
    // front; there is still one.
    QVERIFY(tools.activate(helper.window));
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), first, START_TIMEOUT_MS);
    QCOMPARE(settings_windows(), QList<quint32>{first});
    QCOMPARE(tools.managed_windows_named(SETTINGS_TITLE), QList<quint32>{first});

    // Minimised, it still counts as open: a click brings that window back
    // and builds no second one (which would outlive the close below).
    QVERIFY(tools.minimise(first));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.view_of(first).viewable, START_TIMEOUT_MS);
    QVERIFY(click_settings_button());
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(first).viewable, START_TIMEOUT_MS);
    QCOMPARE(tools.managed_windows_named(SETTINGS_TITLE), QList<quint32>{first});

    // The user makes it bigger, then closes it with Escape.
    const QSize built_size = tools.view_of(first).geometry.size();
    const QSize enlarged = built_size + QSize(120, 90);
    QVERIFY(tools.resize(first, enlarged));
    QTRY_COMPARE_WITH_TIMEOUT(tools.view_of(first).geometry.size(), enlarged, START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    // Gone, and no other window of that title left behind.
    QTRY_VERIFY_WITH_TIMEOUT(tools.managed_windows_named(SETTINGS_TITLE).isEmpty(), START_TIMEOUT_MS);
    QVERIFY(dock->running());

    // The next click builds a new window, at the size its layout asks for:
    // the closed one, shown again, would come back enlarged.
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
    const quint32 second = settings_windows().first();
    QVERIFY(second != first);
    QCOMPARE(tools.view_of(second).geometry.size(), built_size);
    QCOMPARE(tools.managed_windows_named(SETTINGS_TITLE), QList<quint32>{second});

    // Looking changed nothing.
    QCOMPARE(content_and_mtime(home->config_file()), config_before);
    QVERIFY(dock->running());
    QCOMPARE(dock->output_lines(), QStringList{QStringLiteral("[INFO] Verificando se já existe uma instância do programa.")});
}

void SettingsWindowOnX11::drag_moves_a_row()
{
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
    const quint32 window = settings_windows().first();
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), window, START_TIMEOUT_MS);
    const QRect frame = tools.view_of(window).geometry;

    // The Icons tab is the first: find its list and the three rows in it.
    QImage before;
    QRect list;
    QList<QRect> rows;
    QTRY_VERIFY_WITH_TIMEOUT((before = grab(session.display, frame), list = program_list_area(before),
                              rows = text_lines(before, list), rows.size() == 3),
                             START_TIMEOUT_MS);
    QVERIFY2(list.bottom() > rows.last().bottom() + 30, "no room below the last row to drop on");

    // "Alpha" goes below "Gamma": pressed on its row, let go in the empty
    // part of the list under the last row.
    const QPoint from = frame.topLeft() + QPoint(list.left() + 30, rows.first().center().y());
    const QPoint to = frame.topLeft() + QPoint(list.left() + 30, rows.last().bottom() + 20);
    QVERIFY(tools.drag(from, to));
    QTRY_COMPARE_WITH_TIMEOUT(program_names(file_bytes(home->config_file())),
                              QStringList({"Beta", "Gamma", "Alpha"}), START_TIMEOUT_MS);

    // The list shows the new order: "Beta" and "Gamma" moved up a row each
    // ("Alpha", now selected, is drawn on the selection's colour).
    QImage after;
    QList<QRect> rows_after;
    QTRY_VERIFY_WITH_TIMEOUT((after = grab(session.display, frame), rows_after = text_lines(after, list),
                              rows_after.size() == 3 && after.copy(rows_after[0]) == before.copy(rows[1])),
                             START_TIMEOUT_MS);
    QVERIFY(after.copy(rows_after[1]) == before.copy(rows[2]));
    QVERIFY(after.copy(rows_after[0]) != before.copy(rows[0]));

    QVERIFY(dock->running());
    QCOMPARE(dock->output_lines(), QStringList{QStringLiteral("[INFO] Verificando se já existe uma instância do programa.")});
    QCOMPARE(dock->error_output(), QByteArray());
}

void SettingsWindowOnX11::row_menu_and_f2_rename()
{
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
    const quint32 window = settings_windows().first();
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), window, START_TIMEOUT_MS);
    const QRect frame = tools.view_of(window).geometry;
    QImage picture;
    QRect list;
    QList<QRect> rows;
    QTRY_VERIFY_WITH_TIMEOUT((picture = grab(session.display, frame), list = program_list_area(picture),
                              rows = text_lines(picture, list), rows.size() == 3),
                             START_TIMEOUT_MS);

    // A right-click on "Beta", then the menu's first entry, "Rename…", with
    // the pointer: the menu holds two entries inside its 4-pixel edge.
    const QPoint beta = frame.topLeft() + QPoint(list.left() + 30, rows[1].center().y());
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(beta.x()), QString::number(beta.y()),
                            QStringLiteral("click"), QStringLiteral("3")}));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = tools.popup_of(dock->pid())).isEmpty(), START_TIMEOUT_MS);
    const int entry_height = (menu.height() - 8) / 2;
    QVERIFY(tools.click_at(menu.center().x(), menu.y() + 4 + entry_height / 2));
    quint32 dialog = 0;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = tools.managed_window_of(dock->pid(), QStringLiteral("Rename"))) != 0,
                             START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), dialog, START_TIMEOUT_MS);
    QVERIFY(tools.succeeds({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                            QStringLiteral("Bravo")}));
    QVERIFY(tools.type_keys({QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(program_names(file_bytes(home->config_file())), QStringList({"Alpha", "Bravo", "Gamma"}),
                              START_TIMEOUT_MS);

    // Back in the settings window the row is still the selected one: F2
    // renames it again.
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), window, START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("F2")}));
    QTRY_VERIFY_WITH_TIMEOUT((dialog = tools.managed_window_of(dock->pid(), QStringLiteral("Rename"))) != 0
                                 && tools.active_window() == dialog,
                             START_TIMEOUT_MS);
    QVERIFY(tools.succeeds({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                            QStringLiteral("Bee")}));
    QVERIFY(tools.type_keys({QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(program_names(file_bytes(home->config_file())), QStringList({"Alpha", "Bee", "Gamma"}),
                              START_TIMEOUT_MS);
    QVERIFY(dock->running());
    QCOMPARE(dock->error_output(), QByteArray());
}

void SettingsWindowOnX11::language_names_print_no_font_warnings()
{
    // Where fonts for the nine languages are installed, the Hindi and Bengali
    // names of the General tab's list must not make Qt print "OpenType
    // support missing" at every opening.
    for (const char* language : {":lang=hi", ":lang=bn"}) {
        QProcess fonts;
        fonts.start(QStringLiteral("fc-list"), {QString::fromLatin1(language), QStringLiteral("family")});
        if (!fonts.waitForFinished(10000) || fonts.readAllStandardOutput().trimmed().isEmpty())
            QSKIP("no font for Devanagari or Bengali (Debian package fonts-noto-core)");
    }
    for (int opening = 0; opening < 2; ++opening) {
        QVERIFY(click_settings_button());
        QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
        const quint32 window = settings_windows().first();
        QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), window, START_TIMEOUT_MS);
        // To the General tab, and its list of languages open.
        QVERIFY(tools.type_keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab")}));
        QVERIFY(tools.type_keys({QStringLiteral("Tab"), QStringLiteral("alt+Down")}));
        QVERIFY(tools.type_keys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(settings_windows().isEmpty(), START_TIMEOUT_MS);
    }
    QVERIFY(dock->running());
    QCOMPARE(dock->error_output(), QByteArray());
}

quint32 SettingsWindowOnX11::open_settings_window()
{
    if (!click_settings_button())
        return 0;
    QList<quint32> windows;
    if (!QTest::qWaitFor([&] { return (windows = settings_windows()).size() == 1; }, START_TIMEOUT_MS))
        return 0;
    if (!QTest::qWaitFor([&] { return tools.active_window() == windows.first(); }, START_TIMEOUT_MS))
        return 0;
    return windows.first();
}

bool SettingsWindowOnX11::choose_file_through(int tabs, const QString& title, const QString& path)
{
    const quint32 window = open_settings_window();
    if (!window)
        return false;
    // The General tab is the fourth; from its bar, Tab goes down the tab.
    if (!tools.type_keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab")}))
        return false;
    for (int i = 0; i < tabs; ++i) {
        if (!tools.type_keys({QStringLiteral("Tab")}))
            return false;
    }
    QTest::qWait(200);
    grab(session.display, tools.view_of(window).geometry)
        .save(home->filePath(title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png")));
    if (!tools.type_keys({QStringLiteral("space")}))
        return false;
    quint32 chooser = 0;
    if (!QTest::qWaitFor([&] { return (chooser = tools.managed_window_of(dock->pid(), title)) != 0
                                      && tools.active_window() == chooser; },
                         START_TIMEOUT_MS))
        return false;
    QTest::qWait(300);
    // The file name field has the focus, the offered name in it: replaced.
    if (!tools.type_keys({QStringLiteral("ctrl+a")})
        || !tools.succeeds({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path})
        || !tools.type_keys({QStringLiteral("Return")}))
        return false;
    if (!QTest::qWaitFor([&] { return !tools.exists(chooser) || !tools.view_of(chooser).viewable; },
                         START_TIMEOUT_MS))
        return false;
    // Closed with Escape once done, for the next opening to start afresh.
    QTest::qWait(300);
    return tools.type_keys({QStringLiteral("Escape")})
        && QTest::qWaitFor([&] { return settings_windows().isEmpty(); }, START_TIMEOUT_MS);
}

void SettingsWindowOnX11::exported_settings_bring_the_dock_back()
{
    const QByteArray first = file_bytes(home->config_file());
    // The pointer away from the dock, whose hover effect would show.
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
    QTest::qWait(600);
    const QImage dock_before = grab(session.display, dock_geometry);
    dock_before.save(home->filePath(QStringLiteral("dock-before.png")));

    // Export: the fifth stop after the language, Start at login, the
    // shortcut and its Turn off button.
    const QString exported = home->filePath(QStringLiteral("my-dock.json"));
    QVERIFY(choose_file_through(5, QStringLiteral("Export Settings"), exported));
    // The hand-written file as the program writes it: the same settings.
    const auto parsed = [](const QByteArray& bytes) {
        return nlohmann::ordered_json::parse(bytes.toStdString(), nullptr, false);
    };
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(exported), START_TIMEOUT_MS);
    const QByteArray exported_bytes = file_bytes(exported);
    QVERIFY(!parsed(first).is_discarded());
    QCOMPARE(parsed(exported_bytes), parsed(first));

    // A change: the icon size slider, first on the Icons tab, to its least.
    QVERIFY(open_settings_window());
    QVERIFY(tools.type_keys({QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+shift+Tab"), QStringLiteral("Tab"),
                             QStringLiteral("Home")}));
    QTRY_VERIFY_WITH_TIMEOUT(file_bytes(home->config_file()) != first, START_TIMEOUT_MS);
    const QByteArray changed = file_bytes(home->config_file());
    const QRect first_geometry = dock_geometry;
    const auto dock_now = [&] {
        return tools.view_of(tools.managed_window_of(dock->pid(), QStringLiteral("Zorvane"))).geometry;
    };
    QTRY_VERIFY_WITH_TIMEOUT(dock_now() != first_geometry, START_TIMEOUT_MS);
    dock_geometry = dock_now(); // where the settings button is now
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(settings_windows().isEmpty(), START_TIMEOUT_MS);

    // Import, the button after Export: the dock is back as it was.
    QVERIFY(choose_file_through(6, QStringLiteral("Import Settings"), exported));
    QTRY_COMPARE_WITH_TIMEOUT(file_bytes(home->config_file()), exported_bytes, START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(dock_now(), first_geometry, START_TIMEOUT_MS);
    dock_geometry = first_geometry;
    // The pointer, left where the smaller dock had its settings button, is
    // over a launcher now: away with it again.
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
    QTest::qWait(600);
    const QImage dock_after = grab(session.display, dock_geometry);
    dock_after.save(home->filePath(QStringLiteral("dock-after.png")));
    QVERIFY(dock_after == dock_before);
    QCOMPARE(file_bytes(home->config_folder() + QStringLiteral("/config.before-import.json")), changed);
    QVERIFY(dock->running());
    QCOMPARE(dock->error_output(), QByteArray());
}

#else // ZORVANE_X11

class SettingsWindowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(SettingsWindowOnX11)
#include "e2e_settings_window.moc"
