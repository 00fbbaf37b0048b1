// Reading and writing freedesktop desktop entries: the files of the menu's
// applications and of XDG autostart.

#include "desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test cases for the entry parser and its Exec helpers; each slot ending in _data fills the
// rows that the slot of the same name reads with QFETCH, once per row.
class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void main_group_only();
    void chosen_keys_read_as_the_whole_entry_data();
    void chosen_keys_read_as_the_whole_entry();
    void localized_name_data();
    void localized_name();
    void written_values_read_back_data();
    void written_values_read_back();
    void split_exec_data();
    void split_exec();
    void written_arguments_read_back_data();
    void written_arguments_read_back();
    void exec_points_at_data();
    void exec_points_at();
};

void TestDesktopEntry::main_group_only()
{
    // Only keys of the [Desktop Entry] group count: the Name before any group and the Exec of the
    // action group are dropped, the first of a repeated key is kept, blanks around = are trimmed,
    // and comments and lines without = are skipped.
    const DesktopEntry entry = DesktopEntry::parse("# a comment\n"
                                                   "Name=Before any group\n"
                                                   "[Desktop Entry]\n"
                                                   "Name = Editor\n"
                                                   "Name=Second of a repeated key\n"
                                                   "Comment=Tabs\\tand\\snew\\nlines, a backslash \\\\ and \\q\n"
                                                   "not a key line\n"
                                                   "[Desktop Action New]\n"
                                                   "Exec=editor --new\n");
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Editor"));
    QCOMPARE(entry.value(QStringLiteral("Comment")), QStringLiteral("Tabs\tand new\nlines, a backslash \\ and \\q"));
    QVERIFY(!entry.has(QStringLiteral("Exec")));
    // Just Name and Comment remain, so none of the skipped lines added a key.
    QCOMPARE(entry.values.size(), 2);
}

void TestDesktopEntry::chosen_keys_read_as_the_whole_entry_data()
{
    QTest::addColumn<QByteArray>("text");

    // Each row is read by both parsers, so every awkward input must give parse_keys the same
    // answer as parse.
    QTest::newRow("keys before any group, repeated, blanks around =")
        << QByteArray("Exec=before\n[Desktop Entry]\n Exec = editor %F \t\r\nExec=second\nIcon=\\sicon\\s\n");
    QTest::newRow("another group in between, then the main one again")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action New]\nExec=new\nIcon=new\n"
                      "[Desktop Entry]\nExec=late\n");
    QTest::newRow("comments, lines without =, an empty key, no final line break")
        << QByteArray("#Exec=no\n[Desktop Entry]\n=x\nIcon\nTryExec=try\nHidden=true");
    QTest::newRow("CR LF lines and UTF-8 beyond ASCII")
        << QByteArray("[Desktop Entry]\r\nIcon=\xc3\xa9" "diteur\r\nExec=\"/opt/\xe6\x97\xa5 x\"\r\n");
    QTest::newRow("a group header with blanks") << QByteArray("  [Desktop Entry]  \nExec=x\n");
    QTest::newRow("a byte-order mark before the group") << QByteArray("\xef\xbb\xbf[Desktop Entry]\nExec=x\n");
    QTest::newRow("invalid UTF-8 in a value") << QByteArray("[Desktop Entry]\nIcon=a\xff\xfe b\n");
    QTest::newRow("a byte-order mark starting a value") << QByteArray("[Desktop Entry]\nType=\xef\xbb\xbf" "App\n");
    QTest::newRow("a character cut short before the line break") << QByteArray("[Desktop Entry]\nIcon=a\xcf\nExec=x\n");
}

void TestDesktopEntry::chosen_keys_read_as_the_whole_entry()
{
    QFETCH(QByteArray, text);
    const QByteArrayList keys = {"Type", "Hidden", "TryExec", "Exec", "Icon"};
    const DesktopEntry whole = DesktopEntry::parse(text);
    // parse_keys is given only the five keys; it must return exactly those of them that the whole
    // parse found, with equal values.
    const DesktopEntry chosen = DesktopEntry::parse_keys(text, keys);
    QHash<QString, QString> expected;
    for (const QByteArray& key : keys) {
        if (whole.has(QString::fromLatin1(key)))
            expected.insert(QString::fromLatin1(key), whole.value(QString::fromLatin1(key)));
    }
    // Comparing hashes ignores order but needs the same key set, so an extra key in chosen, such
    // as one from another group, fails the row.
    QCOMPARE(chosen.values, expected);
}

