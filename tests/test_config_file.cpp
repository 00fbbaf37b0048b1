/*
 * Tests read_config_file, which reads a path and returns a ConfigFile whose state tells whether
 * the file is missing, unreadable, damaged, an object, or unchanged against bytes the caller
 * already knows. The data table lays out a file, a folder or nothing, each with given content and
 * an expected state. what_the_file_holds checks which of bytes, error and map come back in each
 * state, and that reading leaves the file as it was. Two more tests check key order with duplicate
 * keys, and that a file under any name can be read.
 */
#include "config_file.h"
#include "json_text.h"
#include "support.h"

#include <QtTest>

#include <optional>

using ordered_json = nlohmann::ordered_json;
using State = ConfigFile::State;

// QTest data columns need their types known to the meta-type system.
Q_DECLARE_METATYPE(ConfigFile::State)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// The file's content as a test lays it out: a file, a folder in its place,
// or nothing.
enum class Put { file, folder, nothing };

} // namespace

// Declared after the enum, so that Put can be a data column too.
Q_DECLARE_METATYPE(Put)

class TestConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void what_the_file_holds_data();
    void what_the_file_holds();
    void object_keeps_the_file_key_order();
    void reads_any_path();
};

void TestConfigFile::what_the_file_holds_data()
{
    QTest::addColumn<Put>("put");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<std::optional<QByteArray>>("known");
    QTest::addColumn<State>("state");

    // With no known bytes, nothing can come back unchanged.
    const std::optional<QByteArray> none;
    const QByteArray settings = R"({"icon_size": 48, "programs": []})";
    QTest::newRow("no file") << Put::nothing << QByteArray() << none << State::missing;
    // A missing file stays missing, whatever bytes are known.
    QTest::newRow("no file, bytes known") << Put::nothing << QByteArray() << std::optional(settings) << State::missing;
    // A folder where the file should be cannot be read, by root either.
    QTest::newRow("a folder in its place") << Put::folder << QByteArray() << none << State::unreadable;
    QTest::newRow("an object") << Put::file << settings << none << State::object;
    QTest::newRow("an empty object") << Put::file << QByteArray("{}") << none << State::object;
    // Bytes equal to the known ones come back unchanged.
    QTest::newRow("the known bytes") << Put::file << settings << std::optional(settings) << State::unchanged;
    // Known bytes are not parsed again, whatever they hold.
    QTest::newRow("known damaged bytes") << Put::file << QByteArray("{") << std::optional(QByteArray("{"))
                                         << State::unchanged;
    QTest::newRow("other bytes than the known")
        << Put::file << settings << std::optional(QByteArray(R"({"icon_size": 32, "programs": []})")) << State::object;
    // The comparison is byte by byte: one extra space makes the file parse again.
    QTest::newRow("the known bytes and one more space")
        << Put::file << settings + " " << std::optional(settings) << State::object;
    QTest::newRow("empty file") << Put::file << QByteArray() << none << State::damaged;
    // An empty file is damaged even when known bytes exist, since they differ from it.
    QTest::newRow("empty file, nothing known as empty")
        << Put::file << QByteArray() << std::optional(QByteArray("{}")) << State::damaged;
    // chopped(3) drops the closing [] and }, leaving JSON that ends after the programs key.
    QTest::newRow("cut off") << Put::file << settings.chopped(3) << none << State::damaged;
    // Valid JSON that is not an object counts as damaged, as in the next rows too.
    QTest::newRow("a list") << Put::file << QByteArray("[1, 2]") << none << State::damaged;
    QTest::newRow("a text") << Put::file << QByteArray("\"icon_size\"") << none << State::damaged;
    QTest::newRow("null") << Put::file << QByteArray("null") << none << State::damaged;
    // A lone 0xEA byte is not valid UTF-8, so the text is refused although its JSON shape is fine.
    QTest::newRow("invalid UTF-8") << Put::file << QByteArray("{\"language\": \"Portugu\xea" "s\"}") << none
                                   << State::damaged;
    // The object adds a level to the nested arrays, so one more level in the next row crosses
    // MAX_JSON_DEPTH and turns an object into damaged.
    QTest::newRow("nested at the limit")
        << Put::file << "{\"a\": " + nested_arrays(MAX_JSON_DEPTH - 1) + "}" << none << State::object;
    QTest::newRow("nested one past the limit")
        << Put::file << "{\"a\": " + nested_arrays(MAX_JSON_DEPTH) + "}" << none << State::damaged;
    // Far past the limit, the read still ends in damaged.
    QTest::newRow("nested 100 000 levels deep")
        << Put::file << "{\"programs\": " + nested_arrays(100000) + "}" << none << State::damaged;
}

void TestConfigFile::what_the_file_holds()
{
    QFETCH(Put, put);
    QFETCH(QByteArray, content);
    QFETCH(std::optional<QByteArray>, known);
    QFETCH(State, state);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("config.json"));
    // The folder row makes a directory at the config file's own path.
    if (put == Put::file)
        TempHome::write_file(path, content);
    else if (put == Put::folder)
        QVERIFY(QDir().mkpath(path));

    const ConfigFile read = read_config_file(path, known);
    QCOMPARE(read.state, state);
    // The bytes come back whenever the file could be read; the reason only
    // when it could not; the map only for an object.
    const bool was_read = state == State::unchanged || state == State::damaged || state == State::object;
    QCOMPARE(read.bytes, was_read ? content : QByteArray());
    QCOMPARE(read.error.isEmpty(), state != State::unreadable);
    // The map equals what parse_json_text makes of the same bytes; every other state leaves it
    // null.
    if (state == State::object)
        QCOMPARE(read.map, parse_json_text(content));
    else
        QVERIFY(read.map.is_null());
    // Reading changes nothing.
    if (put == Put::file)
        QCOMPARE(TempHome::read_file(path), content);
}

void TestConfigFile::object_keeps_the_file_key_order()
{
    // Duplicate keys: the last value, in the first one's place.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("config.json"));
    // spacing appears twice, 3 first and 4 last.
    TempHome::write_file(path, R"({"spacing": 3, "mine": {"z": 1, "a": 2}, "icon_size": 20, "spacing": 4})");
    const ConfigFile read = read_config_file(path);
    QCOMPARE(read.state, State::object);
    // dump gives compact text, showing spacing with 4 in first place and the nested keys z before
    // a, as written.
    QCOMPARE(QByteArray::fromStdString(read.map.dump()), QByteArray(R"({"spacing":4,"mine":{"z":1,"a":2},"icon_size":20})"));
}

void TestConfigFile::reads_any_path()
{
    // Not only config.json in the configuration folder: a file the user
    // picks, under any name.
    QTemporaryDir folder;
    // Spaces and parentheses in the name, outside any configuration folder.
    const QString path = folder.filePath(QStringLiteral("exported settings (copy).json"));
    TempHome::write_file(path, R"({"language": "Français"})");
    const ConfigFile read = read_config_file(path);
    QCOMPARE(read.state, State::object);
    // The non-ASCII value reads back as the same UTF-8 string.
    QCOMPARE(read.map["language"].get<std::string>(), std::string("Français"));
}

// No widgets are needed, so QTEST_GUILESS_MAIN runs the slots under a core application only.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "test_config_file.moc"
