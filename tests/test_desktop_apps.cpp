// Program entries drawn with the icon of the desktop menu's application that
// starts them: a fixture menu in XDG folders of its own, with a small
// hicolor theme and pixmaps folder, read the way a session reads its own.

#include "base_path.h"
#include "config_manager.h"
#include "desktop_apps.h"
#include "desktop_apps_xdg.h"
#include "program_button.h"
#include "support.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The colour in the middle of an icon drawn at 32 pixels.
QColor middle_colour(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16);
}

bool write_xpm(const QString& path, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "XPM");
}

const QByteArray HICOLOR_INDEX = "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                                 "[32x32/apps]\nSize=32\nContext=Applications\nType=Threshold\n";

} // namespace

class TestDesktopApps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menu_is_read_once_and_only_for_programs();
    void program_entries_show_their_application_data();
    void program_entries_show_their_application();
    void dock_button_draws_the_application();
    void exec_names_its_program_data();
    void exec_names_its_program();

private:
    QString at(const QString& relative) const { return root.filePath(relative); }
    // An executable file at `relative`, made with its folders.
    void program(const QString& relative) const;
    // A .desktop file in an applications folder of the fixture.
    void menu_entry(const QString& relative, const QString& lines) const;

    QTemporaryDir root;
    std::unique_ptr<TempHome> home;
};