void TestDesktopEntry::localized_name_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");

    // The rows trace the lookup order: pt_PT has no key of its own and falls to Name[pt],
    // sr_RS@latin reaches Name[sr@latin] ahead of Name[sr], and de_DE or C end at the plain Name.
    QTest::newRow("country") << "pt_BR" << "Calculadora (Brasil)";
    QTest::newRow("encoding is ignored") << "pt_BR.UTF-8" << "Calculadora (Brasil)";
    QTest::newRow("language only") << "pt_PT" << "Calculadora";
    QTest::newRow("modifier first") << "sr_RS@latin" << "Kalkulator";
    QTest::newRow("modifier without country") << "sr_ME@latin" << "Kalkulator";
    QTest::newRow("language without modifier") << "sr_RS" << QStringLiteral("Калкулатор");
    QTest::newRow("unknown language") << "de_DE" << "Calculator";
    QTest::newRow("C locale") << "C" << "Calculator";
}

void TestDesktopEntry::localized_name()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    // The keys offered are plain, pt, pt_BR, sr and sr@latin; no key carries both a country and a
    // modifier.
    const DesktopEntry entry = DesktopEntry::parse(QStringLiteral("[Desktop Entry]\n"
                                                                  "Name=Calculator\n"
                                                                  "Name[pt]=Calculadora\n"
                                                                  "Name[pt_BR]=Calculadora (Brasil)\n"
                                                                  "Name[sr]=Калкулатор\n"
                                                                  "Name[sr@latin]=Kalkulator\n")
                                                       .toUtf8());
    QCOMPARE(entry.localized_value(QStringLiteral("Name"), locale), name);
}

void TestDesktopEntry::written_values_read_back_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "Zorvane";
    QTest::newRow("blanks at both ends") << "  two blanks each side  ";
    QTest::newRow("tab, line break, carriage return") << "a\tb\nc\rd";
    QTest::newRow("backslashes") << R"(C:\Users\ana\s)";
    QTest::newRow("no-break spaces at the ends") << QStringLiteral("\u00a0kept\u00a0");
    QTest::newRow("only a blank") << " ";
}

// A value written as a file's line (escaped) reads back unchanged, also in
// a file with Windows line ends.
void TestDesktopEntry::written_values_read_back()
{
    QFETCH(QString, value);
    // Both line ends are tried, so a CR LF file must not leave the \r of its line end in the
    // value.
    for (const char* line_end : {"\n", "\r\n"}) {
        // Since parse trims blanks around =, escape_desktop_value must protect a value's leading
        // and trailing blanks, as in the rows with blanks at the ends or only a blank, or they
        // would be lost on reading.
        const QByteArray text = "[Desktop Entry]" + QByteArray(line_end) + "Comment=" + escape_desktop_value(value).toUtf8()
            + line_end;
        QCOMPARE(DesktopEntry::parse(text).value(QStringLiteral("Comment")), value);
    }
}

void TestDesktopEntry::split_exec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words"); // {"<none>"}: refused

    QTest::newRow("plain") << "gedit --new-window" << QStringList{"gedit", "--new-window"};
    QTest::newRow("runs of blanks") << "  gedit \t  -s  " << QStringList{"gedit", "-s"};
    QTest::newRow("file codes vanish") << "gimp %U" << QStringList{"gimp"};
    // The deprecated codes listed, like %U and %F, leave no word behind.
    QTest::newRow("deprecated codes vanish") << "app %d %D %n %N %v %m %f %F %u" << QStringList{"app"};
    // %c gives the name and %k the file path as one word each, and %i gives two words, --icon and
    // the icon name, all from the three values split_exec is given.
    QTest::newRow("name, file and icon") << "app --title %c --from %k %i"
                                         << QStringList{"app", "--title", "My App", "--from",
                                                        "/apps/my app.desktop", "--icon", "my-icon"};
    QTest::newRow("literal percent") << "printf 100%%" << QStringList{"printf", "100%"};
    QTest::newRow("quoted path with spaces") << R"("/opt/My Apps/run" -x)" << QStringList{"/opt/My Apps/run", "-x"};
    QTest::newRow("escapes inside quotes") << R"(echo "a \"b\" \$HOME \`x\` \\ c")"
                                           << QStringList{"echo", R"(a "b" $HOME `x` \ c)"};
    QTest::newRow("other backslash kept inside quotes") << R"(echo "a\nb")" << QStringList{"echo", R"(a\nb)"};
    QTest::newRow("empty quoted argument") << R"(app "")" << QStringList{"app", ""};
    // Quotes do not end a word: --dir="/a b"/c joins into one argument with its space kept.
    QTest::newRow("quotes join a word") << R"(app --dir="/a b"/c)" << QStringList{"app", "--dir=/a b/c"};
    QTest::newRow("percent doubled inside quotes") << R"(app "50%% off")" << QStringList{"app", "50% off"};
    QTest::newRow("unterminated quote") << R"(app "open)" << QStringList{"<none>"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestDesktopEntry::split_exec()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    // The name, icon and file passed here are the values the row with %c, %i and %k expects.
    const std::optional<QStringList> split =
        ::split_exec(exec, QStringLiteral("My App"), QStringLiteral("my-icon"), QStringLiteral("/apps/my app.desktop"));
    QCOMPARE(split.value_or(QStringList{"<none>"}), words);
}

