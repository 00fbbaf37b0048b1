// Exporting the settings to a file and importing them again, as on another
// machine: through the General tab's buttons and file dialogs, with the
// pictures of the installation found again under another program folder.

#include "config_manager.h"
#include "config_watcher.h"
#include "entry_icon_folder.h"
#include "modal_answer.h"
#include "settings_fixture.h"
#include "settings_transfer.h"
#include "shortcut_field.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// The geometry and content a user sees of a dock.
struct DockSeen
{
    // The dock's rectangle as Dock::geometry() reports it, so both its place on screen and its
    // size take part in the comparison.
    QRect geometry;
    // Count of entry buttons the dock shows; separators count too, since the five-entry settings
    // in the first test expect 5.
    int buttons = 0;

    // Defaulted member-wise equality, so QCOMPARE on two values fails if the dock moved, resized,
    // or gained or lost a button.
    bool operator==(const DockSeen&) const = default;
};

// Snapshots what a user would see: the geometry plus the size of entry_buttons(), narrowed to int
// to match the field.
DockSeen seen_of(const Dock& dock)
{
    return {dock.geometry(), static_cast<int>(dock.entry_buttons().size())};
}

// Text for a failed comparison, for example "10,20 300x40, 5 buttons" for a dock at x 10, y 20,
// 300 wide, 40 high. qstrdup hands back a new[] copy, which QTest frees after printing.
char* to_text(const DockSeen& seen)
{
    return qstrdup(QStringLiteral("%1,%2 %3x%4, %5 buttons")
                       .arg(seen.geometry.x())
                       .arg(seen.geometry.y())
                       .arg(seen.geometry.width())
                       .arg(seen.geometry.height())
                       .arg(seen.buttons)
                       .toUtf8()
                       .constData());
}

// The exact bytes the config store would write for `map`, built with format_config and this
// platform's line break. Tests compare file contents against this instead of hand-written
// literals.
QByteArray formatted(const ordered_json& map)
{
    return QByteArray::fromStdString(format_config(map, platform_line_break()));
}

} // namespace

namespace QTest {
// Lets QCOMPARE and QTRY_COMPARE print both DockSeen values when they differ, instead of only
// reporting a mismatch.
template <>
char* toString(const DockSeen& seen)
{
    return to_text(seen);
}
} // namespace QTest

// Each test slot runs between init and cleanup, so every test starts from a fresh fixture home,
// program folder and export folder.
class TestSettingsTransfer : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    // Runs before every test: the fixture's own set-up first, then a new export folder.
    void init();
    // Runs after every test; only here is the export folder dropped, so it outlives the tear_down
    // and set_up inside a test.
    void cleanup();

    void export_then_import_on_another_machine_gives_the_same_dock();
    void pictures_of_another_installation_are_found_here_data();
    void pictures_of_another_installation_are_found_here();
    void refused_files_change_nothing_data();
    void refused_files_change_nothing();
    void import_gives_the_dock_a_start_would_data();
    void import_gives_the_dock_a_start_would();
    void import_replaces_the_file_on_disk_and_keeps_it();
    void imported_language_takes_effect_at_the_next_start_data();
    void imported_language_takes_effect_at_the_next_start();
    void export_writes_what_a_save_would();
    void export_to_a_folder_that_cannot_take_it_says_so();
    void buttons_follow_the_shortcut_in_tab_order();

private:
    // Answers the next file dialog with `path`, after `run` opened it;
    // gives the dialog's title and the file name it offered.
    void answer_file_dialog(const QString& path, const std::function<void()>& run, QString& title,
                            QString& offered);
    // Writes the installation's pictures under `folder` and returns `folder` unchanged, so a call
    // can stand where the path is needed.
    QString pictures_under(const QString& folder);
    // A dock started over a fresh home with `file` as config.json, as seen.
    DockSeen dock_started_with(const QByteArray& file);

    // Reset only in cleanup, so an export made before a mid-test tear_down is still readable after
    // the next set_up.
    std::unique_ptr<QTemporaryDir> outside; // where exports go, on neither machine
};

void TestSettingsTransfer::init()
{
    // The fixture comes first because the windows and homes the tests use depend on it.
    set_up();
    outside = std::make_unique<QTemporaryDir>();
}

