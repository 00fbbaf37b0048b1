// The dock's screen: which one the setting picks, the dock's size and where
// it goes on that screen, and the Screen list of the Positioning tab; and the About logo where
// one screen is scaled. The offscreen platform is given three screens: the
// primary at the origin, one to its right at 200 % and one above and to the
// left of it.

#include "dock_screen.h"
#include "screen_combo.h"
#include "settings_fixture.h"
#include "support.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QtTest>

namespace {

// Three screens for the offscreen platform, positions and sizes in logical pixels. RIGHT at dpr 2
// is 1024 x 768 logical, so 2048 x 1536 device pixels, which is how the screen list shows it.
// UPPER starts at negative coordinates.
const char SCREENS[] = R"({"screens": [
    {"name": "LEFT", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "RIGHT", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
     "dpr": 2},
    {"name": "UPPER", "x": -200, "y": -900, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96,
     "dpr": 1}
]})";

// A translation file's contents, mapping the two English texts the screen list uses to Portuguese.
const QByteArray PORTUGUESE = R"json({"Primary screen": "Tela principal", "(not connected)": "(não conectada)"})json";

} // namespace

// SettingsFixture supplies the home, base folder, dock and settings window the tests use, set up
// and torn down around each row.
class TestDockScreen : public QObject, private SettingsFixture
{
    Q_OBJECT

private slots:
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void window_size_data();
    void window_size();
    void position_data();
    void position();
    void chosen_screen_data();
    void chosen_screen();
    void position_counts_from_the_screens_corner_data();
    void position_counts_from_the_screens_corner();
    void dock_goes_on_its_screen_data();
    void dock_goes_on_its_screen();
    void screen_choices_data();
    void screen_choices();
    void screen_list_shows_the_stored_screen_data();
    void screen_list_shows_the_stored_screen();
    void choosing_a_screen_stores_saves_and_moves();
    void about_logo_is_drawn_for_the_finest_screen();
};

void TestDockScreen::window_size_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QSize>("expected");
    // The rows fit width = buttons * edge + (buttons - 1) * spacing + 20 and height = edge + 20,
    // e.g. four buttons of 42 at spacing 10 give 168 + 30 + 20 = 218.
    QTest::newRow("settings button only") << 1 << 42 << 10 << QSize(62, 62);
    QTest::newRow("three entries") << 4 << 42 << 10 << QSize(218, 62);
    QTest::newRow("no spacing, icon 5") << 3 << 15 << 0 << QSize(65, 35);
    QTest::newRow("spacing 50") << 2 << 42 << 50 << QSize(154, 62);
    // A size that would overflow is capped at QWIDGETSIZE_MAX each way.
    QTest::newRow("absurd icon size is bounded") << 3 << 2000000000 << 10 << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A negative edge gives an empty size rather than a negative one.
    QTest::newRow("negative edge gives nothing") << 3 << -40 << 0 << QSize(0, 0);
}

void TestDockScreen::window_size()
{
    QFETCH(int, buttons);
    QFETCH(int, edge);
    QFETCH(int, spacing);
    QFETCH(QSize, expected);
    QCOMPARE(dock_window_size(buttons, edge, spacing), expected);
}

void TestDockScreen::position_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("dock");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QList<int>>("margins"); // left, right, top, bottom
    QTest::addColumn<QPoint>("expected");
    const QSize screen(800, 600);
    const QList<int> defaults{15, 15, 15, 15};
    const QList<int> distinct{11, 12, 13, 14};
    // Center puts x at (800 - 62) / 2 = 369; Bottom takes off the bottom margin and 60 more, 600 -
    // 62 - 15 - 60 = 463.
    QTest::newRow("default") << screen << QSize(62, 62) << "Center" << "Bottom" << defaults << QPoint(369, 463);
    QTest::newRow("three entries") << screen << QSize(218, 62) << "Center" << "Bottom" << defaults
                                   << QPoint(291, 463);
    QTest::newRow("left top") << screen << QSize(218, 62) << "Left" << "Top" << distinct << QPoint(11, 13);
    QTest::newRow("right middle") << screen << QSize(218, 62) << "Right" << "Middle" << distinct
                                  << QPoint(800 - 218 - 12, 269);
    // Center uses only the two widths: (800 - 63) / 2 = 368.5, taken down to 368.
    QTest::newRow("center ignores side margins") << screen << QSize(63, 62) << "Center" << "Top" << distinct
                                                 << QPoint(368, 13);
    // (59 - 62) / 2 = -1.5 becomes -2, rounding down rather than toward zero.
    QTest::newRow("middle halves toward minus infinity") << QSize(800, 59) << QSize(62, 62) << "Left" << "Middle"
                                                        << distinct << QPoint(11, -2);
    // 100 - 62 - 14 - 60 = -36 would be above the screen, so the dock goes at the top margin, 13,
    // instead.
    QTest::newRow("bottom too low uses the top margin") << QSize(800, 100) << QSize(62, 62) << "Center" << "Bottom"
                                                       << distinct << QPoint(369, 13);
    // 136 - 62 - 14 - 60 = 0 is not negative, so the Bottom result is kept.
    QTest::newRow("bottom exactly at zero") << QSize(800, 136) << QSize(62, 62) << "Center" << "Bottom" << distinct
                                           << QPoint(369, 0);
    // Anchor names are matched exactly: "Centre" falls back to centring and "bottom" to the bottom
    // margin alone, without the 60, 600 - 62 - 14 = 524.
    QTest::newRow("unknown anchors") << screen << QSize(62, 62) << "Centre" << "bottom" << distinct
                                     << QPoint(369, 600 - 62 - 14);
    // That fallback is not clamped to the screen: 50 - 62 - 14 = -26.
    QTest::newRow("unknown vertical may leave the screen") << QSize(800, 50) << QSize(62, 62) << "Left" << "Bas"
                                                          << distinct << QPoint(11, -26);
    // (800 - 805) / 2 = -2.5 rounds down to -3; a dock wider than the screen is not pulled back
    // onto it.
    QTest::newRow("wider than the screen") << screen << QSize(805, 62) << "Center" << "Top" << distinct
                                           << QPoint(-3, 13);
}