void TestDesktopApps::program(const QString& relative) const
{
    QDir().mkpath(QFileInfo(at(relative)).absolutePath());
    TempHome::write_file(at(relative), "#!/bin/sh\n");
    QFile::setPermissions(at(relative), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestDesktopApps::menu_entry(const QString& relative, const QString& lines) const
{
    QDir().mkpath(QFileInfo(at(relative)).absolutePath());
    QString text = QStringLiteral("[Desktop Entry]\nName=Fixture\n") + lines;
    text.replace(QLatin1String("ROOT"), root.path());
    TempHome::write_file(at(relative), text.toUtf8());
}

void TestDesktopApps::initTestCase()
{
    home = std::make_unique<TempHome>();
    set_base_path(at(QStringLiteral("base")));
    // Set before the first lookup, as a session's environment is.
    qputenv("XDG_DATA_HOME", QFile::encodeName(at(QStringLiteral("home-share"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(at(QStringLiteral("share-a")) + QLatin1Char(':')
                                               + at(QStringLiteral("share-b"))));
    qputenv("PATH", QFile::encodeName(at(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));

    for (const char* name : {"alpha", "beta", "delta", "kappa", "with space/epsilon", "zeta", "eta", "other-eta",
                             "theta", "iota", "lambda", "mu", "nu", "omicron", "none", "late", "first"})
        program(QStringLiteral("programs/") + QLatin1String(name));
    program(QStringLiteral("bin/gamma"));
    QDir().mkpath(at(QStringLiteral("links")));
    QVERIFY(QFile::link(at(QStringLiteral("programs/delta")), at(QStringLiteral("links/delta"))));
    QVERIFY(QFile::link(at(QStringLiteral("programs/kappa")), at(QStringLiteral("links/kappa-link"))));

    // hicolor's index only in the first folder, icons in both, as in a home
    // folder's icons beside the system's theme.
    QDir().mkpath(at(QStringLiteral("share-a/icons/hicolor")));
    TempHome::write_file(at(QStringLiteral("share-a/icons/hicolor/index.theme")), HICOLOR_INDEX);
    const QString apps_a = QStringLiteral("share-a/icons/hicolor/32x32/apps/");
    const QString apps_b = QStringLiteral("share-b/icons/hicolor/32x32/apps/");
    QVERIFY(write_png(at(apps_a + "alpha-icon.png"), QSize(32, 32), QColor(200, 0, 0)));
    QVERIFY(write_xpm(at(apps_b + "beta-icon.xpm"), QColor(0, 200, 0)));
    QVERIFY(write_png(at(apps_a + "epsilon-icon.png"), QSize(32, 32), QColor(0, 200, 200)));
    for (const auto& [name, colour] : {std::pair{"zeta-hidden", QColor(10, 10, 10)}, {"zeta-shown", QColor(20, 120, 20)},
                                       {"eta-home", QColor(30, 30, 130)}, {"eta-system", QColor(40, 40, 40)},
                                       {"theta", QColor(50, 50, 50)}, {"iota-home", QColor(60, 160, 60)},
                                       {"iota-system", QColor(70, 70, 70)}, {"lambda", QColor(80, 180, 180)},
                                       {"mu", QColor(90, 90, 90)}, {"nu", QColor(100, 100, 100)},
                                       {"kappa", QColor(110, 10, 110)}, {"late", QColor(120, 120, 120)},
                                       {"first", QColor(130, 30, 30)}})
        QVERIFY(write_png(at(apps_a + name + ".png"), QSize(32, 32), colour));
    // pixmaps: the old place of application icons, PNG and XPM.
    QVERIFY(write_png(at(QStringLiteral("share-b/pixmaps/gamma-icon.png")), QSize(32, 32), QColor(0, 0, 200)));
    QVERIFY(write_xpm(at(QStringLiteral("share-a/pixmaps/delta-icon.xpm")), QColor(200, 200, 0)));
    QVERIFY(write_png(at(QStringLiteral("pictures/omicron.png")), QSize(32, 32), QColor(200, 100, 0)));

    menu_entry("share-a/applications/alpha.desktop",
               "Type=Application\nTryExec=ROOT/programs/alpha\nExec=alpha-launcher %U\nIcon=alpha-icon\n");
    menu_entry("share-a/applications/beta.desktop", "Type=Application\nExec=ROOT/programs/beta --new %F\nIcon=beta-icon\n");
    menu_entry("share-b/applications/gamma.desktop", "Type=Application\nExec=gamma\nIcon=gamma-icon\n");
    menu_entry("share-a/applications/delta.desktop", "Type=Application\nExec=ROOT/programs/delta\nIcon=delta-icon\n");
    menu_entry("share-a/applications/kappa.desktop", "Type=Application\nExec=ROOT/links/kappa-link\nIcon=kappa\n");
    menu_entry("share-a/applications/epsilon.desktop",
               "Type=Application\nExec=\"ROOT/programs/with space/epsilon\" %u\nIcon=epsilon-icon.png\n");
    menu_entry("share-a/applications/zeta-hidden.desktop",
               "Type=Application\nExec=ROOT/programs/zeta\nIcon=zeta-hidden\nHidden=true\n");
    menu_entry("share-b/applications/zeta-shown.desktop", "Type=Application\nExec=ROOT/programs/zeta\nIcon=zeta-shown\n");
    // The user's eta.desktop overrides the system's of the same ID.
    menu_entry("home-share/applications/eta.desktop", "Type=Application\nExec=ROOT/programs/other-eta\nIcon=eta-home\n");
    menu_entry("share-a/applications/eta.desktop", "Type=Application\nExec=ROOT/programs/eta\nIcon=eta-system\n");
    // A subfolder makes the ID: vendor/theta.desktop is vendor-theta.desktop,
    // and a Hidden one removes the system's.
    menu_entry("home-share/applications/vendor/theta.desktop", "Type=Application\nHidden=true\n");
    menu_entry("share-b/applications/vendor-theta.desktop", "Type=Application\nExec=ROOT/programs/theta\nIcon=theta\n");
    // Two applications of different IDs: the user's folder comes first,
    // though the other's ID sorts before it.
    menu_entry("home-share/applications/iota.desktop", "Type=Application\nExec=ROOT/programs/iota\nIcon=iota-home\n");
    menu_entry("share-a/applications/a-iota.desktop", "Type=Application\nExec=ROOT/programs/iota\nIcon=iota-system\n");
    menu_entry("share-a/applications/lambda.desktop",
               "Type=Application\nNoDisplay=true\nExec=ROOT/programs/lambda\nIcon=lambda\n");
    menu_entry("share-a/applications/mu.desktop", "Type=Link\nURL=ROOT/programs/mu\nExec=ROOT/programs/mu\nIcon=mu\n");
    menu_entry("share-a/applications/nu.desktop", "Type=Application\nExec=%F ROOT/programs/nu\nIcon=nu\n");
    menu_entry("share-a/applications/omicron.desktop",
               "Type=Application\nExec=ROOT/programs/omicron\nIcon=ROOT/pictures/omicron.png\n");
    menu_entry("share-a/applications/first.desktop", "Type=Application\nExec=ROOT/programs/first\nIcon=first\n");
    // Keys of other groups are no part of the entry.
    menu_entry("share-a/applications/none.desktop",
               "Type=Application\nExec=/bin/true\n[Desktop Action New]\nExec=ROOT/programs/none\nIcon=alpha-icon\n");

    // What Qt 6.4 does by itself on the offscreen platform, measured: no
    // icon theme and no XDG folder searched, so that a name in the menu
    // finds nothing, not even in hicolor or the pixmaps.
    QCOMPARE(QIcon::themeName(), QString());
    QCOMPARE(QIcon::themeSearchPaths(), QStringList{QStringLiteral(":/icons")});
    QCOMPARE(QIcon::fallbackSearchPaths(), QStringList());
    QVERIFY(QIcon::fromTheme(QStringLiteral("alpha-icon")).isNull());
    QVERIFY(QIcon::fromTheme(QStringLiteral("gamma-icon")).isNull());
}

void TestDesktopApps::menu_is_read_once_and_only_for_programs()
{
    // What a row of folders, modules and entries with their own icon asks
    // for does not read the menu at all: a start with no program entry pays
    // nothing for it.
    QVERIFY(!entry_icon(at(QStringLiteral("programs")), std::nullopt).isNull());
    entry_icon(QStringLiteral("My Computer"), std::nullopt);
    entry_icon(at(QStringLiteral("programs/not-installed")), std::nullopt);
    entry_icon(at(QStringLiteral("programs/first")), at(QStringLiteral("pictures/omicron.png")));
    QCOMPARE(menu_reads(), 0);

    QCOMPARE(middle_colour(entry_icon(at(QStringLiteral("programs/first")), std::nullopt)), QColor(130, 30, 30));
    QCOMPARE(menu_reads(), 1);
    // An application added to the menu later is not seen in this run, and
    // the menu is not read again for it.
    menu_entry("share-a/applications/late.desktop", "Type=Application\nExec=ROOT/programs/late\nIcon=late\n");
    const QString late = at(QStringLiteral("programs/late"));
    QCOMPARE(entry_icon(late, std::nullopt).pixmap(32, 32).toImage(),
             QFileIconProvider().icon(QFileInfo(late)).pixmap(32, 32).toImage());
    QCOMPARE(menu_reads(), 1);

    // Once a name has been looked up, the theme is hicolor over the XDG
    // folders.
    QCOMPARE(QIcon::themeName(), QStringLiteral("hicolor"));
    // Qt reads a theme's PNG and SVG files, not its XPM ones (measured with
    // Qt 6.4): the hicolor XPM of a row below comes from the dock's own
    // look into the theme's folders.
    QVERIFY(QIcon::fromTheme(QStringLiteral("beta-icon")).isNull());
    QVERIFY(!QIcon::fromTheme(QStringLiteral("alpha-icon")).isNull());
}

void TestDesktopApps::program_entries_show_their_application_data()
{
    QTest::addColumn<QString>("program");  // the entry's path, below the fixture
    QTest::addColumn<QString>("own_icon"); // the entry's icon key, below the fixture; empty: none
    QTest::addColumn<QColor>("expected");  // invalid: the shell's icon of the file

    const QColor shell;
    QTest::newRow("TryExec, hicolor PNG") << "programs/alpha" << "" << QColor(200, 0, 0);
    QTest::newRow("Exec's absolute first word, XPM in a folder without index.theme")
        << "programs/beta" << "" << QColor(0, 200, 0);
    QTest::newRow("Exec found on PATH, pixmaps PNG") << "bin/gamma" << "" << QColor(0, 0, 200);
    QTest::newRow("a link on the dock to the menu's program, pixmaps XPM") << "links/delta" << "" << QColor(200, 200, 0);
    QTest::newRow("the menu's Exec is a link to the program") << "programs/kappa" << "" << QColor(110, 10, 110);
    QTest::newRow("quoted Exec, Icon with its extension") << "programs/with space/epsilon" << "" << QColor(0, 200, 200);
    QTest::newRow("a Hidden entry is passed over") << "programs/zeta" << "" << QColor(20, 120, 20);
    QTest::newRow("a shadowed ID counts no more") << "programs/eta" << "" << shell;
    QTest::newRow("the ID's overriding entry counts") << "programs/other-eta" << "" << QColor(30, 30, 130);
    QTest::newRow("a subfolder's ID hidden by the user") << "programs/theta" << "" << shell;
    QTest::newRow("the first folder wins over a lower ID") << "programs/iota" << "" << QColor(60, 160, 60);
    QTest::newRow("NoDisplay still matches") << "programs/lambda" << "" << QColor(80, 180, 180);
    QTest::newRow("a Link entry starts nothing") << "programs/mu" << "" << shell;
    QTest::newRow("a field code is no program") << "programs/nu" << "" << shell;
    QTest::newRow("Exec of another group") << "programs/none" << "" << shell;
    QTest::newRow("an absolute Icon path") << "programs/omicron" << "" << QColor(200, 100, 0);
    QTest::newRow("the entry's own icon wins") << "programs/alpha" << "pictures/omicron.png" << QColor(200, 100, 0);
}

void TestDesktopApps::program_entries_show_their_application()
{
    QFETCH(QString, program);
    QFETCH(QString, own_icon);
    QFETCH(QColor, expected);
    const QString path = at(program);
    const std::optional<QString> icon = own_icon.isEmpty() ? std::nullopt : std::optional(at(own_icon));
    const QIcon drawn = entry_icon(path, icon);
    QVERIFY(!drawn.isNull());
    if (expected.isValid()) {
        QCOMPARE(middle_colour(drawn), expected);
    } else {
        QCOMPARE(drawn.pixmap(32, 32).toImage(), QFileIconProvider().icon(QFileInfo(path)).pixmap(32, 32).toImage());
    }
    // Asked again (a hover redraws the icon), the same from the run's cache.
    QCOMPARE(entry_icon(path, icon).pixmap(32, 32).toImage(), drawn.pixmap(32, 32).toImage());
    QCOMPARE(menu_reads(), 1);
}

void TestDesktopApps::dock_button_draws_the_application()
{
    ConfigManager config;
    ProgramButton button(QStringLiteral("gamma"), at(QStringLiteral("bin/gamma")), config);
    QCOMPARE(middle_colour(button.icon()), QColor(0, 0, 200));
    // What the dock paints, hovered with the default darkening too.
    button.resize(button.sizeHint());
    QCOMPARE(button.grab().toImage().pixelColor(button.width() / 2, button.height() / 2), QColor(0, 0, 200));
    button.set_button_icon(true);
    QCOMPARE(button.grab().toImage().pixelColor(button.width() / 2, button.height() / 2).rgb(),
             QColor(0, 0, 200).darker(150).rgb());
}

void TestDesktopApps::exec_names_its_program_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<std::optional<QString>>("program");

    QTest::newRow("name and a field code") << "vim %F" << std::optional<QString>("vim");
    QTest::newRow("quoted path with a blank")
        << "\"/opt/My App/run\" --x" << std::optional<QString>("/opt/My App/run");
    QTest::newRow("escaped quote inside quotes") << "\"/opt/a\\\"b\"" << std::optional<QString>("/opt/a\"b");
    QTest::newRow("field code first") << "%U /usr/bin/app" << std::optional<QString>();
    QTest::newRow("literal percent first") << "%%app" << std::optional<QString>("%app");
    QTest::newRow("unterminated quote") << "\"/usr/bin/app" << std::optional<QString>();
    QTest::newRow("blank") << "  " << std::optional<QString>();
}

void TestDesktopApps::exec_names_its_program()
{
    QFETCH(QString, exec);
    QFETCH(std::optional<QString>, program);
    QCOMPARE(exec_program(exec), program);
}

QTEST_MAIN(TestDesktopApps)
#include "test_desktop_apps.moc"
