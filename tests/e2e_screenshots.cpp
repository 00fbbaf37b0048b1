// The README's pictures, taken of the built program on a private X display
// with a compositor: the dock, its right-click menu, and the settings window
// on each of its four tabs, in English and in Brazilian Portuguese; the
// dock at 200 %; and a launcher's Change Icon dialog. The settings window is opened with a click on the dock and
// its tabs are switched with the keyboard, from outside, as a user would.
// The PNGs go to
// <build>/screenshots/<language>-<name>.png; `make screenshots` copies them
// into docs/screenshots/.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#ifdef ZORVANE_X11
#include "x11_session.h"

#include <cstdlib>

namespace {

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int DOCK_MARGIN = 24; // desktop shown around the dock
constexpr quint32 DESKTOP_COLOUR = 0x3B6E8F; // on a 24-bit TrueColor screen, as 0xRRGGBB

// A dock that looks in use: programs, two shell locations with their
// shipped icons, a folder and a separator.
const std::string PROGRAMS_TEMPLATE = R"([
        {
            "name": "My Computer",
            "path": "My Computer",
            "icon": "assets/my_computer.png"
        },
        {
            "name": "Recycle Bin",
            "path": "Recycle Bin",
            "icon": "assets/trash.png"
        },
        {
            "name": "Separador",
            "path": null,
            "type": "separator",
            "icon": "assets/seps/sep_2.png"
        },
        {
            "name": "Home",
            "path": "@HOME@",
            "type": "folder"
        },
        {
            "name": "Shell",
            "path": "/bin/sh"
        },
        {
            "name": "Settings",
            "path": "Settings",
            "icon": "assets/windows_settings.png"
        }
    ])";

QString screenshot_folder()
{
    return QDir::cleanPath(QStringLiteral(ZORVANE_BIN_DIR "/../screenshots"));
}

// The translation of `text` in translations/<code>.json of the source tree.
QString translation(const QString& code, const QString& text)
{
    QFile file(QStringLiteral(ZORVANE_SOURCE_DIR "/translations/") + code + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(text).toString();
}

// Gives the root window one plain colour. The colour is a 1x1 pixmap that
// stays when this connection closes and is named in _XSETROOT_ID, where
// xcompmgr looks for the desktop to draw under the windows.
bool paint_desktop(const QString& display, quint32 colour)
{
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    bool painted = false;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_pixmap_t tile = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, tile, screen->root, 1, 1);
        const xcb_gcontext_t pen = xcb_generate_id(connection);
        xcb_create_gc(connection, pen, tile, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t pixel{0, 0, 1, 1};
        xcb_poly_fill_rectangle(connection, tile, pen, 1, &pixel);
        xcb_free_gc(connection, pen);
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &tile);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        const char name[] = "_XSETROOT_ID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_PIXMAP, 32, 1,
                                &tile);
            xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
            // A round trip, so that all of it is done before the disconnect.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            painted = xcb_connection_has_error(connection) == 0;
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return painted;
}

// The number of different colours, up to `enough`: a bare background has
// one, a drawn window with text and icons has many.
int colour_count(const QImage& image, int enough = 64)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < enough; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && colours.size() < enough; ++x)
            colours.insert(line[x]);
    }
    return int(colours.size());
}

// The window's area with the window manager's frame, from _NET_FRAME_EXTENTS
// (left, right, top, bottom); the bare window when it has none.
QRect with_frame(const XTools& tools, quint32 window, const QRect& geometry)
{
    const QByteArray text = tools.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                                QStringLiteral("-notype"),
                                                                QStringLiteral("_NET_FRAME_EXTENTS")});
    static const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch match = numbers.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return geometry;
    return geometry.adjusted(-match.captured(1).toInt(), -match.captured(3).toInt(), match.captured(2).toInt(),
                             match.captured(4).toInt());
}

} // namespace

class ScreenshotsOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void dock_and_settings_tabs_data();
    void dock_and_settings_tabs();
    void dock_at_200_percent();
    void dock_hidden_and_revealed();
    void change_icon_dialog();

private:
    quint32 start_dock(const QString& language, const QStringList& environment = {},
                       const std::optional<std::string>& hide_mode = std::nullopt);
    QImage settled_picture(const QRect& area, const QImage& before);
    bool compositor_running();
    bool save(const QImage& image, const QString& code, const QString& name);

    ChildProcess compositor;
    QTemporaryDir logs;
};

void ScreenshotsOnX11::initTestCase()
{
    START_X11_SESSION(SCREEN_WIDTH, SCREEN_HEIGHT);
    const QString xcompmgr = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (xcompmgr.isEmpty())
        QSKIP("needs xcompmgr (Debian package xcompmgr); `make test` installs it");
    QVERIFY(logs.isValid());
    QVERIFY(QDir().mkpath(screenshot_folder()));

    // A plain desktop, then the compositor that blends the dock's
    // translucent corners onto it (without one they come out black).
    QVERIFY(paint_desktop(session.display, DESKTOP_COLOUR));
    QVERIFY(compositor.start({xcompmgr}, session.environment(), logs.filePath(QStringLiteral("xcompmgr.log"))));
    QTRY_VERIFY_WITH_TIMEOUT(compositor_running(), START_TIMEOUT_MS);
}

void ScreenshotsOnX11::cleanupTestCase()
{
    compositor.stop();
}

void ScreenshotsOnX11::cleanup()
{
    end_test();
}