void TestSettingsTransfer::cleanup()
{
    tear_down();
    // Destroying the QTemporaryDir removes the folder with everything exported into it.
    outside.reset();
}

void TestSettingsTransfer::answer_file_dialog(const QString& path, const std::function<void()>& run, QString& title,
                                              QString& offered)
{
    // With AnswerWhen::Active, the handler runs on the dialog once it is showing. It records the
    // title and joins the dialog's folder with the pre-filled name field to get `offered`. It then
    // types `path` over the name and accepts, as a user would.
    ModalAnswer<QFileDialog> chooser(
        [&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            offered = QDir(dialog->directory()).filePath(name->text());
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept();
        },
        AnswerWhen::Active);
    // `run` must open the dialog itself; the handler answers it while `run` is still inside the
    // click.
    run();
    // Fails the test if `run` never opened a file dialog, so a button that silently does nothing
    // is caught.
    QVERIFY(chooser.seen);
}

QString TestSettingsTransfer::pictures_under(const QString& folder)
{
    // The separator and module pictures as an installation holds them.
    for (const char* name : {"assets/seps/sep_1.png", "assets/seps/sep_3.png", "assets/trash.png",
                             "assets/my_computer.png"})
        write_png(QDir(folder).filePath(QString::fromLatin1(name)), QSize(8, 8), Qt::gray);
    return folder;
}

DockSeen TestSettingsTransfer::dock_started_with(const QByteArray& file)
{
    // A second, separate home, so the reference dock never reads or writes the fixture's config.
    // It is destroyed on return, after the snapshot is taken.
    TempHome other_home;
    other_home.write_config(file);
    // The config file is written before construction, so this dock is built from `file` just as a
    // fresh start would be.
    Dock started;
    return seen_of(started);
}

