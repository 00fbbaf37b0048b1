/*
 * Exercises ConfigManager, the store that loads, reads, edits and saves the program's JSON
 * settings file, through QtTest slots that each build a fresh TempHome and compare the bytes on
 * disk, the getters and the captured stdout lines against what is expected. Cases cover the first
 * start, damaged or wrong-typed files, key order, which setters save at once, text escaping, path
 * rules, files that cannot be read or written, and changes made to the file by another process
 * between load and save. Tests that need another user rerun this same binary through setpriv with
 * a mode flag, which main routes to change_and_save or edit_unreadable; a child exit code of 77
 * means skip.
 */
#include "base_path.h"
#include "config_manager.h"
#include "folder_listing.h"
#include "support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <climits>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <poll.h>
#endif

namespace {

// Exact bytes expected of a freshly written default file, so key order and the four-space indent
// both matter; it goes through written_text, the same helper the other byte comparisons use for
// files the store writes. Note icon_size 32 here, while an absent icon_size reads back as 16 (see
// empty_object_is_kept_and_falls_back).
const QByteArray DEFAULT_FILE = written_text("{\n"
                                "    \"icon_size\": 32,\n"
                                "    \"spacing\": 10,\n"
                                "    \"programs\": [],\n"
                                "    \"horizontal_position\": \"Center\",\n"
                                "    \"vertical_position\": \"Bottom\",\n"
                                "    \"margin_left\": 15,\n"
                                "    \"margin_right\": 15,\n"
                                "    \"margin_top\": 15,\n"
                                "    \"margin_bottom\": 15,\n"
                                "    \"transparency\": 180,\n"
                                "    \"border_size\": 2,\n"
                                "    \"border_color\": \"#FFFFFF\",\n"
                                "    \"border_round\": 20,\n"
                                "    \"background_color\": \"#000000\",\n"
                                "    \"hover_effect\": \"darken\",\n"
                                "    \"always_on_top\": false,\n"
                                "    \"language\": \"English\"\n"
                                "}");

// The one stdout line expected when the file cannot be taken as a JSON object and is moved to the
// backup.
const QString DAMAGED_WARNING =
    QStringLiteral("[WARNING] Arquivo de configurações corrompido. Restaurando configurações padrão.");

// A separator entry with a null path; several tests add it, compare it by value after a reread, or
// mark copies of it to tell them apart.
ordered_json separator_entry()
{
    return ordered_json{{"name", "Separador"}, {"path", nullptr}, {"type", "separator"}, {"icon", "/x/sep_1.png"}};
}

} // namespace

// Each private slot is one QtTest case, run in declaration order; a slot ending in _data fills a
// table whose rows each rerun the slot of the same name without the suffix, which reads them with
// QFETCH.
class TestConfigManager : public QObject
{
    Q_OBJECT

private slots:
    void first_start_writes_the_default_file();
    void empty_object_is_kept_and_falls_back();
    void damaged_file_is_backed_up_and_replaced_data();
    void damaged_file_is_backed_up_and_replaced();
    void unknown_keys_keep_their_place();
    void icon_size_stores_the_width();
    void huge_icon_size_gives_the_largest_button();
    void only_some_setters_save_at_once_data();
    void only_some_setters_save_at_once();
    void focus_shortcut_defaults_until_changed_and_off_is_kept();
    void non_ascii_text_is_escaped();
    void windows_line_breaks();
    void remove_program_removes_the_named_element();
    void wrong_typed_values_read_as_fallbacks_data();
    void wrong_typed_values_read_as_fallbacks();
    void unusable_entries_stay_in_the_file();
    void add_program_creates_a_missing_list();
    void background_image_paths();
    void config_folder_choice_data();
    void config_folder_choice();
    void failed_save_keeps_the_old_file();
    void unreadable_file_is_never_replaced();
    void later_load_ends_the_refusal();
    void config_folder_that_cannot_be_made();
    void unreadable_at_the_start_is_read_again_data();
    void unreadable_at_the_start_is_read_again();
    void file_changed_outside_is_merged_at_the_save();
    void damaged_outside_version_goes_to_the_backup_at_the_save();
    void both_changed_and_no_room_for_the_copy_refuses_the_save();
};

void TestConfigManager::first_start_writes_the_default_file()
{
    // No config file yet: the constructor must print nothing, write DEFAULT_FILE byte for byte and
    // report that path as config_file.
    TempHome home;
    StdoutCapture output;
    ConfigManager store;
    QCOMPARE(output.finish(), QStringList());
    QCOMPARE(TempHome::read_file(home.config_file()), DEFAULT_FILE);
    QCOMPARE(store.config_file, home.config_file());
    QCOMPARE(store.get_icon_size(), QSize(32, 32));
}