// Whether a compositing manager owns the screen's _NET_WM_CM_S0 selection.
bool ScreenshotsOnX11::compositor_running()
{
    xcb_connection_t* connection = xcb_connect(session.display.toLatin1().constData(), nullptr);
    bool owned = false;
    if (xcb_connection_has_error(connection) == 0) {
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned && compositor.running();
}

// The area once it differs from `before` and has stopped changing: the
// compositor and the program's own animations have finished drawing.
QImage ScreenshotsOnX11::settled_picture(const QRect& area, const QImage& before)
{
    QImage last = grab(session.display, area);
    int steady = 0;
    for (int waited = 0; waited < START_TIMEOUT_MS && steady < 3; waited += 150) {
        QTest::qWait(150);
        const QImage next = grab(session.display, area);
        steady = (!next.isNull() && next == last && next != before) ? steady + 1 : 0;
        last = next;
    }
    return steady >= 3 ? last : QImage();
}

bool ScreenshotsOnX11::save(const QImage& image, const QString& code, const QString& name)
{
    return image.save(screenshot_folder() + QLatin1Char('/') + code + QLatin1Char('-') + name
                          + QStringLiteral(".png"),
                      "PNG");
}

void ScreenshotsOnX11::dock_and_settings_tabs_data()
{
    QTest::addColumn<QString>("language"); // as config.json names it
    QTest::addColumn<QString>("code");     // its catalogue, translations/<code>.json

    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("en");
    QTest::newRow("Brazilian Portuguese") << QStringLiteral("Português - Brasil") << QStringLiteral("pt-br");
}

void ScreenshotsOnX11::dock_and_settings_tabs()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    const QString settings_title = translation(code, QStringLiteral("Ostrel Zorvane - Dock Settings"));
    QVERIFY2(!settings_title.isEmpty(), qPrintable(code + QStringLiteral(": no translated window title")));

    // The windows of the row before may take a moment to leave the screen
    // (the compositor repaints on its own time).
    const QRect whole_screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    QImage bare_desktop;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(bare_desktop = grab(session.display, whole_screen)).isNull() && colour_count(bare_desktop) == 1,
        START_TIMEOUT_MS);

    // The dock, on the desktop colour around it.
    const quint32 dock_window = start_dock(language);
    QVERIFY(dock_window);
    const QRect dock_geometry = tools.view_of(dock_window).geometry;
    // Six entries and the settings button in one row: 62 pixels square for
    // the button alone, 52 more for each entry.
    QCOMPARE(dock_geometry.size(), QSize(62 + 6 * 52, 62));
    const QRect dock_area = dock_geometry.adjusted(-DOCK_MARGIN, -DOCK_MARGIN, DOCK_MARGIN, DOCK_MARGIN);
    QVERIFY(whole_screen.contains(dock_area));
    const QImage dock_picture = settled_picture(dock_area, bare_desktop.copy(dock_area));
    QVERIFY2(!dock_picture.isNull(), "the dock's picture never settled");
    QCOMPARE(dock_picture.size(), dock_geometry.size() + QSize(2 * DOCK_MARGIN, 2 * DOCK_MARGIN));
    // The margin is bare desktop; the corner of the dock's square is the
    // desktop seen through its rounded edge, not black.
    const QRgb desktop = bare_desktop.pixel(0, 0);
    QCOMPARE(desktop, QRgb(0xFF000000 | DESKTOP_COLOUR));
    QCOMPARE(dock_picture.pixel(0, 0), desktop);
    QCOMPARE(dock_picture.pixel(DOCK_MARGIN, DOCK_MARGIN), desktop);
    QVERIFY(colour_count(dock_picture) >= 16);
    QVERIFY(save(dock_picture, code, QStringLiteral("dock")));

    // The dock's own menu, opened with a right-click on the first launcher.
    const QPoint first_launcher(dock_geometry.x() + 10 + 21, dock_geometry.y() + 31);
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(first_launcher.x()),
                            QString::number(first_launcher.y()), QStringLiteral("click"), QStringLiteral("3")}));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = tools.popup_of(dock->pid())).isEmpty(), START_TIMEOUT_MS);
    const QRect menu_area =
        (dock_area | menu.adjusted(-DOCK_MARGIN, -DOCK_MARGIN, DOCK_MARGIN, DOCK_MARGIN)) & whole_screen;
    const QImage menu_picture = settled_picture(menu_area, bare_desktop.copy(menu_area));
    QVERIFY2(!menu_picture.isNull(), "the menu's picture never settled");
    QVERIFY(colour_count(menu_picture) >= 16);
    QVERIFY(save(menu_picture, code, QStringLiteral("dock-menu")));
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(tools.popup_of(dock->pid()).isEmpty(), START_TIMEOUT_MS);

    // The settings window, with the title of the active language.
    const QPoint settings_button = settings_button_centre(dock_geometry);
    QVERIFY(tools.click_at(settings_button.x(), settings_button.y()));
    quint32 settings = 0;
    QTRY_VERIFY_WITH_TIMEOUT((settings = tools.managed_window_of(dock->pid(), settings_title)) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(settings).viewable, START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), settings, START_TIMEOUT_MS);
    // The pointer out of the way, so that no button shows its hover colour.
    tools.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    const QRect settings_area = with_frame(tools, settings, tools.view_of(settings).geometry) & whole_screen;
    QVERIFY(!settings_area.isEmpty());

    // Each of the four tabs in turn, the next one reached with Ctrl+Tab.
    const QStringList tab_names = {QStringLiteral("settings-icons"), QStringLiteral("settings-positioning"),
                                   QStringLiteral("settings-customization"), QStringLiteral("settings-general")};
    QList<QImage> tabs;
    QImage previous = bare_desktop.copy(settings_area);
    for (const QString& name : tab_names) {
        if (!tabs.isEmpty())
            QVERIFY(tools.type_keys({QStringLiteral("ctrl+Tab")}));
        const QImage picture = settled_picture(settings_area, previous);
        QVERIFY2(!picture.isNull(), qPrintable(name + QStringLiteral(": the picture never settled")));
        QVERIFY2(colour_count(picture) >= 16, qPrintable(name + QStringLiteral(": hardly anything drawn")));
        for (const QImage& earlier : tabs)
            QVERIFY2(picture != earlier, qPrintable(name + QStringLiteral(" looks like an earlier tab")));
        QVERIFY(save(picture, code, name));
        tabs << picture;
        previous = picture;
    }
    QVERIFY(dock->running());
}

