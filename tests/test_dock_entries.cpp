// The dock's entries: which elements can be buttons, the names given to
// paths and folders, the entries of each kind as config.json holds them,
// and the changes of the list.

#include "base_path.h"
#include "dock_entries.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Entries named by letters; "#" is an element that is no entry object (a
// hand-edited file can hold one).
ordered_json list_of(const QString& names)
{
    // Each letter L becomes {"name": "L", "path": "/L"}, and '#' becomes the number 42.
    ordered_json list = ordered_json::array();
    for (const QChar name : names) {
        // A QChar may hold half of a surrogate pair, but the test lists use only ASCII letters.
        const std::string text = QString(name).toStdString();
        list.push_back(name == QLatin1Char('#') ? ordered_json(42) : ordered_json{{"name", text}, {"path", "/" + text}});
    }
    return list;
}

QString names_of(const ordered_json& list)
{
    QString names;
    for (const ordered_json& entry : list)
        names += entry.is_object() ? QString::fromStdString(entry["name"].get<std::string>()) : QStringLiteral("#");
    return names;
}

} // namespace

class TestDockEntries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void what_can_be_a_button_data();
    void what_can_be_a_button();
    void name_from_path_data();
    void name_from_path();
    void folder_names_data();
    void folder_names();
    void entries_of_each_kind_data();
    void entries_of_each_kind();
    void inserting_data();
    void inserting();
    void moving_data();
    void moving();
    void setting_an_icon_data();
    void setting_an_icon();
    void changing_an_icon_data();
    void changing_an_icon();
    void naming_keeps_the_key_in_place();

private:
    // One base folder serves the whole class, since the expected icon paths contain it.
    QTemporaryDir base;
};

void TestDockEntries::initTestCase()
{
    QVERIFY(base.isValid());
    // Set once, so entries made here carry icon paths under this base.
    set_base_path(base.path());
}

void TestDockEntries::what_can_be_a_button_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("button");
    // An element can be a button only if it is an object with a text name and a path that is text,
    // or null as the separator row shows.
    QTest::newRow("a number") << "5" << false;
    QTest::newRow("no path") << R"({"name": "no path"})" << false;
    QTest::newRow("program") << R"({"name": "ok", "path": "/bin/sh"})" << true;
    QTest::newRow("separator, path null")
        << R"({"name": "Separador", "path": null, "type": "separator", "icon": "/x/sep_1.png"})" << true;
    QTest::newRow("name not a text") << R"({"name": 3, "path": "/bin/sh"})" << false;
    QTest::newRow("path a number") << R"({"name": "x", "path": 5})" << false;
}

void TestDockEntries::what_can_be_a_button()
{
    QFETCH(QString, element);
    QFETCH(bool, button);
    QCOMPARE(is_dock_entry(ordered_json::parse(element.toStdString())), button);
}

void TestDockEntries::name_from_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("windows, slashes") << "C:/Program Files/App/app.exe" << "app";
    QTest::newRow("windows, backslashes") << "D:\\tools\\app.exe" << "app";
    QTest::newRow("windows, two dots") << "D:\\tools\\my.tool.exe" << "my.tool";
    QTest::newRow("mixed separators") << "/opt/apps\\bin\\run.sh" << "run";
    QTest::newRow("posix, no extension") << "/usr/bin/firefox" << "firefox";
    QTest::newRow("several dots") << "/opt/a.b.c.tar.gz" << "a.b.c.tar";
    QTest::newRow("dot in a folder only") << "C:/my.apps/tool" << "tool";
    // A leading dot does not start an extension: .profile stays whole, while .app.exe loses only
    // .exe.
    QTest::newRow("dot file") << "/home/ana/.profile" << ".profile";
    QTest::newRow("dot file with extension") << "C:\\x\\.app.exe" << ".app";
    // When only dots come before the last dot, nothing is removed, so "..." stays; "..a.b" gives
    // "..a", and a final bare dot is simply dropped.
    QTest::newRow("dots only") << "/opt/..." << "...";
    QTest::newRow("leading dots, then extension") << "/opt/..a.b" << "..a";
    QTest::newRow("ends in a dot") << "/opt/tool." << "tool";
    // Blanks inside the name are kept as they are.
    QTest::newRow("blanks kept") << "/opt/ my app .exe" << " my app ";
    // A path that ends in a separator, or names only a root, a drive or a UNC share, gives an
    // empty name.
    QTest::newRow("trailing slash") << "C:/Program Files/" << "";
    QTest::newRow("trailing backslash") << "D:\\tools\\" << "";
    QTest::newRow("posix root") << "/" << "";
    QTest::newRow("drive alone") << "C:" << "";
    QTest::newRow("drive root") << "C:\\" << "";
    // A drive prefix is cut off even without a separator: C:x.exe gives x.
    QTest::newRow("drive, relative") << "C:x.exe" << "x";
    QTest::newRow("drive, dot file") << "C:.profile" << ".profile";
    // One character before the colon, counted as a code point.
    QTest::newRow("drive, character outside the BMP") << QString::fromUtf8("\U0001F600:x.exe") << "x";
    QTest::newRow("no separator") << "app.exe" << "app";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("unc share alone") << "\\\\server\\share" << "";
    QTest::newRow("unc server alone") << "//server" << "";
    QTest::newRow("unc file") << "\\\\server\\share\\app.exe" << "app";
    QTest::newRow("unc file, slashes") << "//server/share/app.exe" << "app";
    QTest::newRow("long unc share alone") << "\\\\?\\UNC\\server\\share" << "";
    // Three leading slashes make an ordinary absolute path, not a UNC prefix.
    QTest::newRow("three leading slashes") << "///usr/bin/app" << "app";
    // A colon that is not the second character is part of the name.
    QTest::newRow("colon later is no drive") << "/tmp/a:b.exe" << "a:b";
}