void TestConfigManager::empty_object_is_kept_and_falls_back()
{
    TempHome home;
    // A valid empty object is not damaged, so the store keeps it untouched and each getter falls
    // back. Worked numbers: icon size 16 gives a button of 26, the icon plus 10.
    home.write_config("{}\n");
    StdoutCapture output;
    ConfigManager store;
    QCOMPARE(output.finish(), QStringList());
    // Not rewritten: a rewrite would have dropped the final line break.
    QCOMPARE(TempHome::read_file(home.config_file()), QByteArray("{}\n"));
    QCOMPARE(store.get_icon_size(), QSize(16, 16));
    QCOMPARE(store.get_button_size(), QSize(26, 26));
    QVERIFY(store.get_programs().empty());
    QCOMPARE(store.get_background_type(), QStringLiteral("color"));
    QCOMPARE(store.get_hover_effect(), QStringLiteral("darken"));

    // After a change the save writes only the keys now in memory, so only spacing appears;
    // fallback values are never written in.
    store.set_spacing(4);
    store.save_config();
    QCOMPARE(TempHome::read_file(home.config_file()), written_text("{\n    \"spacing\": 4\n}"));
}

void TestConfigManager::damaged_file_is_backed_up_and_replaced_data()
{
    // Each row is content that must count as damaged: unparsable, empty, a top-level value that is
    // not an object, or bytes that are not valid UTF-8.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("open brace") << QByteArray("{");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("top level list") << QByteArray("[1, 2]");
    QTest::newRow("top level text") << QByteArray("\"icon_size\"");
    QTest::newRow("invalid UTF-8") << QByteArray("{\"language\": \"Portugu\xea" "s\"}");
    // Copying, comparing or writing it would overflow the stack.
    QTest::newRow("nested 100 000 levels deep")
        << QByteArray("{\"icon_size\": 32, \"programs\": ") + nested_arrays(100000) + "}";
}

void TestConfigManager::damaged_file_is_backed_up_and_replaced()
{
    QFETCH(QByteArray, content);
    TempHome home;
    home.write_config(content);
    // A stale .bak already exists; the test expects it overwritten by the damaged content rather
    // than kept.
    TempHome::write_file(home.config_file() + QStringLiteral(".bak"), "older backup");

    StdoutCapture output;
    ConfigManager store;
    // Exactly one warning line, then the default file on disk and the damaged bytes preserved
    // unchanged in the backup.
    QCOMPARE(output.finish(), QStringList{DAMAGED_WARNING});
    QCOMPARE(TempHome::read_file(home.config_file()), DEFAULT_FILE);
    QCOMPARE(TempHome::read_file(home.config_file() + QStringLiteral(".bak")), content);
    QCOMPARE(store.get_icon_size(), QSize(32, 32));
}

void TestConfigManager::unknown_keys_keep_their_place()
{
    TempHome home;
    // dock_theme is a key the store does not know, placed between two that it does.
    home.write_config(R"({"icon_size": 24, "dock_theme": {"glow": [1, 2]}, "spacing": 3})");
    ConfigManager store;
    store.set_background_type(QStringLiteral("image"));
    store.set_icon_size(QSize(20, 20));
    // Known keys keep their position and take the new value (icon_size 24 becomes 20), the unknown
    // one is written back with its nesting, and background_type, absent before, is appended last.
    store.save_config();
    QCOMPARE(TempHome::read_file(home.config_file()), written_text("{\n"
                                                                 "    \"icon_size\": 20,\n"
                                                                 "    \"dock_theme\": {\n"
                                                                 "        \"glow\": [\n"
                                                                 "            1,\n"
                                                                 "            2\n"
                                                                 "        ]\n"
                                                                 "    },\n"
                                                                 "    \"spacing\": 3,\n"
                                                                 "    \"background_type\": \"image\"\n"
                                                                 "}"));
}

void TestConfigManager::icon_size_stores_the_width()
{
    TempHome home;
    ConfigManager store;
    // Only the width reaches the file; the height passed in (30) is dropped, so the icon reads
    // back square at 20 and the button at 20 plus 10 = 30.
    store.set_icon_size(QSize(20, 30));
    QCOMPARE(store.config["icon_size"], ordered_json(20));
    QCOMPARE(store.get_icon_size(), QSize(20, 20));
    QCOMPARE(store.get_button_size(), QSize(30, 30));
}

// A hand-edited size at the int limit once wrapped the button edge round to
// a negative number (found by fuzz_config).
void TestConfigManager::huge_icon_size_gives_the_largest_button()
{
    TempHome home;
    home.write_config("{\"icon_size\": 2147483647}");
    ConfigManager store;
    // The button edge is the icon plus 10 held at INT_MAX: INT_MAX gives INT_MAX, INT_MAX - 10
    // gives INT_MAX exactly, and INT_MAX - 11 gives INT_MAX - 1, so the limit bites only past it.
    QCOMPARE(store.get_icon_size(), QSize(INT_MAX, INT_MAX));
    QCOMPARE(store.get_button_size(), QSize(INT_MAX, INT_MAX));
    store.set_icon_size(QSize(INT_MAX - 10, 1));
    QCOMPARE(store.get_button_size(), QSize(INT_MAX, INT_MAX));
    store.set_icon_size(QSize(INT_MAX - 11, 1));
    QCOMPARE(store.get_button_size(), QSize(INT_MAX - 1, INT_MAX - 1));
}

