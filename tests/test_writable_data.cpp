// Files the program writes for itself when it may not write where it is
// installed: the usage state file and the user's own background images go
// to ~/.local/share/OstrelSoftware-Zorvane instead of base_path.

#include "analytics.h"
#include "base_path.h"
#include "change_background_img_dialog.h"
#include "config_manager.h"
#include "support.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Runs chattr -R with the given flag over path. It returns true only on a normal exit with code 0
// within ten seconds; a timeout or a crash gives false.
bool chattr(const QString& flag, const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("chattr"), {QStringLiteral("-R"), flag, path});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A folder tree that nobody, root included, may change until the object goes.
class ImmutableTree
{
public:
    explicit ImmutableTree(const QString& path)
        : path(path)
    {
        // made stays false if chattr is not on PATH or refuses, which it does without the
        // privilege to set the immutable flag. Callers check made and skip.
        made = !QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty()
            && chattr(QStringLiteral("+i"), path);
    }
    ~ImmutableTree()
    {
        // Cleared only when it was set. This lets QTemporaryDir delete the tree later, since the
        // local object is destroyed before cleanup resets install.
        if (made)
            chattr(QStringLiteral("-i"), path);
    }
    bool made = false;

private:
    QString path;
};

} // namespace

class TestWritableData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void data_folder_choice_data();
    void data_folder_choice();
    void write_probe_data();
    void write_probe();
    void probe_never_opens_what_lies_at_its_name();
    void data_folder_is_decided_once();

    void usage_state_leaves_a_read_only_install();
    void chooser_keeps_the_users_images_apart();

private:
    QString user_folder() const
    {
        // <fake home>/.local/share plus the program's folder name, which is the default data
        // location because init unsets XDG_DATA_HOME.
        return home->path() + QStringLiteral("/.local/share/OstrelSoftware-Zorvane");
    }
    // Pictures of an installed program: read-only once made immutable.
    void make_installation();

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> install;
};

void TestWritableData::init()
{
    home = std::make_unique<TempHome>();
    // Unset so the data folder is derived from the fake home rather than an inherited
    // XDG_DATA_HOME.
    qunsetenv("XDG_DATA_HOME");
    install = std::make_unique<QTemporaryDir>();
    set_base_path(install->path());
}

void TestWritableData::cleanup()
{
    // Cleared before the folder is deleted, so the base path never names a removed folder.
    set_base_path(QString());
    install.reset();
    home.reset();
}

void TestWritableData::make_installation()
{
    // One installed background and a logo, so the install looks populated before it is frozen.
    QVERIFY(write_png(install->filePath(QStringLiteral("assets/backgrounds/sky.png")), QSize(32, 32), Qt::blue));
    QVERIFY(write_png(install->filePath(QStringLiteral("assets/ostrel/logo_256.png")), QSize(32, 32), Qt::black));
}

void TestWritableData::data_folder_choice_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected");
    // choose_data_folder is a pure choice. A writable install keeps its own path; otherwise the
    // data home gets the program's folder name appended.
    QTest::newRow("writable install") << true << "/opt/zorvane";
    QTest::newRow("read-only install") << false << "/home/ana/.local/share/OstrelSoftware-Zorvane";
}

void TestWritableData::data_folder_choice()
{
    QFETCH(bool, writable);
    QFETCH(QString, expected);
    QCOMPARE(choose_data_folder(writable, QStringLiteral("/opt/zorvane"), QStringLiteral("/home/ana/.local/share")),
             expected);
}

void TestWritableData::write_probe_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expected");
    QTest::newRow("plain folder") << "plain" << true;
    QTest::newRow("immutable folder") << "immutable" << false;
    // A path with a regular file as an ancestor cannot be written into.
    QTest::newRow("path through a regular file") << "through file" << false;
    QTest::newRow("missing folder") << "missing" << false;
}

void TestWritableData::write_probe()
{
    QFETCH(QString, kind);
    QFETCH(bool, expected);
    const QString folder = install->filePath(QStringLiteral("subject"));
    QVERIFY(QDir().mkpath(folder));
    TempHome::write_file(folder + QStringLiteral("/kept.txt"), "kept");
    QString probed = folder;
    if (kind == QLatin1String("through file"))
        probed = folder + QStringLiteral("/kept.txt/inner");
    else if (kind == QLatin1String("missing"))
        probed = folder + QStringLiteral("/missing");
    // Only the immutable row freezes the folder. The other rows pass an empty path and ignore
    // made.
    ImmutableTree frozen(kind == QLatin1String("immutable") ? folder : QString());
    if (kind == QLatin1String("immutable") && !frozen.made)
        QSKIP("chattr +i is not available here");

    // Whatever the result, the folder must afterward hold only kept.txt, so the probe removes its
    // own file.
    QCOMPARE(folder_is_writable(probed), expected);
    // The probe leaves nothing behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("kept.txt")});
}