void TestSettingsTransfer::export_then_import_on_another_machine_gives_the_same_dock()
{
    // Machine A: a dock with every kind of entry, its look and its place.
    pictures_under(base->path());
    // A launcher picture kept in the entry icons folder of home A; the user carries this folder to
    // machine B.
    const QString kept_picture = entry_icons_folder(home->config_folder()) + QStringLiteral("/pic-00.png");
    QVERIFY(write_png(kept_picture, QSize(8, 8), Qt::magenta));
    // Saved because `base` is replaced after tear_down, while the settings must still name A's
    // program folder.
    const QString base_a = base->path();
    // Five entries, each of a different kind: a program, a folder, a separator with an
    // installation picture, a module entry with an installation picture, and a program with a kept
    // picture. The look and place keys are non-default, so a lost key would show in the dock or in
    // the map.
    ordered_json settings = {
        {"icon_size", 28},
        {"spacing", 6},
        {"programs",
         {{{"name", "Shell"}, {"path", "/bin/sh"}},
          {{"name", "Home"}, {"path", home->path().toStdString()}, {"type", "folder"}},
          {{"name", "Separador"},
           {"path", nullptr},
           {"type", "separator"},
           {"icon", (base_a + QStringLiteral("/assets/seps/sep_3.png")).toStdString()}},
          {{"name", "Recycle Bin"},
           {"path", "Recycle Bin"},
           {"icon", (base_a + QStringLiteral("/assets/trash.png")).toStdString()}},
          {{"name", "Pic"}, {"path", "/bin/true"}, {"icon", kept_picture.toStdString()}}}},
        {"horizontal_position", "Left"},
        {"vertical_position", "Top"},
        {"margin_left", 40},
        {"margin_top", 30},
        {"transparency", 120},
        {"border_color", "#ff0000"},
        {"hover_effect", "enlarge"},
        {"language", "English"},
    };
    home->write_config(formatted(settings));
    const QString home_a = home->path();
    SettingsWindow& window_a = open_window();
    const DockSeen seen_a = seen_of(*dock);
    // One button for each of the five entries, the separator included.
    QCOMPARE(seen_a.buttons, 5);

    // Outside both homes and both program folders, so the export survives when machine A is torn
    // down.
    const QString exported = outside->filePath(QStringLiteral("moved.json"));
    QString title;
    QString offered;
    answer_file_dialog(exported, [&] { window_a.export_settings_button->click(); }, title, offered);
    QCOMPARE(title, QStringLiteral("Export Settings"));
    // In the home folder as Qt knows it (on Windows the profile, not the
    // test's variables).
    QCOMPARE(offered, QDir::home().filePath(QStringLiteral("zorvane-settings.json")));
    // The export is byte-for-byte the config.json that A has on disk.
    QCOMPARE(TempHome::read_file(exported), config_bytes());

    // Machine B: another program folder, a fresh home; the user brought the
    // icons folder along. Machine A is gone.
    tear_down();
    // Proves A's pictures are really gone, so a passing import cannot be reading them.
    QVERIFY(!QFileInfo::exists(base_a));
    set_up();
    // Machine B has the same pictures, but under a new path, so the icon paths from A must be
    // rewritten to point here.
    pictures_under(base->path());
    const QString kept_here = entry_icons_folder(home->config_folder()) + QStringLiteral("/pic-00.png");
    QVERIFY(write_png(kept_here, QSize(8, 8), Qt::magenta));
    SettingsWindow& window_b = open_window();
    window_b.tab_widget->setCurrentWidget(window_b.general_tab);
    // B's config as it was at start; the import must keep exactly these bytes as
    // config.before-import.json.
    const QByteArray first_start = config_bytes();
    // Counts writes into the config folder from here on, so the import's own writes can be
    // checked.
    ConfigWrites writes(home->config_folder());

    answer_file_dialog(exported, [&] { window_b.import_settings_button->click(); }, title, offered);
    QCOMPARE(title, QStringLiteral("Import Settings"));
    // QTRY, because the dock may rebuild after the import returns; it must end up looking exactly
    // like dock A.
    QTRY_COMPARE(seen_of(*dock), seen_a);

    // Only the three picture paths change. Entries 2 and 3 move to B's program folder, and entry 4
    // moves to B's icons folder under the same file name.
    ordered_json expected = settings;
    expected["programs"][2]["icon"] = (base->path() + QStringLiteral("/assets/seps/sep_3.png")).toStdString();
    expected["programs"][3]["icon"] = (base->path() + QStringLiteral("/assets/trash.png")).toStdString();
    expected["programs"][4]["icon"] = kept_here.toStdString();
    // A folder that is not on this machine is kept as it is.
    QCOMPARE(expected["programs"][1]["path"], ordered_json(home_a.toStdString()));
    QCOMPARE(dock->config->config, expected);
    QCOMPARE(config_bytes(), formatted(expected));
    // One write for the import itself; the backup is checked separately, by its content.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(TempHome::read_file(home->config_folder() + QStringLiteral("/config.before-import.json")), first_start);

    // The open settings window shows the imported settings.
    SettingsWindow& shown = *dock->settings_window;
    // (A separator's row shows its picture, not a name.)
    QCOMPARE(item_texts(*shown.program_list), (QStringList{"Shell", "Home", "", "Recycle Bin", "Pic"}));
    QCOMPARE(shown.margin_left_spinbox->value(), 40);
    // The import leaves the window on the General tab it was started from.
    QCOMPARE(shown.tab_widget->currentWidget(), shown.general_tab);
}