void TestDockEntries::name_from_path()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(program_name_from_path(path), name);
}

void TestDockEntries::folder_names_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // A folder's name is its last part after a slash; a root gives an empty name, and a path with
    // no slash is its own name.
    QTest::newRow("windows folder") << "C:/Users/Public/Documents" << "Documents";
    QTest::newRow("drive root") << "C:/" << "";
    // Non-ASCII letters are kept in the name.
    QTest::newRow("linux folder") << "/home/ana/Música" << "Música";
    QTest::newRow("root") << "/" << "";
    QTest::newRow("no slash") << "relative" << "relative";
}

void TestDockEntries::folder_names()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(folder_entry_name(path), name);
}


void TestDockEntries::entries_of_each_kind_data()
{
    // The entry as config.json holds it: its keys in this order, no others.
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expected"); // "BASE" stands for base_path
    // dump() writes compact JSON with keys in insertion order, so comparing the text also checks
    // key order and that no other keys are present.
    QTest::newRow("program") << QString::fromStdString(program_entry("app", "C:/Program Files/App/app.exe").dump())
                             << R"({"name":"app","path":"C:/Program Files/App/app.exe"})";
    QTest::newRow("folder") << QString::fromStdString(folder_entry("C:/Users/Public/Documents").dump())
                            << R"({"name":"Documents","path":"C:/Users/Public/Documents","type":"folder"})";
    // A drive root gives an empty name, which is still written out.
    QTest::newRow("drive root folder") << QString::fromStdString(folder_entry("C:/").dump())
                                       << R"({"name":"","path":"C:/","type":"folder"})";
    // The separator's icon is an absolute path under the base folder set in initTestCase.
    QTest::newRow("separator") << QString::fromStdString(separator_entry().dump())
                               << R"({"name":"Separador","path":null,"type":"separator","icon":"BASE/assets/seps/sep_1.png"})";
    // A module's path is its own name, and it has no type key.
    QTest::newRow("windows module")
        << QString::fromStdString(windows_module_entry("Recycle Bin", base.filePath("assets/trash.png")).dump())
        << R"({"name":"Recycle Bin","path":"Recycle Bin","icon":"BASE/assets/trash.png"})";
}

void TestDockEntries::entries_of_each_kind()
{
    QFETCH(QString, made);
    QFETCH(QString, expected);
    QCOMPARE(made, expected.replace(QStringLiteral("BASE"), base.path()));
}

void TestDockEntries::inserting_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("result"); // X and Y inserted, in this order
    QTest::newRow("front") << "ABC" << 0 << "XYABC";
    QTest::newRow("middle") << "ABC" << 1 << "AXYBC";
    QTest::newRow("end") << "ABC" << 3 << "ABCXY";
    // A position past the end appends.
    QTest::newRow("past the end is the end") << "AB" << 9 << "ABXY";
    QTest::newRow("empty list") << "" << 0 << "XY";
    // Positions count every element, whether it is an entry object or not.
    QTest::newRow("after an element that is no entry") << "A#" << 2 << "A#XY";
}

void TestDockEntries::inserting()
{
    QFETCH(QString, list);
    QFETCH(int, position);
    QFETCH(QString, result);
    ordered_json programs = list_of(list);
    const ordered_json added = list_of(QStringLiteral("XY"));
    // Both entries are inserted together at the position, keeping their order.
    insert_entries(programs, static_cast<std::size_t>(position), {added[0], added[1]});
    QCOMPARE(names_of(programs), result);
}

void TestDockEntries::moving_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");
    // The element is taken out and put back at the target index, so the others shift: ABCD with 0
    // to 3 gives BCDA.
    QTest::newRow("first to the end") << "ABCD" << 0 << 3 << "BCDA";
    QTest::newRow("last to the front") << "ABCD" << 3 << 0 << "DABC";
    QTest::newRow("one to the right") << "ABCD" << 1 << 2 << "ACBD";
    QTest::newRow("in its own place") << "ABCD" << 2 << 2 << "ABCD";
    // An index past the end, on either side, leaves the list untouched.
    QTest::newRow("from past the end") << "ABC" << 3 << 0 << "ABC";
    QTest::newRow("to past the end") << "ABC" << 0 << 3 << "ABC";
    QTest::newRow("empty list") << "" << 0 << 0 << "";
}