void TestConfigManager::only_some_setters_save_at_once_data()
{
    // saves tells whether the setter for key writes the file at once; in this table only
    // always_on_top and language do.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("saves");
    QTest::newRow("transparency") << "transparency" << false;
    QTest::newRow("margin_left") << "margin_left" << false;
    QTest::newRow("hover_effect") << "hover_effect" << false;
    QTest::newRow("always_on_top") << "always_on_top" << true;
    QTest::newRow("language") << "language" << true;
    QTest::newRow("hide_mode") << "hide_mode" << false;
    QTest::newRow("focus_shortcut") << "focus_shortcut" << false;
}

void TestConfigManager::only_some_setters_save_at_once()
{
    QFETCH(QString, key);
    QFETCH(bool, saves);
    TempHome home;
    ConfigManager store;
    // language is the else branch, so a key not named in this chain ends up testing set_language.
    if (key == QLatin1String("transparency"))
        store.set_transparency(99);
    else if (key == QLatin1String("margin_left"))
        store.set_margin_left(99);
    else if (key == QLatin1String("hover_effect"))
        store.set_hover_effect(QStringLiteral("shrink"));
    else if (key == QLatin1String("always_on_top"))
        store.set_always_on_top(true);
    else if (key == QLatin1String("hide_mode"))
        store.set_hide_mode(QStringLiteral("auto"));
    else if (key == QLatin1String("focus_shortcut"))
        store.set_focus_shortcut(QStringLiteral("Ctrl+Alt+D"));
    else
        store.set_language(QStringLiteral("Español"));

    const QByteArray on_disk = TempHome::read_file(home.config_file());
    // The file still equals DEFAULT_FILE exactly when the setter did not save, and the in-memory
    // value must differ from make_default_config in every row, so no row passes by setting
    // nothing.
    QCOMPARE(on_disk == DEFAULT_FILE, !saves);
    QVERIFY(store.config[key.toStdString()] != make_default_config()[key.toStdString()]);
}

void TestConfigManager::focus_shortcut_defaults_until_changed_and_off_is_kept()
{
    TempHome home;
    // A file without focus_shortcut: the getter gives the default shortcut, but only while the key
    // is absent.
    home.write_config(R"({"spacing": 4})");
    {
        ConfigManager store;
        QCOMPARE(store.get_focus_shortcut(), QStringLiteral("Meta+Shift+Z"));
        // A save for another reason does not write the default in.
        store.save_config();
        QCOMPARE(TempHome::read_file(home.config_file()), written_text("{\n    \"spacing\": 4\n}"));
        // Off is the empty text, which is not the same as absent.
        store.set_focus_shortcut(QString());
        QCOMPARE(store.get_focus_shortcut(), QString());
        store.save_config();
        QCOMPARE(TempHome::read_file(home.config_file()),
                 written_text("{\n    \"spacing\": 4,\n    \"focus_shortcut\": \"\"\n}"));
    }
    // A new store reads the stored empty text back as off, not as the default, and a later real
    // shortcut replaces it in memory.
    ConfigManager reread;
    QCOMPARE(reread.get_focus_shortcut(), QString());
    reread.set_focus_shortcut(QStringLiteral("Ctrl+Alt+F12"));
    QCOMPARE(reread.get_focus_shortcut(), QStringLiteral("Ctrl+Alt+F12"));
}

void TestConfigManager::non_ascii_text_is_escaped()
{
    TempHome home;
    ConfigManager store;
    // Both calls here save at once (language through its setter, the program through add_program),
    // so the file can be read straight after.
    store.set_language(QStringLiteral("Português - Brasil"));
    store.add_program({{"name", "日本 😀"}, {"path", "C:\\Apps\\x.exe"}});
    const QByteArray bytes = TempHome::read_file(home.config_file());
    QVERIFY(bytes.contains(R"("language": "Portugu\u00eas - Brasil")"));
    // A character outside the Basic Multilingual Plane is written as a UTF-16 surrogate pair, and
    // backslashes in paths are doubled as JSON requires.
    QVERIFY(bytes.contains(R"("name": "\u65e5\u672c \ud83d\ude00")"));
    QVERIFY(bytes.contains(R"("path": "C:\\Apps\\x.exe")"));
    // Every byte must be 7-bit ASCII, so the file reads the same under any encoding.
    for (char c : bytes)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);

    // A second store decodes the escapes back to the same text.
    ConfigManager reread;
    QCOMPARE(reread.get_language(), QStringLiteral("Português - Brasil"));
}