void TestSettingsTransfer::pictures_of_another_installation_are_found_here_data()
{
    QTest::addColumn<QString>("icon");
    // In both columns, {elsewhere} stands for a third folder that holds the same pictures.
    QTest::addColumn<QString>("expected"); // {base}: this installation, {icons}: this icons folder

    // Windows paths with backslashes are matched by their tail. assets\seps\sep_3.png maps to this
    // installation's file whatever folder came before it.
    QTest::newRow("separator of a Windows installation")
        << R"(C:\Program Files\Zorvane\assets\seps\sep_3.png)" << "{base}/assets/seps/sep_3.png";
    QTest::newRow("separator of another folder") << "/opt/zorvane-old/assets/seps/sep_3.png"
                                                 << "{base}/assets/seps/sep_3.png";
    QTest::newRow("module picture") << R"(C:\Zorvane\assets\trash.png)" << "{base}/assets/trash.png";
    // Folder and file names match regardless of case, and the result is the file as it is spelled
    // here, in lower case.
    QTest::newRow("module picture, other case") << R"(C:\ZORVANE\Assets\My_Computer.png)"
                                                << "{base}/assets/my_computer.png";
    // Anything under an icons folder maps to the same file name in this machine's icons folder.
    QTest::newRow("launcher picture kept on Windows")
        << R"(C:\Users\ana\AppData\Roaming\OstrelSoftware-Zorvane\icons\pic-00.png)" << "{icons}/pic-00.png";
    QTest::newRow("launcher picture kept elsewhere") << "/home/ana/.config/OstrelSoftware-Zorvane/icons/pic-00.png"
                                                     << "{icons}/pic-00.png";
    // Nothing to point at, or nothing of the installation: unchanged.
    QTest::newRow("separator missing here too") << "/opt/old/assets/seps/sep_9.png"
                                                << "/opt/old/assets/seps/sep_9.png";
    QTest::newRow("launcher picture not brought") << "/home/ana/.config/OstrelSoftware-Zorvane/icons/gone.png"
                                                  << "/home/ana/.config/OstrelSoftware-Zorvane/icons/gone.png";
    QTest::newRow("other picture in assets") << "/opt/old/assets/logo.png" << "/opt/old/assets/logo.png";
    QTest::newRow("module name outside assets") << "/opt/old/pictures/trash.png" << "/opt/old/pictures/trash.png";
    QTest::newRow("separator name outside seps") << "/opt/old/assets/sep_3.png" << "/opt/old/assets/sep_3.png";
    QTest::newRow("relative") << "assets/seps/sep_3.png" << "assets/seps/sep_3.png";
    QTest::newRow("empty") << "" << "";
    // A picture that exists on this machine is the one meant.
    QTest::newRow("existing elsewhere") << "{elsewhere}/assets/seps/sep_3.png" << "{elsewhere}/assets/seps/sep_3.png";
}

void TestSettingsTransfer::pictures_of_another_installation_are_found_here()
{
    QFETCH(QString, icon);
    QFETCH(QString, expected);
    // Three sets of pictures: this installation, a lone pic-00.png in the icons folder, and a full
    // copy in the export folder.
    const QString here = pictures_under(base->path());
    const QString icons = entry_icons_folder(home->config_folder());
    QVERIFY(write_png(icons + QStringLiteral("/pic-00.png"), QSize(8, 8), Qt::magenta));
    const QString elsewhere = pictures_under(outside->path());
    // Replaces the placeholders with real paths. For example, "{base}/assets/trash.png" becomes
    // the program folder plus "/assets/trash.png".
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{base}"), here)
            .replace(QStringLiteral("{icons}"), icons)
            .replace(QStringLiteral("{elsewhere}"), elsewhere);
    };

    // The single-path form, given this installation's folder and icons folder.
    QCOMPARE(picture_here(fill(icon), here, icons), fill(expected));

    // The same for the entries of a whole file; entries without a text icon
    // are passed over.
    ordered_json settings = {{"programs",
                              {{{"name", "A"}, {"path", "/bin/sh"}},
                               {{"name", "B"}, {"path", nullptr}, {"icon", fill(icon).toStdString()}},
                               {{"name", "C"}, {"path", "/bin/sh"}, {"icon", 7}},
                               "not an entry"}}};
    // Only entry B may change: A has no icon, C's icon is a number, and the last element is a
    // string, not an object.
    ordered_json found = settings;
    found["programs"][1]["icon"] = fill(expected).toStdString();
    // Works in place on the whole map; the entries that are passed over must come through
    // untouched.
    find_pictures_here(settings, here, icons);
    QCOMPARE(settings, found);
}

void TestSettingsTransfer::refused_files_change_nothing_data()
{
    // The marker values are not file contents: "<folder>" creates a directory at the path, and
    // "<missing>" writes nothing.
    QTest::addColumn<QByteArray>("content"); // "<folder>" and "<missing>" stand for no readable file
    QTest::addColumn<QString>("told");

    // Every file that reads but is not a JSON object gets this one message.
    const QString no_settings = QStringLiteral("This file holds no Zorvane settings: it is damaged, nested too "
                                               "deeply or not a JSON object. Nothing was changed.");
    const QString unreadable = QStringLiteral("This file could not be read: ");
    QTest::newRow("not JSON") << QByteArray(R"({"icon_size": 40,)") << no_settings;
    QTest::newRow("empty") << QByteArray() << no_settings;
    // 100000 nested arrays: the import must refuse this with the damaged-file message, not try to
    // build it.
    QTest::newRow("nested too deep") << QByteArray(R"({"programs": )") + nested_arrays(100000) + "}" << no_settings;
    QTest::newRow("a list") << QByteArray(R"([{"icon_size": 40}])") << no_settings;
    QTest::newRow("a text") << QByteArray(R"("icon_size")") << no_settings;
    QTest::newRow("a number") << QByteArray("40") << no_settings;
    // Files that cannot be opened get a different message, whose tail is the system's reason and
    // is not compared.
    QTest::newRow("a folder") << QByteArray("<folder>") << unreadable;
    QTest::newRow("gone") << QByteArray("<missing>") << unreadable;
}