void TestDockScreen::position()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, dock);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    QFETCH(QList<int>, margins);
    QFETCH(QPoint, expected);
    const DockMargins dock_margins{margins[0], margins[1], margins[2], margins[3]};
    QCOMPARE(dock_position(screen, dock, horizontal, vertical, dock_margins), expected);
}

void TestDockScreen::chosen_screen_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qsizetype>("primary");
    QTest::addColumn<qsizetype>("expected");
    const QStringList three = {"DP-1", "HDMI-1", "DP-2"};
    // An empty name means the primary, here index 1.
    QTest::newRow("primary") << "" << three << qsizetype(1) << qsizetype(1);
    QTest::newRow("named") << "DP-2" << three << qsizetype(1) << qsizetype(2);
    // A name missing from the list also gives the primary.
    QTest::newRow("not connected") << "HDMI-2" << three << qsizetype(1) << qsizetype(1);
    // Matching is case-sensitive, so "dp-2" finds nothing and the primary, 0, is used.
    QTest::newRow("other case") << "dp-2" << three << qsizetype(0) << qsizetype(0);
    // The first of two equal names wins.
    QTest::newRow("same name twice") << "X" << QStringList{"A", "X", "X"} << qsizetype(0) << qsizetype(1);
    // With no screens the primary index of -1 is returned as it is.
    QTest::newRow("no screens") << "DP-1" << QStringList() << qsizetype(-1) << qsizetype(-1);
}

void TestDockScreen::chosen_screen()
{
    QFETCH(QString, wanted);
    QFETCH(QStringList, names);
    QFETCH(qsizetype, primary);
    QFETCH(qsizetype, expected);
    QCOMPARE(chosen_screen_index(wanted, names, primary), expected);
}

void TestDockScreen::position_counts_from_the_screens_corner_data()
{
    // A dock of three entries (218 x 62) with the default margins.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QPoint>("expected");
    // Each result is the one for a screen at the origin, moved by the screen's top-left corner,
    // e.g. 291 + 1920 = 2211.
    QTest::newRow("at the origin") << QRect(0, 0, 800, 600) << "Center" << "Bottom" << QPoint(291, 463);
    QTest::newRow("to the right") << QRect(1920, 0, 800, 600) << "Center" << "Bottom" << QPoint(2211, 463);
    // -1280 + 291 = -989 and -600 + 463 = -137.
    QTest::newRow("above and left") << QRect(-1280, -600, 800, 600) << "Center" << "Bottom" << QPoint(-989, -137);
    QTest::newRow("corner anchors") << QRect(1920, 1080, 800, 600) << "Left" << "Top" << QPoint(1935, 1095);
    QTest::newRow("right and middle") << QRect(-800, 0, 800, 600) << "Right" << "Middle" << QPoint(-233, 269);
    // Too low for the taskbar allowance: the top margin, on that screen.
    QTest::newRow("low screen") << QRect(0, 768, 1024, 120) << "Center" << "Bottom" << QPoint(403, 783);
}

void TestDockScreen::position_counts_from_the_screens_corner()
{
    QFETCH(QRect, screen);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    QFETCH(QPoint, expected);
    // DockMargins{} gives 15 on every side, as the rows' numbers bear out, e.g. 1920 + 15 = 1935.
    QCOMPARE(dock_position_on(screen, QSize(218, 62), horizontal, vertical, DockMargins{}), expected);
}