void TestDockEntries::moving()
{
    QFETCH(QString, list);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    ordered_json programs = list_of(list);
    const bool moved = move_entry(programs, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    QCOMPARE(names_of(programs), result);
    // move_entry reports true only when the order changed, so a move to the same place returns
    // false.
    QCOMPARE(moved, result != list);
}

void TestDockEntries::setting_an_icon_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("result");
    const QString separators = R"([{"name":"Separador","path":null,"type":"separator","icon":"/a.png"},)"
                               R"({"name":"Separador","path":null,"type":"separator","icon":"/a.png"}])";
    // The icon changes in its place; equal entries elsewhere keep theirs.
    QTest::newRow("second of two equal separators")
        << separators << 1
        << R"([{"name":"Separador","path":null,"type":"separator","icon":"/a.png"},)"
           R"({"name":"Separador","path":null,"type":"separator","icon":"/new.png"}])";
    // An entry without an icon gets one, as its last key.
    QTest::newRow("entry without icon") << R"([{"name":"A","path":"/A"}])" << 0
                                        << R"([{"name":"A","path":"/A","icon":"/new.png"}])";
    // Past the end, or on a non-object, nothing is set and the call returns false.
    QTest::newRow("past the end") << separators << 2 << "unchanged";
    QTest::newRow("no entry object") << R"([42])" << 0 << "unchanged";
}

void TestDockEntries::setting_an_icon()
{
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QString, result);
    ordered_json programs = ordered_json::parse(list.toStdString());
    const bool set = set_entry_icon(programs, static_cast<std::size_t>(index), QStringLiteral("/new.png"));
    QCOMPARE(set, result != QLatin1String("unchanged"));
    // An unchanged row is compared with its input text, which the data already writes in compact
    // form.
    QCOMPARE(QString::fromStdString(programs.dump()), set ? result : list);
}

void TestDockEntries::changing_an_icon_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("icon"); // "" for the default icon
    QTest::addColumn<QString>("result"); // "unchanged": false, the entry as it was

    // windows_modules() pairs names with icon paths; the test takes the second pair's icon as the
    // Recycle Bin's default.
    const QString module_icon = QString::fromStdString(windows_modules()[1].second.toStdString());
    QTest::newRow("program: a picture") << R"({"name":"A","path":"/A"})" << "/p.png"
                                        << R"({"name":"A","path":"/A","icon":"/p.png"})";
    // For programs and folders, the default means having no icon key.
    QTest::newRow("program: default drops its icon") << R"({"name":"A","path":"/A","icon":"/p.png"})" << ""
                                                     << R"({"name":"A","path":"/A"})";
    QTest::newRow("folder: default drops its icon")
        << R"({"name":"F","path":"/F","type":"folder","icon":"/p.png"})" << ""
        << R"({"name":"F","path":"/F","type":"folder"})";
    // For a Windows module, the default is its own picture, written out in full.
    QTest::newRow("module: default is its own picture")
        << R"({"name":"Bin","path":"Recycle Bin","icon":"/p.png"})" << ""
        << QStringLiteral(R"({"name":"Bin","path":"Recycle Bin","icon":"%1"})").arg(module_icon);
    // Asking for what the entry already has returns false and leaves it as it was.
    QTest::newRow("program already default") << R"({"name":"A","path":"/A"})" << "" << "unchanged";
    QTest::newRow("the same picture again") << R"({"name":"A","path":"/A","icon":"/p.png"})" << "/p.png"
                                            << "unchanged";
}

void TestDockEntries::changing_an_icon()
{
    QFETCH(QString, entry);
    QFETCH(QString, icon);
    QFETCH(QString, result);
    ordered_json programs = ordered_json::array({ordered_json::parse(entry.toStdString())});
    // An empty icon text in the data stands for std::nullopt, which means the default.
    const bool changed = change_entry_icon(programs, 0, icon.isEmpty() ? std::nullopt : std::optional(icon));
    QCOMPARE(changed, result != QLatin1String("unchanged"));
    QCOMPARE(QString::fromStdString(programs[0].dump()), changed ? result : entry);
    // Index 1 is past the end of this one-element list.
    QVERIFY(!change_entry_icon(programs, 1, std::nullopt));
}

void TestDockEntries::naming_keeps_the_key_in_place()
{
    ordered_json programs = ordered_json::parse(R"([{"name":"A","path":"/A","icon":"/i.png"}, 42])");
    // Non-ASCII characters and & pass through unchanged, and the name is replaced where it stands,
    // before path and icon.
    QVERIFY(set_entry_name(programs, 0, QStringLiteral("Кот & 猫")));
    QCOMPARE(QString::fromStdString(programs[0].dump()),
             QStringLiteral(R"({"name":"Кот & 猫","path":"/A","icon":"/i.png"})"));
    // A non-object element, and an index past the end, both give false.
    QVERIFY(!set_entry_name(programs, 1, QStringLiteral("x")));
    QVERIFY(!set_entry_name(programs, 2, QStringLiteral("x")));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; these functions handle only JSON and
// paths.
QTEST_GUILESS_MAIN(TestDockEntries)
#include "test_dock_entries.moc"