void TestSettingsTransfer::refused_files_change_nothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    // Hand-written: any save would reformat it.
    const QByteArray before = R"({"icon_size": 24, "programs": [{"name": "Shell", "path": "/bin/sh"}]})";
    home->write_config(before);
    SettingsWindow& window = open_window();
    const DockSeen seen = seen_of(*dock);
    // A copy of the in-memory map, so the check at the end also catches changes that were never
    // saved.
    const ordered_json map = dock->config->config;
    ConfigWrites writes(home->config_folder());

    const QString path = outside->filePath(QStringLiteral("chosen.json"));
    if (content == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (content != "<missing>")
        TempHome::write_file(path, content);
    MessageBoxCloser boxes;
    window.import_settings_from_path(path);
    // Lets queued work finish, so a late box or reload happens before the checks below.
    QCoreApplication::processEvents();

    // Exactly one warning box, parented to the settings window, and titled after the action.
    QCOMPARE(boxes.shown, 1);
    QCOMPARE(boxes.title, QStringLiteral("Import Settings"));
    QCOMPARE(boxes.icon, QMessageBox::Warning);
    QCOMPARE(boxes.parent, &window);
    // Messages ending in ": " are prefixes; the box must start with the prefix and add the
    // system's reason after it.
    if (told.endsWith(QLatin1String(": "))) // followed by the system's reason
        QVERIFY2(boxes.text.startsWith(told) && boxes.text.size() > told.size(), qPrintable(boxes.text));
    else
        QCOMPARE(boxes.text, told);
    QCOMPARE(config_bytes(), before);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(dock->config->config, map);
    QCOMPARE(seen_of(*dock), seen);
    // A refused file must not even leave a backup behind.
    QVERIFY(!QFileInfo::exists(home->config_folder() + QStringLiteral("/config.before-import.json")));
}

void TestSettingsTransfer::import_gives_the_dock_a_start_would_data()
{
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("every key") << QByteArray(R"({"icon_size": 20, "spacing": 4, "programs": [)"
                                             R"({"name": "Shell", "path": "/bin/sh"}, {"name": "True", "path": "/bin/true"}],)"
                                             R"( "horizontal_position": "Right", "vertical_position": "Middle",)"
                                             R"( "margin_right": 50, "border_size": 3, "always_on_top": true})");
    // Wrong types fall back to the getters' values, as at a start.
    QTest::newRow("wrong types") << QByteArray(R"({"icon_size": "big", "programs": 5, "margin_left": "x",)"
                                               R"( "horizontal_position": 3, "hover_effect": null})");
    QTest::newRow("empty object") << QByteArray("{}");
    // Keys the program does not know are kept in the stored map and written back out.
    QTest::newRow("unknown keys kept") << QByteArray(R"({"from_a_newer_version": {"a": [1, 2]}, "icon_size": 30})");
    // A monitor that is not plugged in here: the dock goes where a start
    // would put it, and the name stays for when it comes back.
    QTest::newRow("screen not connected") << QByteArray(R"({"screen": "HDMI-9", "horizontal_position": "Left",)"
                                                        R"( "vertical_position": "Top", "margin_left": 33})");
}