void TestDockScreen::dock_goes_on_its_screen_data()
{
    // The dock alone is 62 x 62; "Center" and "Bottom" anchors.
    QTest::addColumn<QString>("stored"); // "-": no key at all
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QPoint>("expected");
    // On LEFT: (1280 - 62) / 2 = 609 and 800 - 62 - 15 - 60 = 663.
    QTest::newRow("no setting") << "-" << "LEFT" << QPoint(609, 663);
    QTest::newRow("primary") << "" << "LEFT" << QPoint(609, 663);
    // Placement uses RIGHT's logical size, 1024 x 768, not its device pixels: (1024 - 62) / 2 =
    // 481 and 768 - 62 - 75 = 631.
    QTest::newRow("to the right, at 200 %") << "RIGHT" << "RIGHT" << QPoint(1280 + 481, 631);
    QTest::newRow("above and left") << "UPPER" << "UPPER" << QPoint(-200 + 689, -900 + 763);
    QTest::newRow("not connected") << "HDMI-9" << "LEFT" << QPoint(609, 663);
}

void TestDockScreen::dock_goes_on_its_screen()
{
    QFETCH(QString, stored);
    QFETCH(QString, screen);
    QFETCH(QPoint, expected);
    // "-" leaves the screen key out; any other value, the empty one included, is written as it
    // stands.
    const QByteArray settings = stored == QLatin1String("-")
        ? QByteArray(R"({"icon_size": 32})")
        : QStringLiteral(R"({"icon_size": 32, "screen": "%1"})").arg(stored).toUtf8();
    home->write_config(settings);
    dock = std::make_unique<Dock>();
    // The position is already right straight after construction, before the window is exposed.
    QCOMPARE(dock->pos(), expected);
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    QCOMPARE(dock->screen()->name(), screen);
    // Drawn for that screen's pixels: twice as many each way at 200 %.
    QCOMPARE(dock->grab().size(), QSize(62, 62) * dock->screen()->devicePixelRatio());
    // A screen that is not there is not forgotten: nothing is written.
    QCOMPARE(config_bytes(), settings);
}

void TestDockScreen::screen_choices_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<ConnectedScreen>>("connected");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("values");
    // The sizes given here appear unchanged in each choice's text.
    const QList<ConnectedScreen> two = {{"DP-1", {1920, 1080}}, {"HDMI-1", {3840, 2160}}};
    // In every row the first choice is the primary, stored as the empty value.
    QTest::newRow("primary stored") << "" << two
                                    << QStringList{"Primary screen", "DP-1 (1920 × 1080)", "HDMI-1 (3840 × 2160)"}
                                    << QStringList{"", "DP-1", "HDMI-1"};
    QTest::newRow("connected one stored") << "HDMI-1" << two
                                          << QStringList{"Primary screen", "DP-1 (1920 × 1080)",
                                                         "HDMI-1 (3840 × 2160)"}
                                          << QStringList{"", "DP-1", "HDMI-1"};
    // A stored screen that is not connected is appended last, marked as such, so the list can
    // still show it.
    QTest::newRow("unplugged one stored") << "DP-3" << two
                                          << QStringList{"Primary screen", "DP-1 (1920 × 1080)",
                                                         "HDMI-1 (3840 × 2160)", "DP-3 (not connected)"}
                                          << QStringList{"", "DP-1", "HDMI-1", "DP-3"};
    // Neither can be told apart in the setting.
    QTest::newRow("unnamed and twice named")
        << "" << QList<ConnectedScreen>{{"", {800, 600}}, {"DP-1", {1920, 1080}}, {"DP-1", {1280, 1024}}}
        << QStringList{"Primary screen", "DP-1 (1920 × 1080)"} << QStringList{"", "DP-1"};
}

void TestDockScreen::screen_choices()
{
    QFETCH(QString, stored);
    QFETCH(QList<ConnectedScreen>, connected);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, values);
    QStringList shown_texts;
    QStringList shown_values;
    // The leading :: calls the free function rather than this slot of the same name.
    for (const ScreenChoice& choice : ::screen_choices(stored, connected)) {
        shown_texts << choice.text;
        shown_values << choice.value;
    }
    QCOMPARE(shown_texts, texts);
    QCOMPARE(shown_values, values);
}

void TestDockScreen::screen_list_shows_the_stored_screen_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("first");
    QTest::newRow("primary") << "English" << "" << "Primary screen" << "Primary screen";
    QTest::newRow("connected") << "English" << "RIGHT" << "RIGHT (2048 × 1536)" << "Primary screen";
    QTest::newRow("not connected") << "English" << "HDMI-9" << "HDMI-9 (not connected)" << "Primary screen";
    QTest::newRow("in Portuguese") << "Português - Brasil" << "HDMI-9" << "HDMI-9 (não conectada)"
                                   << "Tela principal";
}