void TestConfigManager::windows_line_breaks()
{
    // format_config is called directly with a CRLF break: it must use it between lines, while a
    // newline inside a string value stays escaped as backslash n, null stays null, and no break
    // follows the closing brace.
    ordered_json map{{"programs", ordered_json::array({separator_entry()})}, {"line", "a\nb"}};
    const std::string text = format_config(map, "\r\n");
    QCOMPARE(QByteArray::fromStdString(text), QByteArray("{\r\n"
                                                          "    \"programs\": [\r\n"
                                                          "        {\r\n"
                                                          "            \"name\": \"Separador\",\r\n"
                                                          "            \"path\": null,\r\n"
                                                          "            \"type\": \"separator\",\r\n"
                                                          "            \"icon\": \"/x/sep_1.png\"\r\n"
                                                          "        }\r\n"
                                                          "    ],\r\n"
                                                          "    \"line\": \"a\\nb\"\r\n"
                                                          "}"));
}

void TestConfigManager::remove_program_removes_the_named_element()
{
    TempHome home;
    ConfigManager store;
    const ordered_json program{{"name", "sh"}, {"path", "/bin/sh"}};
    // Four entries, a program and a separator twice, so positions 0 and 2 are equal by value, as
    // are positions 1 and 3.
    for (const ordered_json& entry : {program, separator_entry(), program, separator_entry()})
        store.add_program(entry);

    ordered_json& programs = store.get_programs();
    programs[1]["icon"] = "/x/marked.png"; // tell the second-place separator apart
    // Passing the element at position 3 must remove that one; the mark shows the separator at
    // position 1 survived while the list went from 4 to 3.
    QVERIFY(store.remove_program(programs[3]));
    QCOMPARE(programs.size(), size_t(3));
    QCOMPARE(programs[1]["icon"], ordered_json("/x/marked.png"));

    // A separator equal to nothing left in the list is refused with false and nothing is removed.
    const ordered_json stranger = separator_entry();
    QVERIFY(!store.remove_program(stranger));
    QCOMPARE(programs.size(), size_t(3));
}

void TestConfigManager::wrong_typed_values_read_as_fallbacks_data()
{
    // Each row puts values of the wrong JSON type, fractions or numbers beyond int range under
    // known keys; the last row gives programs as a number.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("texts for numbers and flags")
        << QByteArray(R"({"icon_size": "big", "spacing": [], "always_on_top": "yes", "transparency": null})");
    QTest::newRow("numbers for texts")
        << QByteArray(R"({"horizontal_position": 3, "hover_effect": {}, "language": 7, "hide_mode": 2, )"
                      R"("focus_shortcut": false})");
    QTest::newRow("fractions and huge numbers")
        << QByteArray(R"({"icon_size": 12.5, "spacing": 99999999999, "margin_left": -99999999999})");
    QTest::newRow("programs not a list") << QByteArray(R"({"programs": 5})");
}

void TestConfigManager::wrong_typed_values_read_as_fallbacks()
{
    QFETCH(QByteArray, content);
    TempHome home;
    home.write_config(content);
    StdoutCapture output;
    ConfigManager store;
    QCOMPARE(output.finish(), QStringList());
    // Every getter must give its fallback with no output, as if the key were absent; icon size is
    // 16 here, not the 32 of DEFAULT_FILE.
    QCOMPARE(store.get_icon_size(), QSize(16, 16));
    QCOMPARE(store.get_spacing(), 10);
    QCOMPARE(store.get_margin_left(), 15);
    QCOMPARE(store.get_transparency(), 180);
    QCOMPARE(store.get_always_on_top(), false);
    QCOMPARE(store.get_horizontal_position(), QStringLiteral("Center"));
    QCOMPARE(store.get_hover_effect(), QStringLiteral("darken"));
    QCOMPARE(store.get_language(), QStringLiteral("English"));
    QCOMPARE(store.get_hide_mode(), QStringLiteral("never"));
    QCOMPARE(store.get_focus_shortcut(), QStringLiteral("Meta+Shift+Z"));
    // programs reads as an empty array, not as the stored 5.
    QVERIFY(store.get_programs().is_array() && store.get_programs().empty());
    // Reading never repairs the file behind the user's back.
    QCOMPARE(TempHome::read_file(home.config_file()), content);
}

void TestConfigManager::unusable_entries_stay_in_the_file()
{
    TempHome home;
    // A number, an object with no path and a usable entry: all three stay listed in memory and the
    // save writes them back, so none is dropped.
    home.write_config(R"({"programs": [5, {"name": "no path"}, {"name": "ok", "path": "/bin/sh"}]})");
    ConfigManager store;
    const ordered_json& programs = store.get_programs();
    QCOMPARE(programs.size(), size_t(3));

    store.save_config();
    QVERIFY(TempHome::read_file(home.config_file()).contains("\"name\": \"no path\""));
}