void TestSettingsTransfer::import_gives_the_dock_a_start_would()
{
    QFETCH(QByteArray, file);
    // The reference dock is built first, in its own home, before this test's window and dock
    // exist.
    const DockSeen at_a_start = dock_started_with(file);
    // The dock starts from different settings, so reaching the reference look proves the import
    // took effect.
    home->write_config(R"({"icon_size": 32, "programs": [{"name": "Old", "path": "/bin/false"}]})");
    SettingsWindow& window = open_window();
    ConfigWrites writes(home->config_folder());
    const QString path = outside->filePath(QStringLiteral("chosen.json"));
    TempHome::write_file(path, file);

    MessageBoxCloser boxes;
    window.import_settings_from_path(path);
    QTRY_COMPARE(seen_of(*dock), at_a_start);

    QCOMPARE(boxes.shown, 0);
    // The stored map is the file as parsed, unknown keys and wrong-typed values included.
    const ordered_json imported = ordered_json::parse(file.toStdString());
    QCOMPARE(dock->config->config, imported);
    QCOMPARE(config_bytes(), formatted(imported));
    QCOMPARE(writes.count(), 1);
    if (imported.contains("screen")) {
        // The name of the unplugged screen stays stored, while dock_screen resolves it to the
        // primary screen.
        QCOMPARE(dock->config->get_screen(), QStringLiteral("HDMI-9"));
        QCOMPARE(dock_screen(dock->config->get_screen()), QGuiApplication::primaryScreen());
    }
}

void TestSettingsTransfer::import_replaces_the_file_on_disk_and_keeps_it()
{
    home->write_config(R"({"icon_size": 24, "margin_left": 15})");
    SettingsWindow& window = open_window();
    // Changed by hand just now; the dock has not read it yet.
    const QByteArray edited = R"({"icon_size": 24, "margin_left": 15, "margin_top": 90, "border_size": 9})";
    TempHome::write_file(home->config_file(), edited);
    const QString path = outside->filePath(QStringLiteral("chosen.json"));
    TempHome::write_file(path, R"({"icon_size": 30, "margin_left": 60})");
    ConfigWrites writes(home->config_folder());

    window.import_settings_from_path(path);
    // The import writes once, before the call returns.
    QCOMPARE(writes.count(), 1);
    // The import replaces that version whole, not merged with it, and keeps it.
    const ordered_json imported = {{"icon_size", 30}, {"margin_left", 60}};
    QCOMPARE(config_bytes(), formatted(imported));
    // The backup holds what was on disk, the hand edit, not the dock's older map.
    QCOMPARE(TempHome::read_file(home->config_folder() + QStringLiteral("/config.before-import.json")), edited);
    // Two settle periods give the watcher time to see the imported file. The reload must equal the
    // import and must not write the file again.
    QTest::qWait(ConfigWatcher::SETTLE_MS * 2); // the watcher's look at the file finds the import
    QCOMPARE(dock->config->config, imported);
    QCOMPARE(writes.count(), 1);

    // A second import keeps the first one's result.
    TempHome::write_file(path, R"({"icon_size": 16})");
    window.import_settings_from_path(path);
    // Each import overwrites the backup; it now holds the first import's formatted bytes.
    QCOMPARE(TempHome::read_file(home->config_folder() + QStringLiteral("/config.before-import.json")),
             formatted(imported));
    // The stored icon_size of 16 gives a square 16x16 size.
    QCOMPARE(dock->config->get_icon_size(), QSize(16, 16));
    QVERIFY(!QFileInfo::exists(home->config_file() + QStringLiteral(".bak")));
}

void TestSettingsTransfer::imported_language_takes_effect_at_the_next_start_data()
{
    QTest::addColumn<QString>("language");
    // Whether a restart notice is expected.
    QTest::addColumn<bool>("told");
    QTest::newRow("another") << QStringLiteral("Français") << true;
    QTest::newRow("the same") << QStringLiteral("English") << false;
    QTest::newRow("none, English as before") << QString() << false;
}

void TestSettingsTransfer::imported_language_takes_effect_at_the_next_start()
{
    QFETCH(QString, language);
    QFETCH(bool, told);
    SettingsWindow& window = open_window();
    const QString path = outside->filePath(QStringLiteral("chosen.json"));
    ordered_json file = {{"icon_size", 30}};
    // The "none" row writes no language key at all.
    if (!language.isEmpty())
        file["language"] = language.toStdString();
    TempHome::write_file(path, formatted(file));

    MessageBoxCloser boxes;
    window.import_settings_from_path(path);
    // Waits until the icon size is applied; the short wait after it gives a notice box time to
    // appear.
    QTRY_COMPARE(dock->config->get_icon_size(), QSize(30, 30));
    QTest::qWait(50);

    QCOMPARE(boxes.shown, told ? 1 : 0);
    if (told) {
        QCOMPARE(boxes.title, QStringLiteral("Restart Required"));
        QCOMPARE(boxes.text, QStringLiteral("The imported language takes effect the next time Zorvane starts."));
        QCOMPARE(boxes.icon, QMessageBox::Information);
    }
    // The running dock keeps its language; the stored one is the import's.
    QCOMPARE(Translator::_instance->language, QStringLiteral("en"));
    // Without a language key, the getter reports "English".
    QCOMPARE(dock->config->get_language(), language.isEmpty() ? QStringLiteral("English") : language);
    // The language box shows the stored language, not the running one.
    QCOMPARE(dock->settings_window->language_combo->currentText(), dock->config->get_language());
}