void TestDesktopEntry::written_arguments_read_back_data()
{
    QTest::addColumn<QString>("argument");

    QTest::newRow("plain") << "/usr/lib/zorvane/zorvane";
    QTest::newRow("spaces") << "/home/ana/My Programs/zorvane";
    QTest::newRow("shell characters") << R"(/tmp/a;b&c|d$(e)`f`*g?h#i<j>k~l'm)";
    QTest::newRow("quote and backslash") << R"(/tmp/say "hi"\now)";
    // Percent signs would read as field codes, such as %U, unless quoting doubles them.
    QTest::newRow("percent") << "/tmp/100% sure/%U";
    QTest::newRow("leading blank") << " /tmp/odd";
    QTest::newRow("non-ASCII") << QStringLiteral("/home/zoë/Área de trabalho/dock");
}

// An argument written into a file's Exec line (quoted, then escaped as a
// string value) reads back unchanged through the file's parser.
void TestDesktopEntry::written_arguments_read_back()
{
    QFETCH(QString, argument);
    // Two layers are written in the order they are undone: quote_exec_argument for the Exec
    // grammar, then escape_desktop_value for the file's string escapes, which parse removes before
    // split_exec unquotes.
    const QString line = QStringLiteral("Exec=") + escape_desktop_value(quote_exec_argument(argument)) + " --flag";
    // A line break inside would end the key's line in the file and cut the Exec value.
    QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
    const DesktopEntry entry = DesktopEntry::parse(("[Desktop Entry]\n" + line + "\n").toUtf8());
    // The argument must come back as one word followed by --flag, whatever blanks, quotes or
    // percent signs it holds.
    QCOMPARE(::split_exec(entry.value(QStringLiteral("Exec"))).value_or(QStringList{"<none>"}),
             (QStringList{argument, "--flag"}));
}

void TestDesktopEntry::exec_points_at_data()
{
    // DIR is replaced with the temporary folder's path before the check.
    QTest::addColumn<QString>("exec"); // "DIR" stands for the fixture folder
    QTest::addColumn<bool>("points");

    QTest::newRow("absolute path") << "DIR/lib/zorvane" << true;
    QTest::newRow("absolute path with arguments") << "DIR/lib/zorvane --verbose" << true;
    QTest::newRow("quoted path") << R"("DIR/lib/zorvane")" << true;
    QTest::newRow("relative link") << "DIR/bin/zorvane" << true;
    QTest::newRow("name found on PATH") << "zorvane" << true;
    QTest::newRow("name not on PATH") << "zorvane-old" << false;
    QTest::newRow("another program") << "DIR/lib/other" << false;
    QTest::newRow("link to another program") << "DIR/bin/other" << false;
    QTest::newRow("missing file") << "DIR/lib/gone" << false;
    // The first word is env, so the program named is env itself, not zorvane.
    QTest::newRow("through env") << "env DIR/lib/zorvane" << false;
    QTest::newRow("unterminated quote") << R"("DIR/lib/zorvane)" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDesktopEntry::exec_points_at()
{
    QFETCH(QString, exec);
    QFETCH(bool, points);
#ifdef Q_OS_WIN
    // Symbolic links and the lookup by name are checked on other systems only.
    QSKIP("symbolic links and PATH lookups of autostart files: freedesktop desktops only");
#endif

    // lib/zorvane is the program; bin/zorvane links to it as an installed
    // package's command does.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("lib"));
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    for (const char* name : {"lib/zorvane", "lib/other"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The link targets are relative, so they resolve from the bin folder to ../lib.
    QVERIFY(QFile::link(QStringLiteral("../lib/zorvane"), dir.filePath(QStringLiteral("bin/zorvane"))));
    QVERIFY(QFile::link(QStringLiteral("../lib/other"), dir.filePath(QStringLiteral("bin/other"))));
    // canonicalFilePath resolves links, so own is the real program file that a link in bin must
    // lead to.
    const QString own = QFileInfo(dir.filePath(QStringLiteral("lib/zorvane"))).canonicalFilePath();
    // The lookup by name searches only the fixture's bin folder and returns an empty string for a
    // name missing there, as for zorvane-old.
    const auto find_in_path = [&](const QString& name) {
        const QString candidate = dir.filePath(QStringLiteral("bin/") + name);
        return QFileInfo::exists(candidate) ? candidate : QString();
    };

    exec.replace(QStringLiteral("DIR"), dir.path());
    // True only when the Exec's first word, found by path or by name and followed through links,
    // is the same file as own.
    QCOMPARE(::exec_points_at(exec, own, find_in_path), points);
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "test_desktop_entry.moc"
