// The icons folder that keeps the pictures given to launchers.

#include "entry_icon_folder.h"
#include "support.h"

#include <QtTest>

class TestEntryIconFolder : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void same_picture_is_one_file();
    void picture_in_the_folder_stays_where_it_is();
    void failure_is_told();
    void icon_of_a_program_file_data();
    void icon_of_a_program_file();
};

// Each expected name keeps the file's base name up to its last dot, adds a hyphen and the first 16
// hex digits of the content's SHA-1, and ends with the suffix in lower case.
void TestEntryIconFolder::names_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    // SHA-1 of "abc": a9993e364706816aba3e25717850c26c9cd0d89d.
    QTest::newRow("png") << "icon.png" << QByteArray("abc") << "icon-a9993e364706816a.png";
    // "Photo" keeps its capital letter while the suffix "JPEG" becomes "jpeg".
    QTest::newRow("suffix in capitals") << "Photo.JPEG" << QByteArray("abc") << "Photo-a9993e364706816a.jpeg";
    QTest::newRow("dots inside") << "my.app.icon.ico" << QByteArray("abc") << "my.app.icon-a9993e364706816a.ico";
    // Content that differs by one byte gives a different hash part and so a different name.
    QTest::newRow("other content") << "icon.png" << QByteArray("abd") << "icon-cb4cc28df0fdbe0e.png";
}

void TestEntryIconFolder::names()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QCOMPARE(kept_picture_name(file, content), name);
}

// Both source files are named icon.png but hold different bytes, so only the content part of the
// kept name can tell them apart. Keeping the first file a second time must reuse its copy.
void TestEntryIconFolder::same_picture_is_one_file()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a/icon.png"));
    const QString second = dir.filePath(QStringLiteral("b/icon.png"));
    // The two subfolders are created before the files are written into them.
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    TempHome::write_file(first, "one");
    TempHome::write_file(second, "two");
    const QString config = dir.filePath(QStringLiteral("config"));
    const KeptPicture kept_first = keep_entry_picture(first, config);
    const KeptPicture again = keep_entry_picture(first, config);
    const KeptPicture kept_second = keep_entry_picture(second, config);
    QVERIFY(kept_first.error.isEmpty() && again.error.isEmpty() && kept_second.error.isEmpty());
    QCOMPARE(again.path, kept_first.path);
    QVERIFY(kept_second.path != kept_first.path);
    // Three calls leave exactly two files, so the repeated picture added none.
    QCOMPARE(QDir(entry_icons_folder(config)).entryList(QDir::Files).size(), 2);
    // The second kept copy holds the second file's bytes, not the first file's.
    QCOMPARE(TempHome::read_file(kept_second.path), QByteArray("two"));
}

// A picture that is already inside the icons folder is neither copied nor renamed. Its own path
// comes back, and the folder still holds only that file.
void TestEntryIconFolder::picture_in_the_folder_stays_where_it_is()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    QDir().mkpath(entry_icons_folder(config));
    const QString inside = entry_icons_folder(config) + QStringLiteral("/mine.png");
    TempHome::write_file(inside, "x");
    const KeptPicture kept = keep_entry_picture(inside, config);
    QCOMPARE(kept.path, inside);
    QCOMPARE(QDir(entry_icons_folder(config)).entryList(QDir::Files), QStringList{"mine.png"});
}

// Two failures are checked: a config folder that cannot be created, and a source picture that does
// not exist. Each must give an empty path and a non-empty error text.
void TestEntryIconFolder::failure_is_told()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("icon.png"));
    TempHome::write_file(picture, "x");
    // The configuration folder's path runs through a regular file.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    TempHome::write_file(blocker, "");
    const KeptPicture kept = keep_entry_picture(picture, blocker + QStringLiteral("/config"));
    QVERIFY(kept.path.isEmpty());
    QVERIFY(!kept.error.isEmpty());
    const KeptPicture missing = keep_entry_picture(dir.filePath(QStringLiteral("gone.png")), dir.path());
    QVERIFY(missing.path.isEmpty());
    QVERIFY(!missing.error.isEmpty());
}

void TestEntryIconFolder::icon_of_a_program_file_data()
{
    QTest::addColumn<bool>("larger");
    QTest::newRow("one size") << false;
    QTest::newRow("with twice the size") << true;
}

// An image taken from a program file is stored as a PNG whose name starts with the given source
// name, here "shell32.dll" with its dot. A larger variant, when one is given, is stored next to it
// with "@2x" before the suffix.
void TestEntryIconFolder::icon_of_a_program_file()
{
    QFETCH(bool, larger);
    QTemporaryDir dir;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The half-transparent pixel must read back with the same colour and alpha, and the rest of
    // the image stays fully transparent.
    icon.setPixelColor(3, 4, QColor(10, 20, 30, 128)); // straight alpha survives
    QImage big(64, 64, QImage::Format_ARGB32);
    big.fill(Qt::green);
    const std::optional<QImage> variant = larger ? std::optional(big) : std::nullopt;

    const KeptPicture kept = keep_entry_icon_image(icon, variant, QStringLiteral("shell32.dll"), dir.path());
    QVERIFY2(kept.error.isEmpty(), qPrintable(kept.error));
    const QFileInfo info(kept.path);
    QCOMPARE(info.absolutePath(), entry_icons_folder(dir.path()));
    QVERIFY(info.fileName().startsWith(QStringLiteral("shell32.dll-")));
    QCOMPARE(info.suffix(), QStringLiteral("png"));
    const QImage read(kept.path);
    QCOMPARE(read.size(), QSize(32, 32));
    QCOMPARE(read.pixelColor(3, 4), QColor(10, 20, 30, 128));
    QCOMPARE(read.pixelColor(0, 0).alpha(), 0);
    // completeBaseName drops only the final ".png", so the variant's path is the kept name with
    // "@2x" inserted before the suffix.
    const QString variant_path = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral("@2x.png");
    QCOMPARE(QFile::exists(variant_path), larger);
    if (larger)
        QCOMPARE(QImage(variant_path).pixelColor(30, 30), QColor(Qt::green));
    // The same icon again is the same file.
    QCOMPARE(keep_entry_icon_image(icon, variant, QStringLiteral("shell32.dll"), dir.path()).path, kept.path);
    // Storing the same icon again adds no file: the folder holds one PNG, or two when there is a
    // variant.
    QCOMPARE(QDir(entry_icons_folder(dir.path())).entryList(QDir::Files).size(), larger ? 2 : 1);
}

QTEST_MAIN(TestEntryIconFolder)
#include "test_entry_icon_folder.moc"