void TestConfigManager::add_program_creates_a_missing_list()
{
    TempHome home;
    // No programs key: add_program makes the list and saves, and a second store finds it placed
    // after spacing, which stays the first key.
    home.write_config(R"({"spacing": 2})");
    ConfigManager store;
    store.add_program(separator_entry());
    QCOMPARE(store.get_programs().size(), size_t(1));
    ConfigManager reread;
    QCOMPARE(reread.get_programs(), ordered_json::array({separator_entry()}));
    QCOMPARE(reread.config.begin().key(), std::string("spacing"));
}

void TestConfigManager::background_image_paths()
{
    TempHome home;
    // set_base_path gives the folder that stored relative paths are resolved from; the default
    // background is a fixed file under it.
    set_base_path(QStringLiteral("/opt/zorvane"));
    ConfigManager store;
    QCOMPARE(store.get_background_image(), QStringLiteral("/opt/zorvane/assets/backgrounds/fancy-cushion.png"));
    // A path under the base folder is stored relative to it.
    store.set_background_image(QStringLiteral("/opt/zorvane/assets/backgrounds/waves.png"));
    // Stored with the platform's separators.
    const auto stored = [](const char* path) { return ordered_json(QDir::toNativeSeparators(QString::fromLatin1(path)).toStdString()); };
    QCOMPARE(store.config["background_image"], stored("assets/backgrounds/waves.png"));
    QCOMPARE(QDir::cleanPath(store.get_background_image()), QStringLiteral("/opt/zorvane/assets/backgrounds/waves.png"));
    // A path outside it is stored relative too, climbing with .. twice because the base is two
    // folders deep; cleanPath removes the .. on the way back.
    store.set_background_image(QStringLiteral("/home/u/pictures/mine.png"));
    QCOMPARE(store.config["background_image"], stored("../../home/u/pictures/mine.png"));
    QCOMPARE(QDir::cleanPath(store.get_background_image()), QStringLiteral("/home/u/pictures/mine.png"));
    // An empty stored value falls back to the default image, while an absolute stored path comes
    // back unchanged.
    store.config["background_image"] = "";
    QCOMPARE(store.get_background_image(), QStringLiteral("/opt/zorvane/assets/backgrounds/fancy-cushion.png"));
    store.config["background_image"] = "/srv/tile.png";
    QCOMPARE(store.get_background_image(), QStringLiteral("/srv/tile.png"));
}

void TestConfigManager::config_folder_choice_data()
{
    // windows picks the rule and appdata stands for the APPDATA variable. Linux ignores appdata
    // and uses home/.config; Windows uses appdata, or home/AppData/Roaming when appdata is empty.
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linux") << false << "C:/ignored" << "/home/ana/.config/OstrelSoftware-Zorvane";
    QTest::newRow("windows") << true << "C:/Users/ana/AppData/Roaming"
                             << "C:/Users/ana/AppData/Roaming/OstrelSoftware-Zorvane";
    QTest::newRow("windows without APPDATA") << true << ""
                                             << "/home/ana/AppData/Roaming/OstrelSoftware-Zorvane";
}

void TestConfigManager::config_folder_choice()
{
    QFETCH(bool, windows);
    QFETCH(QString, appdata);
    QFETCH(QString, expected);
    QCOMPARE(choose_config_folder(windows, appdata, QStringLiteral("/home/ana")), expected);
}

void TestConfigManager::failed_save_keeps_the_old_file()
{
    // Root writes anywhere, so the store runs as an unprivileged user in a
    // child process, in a folder it may read but not write.
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv (util-linux) is needed to drop privileges");
    TempHome home;
    home.write_config(DEFAULT_FILE);
    // The owner keeps full rights; other users may list and enter these folders and read
    // config.json but write none of them, so the child can load the file but neither replace it
    // nor create a file beside it.
    for (const QString& folder : {home.path(), home.path() + "/.config", home.config_folder()})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(home.config_file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    QProcess child;
    // The child gets HOME set to the temporary home so its store finds this config.json.
    child.setProcessEnvironment([&] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        return environment;
    }());
    // setpriv switches to user and group 65534 with no extra groups and reruns this binary in
    // --change-and-save mode.
    child.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                            QCoreApplication::applicationFilePath(), "--change-and-save"});
    QVERIFY(child.waitForFinished(30000));
    // 77 is the child's way of saying it cannot enter the home folder as that user, for example
    // when a parent folder of the temporary directory is closed to it.
    if (child.exitCode() == 77)
        QSKIP("the unprivileged user cannot run this test program here");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Exit 0 means the child's save_config returned false.
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Exactly one error line, the file still holds DEFAULT_FILE, and no temporary or partial file
    // is left in the folder.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] ")), qPrintable(lines[0]));
    QCOMPARE(TempHome::read_file(home.config_file()), DEFAULT_FILE);
    QCOMPARE(QDir(home.config_folder()).entryList(QDir::Files), QStringList{"config.json"});
}