void TestDockScreen::screen_list_shows_the_stored_screen()
{
    QFETCH(QString, language);
    QFETCH(QString, stored);
    QFETCH(QString, current);
    QFETCH(QString, first);
    // Written under the base folder before the window opens, for the Portuguese row to find.
    TempHome::write_file(base->filePath(QStringLiteral("translations/pt-br.json")), PORTUGUESE);
    const QByteArray settings =
        QStringLiteral(R"({"icon_size": 32, "language": "%1", "screen": "%2"})").arg(language, stored).toUtf8();
    home->write_config(settings);
    SettingsWindow& window = open_window();
    // The current item is the stored screen, even one that is not connected, in the window's
    // language.
    QCOMPARE(window.screen_combo->currentText(), current);
    // current_screen gives back the stored value, not the text shown.
    QCOMPARE(window.screen_combo->current_screen(), stored);
    QCOMPARE(window.screen_combo->itemText(0), first);
    // The connected screens, by their resolution in device pixels.
    QCOMPARE(window.screen_combo->itemText(1), QStringLiteral("LEFT (1280 × 800)"));
    // Index 2 is RIGHT, shown as 2048 × 1536 at its ratio of 2.
    QCOMPARE(window.screen_combo->itemText(3), QStringLiteral("UPPER (1440 × 900)"));
    // Opening the window writes nothing.
    QCOMPARE(config_bytes(), settings);
    // Back to English, the language the other tests' expected texts are written in.
    set_language(QStringLiteral("English"));
}

void TestDockScreen::choosing_a_screen_stores_saves_and_moves()
{
    home->write_config(R"({"icon_size": 32, "programs": []})");
    SettingsWindow& window = open_window();
    // On the primary screen, LEFT, centred at the bottom: (609, 663).
    QCOMPARE(dock->pos(), QPoint(609, 663));

    // Two steps down the list, with the keyboard: "LEFT", then "RIGHT".
    window.screen_combo->setFocus();
    // From the primary at index 0, each Down moves one item: LEFT at 1, then RIGHT at 2.
    QTest::keyClick(window.screen_combo, Qt::Key_Down);
    QTest::keyClick(window.screen_combo, Qt::Key_Down);
    QCOMPARE(window.screen_combo->current_screen(), QStringLiteral("RIGHT"));
    // The dock moves as soon as the choice changes, without the window being closed.
    QCOMPARE(dock->pos(), QPoint(1280 + 481, 631));
    // A new key, appended after the others.
    QCOMPARE(config_bytes(), written_text("{\n    \"icon_size\": 32,\n    \"programs\": [],\n    \"screen\": \"RIGHT\"\n}"));

    // Back to the primary screen, which is stored as the empty name.
    QTest::keyClick(window.screen_combo, Qt::Key_Home);
    // Key_Home selects index 0, the primary, and the dock returns to its place on LEFT.
    QCOMPARE(dock->pos(), QPoint(609, 663));
    // The key stays in the file but now holds the empty name.
    QVERIFY(config_bytes().endsWith(written_text("\"screen\": \"\"\n}")));
}

void TestDockScreen::about_logo_is_drawn_for_the_finest_screen()
{
    // One screen runs at 200 %: the General tab's logo comes from its @2x
    // variant and keeps the picture's logical size.
    QVERIFY(write_png(base->filePath(QStringLiteral("assets/ostrel/logo_text.png")), QSize(120, 40), Qt::darkCyan));
    QVERIFY(write_png(base->filePath(QStringLiteral("assets/ostrel/logo_text@2x.png")), QSize(240, 80), Qt::cyan));
    home->write_config(R"({"icon_size": 32})");
    SettingsWindow& window = open_window();
    // The logo is the ninth item, index 8, of the General tab's layout.
    auto* logo = qobject_cast<QLabel*>(window.general_tab->layout()->itemAt(8)->widget());
    QVERIFY(logo);
    // The pixmap holds the variant's 240 x 80 device pixels, while its logical size stays 120 x
    // 40, a ratio of 2.
    QCOMPARE(logo->pixmap().size(), QSize(240, 80));
    QCOMPARE(logo->pixmap().deviceIndependentSize(), QSizeF(120, 40));
}

int main(int argc, char** argv)
{
    // The platform's options are separated by colons, so the file is named
    // without its folder (a Windows path has a colon of its own).
    QTemporaryDir folder;
    // Declared in main, the folder and its screens file last for the whole run.
    TempHome::write_file(folder.filePath(QStringLiteral("screens.json")), SCREENS);
    // Made the working folder so the bare file name in the platform option resolves to it.
    QDir::setCurrent(folder.path());
    // Set before QApplication is built, since the platform is chosen when the application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    QApplication app(argc, argv);
    TestDockScreen test;
    // Records this source's folder for finding test data, as QTEST_MAIN would.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_dock_screen.moc"