void TestSettingsTransfer::export_writes_what_a_save_would()
{
    // Hand-written: the export is the store's own layout, not these bytes.
    home->write_config(R"({"icon_size": 24, "programs": [{"name": "Caf\u00e9", "path": "/bin/sh"}]})");
    SettingsWindow& window = open_window();
    ConfigWrites writes(home->config_folder());
    const QString path = outside->filePath(QStringLiteral("zorvane-settings.json"));
    // A stale file at the target: the export replaces it whole.
    TempHome::write_file(path, "an older export");

    window.export_settings_to_path(path);
    const QByteArray exported = TempHome::read_file(path);
    QCOMPARE(exported, written_text("{\n    \"icon_size\": 24,\n    \"programs\": [\n        {\n"
                                    "            \"name\": \"Caf\\u00e9\",\n            \"path\": \"/bin/sh\"\n"
                                    "        }\n    ]\n}"));
    // Exporting touches nothing in the config folder.
    QCOMPARE(writes.count(), 0);

    // Saved, config.json holds the same bytes.
    dock->config->save_config();
    QCOMPARE(config_bytes(), exported);
}

void TestSettingsTransfer::export_to_a_folder_that_cannot_take_it_says_so()
{
    SettingsWindow& window = open_window();
    // A file stands where the folder would be: no one can write under it.
    const QString blocker = outside->filePath(QStringLiteral("not-a-folder"));
    TempHome::write_file(blocker, "x");
    const QString path = blocker + QStringLiteral("/zorvane-settings.json");

    MessageBoxCloser boxes;
    window.export_settings_to_path(path);
    QCoreApplication::processEvents();

    QCOMPARE(boxes.shown, 1);
    QCOMPARE(boxes.title, QStringLiteral("Export Settings"));
    QCOMPARE(boxes.icon, QMessageBox::Warning);
    const QString prefix = QStringLiteral("The settings could not be exported: ");
    // The fixed prefix must be followed by the system's reason.
    QVERIFY2(boxes.text.startsWith(prefix) && boxes.text.size() > prefix.size(), qPrintable(boxes.text));
    // A failed export leaves no partial file behind.
    QVERIFY(!QFileInfo::exists(path));
}

void TestSettingsTransfer::buttons_follow_the_shortcut_in_tab_order()
{
    SettingsWindow& window = open_window();
    window.tab_widget->setCurrentWidget(window.general_tab);
    // Hidden widgets are skipped below, so the window must really be shown first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // From the shortcut's Turn off button on, as the tab shows them.
    QWidget* focus = window.focus_shortcut_field->off_button;
    QList<QWidget*> order;
    for (int i = 0; i < 3; ++i) {
        // Skips widgets that Tab cannot reach, and hidden ones, so only real tab stops are
        // collected.
        do
            focus = focus->nextInFocusChain();
        while (!(focus->focusPolicy() & Qt::TabFocus) || !focus->isVisible());
        order << focus;
    }
    // The third stop must be a push button; qobject_cast gives null for anything else, and the
    // QVERIFY below catches that.
    auto* acknowledgements = qobject_cast<QPushButton*>(order.value(2));
    QCOMPARE(order.value(0), window.export_settings_button);
    QCOMPARE(order.value(1), window.import_settings_button);
    QVERIFY(acknowledgements);
    QCOMPARE(acknowledgements->text(), QStringLiteral("Acknowledgements"));
    // Screen readers announce each button by the same words as its dialog's title.
    QCOMPARE(window.export_settings_button->accessibleName(), QStringLiteral("Export Settings"));
    QCOMPARE(window.import_settings_button->accessibleName(), QStringLiteral("Import Settings"));
}

// Creates the application object needed by the widget tests, then runs every private slot above in
// order.
QTEST_MAIN(TestSettingsTransfer)
#include "test_settings_transfer.moc"