void TestConfigManager::unreadable_file_is_never_replaced()
{
#ifdef Q_OS_WIN
    QSKIP("runs the store as another user through setpriv");
#else
    // A config.json that the user (65534) may replace but not read: the
    // folder is the user's, the file write-only. Nothing the user does in
    // that run may write the defaults over it.
    if (geteuid() != 0)
        QSKIP("needs root: the store runs as user 65534 through setpriv");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv (util-linux) is needed to drop privileges");
    TempHome home;
    const QByteArray users_dock = R"({"icon_size": 48, "programs": [{"name": "Editor", "path": "/usr/bin/editor"}]})";
    home.write_config(users_dock);
    for (const QString& folder : {home.path(), home.path() + "/.config"})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The config folder and file become the user's, so the user could rename or replace the file;
    // the file is then made write-only, so reading it fails.
    for (const QString& path : {home.config_folder(), home.config_file()})
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    QFile::setPermissions(home.config_file(), QFileDevice::WriteOwner);
    // Inode and mode before the run; a store that wrote a new file and renamed it over the old one
    // would change the inode.
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(home.config_file()).constData(), &before) == 0);

    QProcess child;
    child.setProcessEnvironment([&] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        return environment;
    }());
    child.start(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                            QCoreApplication::applicationFilePath(), "--edit-unreadable"});
    QVERIFY(child.waitForFinished(30000));
    if (child.exitCode() == 77)
        QSKIP("the unprivileged user cannot run this test program here");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(child.exitCode(), 0);

    // One line for the read, then one per refused save: the setter that
    // saves at once, add_program, an explicit save and set_language.
    const QString refused =
        QStringLiteral("[ERROR] Não foi possível salvar as configurações: o arquivo existente não pôde ser lido");
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ")),
             qPrintable(lines[0]));
    QCOMPARE(lines.mid(1), QStringList(4, refused));

    struct stat after {};
    QVERIFY(::stat(QFile::encodeName(home.config_file()).constData(), &after) == 0);
    // Same inode and mode: the file was neither replaced nor given new permissions, its bytes are
    // still the user's, and no backup or hidden temporary file appeared beside it.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(TempHome::read_file(home.config_file()), users_dock);
    QCOMPARE(QDir(home.config_folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.json"});
#endif
}

void TestConfigManager::later_load_ends_the_refusal()
{
    // A folder where config.json should be cannot be read, by root either.
    TempHome home;
    // mkpath on the file path turns config.json into a folder.
    QVERIFY(QDir().mkpath(home.config_file()));
    StdoutCapture output;
    ConfigManager store;
    // The failed read sets existing_file_unreadable; while it is set, save_config returns false
    // and leaves the folder as it is.
    QVERIFY(store.existing_file_unreadable);
    store.set_spacing(7);
    QVERIFY(!store.save_config());
    QVERIFY(QFileInfo(home.config_file()).isDir());

    // The file is readable again (the user mended it): the next load takes
    // it, and saves go through.
    QVERIFY(QDir().rmdir(home.config_file()));
    home.write_config(R"({"icon_size": 48})");
    // load_config reads the mended file, clears the flag and takes its values, so the next save
    // writes icon_size 48 with spacing 7 appended.
    store.load_config();
    QVERIFY(!store.existing_file_unreadable);
    QCOMPARE(store.get_icon_size(), QSize(48, 48));
    store.set_spacing(7);
    QVERIFY(store.save_config());
    QCOMPARE(TempHome::read_file(home.config_file()), written_text("{\n    \"icon_size\": 48,\n    \"spacing\": 7\n}"));
    // Two lines over the whole test, one read error and one refused save; the successful save
    // prints nothing.
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ")),
             qPrintable(lines[0]));
    QCOMPARE(lines[1],
             QStringLiteral("[ERROR] Não foi possível salvar as configurações: o arquivo existente não pôde ser lido"));
}

void TestConfigManager::config_folder_that_cannot_be_made()
{
    // A home that is a regular file: no folder can be made under it.
    QTemporaryDir scratch;
    // QTemporaryDir removes scratch on return; home inside it is a regular file.
    const QString file_home = scratch.filePath(QStringLiteral("home"));
    TempHome::write_file(file_home, "not a folder");
#ifdef Q_OS_WIN
    const char* home_variable = "APPDATA";
#else
    const char* home_variable = "HOME";
#endif
    // The variable is saved and restored around the store so the tests after this one see its old
    // value.
    const QByteArray previous = qgetenv(home_variable);
    qputenv(home_variable, file_home.toUtf8());
    StdoutCapture output;
    {
        // The store keeps working from the defaults in memory when the folder cannot be made; the
        // setter's value shows even though its save failed.
        ConfigManager store;
        QCOMPARE(store.get_icon_size(), QSize(32, 32));
        store.set_always_on_top(true);
        QCOMPARE(store.get_always_on_top(), true);
    }
    qputenv(home_variable, previous);
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 2); // the first save and the setter's save
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(QStringLiteral("[ERROR] ")), qPrintable(line));
}