void TestWritableData::probe_never_opens_what_lies_at_its_name()
{
    // A link planted at the probe's name, to a file elsewhere: neither is
    // touched, and the folder is still found writable.
#ifdef Q_OS_WIN
    QSKIP("Windows lets only privileged users make symbolic links; QFile::link makes a shortcut");
#endif
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("precious.txt"));
    TempHome::write_file(victim, "precious");
    const QString folder = install->path();
    // The exact name the probe uses, a hidden file ending in this process id, now taken by a
    // symbolic link to a file in another folder.
    const QString link = folder + QStringLiteral("/.zorvane-write-test-%1").arg(QCoreApplication::applicationPid());
    QVERIFY(QFile::link(victim, link));

    // The folder is still judged writable despite the planted link.
    QCOMPARE(folder_is_writable(folder), true);
    QCOMPARE(TempHome::read_file(victim), QByteArray("precious"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
    // The link is the only entry left, and its target above is unchanged, so the probe neither
    // removed nor followed it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(link).fileName()});
}

void TestWritableData::data_folder_is_decided_once()
{
    // The install folder turns read-only while the dock runs: the usage
    // state stays where this run began to keep it.
    QCOMPARE(writable_data_path(), install->path());
    ImmutableTree frozen(install->path());
    if (!frozen.made)
        QSKIP("chattr +i is not available here");
    QCOMPARE(writable_data_path(), install->path());
    // CONFIG_PATH follows the cached decision, not the folder's current state.
    QCOMPARE(CONFIG_PATH(), install->filePath(QStringLiteral("dock_config.json")));

    // Another base folder is decided anew.
    QTemporaryDir other;
    // A new base path discards the decision, so the next call checks again.
    set_base_path(other.path());
    QCOMPARE(writable_data_path(), other.path());
}

void TestWritableData::usage_state_leaves_a_read_only_install()
{
    make_installation();
    const QString installed_state = install->filePath(QStringLiteral("dock_config.json"));
    // Frozen before anything in this test asks for the data folder, so the fresh decision sees a
    // read-only install.
    ImmutableTree frozen(install->path());
    if (!frozen.made)
        QSKIP("chattr +i is not available here");
    QCOMPARE(CONFIG_PATH(), user_folder() + QStringLiteral("/dock_config.json"));
    // The user folder is not created by choosing it, only by the first save.
    QVERIFY(!QFileInfo::exists(user_folder()));

    save_user_config(ordered_json{{"user_id", "0b4c2a57-5a1c-4c55-9d07-7c3b0a1e2f64"}});
    QCOMPARE(TempHome::read_file(user_folder() + QStringLiteral("/dock_config.json")),
             QByteArray(R"({"user_id": "0b4c2a57-5a1c-4c55-9d07-7c3b0a1e2f64"})"));
    // The id is read back from the user folder's file.
    QCOMPARE(get_user_id(), std::optional<QString>(QStringLiteral("0b4c2a57-5a1c-4c55-9d07-7c3b0a1e2f64")));
    // Nothing was written into the install folder.
    QVERIFY(!QFileInfo::exists(installed_state));
}

void TestWritableData::chooser_keeps_the_users_images_apart()
{
    make_installation();
    const QString outside = home->path() + QStringLiteral("/Pictures/sunset.png");
    QVERIFY(write_png(outside, QSize(32, 32), Qt::red));
    const QString user_backgrounds = user_folder() + QStringLiteral("/assets/backgrounds");
    ImmutableTree frozen(install->path());
    if (!frozen.made)
        QSKIP("chattr +i is not available here");

    ChangeBackgroundImageDialog dialog;
    // The installed backgrounds folder was listed despite being read-only.
    QVERIFY(dialog.folder_listed);
    QCOMPARE(item_texts(*dialog.image_list), QStringList{QStringLiteral("sky.png")});

    // Copies the picture into the user's backgrounds with _custom added before the extension, so
    // sunset.png becomes sunset_custom.png.
    dialog.add_custom_image(outside);
    QCOMPARE(item_texts(*dialog.image_list), (QStringList{QStringLiteral("sky.png"), QStringLiteral("sunset_custom.png")}));
    QVERIFY(QFileInfo(user_backgrounds + QStringLiteral("/sunset_custom.png")).isFile());
    QVERIFY(!QFileInfo::exists(install->filePath(QStringLiteral("assets/backgrounds/sunset_custom.png"))));

    // A second chooser finds the user's image again, after the installed ones.
    QVERIFY(write_png(user_backgrounds + QStringLiteral("/night.png"), QSize(32, 32), Qt::darkBlue));
    ChangeBackgroundImageDialog reopened;
    const QStringList texts = item_texts(*reopened.image_list);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.first(), QStringLiteral("sky.png"));
    // Only the installed image's place is fixed. The two user images may come in either order.
    QVERIFY(texts.contains(QStringLiteral("sunset_custom.png")) && texts.contains(QStringLiteral("night.png")));

    // The chosen paths, and how the store keeps them: relative to base_path,
    // with ../ steps for the user's own image.
    ConfigManager store;
    reopened.image_list->setCurrentRow(0);
    QCOMPARE(reopened.get_selected_image(),
             std::optional<QString>(install->filePath(QStringLiteral("assets/backgrounds/sky.png"))));
    // Stored relative to the base path, as the check below shows: assets/backgrounds/sky.png.
    store.set_background_image(*reopened.get_selected_image());
    QCOMPARE(QString::fromStdString(store.config["background_image"].get<std::string>()),
             QStringLiteral("assets/backgrounds/sky.png"));

    reopened.image_list->setCurrentRow(int(texts.indexOf(QStringLiteral("sunset_custom.png"))));
    const QString user_image = user_backgrounds + QStringLiteral("/sunset_custom.png");
    QCOMPARE(reopened.get_selected_image(), std::optional<QString>(user_image));
    store.set_background_image(*reopened.get_selected_image());
    const QString stored = QString::fromStdString(store.config["background_image"].get<std::string>());
    QVERIFY2(stored.startsWith(QStringLiteral("../")), qPrintable(stored));
    // The stored path is relative and spelled with ../ steps, so both sides are compared as
    // canonical paths.
    QCOMPARE(QFileInfo(store.get_background_image()).canonicalFilePath(), QFileInfo(user_image).canonicalFilePath());
}

QTEST_MAIN(TestWritableData)
#include "test_writable_data.moc"
