// Applications of the menu (.desktop files) on a dock button: started the
// way the desktop starts them, and shown with their own icon.

#include "base_path.h"
#include "config_manager.h"
#include "program_button.h"
#include "program_button_xdg.h"
#include "support.h"

#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

// Linux-only tests of how a .desktop file or a plain file is started or opened from a button.
class TestProgramButtonXdg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void launcher_by_desktop_data();
    void launcher_by_desktop();
    void click_starts_the_application_data();
    void click_starts_the_application();
    void application_shows_its_icon();
    void programs_start_and_documents_open_data();
    void programs_start_and_documents_open();
    void document_without_an_opener_is_reported();

private:
    std::unique_ptr<TempHome> home;
    std::unique_ptr<ConfigManager> config;
    std::unique_ptr<QTemporaryDir> files;
    // PATH as it was before the test, restored by cleanup, since several tests replace it.
    QByteArray saved_path;
};

// Each test gets its own temporary directory and base path, so files such as bin/ and ran/ never
// carry over between rows.
void TestProgramButtonXdg::init()
{
    saved_path = qgetenv("PATH");
    home = std::make_unique<TempHome>();
    files = std::make_unique<QTemporaryDir>();
    set_base_path(files->path());
    config = std::make_unique<ConfigManager>();
}

// PATH is restored first, and the directory is released last, after the objects that were made
// after it.
void TestProgramButtonXdg::cleanup()
{
    qputenv("PATH", saved_path);
    config.reset();
    home.reset();
    files.reset();
}

// The desktop value may be a colon-separated list, as in "ubuntu:GNOME". KDE prefers kioclient,
// then kioclient5, then gio. Other desktops use gio. When no launcher is found, the command is
// empty.
void TestProgramButtonXdg::launcher_by_desktop_data()
{
    QTest::addColumn<QString>("desktop");   // XDG_CURRENT_DESKTOP
    QTest::addColumn<QStringList>("found"); // programs on PATH
    QTest::addColumn<QStringList>("command");

    const QStringList all = {"gio", "kioclient5", "kioclient"};
    QTest::newRow("GNOME") << "GNOME" << all << QStringList{"/usr/bin/gio", "launch", "/a.desktop"};
    QTest::newRow("Ubuntu's list") << "ubuntu:GNOME" << all << QStringList{"/usr/bin/gio", "launch", "/a.desktop"};
    QTest::newRow("KDE Plasma 6") << "KDE" << all << QStringList{"/usr/bin/kioclient", "exec", "/a.desktop"};
    QTest::newRow("KDE Plasma 5") << "KDE" << QStringList{"gio", "kioclient5"}
                                  << QStringList{"/usr/bin/kioclient5", "exec", "/a.desktop"};
    QTest::newRow("KDE without kioclient") << "KDE" << QStringList{"gio"}
                                           << QStringList{"/usr/bin/gio", "launch", "/a.desktop"};
    QTest::newRow("Xfce") << "XFCE" << all << QStringList{"/usr/bin/gio", "launch", "/a.desktop"};
    QTest::newRow("no desktop, no launcher") << "" << QStringList{} << QStringList{};
}