void TestConfigManager::unreadable_at_the_start_is_read_again_data()
{
    // readable_again tells whether the mender thread replaces the link during the store's first
    // read.
    QTest::addColumn<bool>("readable_again");
    QTest::newRow("readable again a moment later") << true;
    QTest::newRow("stays unreadable") << false;
}

void TestConfigManager::unreadable_at_the_start_is_read_again()
{
#ifndef Q_OS_LINUX
    QSKIP("makes config.json unreadable with a link to a folder, and sees it read with inotify");
#else
    QFETCH(bool, readable_again);
    // config.json links to a folder: it exists but cannot be read, by root
    // either. Renaming a file over the link mends it at once.
    TempHome home;
    QVERIFY(QDir().mkpath(home.config_folder()));
    const QString folder = home.path() + QStringLiteral("/not-a-file");
    QVERIFY(QDir().mkpath(folder));
    std::error_code error;
    std::filesystem::create_directory_symlink(to_fs_path(folder), to_fs_path(home.config_file()), error);
    QVERIFY2(!error, error.message().c_str());
    const QByteArray users_dock = R"({"icon_size": 48, "programs": [{"name": "Editor", "path": "/usr/bin/editor"}]})";
    // The mended content waits in a hidden file in the same folder, so the rename replaces the
    // link in one step on one filesystem.
    const QString mended = home.config_folder() + QStringLiteral("/.mended");
    TempHome::write_file(mended, users_dock);

    // Mends the file right after the store's first attempt to read it,
    // as a backup tool lets go of it.
    const int watch_fd = inotify_init1(IN_CLOEXEC);
    QVERIFY(inotify_add_watch(watch_fd, QFile::encodeName(folder).constData(), IN_OPEN) >= 0);
    std::error_code rename_error;
    // The thread waits up to 10000 ms for that event; in the stays-unreadable row the && stops
    // before poll, so nothing is renamed and the thread ends at once.
    std::thread mender([&] {
        pollfd wait_for{watch_fd, POLLIN, 0};
        if (readable_again && poll(&wait_for, 1, 10000) == 1)
            std::filesystem::rename(to_fs_path(mended), to_fs_path(home.config_file()), rename_error);
    });

    StdoutCapture output;
    ConfigManager store;
    // Joined before any check, so the thread never outlives the locals it captured by reference.
    mender.join();
    close(watch_fd);
    QVERIFY2(!rename_error, rename_error.message().c_str());
    // The store is expected to have read again after the first failure and got the mended file,
    // with no output; the later save keeps its one program.
    if (readable_again) {
        QVERIFY(!store.existing_file_unreadable);
        QCOMPARE(store.get_icon_size(), QSize(48, 48));
        QCOMPARE(store.get_programs().size(), size_t(1));
        store.set_spacing(3);
        QVERIFY(store.save_config());
        QCOMPARE(ordered_json::parse(TempHome::read_file(home.config_file()))["programs"].size(), size_t(1));
        QCOMPARE(output.finish(), QStringList());
    } else {
        // If the file stays unreadable, the flag holds, the save is refused and the link is left
        // in place.
        QVERIFY(store.existing_file_unreadable);
        QVERIFY(!store.save_config());
        QVERIFY(QFileInfo(home.config_file()).isSymLink());
        const QStringList lines = output.finish();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ")),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1],
                 QStringLiteral("[ERROR] Não foi possível salvar as configurações: o arquivo existente não pôde ser lido"));
    }
#endif
}

void TestConfigManager::file_changed_outside_is_merged_at_the_save()
{
    // No watcher: the store alone notices at the save that the file is not
    // the one it read, and keeps what changed there.
    TempHome home;
    home.write_config(R"({"spacing": 10, "programs": [], "transparency": 180})");
    ConfigManager store;
    // The store read spacing 10; the file is then rewritten with spacing 20, another key order,
    // one program and an unknown key, mine.
    home.write_config(R"({"transparency": 180, "spacing": 20, "programs": [{"name": "D", "path": "/d"}], "mine": 1})");
    // transparency changes only in memory and screen is new, while the outside kept transparency
    // at 180, so no key changed on both sides.
    store.set_transparency(99);
    store.set_screen(QStringLiteral("DP-1"));
    StdoutCapture output;
    QVERIFY(store.save_config());
    QCOMPARE(output.finish(), QStringList());
    // Expected: the outside file's order and values with the store's two changes applied and
    // screen appended, and no output; outside_values_taken is set, memory now reads spacing 20,
    // and no .conflict copy is made.
    QCOMPARE(TempHome::read_file(home.config_file()),
             QByteArray::fromStdString(format_config(
                 ordered_json::parse(R"({"transparency": 99, "spacing": 20, "programs": [{"name": "D", "path": "/d"}],)"
                                     R"( "mine": 1, "screen": "DP-1"})"),
                 platform_line_break())));
    QVERIFY(store.outside_values_taken);
    QCOMPARE(store.get_spacing(), 20);
    QVERIFY(!QFileInfo::exists(home.config_file() + QStringLiteral(".conflict")));
}

