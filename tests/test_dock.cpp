/*
 * Checks the window a Dock builds from config.json: its size and place on the screen, its window
 * flags, and the row of ProgramButtons laid out from the configured programs, with the settings
 * button at the end. Each test starts from a fresh base folder and a temporary home made in init,
 * so a Dock built in the test reads only the config that test wrote. One test changes the config
 * in memory and then calls update_ui to check that the row and the window are rebuilt to match.
 */
#include "base_path.h"
#include "dock.h"
#include "program_button.h"
#include "support.h"
#include "translator.h"

#include <QHBoxLayout>
#include <QtTest>

class TestDock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void default_dock_on_the_offscreen_screen();
    void entries_become_buttons_in_order();
    void update_ui_rebuilds_the_row();
    void stored_positions_are_untranslated();

private:
    // Folder the program resolves assets and translations under; init replaces it before every
    // test, which deletes the previous folder.
    std::unique_ptr<QTemporaryDir> base;
    std::unique_ptr<TempHome> home;
};

void TestDock::init()
{
    home.reset(); // restores HOME before the next fixture takes it over
    base = std::make_unique<QTemporaryDir>();
    home = std::make_unique<TempHome>();
    set_base_path(base->path());
    // A translator left from an earlier test would still point into that test's base folder, which
    // has just been deleted, so it is pointed at the new one.
    if (Translator::_instance)
        Translator::_instance->translations_folder = join_base_path(QStringLiteral("translations"));
}

void TestDock::default_dock_on_the_offscreen_screen()
{
    Dock dock;
    const QSize screen = dock.screen()->geometry().size();
    // With no config the row holds only the settings button, with an edge of 42, and the window
    // adds 20 to each side: 42 + 20 = 62.
    QCOMPARE(dock.size(), QSize(62, 62));
    // The window is centred horizontally, and its bottom edge sits 60 + 15 above the bottom of the
    // screen.
    QCOMPARE(dock.pos(), QPoint((screen.width() - 62) / 2, screen.height() - 62 - 60 - 15));
    QCOMPARE(dock.windowTitle(), QStringLiteral("Zorvane"));
    QCOMPARE(dock.windowFlags(), Qt::Window | Qt::FramelessWindowHint);
    QVERIFY(dock.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dock.isVisible());
    QCOMPARE(dock.layout->count(), 1);
    auto* settings = qobject_cast<ProgramButton*>(dock.layout->itemAt(0)->widget());
    QVERIFY(settings);
    QCOMPARE(settings->toolTip(), QStringLiteral("Configurações"));
    QCOMPARE(settings->path, std::optional<QString>(QStringLiteral("settings")));
    QCOMPARE(settings->size(), QSize(42, 42));
}

void TestDock::entries_become_buttons_in_order()
{
    home->write_config(R"({"icon_size": 32, "spacing": 10, "programs": [
        {"name": "Shell", "path": "/bin/sh"},
        {"name": "Separador", "path": null, "type": "separator", "icon": "assets/seps/sep_1.png"},
        5,
        {"name": "no path"},
        {"name": "Temp", "path": "/tmp", "type": "folder"}
    ]})");
    Dock dock;
    // The two unusable elements get no button and take no room.
    const QSize screen = dock.screen()->geometry().size();
    // The width counts four button edges of 32 + 10 = 42, separator included, plus three gaps of
    // 10 and 20: 4*42 + 3*10 + 20 = 218. The height is 42 + 20 = 62.
    QCOMPARE(dock.size(), QSize(218, 62));
    QCOMPARE(dock.pos(), QPoint((screen.width() - 218) / 2, screen.height() - 62 - 60 - 15));
    QCOMPARE(dock.layout->count(), 4);
    // A separator has an empty tooltip, and the settings button's tooltip is in Portuguese.
    const QStringList tooltips = {"Shell", "", "Temp", "Configurações"};
    for (int i = 0; i < dock.layout->count(); ++i) {
        auto* button = qobject_cast<ProgramButton*>(dock.layout->itemAt(i)->widget());
        QVERIFY(button);
        QCOMPARE(button->toolTip(), tooltips[i]);
    }
    auto* separator = qobject_cast<ProgramButton*>(dock.layout->itemAt(1)->widget());
    // The separator is drawn 4 wide and as tall as the icon size, even though the window width
    // counted it as a full button.
    QCOMPARE(separator->size(), QSize(4, 32));
    QCOMPARE(separator->path, std::nullopt);
    // A relative icon path from the config is resolved under the base folder.
    QCOMPARE(separator->icon_path, std::optional<QString>(base->filePath("assets/seps/sep_1.png")));
}

void TestDock::update_ui_rebuilds_the_row()
{
    Dock dock;
    // The QPointer turns null once the old settings button is deleted, which shows that update_ui
    // destroys the row's widgets rather than reusing them.
    QPointer<QWidget> old_settings = dock.layout->itemAt(0)->widget();
    dock.config->add_program({{"name", "Shell"}, {"path", "/bin/sh"}});
    dock.config->add_program({{"name", "Separador"}, {"path", nullptr}, {"type", "separator"}});
    dock.config->set_icon_size(QSize(16, 16));
    dock.config->set_spacing(4);
    dock.update_ui();
    QVERIFY(old_settings.isNull());
    QCOMPARE(dock.layout->count(), 3);
    QCOMPARE(dock.layout->spacing(), 4);
    // Three buttons of edge 26 (the separator counts as one), two gaps of 4.
    QCOMPARE(dock.size(), QSize(3 * 26 + 2 * 4 + 20, 46));
    const QSize screen = dock.screen()->geometry().size();
    QCOMPARE(dock.pos(), QPoint((screen.width() - 106) / 2, screen.height() - 46 - 60 - 15));
    // programs holds only the two configured entries, while the layout also holds the settings
    // button.
    QCOMPARE(dock.programs.size(), size_t(2));
}

void TestDock::stored_positions_are_untranslated()
{
    QDir(base->path()).mkdir(QStringLiteral("translations"));
    TempHome::write_file(base->filePath(QStringLiteral("translations/fr.json")),
                         R"({"Left": "Gauche", "Top": "Haut"})");
    home->write_config(R"({"language": "Français", "horizontal_position": "Gauche", "vertical_position": "Haut",
                           "margin_left": 7, "margin_top": 9})");
    Dock dock;
    // The config stores the positions in the chosen language, and the French catalogue maps them
    // back to Left and Top, so the two margins alone place the window at (7, 9).
    QCOMPARE(dock.pos(), QPoint(7, 9));
}

QTEST_MAIN(TestDock)
#include "test_dock.moc"