// Starts the dock with the entries of PROGRAMS_TEMPLATE in `language`; its
// window once shown, else 0.
quint32 ScreenshotsOnX11::start_dock(const QString& language, const QStringList& environment,
                                     const std::optional<std::string>& hide_mode)
{
    if (!make_home())
        return 0;
    QByteArray programs = QByteArray::fromStdString(PROGRAMS_TEMPLATE);
    programs.replace("@HOME@", QFile::encodeName(home->path()));
    return run_dock(
        HandWrittenConfig{.programs = programs.toStdString(), .language = language.toStdString(), .hide_mode = hide_mode}
            .bytes(),
        environment);
}

// The dock of a screen scaled to 200 %: twice the size in the screen's
// pixels, with every picture drawn at that resolution.
void ScreenshotsOnX11::dock_at_200_percent()
{
    const QRect whole_screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    QImage bare_desktop;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(bare_desktop = grab(session.display, whole_screen)).isNull() && colour_count(bare_desktop) == 1,
        START_TIMEOUT_MS);

    const quint32 dock_window = start_dock(QStringLiteral("English"), {QStringLiteral("QT_SCALE_FACTOR=2")});
    QVERIFY(dock_window);
    const QRect dock_geometry = tools.view_of(dock_window).geometry;
    QCOMPARE(dock_geometry.size(), QSize(62 + 6 * 52, 62) * 2);
    const QRect dock_area = dock_geometry.adjusted(-DOCK_MARGIN, -DOCK_MARGIN, DOCK_MARGIN, DOCK_MARGIN);
    QVERIFY(whole_screen.contains(dock_area));
    const QImage picture = settled_picture(dock_area, bare_desktop.copy(dock_area));
    QVERIFY2(!picture.isNull(), "the dock's picture never settled");
    QVERIFY(save(picture, QStringLiteral("en"), QStringLiteral("dock-200")));

    // The settings button, last of the row, is 84 pixels square here; its
    // light gear spans about 50 of the 64 pixels of its icon each way, where
    // an icon drawn at half its size could span 32 at most.
    const QRect button(DOCK_MARGIN + dock_geometry.width() - 2 * 10 - 84, DOCK_MARGIN + 20, 84, 84);
    QRect light;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 200)
                light |= QRect(x, y, 1, 1);
    QVERIFY2(light.width() >= 44 && light.width() <= 64 && light.height() >= 44 && light.height() <= 64,
             qPrintable(QStringLiteral("light part of the settings icon: %1 x %2")
                            .arg(light.width())
                            .arg(light.height())));
    QVERIFY(dock->running());
}