// find stands in for a PATH lookup. It returns /usr/bin/<name> for names listed in found, so no
// installed program affects the result.
void TestProgramButtonXdg::launcher_by_desktop()
{
    QFETCH(QString, desktop);
    QFETCH(QStringList, found);
    QFETCH(QStringList, command);
    const auto find = [&](const QString& name) {
        return found.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    QCOMPARE(desktop_launcher_command(QStringLiteral("/a.desktop"), desktop, find), command);
}

void TestProgramButtonXdg::click_starts_the_application_data()
{
    QTest::addColumn<bool>("with_gio"); // else no launcher at all: the Exec line itself

    QTest::newRow("through GLib's launcher") << true;
    QTest::newRow("no launcher installed") << false;
}

void TestProgramButtonXdg::click_starts_the_application()
{
    QFETCH(bool, with_gio);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (with_gio && gio.isEmpty())
        QSKIP("gio (Debian package libglib2.0-bin) is not installed");
    // PATH holds the launcher or nothing at all.
    QDir(files->path()).mkpath(QStringLiteral("bin"));
    if (with_gio)
        QVERIFY(QFile::link(gio, files->filePath(QStringLiteral("bin/gio"))));
    qputenv("PATH", QFile::encodeName(files->filePath(QStringLiteral("bin"))));

    const QString marker = files->filePath(QStringLiteral("started"));
    const QString script = files->filePath(QStringLiteral("my app"));
    // The arguments go to a .part file that is then moved into place, so the marker appears only
    // once it is complete.
    TempHome::write_file(script, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.part' && /bin/mv '%1.part' '%1'\n")
                                     .arg(marker)
                                     .toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString desktop_file = files->filePath(QStringLiteral("my app.desktop"));
    // The program path is quoted because it contains a space. %c expands to the entry's name. %U
    // gives nothing because no files are passed. %i gives nothing because the entry has no Icon
    // key. Both the gio path and the direct Exec path must produce the same argument list.
    TempHome::write_file(desktop_file, QStringLiteral("[Desktop Entry]\nType=Application\nName=My App\n"
                                                      "Exec=\"%1\" --title %c --files %U --icon-here %i\n")
                                           .arg(script)
                                           .toUtf8());

    ProgramButton button(QStringLiteral("My App"), desktop_file, *config);
    StdoutCapture output;
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QCOMPARE(output.finish(), QStringList());
    QCOMPARE(QString::fromUtf8(TempHome::read_file(marker)), QStringLiteral("--title|My App|--files|--icon-here|"));
}

// An Icon key holding an absolute path shows that file's picture.
void TestProgramButtonXdg::application_shows_its_icon()
{
    const QString picture = files->filePath(QStringLiteral("red.png"));
    QVERIFY(write_png(picture, QSize(64, 64), Qt::red));
    const QString desktop_file = files->filePath(QStringLiteral("red.desktop"));
    TempHome::write_file(desktop_file, ("[Desktop Entry]\nName=Red\nExec=true\nIcon=" + picture + "\n").toUtf8());

    ProgramButton button(QStringLiteral("Red"), desktop_file, *config);
    QVERIFY(!button.icon().isNull());
    QCOMPARE(button.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::red));

    // An icon the theme does not know: the file's own icon, as before.
    TempHome::write_file(desktop_file, "[Desktop Entry]\nName=Red\nExec=true\nIcon=no-such-icon-anywhere\n");
    // An icon name the theme cannot resolve falls back to the file's own icon, which is not the
    // red picture.
    ProgramButton fallback(QStringLiteral("Red"), desktop_file, *config);
    QVERIFY(!fallback.icon().isNull());
    QVERIFY(fallback.icon().pixmap(QSize(32, 32)).toImage().pixelColor(16, 16) != QColor(Qt::red));
}

void TestProgramButtonXdg::programs_start_and_documents_open_data()
{
    // "ELF" marks a row that copies /usr/bin/mktemp instead of writing content.
    QTest::addColumn<QByteArray>("content"); // "ELF": a copy of mktemp
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("started"); // else opened by the desktop's opener

    const QByteArray script = "#!/bin/sh\n/bin/touch \"$TMPDIR/script ran\"\n";
    // Only content that is a real program (an ELF binary or a #! script) with the execute bit set
    // is started. Everything else goes to xdg-open.
    QTest::newRow("ELF program") << QByteArray("ELF") << true << true;
    QTest::newRow("#! script") << script << true << true;
    QTest::newRow("text") << QByteArray("some notes\n") << false << false;
    // FAT and NTFS mounts give every file the execute bit.
    QTest::newRow("text with the execute bit") << QByteArray("some notes\n") << true << false;
    QTest::newRow("empty file with the execute bit") << QByteArray() << true << false;
    QTest::newRow("script without the execute bit") << script << false << false;
    QTest::newRow("ELF without the execute bit") << QByteArray("ELF") << false << false;
}

// A click on a file: a program starts, anything else goes to the desktop's
// opener (a stub xdg-open that records what it was given).
void TestProgramButtonXdg::programs_start_and_documents_open()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(bool, started);
    const QString bin = files->filePath(QStringLiteral("bin"));
    const QString ran = files->filePath(QStringLiteral("ran"));
    // bin holds the stub opener; ran is where a started program leaves its file.
    QVERIFY(QDir(files->path()).mkpath(QStringLiteral("bin")) && QDir(files->path()).mkpath(QStringLiteral("ran")));
    const QString opened = files->filePath(QStringLiteral("opened"));
    const QString opener = files->filePath(QStringLiteral("bin/xdg-open"));
    // The stub xdg-open records its arguments, separated by |, and moves the record into place
    // atomically.
    TempHome::write_file(opener, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1.part' && /bin/mv '%1.part' '%1'\n")
                                     .arg(opened)
                                     .toUtf8());
    QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin));

    const QString file = files->filePath(QStringLiteral("my file #1"));
    if (content == "ELF")
        QVERIFY(QFile::copy(QStringLiteral("/usr/bin/mktemp"), file));
    else
        TempHome::write_file(file, content);
    // Owner read and write always, plus owner execute only when the row asks for it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));

    ProgramButton button(QStringLiteral("My File"), file, *config);
    StdoutCapture output;
    // mktemp started without arguments makes a file in $TMPDIR (and prints
    // its name).
    const QByteArray saved_tmpdir = qgetenv("TMPDIR");
    // TMPDIR points at ran only around the click, so a started mktemp or script leaves its file
    // there.
    qputenv("TMPDIR", QFile::encodeName(ran));
    QTest::mouseClick(&button, Qt::LeftButton);
    qputenv("TMPDIR", saved_tmpdir);
    const QString lines = output.finish().join('\n');
    QVERIFY2(!lines.contains(QStringLiteral("Erro ao abrir o programa")), qPrintable(lines));
    if (started) {
        // After the program's file shows up, 300 ms more confirms the opener was not also called.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(ran).isEmpty(), 10000);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(opened));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 10000);
        // The opener must get exactly one argument: a file URL that converts back to the file's
        // path, even though the name contains a space and a #.
        const QStringList arguments = QString::fromUtf8(TempHome::read_file(opened)).split('|', Qt::SkipEmptyParts);
        QCOMPARE(arguments.size(), 1);
        QVERIFY2(arguments[0].startsWith(QStringLiteral("file:///")), qPrintable(arguments[0]));
        QCOMPARE(QUrl(arguments[0]).toLocalFile(), file);
        QVERIFY(QDir(ran).isEmpty());
    }
}

void TestProgramButtonXdg::document_without_an_opener_is_reported()
{
    // PATH holds only the temporary directory, so no opener can be found and exactly one error
    // line is expected.
    qputenv("PATH", QFile::encodeName(files->path())); // no xdg-open there
    const QString document = files->filePath(QStringLiteral("note.txt"));
    TempHome::write_file(document, "some notes\n");
    ProgramButton button(QStringLiteral("Note"), document, *config);
    StdoutCapture output;
    button.launch_program();
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Erro ao abrir o programa: ")), qPrintable(lines[0]));
}

QTEST_MAIN(TestProgramButtonXdg)
#include "test_program_button_xdg.moc"
