// Start at login on Linux: the XDG autostart file, and the General tab's
// check box that shows and changes it.

#include "autostart.h"
#include "autostart_xdg.h"
#include "desktop_entry.h"
#include "settings_fixture.h"
#include "support.h"

#include <QCheckBox>
#include <QtTest>

// Combines Qt test slots with SettingsFixture, whose set_up and tear_down give each test a fresh
// temporary home and whose open_window and config_bytes the window tests use.
class TestAutostartXdg : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void file_place_data();
    void file_place();
    void which_files_count_as_ours_data();
    void which_files_count_as_ours();
    void switching_on_and_off();
    void check_box_shows_and_changes_the_file();
    void failure_leaves_the_box_as_the_system_is();

private:
    // Holds only while XDG_CONFIG_HOME is unset, as init arranges, so the file falls to the
    // default place under the home's .config, as in the "unset" row of file_place.
    QString autostart_file() const { return home->path() + QStringLiteral("/.config/autostart/zorvane.desktop"); }
    QByteArray saved_config_home;
};

void TestAutostartXdg::init()
{
    // The value is saved before it is cleared so that cleanup can put back exactly what the
    // environment had.
    saved_config_home = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    set_up();
}

void TestAutostartXdg::cleanup()
{
    tear_down();
    // A null saved value stands for a variable that was not set, so it is removed again instead of
    // being set to an empty string.
    if (saved_config_home.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved_config_home);
}

void TestAutostartXdg::file_place_data()
{
    QTest::addColumn<QString>("config_home");
    QTest::addColumn<QString>("path");

    // An empty config home falls back to home plus /.config; a relative one is treated the same
    // way.
    QTest::newRow("unset") << "" << "/home/ana/.config/autostart/zorvane.desktop";
    QTest::newRow("set") << "/srv/conf" << "/srv/conf/autostart/zorvane.desktop";
    QTest::newRow("relative is ignored") << "conf" << "/home/ana/.config/autostart/zorvane.desktop";
}

void TestAutostartXdg::file_place()
{
    QFETCH(QString, config_home);
    QFETCH(QString, path);
    QCOMPARE(autostart_file_path(config_home, QStringLiteral("/home/ana")), path);
}

void TestAutostartXdg::which_files_count_as_ours_data()
{
    QTest::addColumn<QByteArray>("text"); // "EXE" stands for the program's path
    QTest::addColumn<bool>("ours");

    // Exec names only "zorvane", so the test counts it as ours only if find_in_path resolves that
    // name to a link to the running program.
    QTest::newRow("the package's file, found on PATH") << QByteArray("[Desktop Entry]\nType=Application\n"
                                                                     "Exec=zorvane\nX-GNOME-Autostart-enabled=true\n")
                                                       << true;
    QTest::newRow("path and an argument") << QByteArray("[Desktop Entry]\nExec=EXE --quiet\n") << true;
    // Hidden=true and a GNOME switch set to false each turn a matching Exec into not ours.
    QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nExec=EXE\nHidden=true\n") << false;
    QTest::newRow("switched off in GNOME") << QByteArray("[Desktop Entry]\nExec=EXE\nX-GNOME-Autostart-enabled=false\n")
                                           << false;
    QTest::newRow("another program") << QByteArray("[Desktop Entry]\nExec=/bin/true\n") << false;
    // The key only counts inside the [Desktop Entry] group, not in an action group.
    QTest::newRow("another group") << QByteArray("[Desktop Action x]\nExec=EXE\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestAutostartXdg::which_files_count_as_ours()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ours);
    // "zorvane" on PATH is a link to the program, as the package installs it.
    QTemporaryDir bin;
    const QString exe = own_executable_path();
    QVERIFY(QFile::link(exe, bin.filePath(QStringLiteral("zorvane"))));
    // The lookup sees only the temporary folder, so the result does not depend on the machine's
    // real PATH.
    const auto find_in_path = [&](const QString& name) {
        return QFileInfo::exists(bin.filePath(name)) ? bin.filePath(name) : QString();
    };
    // The path is put in with the file system's encoding, the way it would appear in a real file.
    text.replace("EXE", QFile::encodeName(exe));
    QCOMPARE(autostart_text_starts(text, exe, find_in_path), ours);
}

void TestAutostartXdg::switching_on_and_off()
{
    // The fresh temporary home has no autostart file, so the state starts as off.
    QVERIFY(!is_autostart_enabled());
    QVERIFY(set_autostart_enabled(true));
    QCOMPARE(TempHome::read_file(autostart_file()), autostart_file_text(own_executable_path()));
    QVERIFY(is_autostart_enabled());

    // Exec names the real file of the running program.
    const DesktopEntry entry = DesktopEntry::parse(TempHome::read_file(autostart_file()));
    // value_or turns an Exec that cannot be split into an empty list, which fails the comparison
    // instead of throwing; canonicalFilePath resolves links to the real file.
    QCOMPARE(split_exec(entry.value(QStringLiteral("Exec"))).value_or(QStringList()),
             QStringList{QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()});
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));

    QVERIFY(set_autostart_enabled(false));
    QVERIFY(!QFileInfo::exists(autostart_file()));
    QVERIFY(!is_autostart_enabled());
    QVERIFY(set_autostart_enabled(false)); // nothing to remove is no error
}

void TestAutostartXdg::check_box_shows_and_changes_the_file()
{
    // A file of another program's does not count as on.
    QDir().mkpath(QFileInfo(autostart_file()).absolutePath());
    // The foreign file sits at our exact path, so only its Exec decides that it does not count as
    // on.
    TempHome::write_file(autostart_file(), "[Desktop Entry]\nExec=/bin/true\n");
    {
        SettingsWindow& window = open_window();
        QCOMPARE(window.start_at_login_checkbox->text(), QStringLiteral("Start at login"));
        QVERIFY(!window.start_at_login_checkbox->isChecked());
        window.start_at_login_checkbox->click();
        QVERIFY(is_autostart_enabled());
        window.close();
    }
    // The state is read anew, not remembered: removed elsewhere, it shows off.
    QVERIFY(QFile::remove(autostart_file()));
    // Taken after the first window has closed, so the comparison at the end sees only what the
    // second window's clicks changed.
    const QByteArray config_before = config_bytes();
    SettingsWindow& window = open_window();
    QVERIFY(!window.start_at_login_checkbox->isChecked());
    window.start_at_login_checkbox->click();
    QVERIFY(is_autostart_enabled());
    window.start_at_login_checkbox->click();
    QVERIFY(!QFileInfo::exists(autostart_file()));
    QCOMPARE(config_bytes(), config_before); // not a setting of config.json
}

void TestAutostartXdg::failure_leaves_the_box_as_the_system_is()
{
    // The autostart folder cannot be made: a file stands in its place.
    QDir().mkpath(home->path() + QStringLiteral("/.config"));
    TempHome::write_file(home->path() + QStringLiteral("/.config/autostart"), "not a folder");
    SettingsWindow& window = open_window();
    // The capture is started just before the click, so the single expected line comes from that
    // failure alone.
    StdoutCapture capture;
    window.start_at_login_checkbox->click();
    const QStringList lines = capture.finish();
    // Writing failed and the file is still absent, so the box goes back to unchecked rather than
    // showing the state that was asked for.
    QVERIFY(!window.start_at_login_checkbox->isChecked());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("[ERROR] Não foi possível alterar o início automático: ")),
             qPrintable(lines.first()));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAutostartXdg)
#include "test_autostart_xdg.moc"