// Hiding when a window overlaps the dock: a window of another program
// lies over the dock's place and the dock is out of sight; the pointer
// rests at the screen's edge below it and the dock comes back above the
// window.
void ScreenshotsOnX11::dock_hidden_and_revealed()
{
    const QRect whole_screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    QImage bare_desktop;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(bare_desktop = grab(session.display, whole_screen)).isNull() && colour_count(bare_desktop) == 1,
        START_TIMEOUT_MS);
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));

    const quint32 dock_window = start_dock(QStringLiteral("English"), {}, std::string("overlap"));
    QVERIFY(dock_window);
    const QRect dock_geometry = tools.view_of(dock_window).geometry;
    // The lower part of the screen, the dock with the desktop around it.
    const QRect area(0, dock_geometry.y() - 4 * DOCK_MARGIN, SCREEN_WIDTH,
                     SCREEN_HEIGHT - dock_geometry.y() + 4 * DOCK_MARGIN);

    HelperWindow other;
    QVERIFY(other.open(session.display));
    QTRY_VERIFY_WITH_TIMEOUT(tools.root_window_list("_NET_CLIENT_LIST").contains(other.window), START_TIMEOUT_MS);
    const QString id = QString::number(other.window);
    QVERIFY(tools.succeeds({QStringLiteral("windowsize"), id, QStringLiteral("560"), QStringLiteral("200")}));
    QVERIFY(tools.succeeds({QStringLiteral("windowmove"), id, QString::number(dock_geometry.x() - 40),
                            QString::number(dock_geometry.y() - 90)}));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.view_of(dock_window).viewable, START_TIMEOUT_MS);
    const QImage hidden = settled_picture(area, bare_desktop.copy(area));
    QVERIFY2(!hidden.isNull(), "the picture of the hidden dock never settled");
    QVERIFY(save(hidden, QStringLiteral("en"), QStringLiteral("dock-hidden")));

    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(dock_geometry.center().x()),
                            QString::number(SCREEN_HEIGHT - 1)}));
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(dock_window).viewable, START_TIMEOUT_MS);
    const QImage revealed = settled_picture(area, hidden);
    QVERIFY2(!revealed.isNull(), "the picture of the revealed dock never settled");
    // The dock is drawn over the window: its place looks as on the desktop.
    QVERIFY(colour_count(revealed.copy(dock_geometry.translated(0, -area.y()))) >= 16);
    QVERIFY(save(revealed, QStringLiteral("en"), QStringLiteral("dock-revealed")));
    QVERIFY(dock->running());
}

// A launcher's Change Icon dialog, opened from the dock's menu with the
// pointer, as the user opens it.
void ScreenshotsOnX11::change_icon_dialog()
{
    const QRect whole_screen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    QImage bare_desktop;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(bare_desktop = grab(session.display, whole_screen)).isNull() && colour_count(bare_desktop) == 1,
        START_TIMEOUT_MS);
    const quint32 dock_window = start_dock(QStringLiteral("English"));
    QVERIFY(dock_window);
    const QRect dock_geometry = tools.view_of(dock_window).geometry;
    const QPoint first_launcher(dock_geometry.x() + 10 + 21, dock_geometry.y() + 31);
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(first_launcher.x()),
                            QString::number(first_launcher.y()), QStringLiteral("click"), QStringLiteral("3")}));
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = tools.popup_of(dock->pid())).isEmpty(), START_TIMEOUT_MS);
    // Six entries of one height (title, Remove from Dock, Rename…, Change
    // Icon…, Dock Settings…, Quit) inside the 4-pixel edge, and the 9-pixel
    // separator after the fourth: Change Icon… is the fourth.
    const int entry_height = (menu.height() - 8 - 9) / 6;
    QVERIFY(tools.click_at(menu.center().x(), menu.y() + 4 + 3 * entry_height + entry_height / 2));
    quint32 dialog = 0;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = tools.managed_window_of(dock->pid(), QStringLiteral("Change Icon"))) != 0,
                             START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(dialog).viewable, START_TIMEOUT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), dialog, START_TIMEOUT_MS);
    // The pointer out of the way, so that no button shows its hover colour.
    tools.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    const QRect dialog_area = with_frame(tools, dialog, tools.view_of(dialog).geometry) & whole_screen;
    QVERIFY(!dialog_area.isEmpty());
    const QImage picture = settled_picture(dialog_area, bare_desktop.copy(dialog_area));
    QVERIFY2(!picture.isNull(), "the dialog's picture never settled");
    QVERIFY(colour_count(picture) >= 16);
    QVERIFY(save(picture, QStringLiteral("en"), QStringLiteral("change-icon")));
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.exists(dialog) || !tools.view_of(dialog).viewable, START_TIMEOUT_MS);
    QVERIFY(dock->running());
}

#else // ZORVANE_X11

class ScreenshotsOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(ScreenshotsOnX11)
#include "e2e_screenshots.moc"