void TestConfigManager::damaged_outside_version_goes_to_the_backup_at_the_save()
{
    TempHome home;
    home.write_config(R"({"spacing": 10})");
    ConfigManager store;
    // The outside version stops in the middle of a list, so it cannot be parsed.
    const QByteArray damaged = R"({"spacing": 20, "programs": [)";
    home.write_config(damaged);
    store.set_spacing(12);
    StdoutCapture output;
    // The first save keeps the damaged bytes in .bak and writes the store's own config, which only
    // has spacing 12; the second save adds no second warning.
    QVERIFY(store.save_config());
    QVERIFY(store.save_config()); // said once
    QCOMPARE(output.finish(),
             QStringList{QStringLiteral("[WARNING] O arquivo de configurações foi alterado e está corrompido: ele não "
                                        "foi carregado e será guardado em config.json.bak antes do próximo salvamento.")});
    QCOMPARE(TempHome::read_file(home.config_file() + QStringLiteral(".bak")), damaged);
    QCOMPARE(TempHome::read_file(home.config_file()), written_text("{\n    \"spacing\": 12\n}"));
    // Nothing from the damaged version entered memory.
    QVERIFY(!store.outside_values_taken);
}

void TestConfigManager::both_changed_and_no_room_for_the_copy_refuses_the_save()
{
    // Where the outside version cannot be kept, it stays in config.json.
    TempHome home;
    home.write_config(R"({"spacing": 10})");
    ConfigManager store;
    const QByteArray outside = R"({"spacing": 20})";
    home.write_config(outside);
    // spacing changed on both sides (20 outside, 12 in memory), so the outside version must first
    // be copied to .conflict; a folder of that name blocks the copy.
    QVERIFY(QDir().mkpath(home.config_file() + QStringLiteral(".conflict")));
    store.set_spacing(12);
    StdoutCapture output;
    // The save is refused with one error line, config.json keeps the outside bytes and memory
    // keeps 12.
    QVERIFY(!store.save_config());
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível salvar as configurações: ")),
             qPrintable(lines[0]));
    QCOMPARE(TempHome::read_file(home.config_file()), outside);
    QCOMPARE(store.get_spacing(), 12);

    // Room again: the program's value is saved, the outside one kept.
    QVERIFY(QDir().rmdir(home.config_file() + QStringLiteral(".conflict")));
    // With the folder gone the same save goes through: .conflict gets the outside bytes and
    // config.json the store's value.
    QVERIFY(store.save_config());
    QCOMPARE(TempHome::read_file(home.config_file() + QStringLiteral(".conflict")), outside);
    QCOMPARE(TempHome::read_file(home.config_file()), written_text("{\n    \"spacing\": 12\n}"));
}

// The child of failed_save_keeps_the_old_file: change a value and save.
static int change_and_save()
{
    // Checks that the lowered user may enter the home folder; 77 tells the parent to skip.
    if (access(QFile::encodeName(QDir::homePath()).constData(), X_OK) != 0)
        return 77;
    ConfigManager store;
    store.set_transparency(99);
    // Returns 0 when the save failed, which is what the parent test wants, and 1 if the write went
    // through.
    return store.save_config() ? 1 : 0;
}

// The child of unreadable_file_is_never_replaced: exit 0 when every save
// was refused while the edits showed in memory.
static int edit_unreadable()
{
    if (access(QFile::encodeName(QDir::homePath()).constData(), X_OK) != 0)
        return 77;
    ConfigManager store;
    // The read must have failed and left the defaults in memory (icon 32), or this run is not the
    // case the parent checks.
    if (!store.existing_file_unreadable || store.get_icon_size() != QSize(32, 32))
        return 1;
    // Four saves are tried from here: set_always_on_top and set_language save at once, add_program
    // saves, and save_config is called directly; set_transparency does not save.
    store.set_always_on_top(true);
    store.add_program(ordered_json{{"name", "Terminal"}, {"path", "/usr/bin/xterm"}});
    store.set_transparency(99);
    const bool saved = store.save_config();
    store.set_language(QStringLiteral("Français"));
    // Each save must have been refused while every edit still shows in memory; exit 2 otherwise.
    if (saved || !store.get_always_on_top() || store.get_programs().size() != 1 || store.get_transparency() != 99
        || store.get_language() != QStringLiteral("Français"))
        return 2;
    return 0;
}

int main(int argc, char* argv[])
{
    // The child modes are checked before QCoreApplication and QTest start, so a child runs only
    // its one case and its exit code is that case's result.
    if (argc == 2 && std::strcmp(argv[1], "--change-and-save") == 0)
        return change_and_save();
    if (argc == 2 && std::strcmp(argv[1], "--edit-unreadable") == 0)
        return edit_unreadable();
    QCoreApplication app(argc, argv);
    TestConfigManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_config_manager.moc"
