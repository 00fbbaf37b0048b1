/*
 * Tests the background picture chooser against a fresh temporary base folder that `init` builds
 * before every case from `BACKGROUNDS`. The French texts come from a second temporary folder that
 * lives for the whole run and is set up once in `initTestCase`, before the shared translator is
 * made. Cases that need the dialog to be on screen start it with `exec` and act on it through a
 * `ModalAnswer` driver. Cases that add a picture call `add_custom_image` directly and let a
 * `MessageBoxCloser` record and close any error box. Each case then compares the list, the files
 * on disk and the box's texts with the row's expectations.
 */
#include "base_path.h"
#include "change_background_img_dialog.h"
#include "modal_answer.h"
#include "support.h"
#include "translator.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// The text the system gives for an error, as a failed copy reports it.
QString platform_text(int error)
{
#ifdef Q_OS_WIN
    // Windows reports its own codes: a missing file, and a folder on the
    // way that is a file.
    return qt_error_string(error == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
#else
    // Elsewhere the C library's message for the errno value is used, in the locale's encoding, as
    // `std::strerror` returns it.
    return QString::fromLocal8Bit(std::strerror(error));
#endif
}

// Tells `init` what to write for an entry: a decodable PNG, bytes that are no valid picture, or a
// subfolder.
enum class Kind { picture, bytes, folder };

// One file of the backgrounds fixture; `listing_data` also turns each entry into one test row
// named after the file.
struct Entry
{
    const char* name;
    Kind kind;
    QSize size; // of a picture
    QColor colour;
    // The expected icon size is the picture scaled to fit 100 × 100 with its shape kept: waves.png
    // at 300 × 150 gives 100 × 50, and sky.png at 40 × 80 is enlarged to 50 × 100.
    QSize thumbnail; // empty: not listed
};

// Made in this order, which is neither sorted nor reversed.
const Entry BACKGROUNDS[] = {
    {"waves.png", Kind::picture, {300, 150}, Qt::blue, {100, 50}},
    {"notes.txt", Kind::bytes, {}, {}, {}},
    {"RAW.PNG", Kind::picture, {10, 10}, Qt::yellow, {}},
    {"broken.png", Kind::bytes, {}, {}, {}}, // a cut-off PNG
    {"sky.png", Kind::picture, {40, 80}, Qt::red, {50, 100}},
    {"x.png", Kind::bytes, {}, {}, {}},
    {"dir.png", Kind::folder, {}, {}, {}},
    {".hidden.png", Kind::picture, {20, 20}, Qt::green, {100, 100}},
    {"tile.png", Kind::picture, {100, 100}, Qt::cyan, {100, 100}},
    {"sky.png.bak", Kind::picture, {10, 10}, Qt::gray, {}},
    // A picture's high-resolution variant is no choice of its own; without
    // its picture beside it, it is an ordinary picture.
    {"sky@2x.png", Kind::picture, {80, 160}, Qt::darkRed, {}},
    {"moon@2x.png", Kind::picture, {20, 20}, Qt::darkGreen, {100, 100}},
};

// How `choosing` leaves the list before closing: `none_current` clears the current item,
// `current_only` makes sky.png current without selecting it, `selected` makes it current and
// selected, and `escape` selects it too, then presses Escape instead of the button.
enum Pick { none_current, current_only, selected, escape };

} // namespace

// `root` is replaced in every `init`, so each case sees only its own files, while `translations`
// stays put because the translator is loaded from it once.
class TestChangeBackgroundImageDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void window_and_texts();
    void listing_data();
    void listing();
    void listing_keeps_the_folder_order();
    void choosing_data();
    void choosing();
    void unlistable_folder_is_never_shown_data();
    void unlistable_folder_is_never_shown();
    void custom_image_name_data();
    void custom_image_name();
    void adding_a_picture_data();
    void adding_a_picture();
    void add_custom_image_button_asks_for_a_png();

private:
    QString backgrounds() const { return root->path() + QStringLiteral("/assets/backgrounds"); }
    QString outside() const { return root->path() + QStringLiteral("/outside"); }

    // Must outlive every case: its path was the base path when the French catalogue was read.
    QTemporaryDir translations;
    std::unique_ptr<QTemporaryDir> root;
};

void TestChangeBackgroundImageDialog::initTestCase()
{
    set_base_path(translations.path());
    // The catalogue holds only this dialog's texts, so the expected strings below are exactly
    // these translations.
    QVERIFY(QDir(translations.path()).mkdir(QStringLiteral("translations")));
    TempHome::write_file(translations.filePath(QStringLiteral("translations/fr.json")),
                         R"json({"Select Background Image": "Choisir l'image de fond",
                             "Select": "Choisir",
                             "Add Custom Image": "Ajouter une image",
                             "Select Custom Image": "Choisir une image personnelle",
                             "Images (*.png)": "Images PNG (*.png)",
                             "Error copying the file:": "Erreur lors de la copie :"})json");
    // Made while the base path still points at the translations folder; every later `init` points
    // it elsewhere.
    translator = Translator::get_instance(QStringLiteral("Français"));
}

// A fresh base folder for every case: the backgrounds of BACKGROUNDS, the
// logo, and a folder "outside" with pictures to add.
void TestChangeBackgroundImageDialog::init()
{
    // Assigning the new folder destroys the previous case's `QTemporaryDir`, which removes its
    // files.
    root = std::make_unique<QTemporaryDir>();
    set_base_path(root->path());
    QDir dir(root->path());
    QVERIFY(dir.mkpath(QStringLiteral("assets/backgrounds")));
    QVERIFY(dir.mkpath(QStringLiteral("assets/ostrel")));
    QVERIFY(dir.mkpath(QStringLiteral("outside")));
    // `window_and_texts` expects a window icon with the single size 256 × 256, which this logo
    // provides.
    TempHome::write_file(root->filePath(QStringLiteral("assets/ostrel/logo_256.png")),
                         png_bytes(QSize(256, 256), Qt::black));
    for (const Entry& entry : BACKGROUNDS) {
        const QString path = backgrounds() + QLatin1Char('/') + QLatin1String(entry.name);
        // broken.png gets the first 60 bytes of a 64 × 64 PNG, so it begins like a PNG but cannot
        // be decoded; the other non-picture entries get plain text.
        if (entry.kind == Kind::picture)
            TempHome::write_file(path, png_bytes(entry.size, entry.colour));
        else if (entry.kind == Kind::folder)
            QVERIFY(QDir().mkdir(path));
        else if (QByteArray(entry.name) == "broken.png")
            TempHome::write_file(path, png_bytes(QSize(64, 64), Qt::red).left(60));
        else
            TempHome::write_file(path, "not a picture");
    }
    // Sources for the adding cases: a plain name, a name with ".png" twice, and an upper-case
    // extension.
    for (const char* name : {"sunset.png", "a.png.png", "PHOTO.PNG"})
        TempHome::write_file(outside() + QLatin1Char('/') + QLatin1String(name),
                             png_bytes(QSize(30, 30), Qt::darkBlue));
}

// The title and button texts come from fr.json; `folder_listed` is true because `init` made the
// backgrounds folder.
void TestChangeBackgroundImageDialog::window_and_texts()
{
    ChangeBackgroundImageDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choisir l'image de fond"));
    QCOMPARE(dialog.select_button->text(), QStringLiteral("Choisir"));
    QCOMPARE(dialog.add_custom_button->text(), QStringLiteral("Ajouter une image"));
    QCOMPARE(dialog.minimumSize(), QSize(400, 500));
    QCOMPARE(dialog.maximumSize(), QSize(400, 500));
    QCOMPARE(dialog.image_list->iconSize(), QSize(100, 100));
    QCOMPARE(dialog.windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
    QCOMPARE(dialog.parentWidget(), nullptr);
    QCOMPARE(dialog.styleSheet(), QString());
    QVERIFY(dialog.folder_listed);
}

void TestChangeBackgroundImageDialog::listing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("thumbnail"); // empty: not listed
    QTest::addColumn<QColor>("colour");
    for (const Entry& entry : BACKGROUNDS)
        QTest::newRow(entry.name) << QString::fromLatin1(entry.name) << entry.thumbnail << entry.colour;
}

void TestChangeBackgroundImageDialog::listing()
{
    QFETCH(QString, name);
    QFETCH(QSize, thumbnail);
    QFETCH(QColor, colour);
    ChangeBackgroundImageDialog dialog;
    const QList<QListWidgetItem*> items =
        dialog.image_list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An exact, case-sensitive match, so RAW.PNG does not count as a listing of any lower-case
    // name.
    QCOMPARE(items.size(), thumbnail.isEmpty() ? 0 : 1);
    if (thumbnail.isEmpty())
        return;
    // The thumbnail fits 100 × 100 with the picture's shape, also when that
    // means enlarging it.
    QCOMPARE(items[0]->icon().availableSizes(), QList<QSize>{thumbnail});
    const QImage shown = items[0]->icon().pixmap(thumbnail).toImage();
    QCOMPARE(shown.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2), colour);
}

// The expected order is the order in which `readdir_names` returns the folder, filtered to the
// entries with a thumbnail: waves, sky, .hidden, tile and moon@2x, five in all.
void TestChangeBackgroundImageDialog::listing_keeps_the_folder_order()
{
    QStringList expected;
    for (const QString& name : readdir_names(backgrounds()))
        for (const Entry& entry : BACKGROUNDS)
            if (!entry.thumbnail.isEmpty() && name == QLatin1String(entry.name))
                expected << name;
    QCOMPARE(expected.size(), 5);

    ChangeBackgroundImageDialog dialog;
    QCOMPARE(item_texts(*dialog.image_list), expected);
    // Opening the dialog makes no item current.
    QCOMPARE(dialog.image_list->currentItem(), nullptr);
}

// A current item counts as the choice even when it is not selected; accepting with nothing current
// still returns `Accepted`, but with no value.
void TestChangeBackgroundImageDialog::choosing_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("chosen"); // empty: no value
    QTest::newRow("no current item") << int(none_current) << int(QDialog::Accepted) << "";
    QTest::newRow("current, not selected") << int(current_only) << int(QDialog::Accepted) << "sky.png";
    QTest::newRow("selected") << int(selected) << int(QDialog::Accepted) << "sky.png";
    QTest::newRow("escape") << int(escape) << int(QDialog::Rejected) << "";
}

void TestChangeBackgroundImageDialog::choosing()
{
    QFETCH(int, pick);
    QFETCH(int, result);
    QFETCH(QString, chosen);
    ChangeBackgroundImageDialog dialog;
    // The driver acts on the dialog while `exec` is running: it sets the current item as `pick`
    // asks, then closes the dialog.
    ModalAnswer<ChangeBackgroundImageDialog> driver([&](ChangeBackgroundImageDialog* shown) {
        QListWidgetItem* sky = shown->image_list->findItems(QStringLiteral("sky.png"), Qt::MatchExactly).value(0);
        if (pick == none_current)
            shown->image_list->setCurrentItem(nullptr);
        else if (pick == current_only)
            shown->image_list->setCurrentItem(sky, QItemSelectionModel::NoUpdate);
        else
            shown->image_list->setCurrentItem(sky);
        if (pick == escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            shown->select_button->click();
    }, AnswerWhen::Active);
    QCOMPARE(dialog.exec(), result);
    QVERIFY(driver.seen);
    if (result == QDialog::Accepted)
        QCOMPARE(or_none(dialog.get_selected_image()),
                 chosen.isEmpty() ? QStringLiteral("(no value)")
                                  : QDir::toNativeSeparators(backgrounds() + QLatin1Char('/') + chosen));
}

void TestChangeBackgroundImageDialog::unlistable_folder_is_never_shown_data()
{
    QTest::addColumn<bool>("file_in_its_place");
    QTest::newRow("missing") << false;
    QTest::newRow("a file named backgrounds") << true;
}

void TestChangeBackgroundImageDialog::unlistable_folder_is_never_shown()
{
    QFETCH(bool, file_in_its_place);
    // Either no folder at all, or a plain file at the folder's path; in both cases the dialog must
    // not list anything.
    QVERIFY(QDir(backgrounds()).removeRecursively());
    if (file_in_its_place)
        TempHome::write_file(backgrounds(), "sky.png");
    ChangeBackgroundImageDialog dialog;
    QVERIFY(!dialog.folder_listed);
    ModalAnswer<ChangeBackgroundImageDialog> driver([](ChangeBackgroundImageDialog* shown) { shown->reject(); }, AnswerWhen::Active);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // `exec` returns `Rejected` without the dialog ever being shown, so the driver never runs.
    QVERIFY(!driver.seen);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Every lower-case ".png" is replaced, scanning left to right without overlap: "a..png" gives
// "a._custom.png", ".png.pngpng" gives "_custom.png_custom.pngpng", and ".PNG" or ".Png" leaves
// the name unchanged.
void TestChangeBackgroundImageDialog::custom_image_name_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "sky.png" << "sky_custom.png";
    QTest::newRow("twice") << "a.png.png" << "a_custom.png_custom.png";
    QTest::newRow("capitals") << "photo.PNG" << "photo.PNG";
    QTest::newRow("mixed case") << "photo.Png" << "photo.Png";
    QTest::newRow("no dot") << "png" << "png";
    QTest::newRow("inside the name") << "my.pngfile.png" << "my_custom.pngfile_custom.png";
    QTest::newRow("only the extension") << ".png" << "_custom.png";
    QTest::newRow("added before") << "sky_custom.png" << "sky_custom_custom.png";
    QTest::newRow("two dots") << "a..png" << "a._custom.png";
    QTest::newRow("no overlap") << ".png.pngpng" << "_custom.png_custom.pngpng";
    QTest::newRow("other extension") << "notes.txt" << "notes.txt";
    QTest::newRow("empty") << "" << "";
}

void TestChangeBackgroundImageDialog::custom_image_name()
{
    QFETCH(QString, file_name);
    QFETCH(QString, expected);
    QCOMPARE(::custom_image_name(file_name), expected);
}

void TestChangeBackgroundImageDialog::adding_a_picture_data()
{
    QTest::addColumn<QString>("source"); // "<outside>/" and "<backgrounds>/" are replaced
    QTest::addColumn<QString>("target"); // name in the backgrounds folder
    QTest::addColumn<QByteArray>("existing"); // the target's bytes before; null: none
    QTest::addColumn<bool>("folder_is_a_file");
    QTest::addColumn<bool>("listed"); // after a successful copy
    QTest::addColumn<QString>("error"); // empty: no box; "same file": the source's own path twice

    // A small white PNG that is placed at the target beforehand, to show whether it is overwritten
    // or kept.
    const QByteArray older = png_bytes(QSize(5, 5), Qt::white);
    QTest::newRow("new") << "<outside>/sunset.png" << "sunset_custom.png" << QByteArray() << false << true << "";
    QTest::newRow("overwritten without asking")
        << "<outside>/sunset.png" << "sunset_custom.png" << older << false << true << "";
    QTest::newRow("every .png replaced")
        << "<outside>/a.png.png" << "a_custom.png_custom.png" << QByteArray() << false << true << "";
    QTest::newRow("capitals keep the name, not listed")
        << "<outside>/PHOTO.PNG" << "PHOTO.PNG" << QByteArray() << false << false << "";
    QTest::newRow("from the folder itself")
        << "<backgrounds>/sky.png" << "sky_custom.png" << QByteArray() << false << true << "";
    QTest::newRow("a copy of a copy")
        << "<backgrounds>/sky_custom.png" << "sky_custom_custom.png" << QByteArray() << false << true << "";
    // The box must show the system's text for a missing file, and the older copy must remain.
    QTest::newRow("missing source keeps the old copy")
        << "<outside>/gone.png" << "gone_custom.png" << older << false << false << platform_text(ENOENT);
#ifdef Q_OS_LINUX
    // Opening /proc/self/mem succeeds, but reading it from its start fails with EIO, so the copy
    // breaks off after it has begun.
    QTest::newRow("source unreadable part way keeps the old copy")
        << "/proc/self/mem" << "mem" << QByteArray("good") << false << false << platform_text(EIO);
#endif
    // An upper-case extension keeps its name, so the target is the source itself.
    QTest::newRow("onto itself") << "<backgrounds>/RAW.PNG" << "RAW.PNG" << QByteArray() << false << false
                                 << "same file";
    QTest::newRow("folder is a file")
        << "<outside>/sunset.png" << "sunset_custom.png" << QByteArray() << true << false << platform_text(ENOTDIR);
}

void TestChangeBackgroundImageDialog::adding_a_picture()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QByteArray, existing);
    QFETCH(bool, folder_is_a_file);
    QFETCH(bool, listed);
    QFETCH(QString, error);
    // Turns the row's placeholders into this case's real folders.
    source.replace(QStringLiteral("<outside>"), outside()).replace(QStringLiteral("<backgrounds>"), backgrounds());
    const QString target_path = backgrounds() + QLatin1Char('/') + target;
    // A source in the backgrounds folder that the fixture lacks is a copy of sky.png.
    if (source.startsWith(backgrounds()) && !QFile::exists(source))
        QVERIFY(QFile::copy(backgrounds() + QStringLiteral("/sky.png"), source));
    // Written before the dialog is built, so an existing target already appears in the list that
    // is recorded next.
    if (!existing.isNull())
        TempHome::write_file(target_path, existing);
    // Done after the target is written, so the whole folder, old copy included, becomes one plain
    // file.
    if (folder_is_a_file) {
        QVERIFY(QDir(backgrounds()).removeRecursively());
        TempHome::write_file(backgrounds(), "not a folder");
    }
    if (error == QLatin1String("same file"))
        error = QStringLiteral("'%1' and '%1' are the same file").arg(source);

    ChangeBackgroundImageDialog dialog;
    const QStringList entries_before = readdir_names(backgrounds());
    // Making row 0 current lets a failed add show that the current row is kept.
    dialog.image_list->setCurrentRow(0);
    const QStringList items_before = item_texts(*dialog.image_list);
    const QByteArray source_bytes = TempHome::read_file(source);
    const QByteArray target_before = TempHome::read_file(target_path);

    MessageBoxCloser closer;
    dialog.add_custom_image(source);

    // Exactly one box when the row expects an error, none otherwise.
    QCOMPARE(closer.shown, error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) {
        QCOMPARE(closer.title, QStringLiteral("Erreur lors de la copie :"));
        QCOMPARE(closer.text, error);
        QCOMPARE(closer.icon, QMessageBox::Critical);
        // Nothing changed: the list, its current item, the old copy, and no
        // temporary file is left behind.
        QCOMPARE(item_texts(*dialog.image_list), items_before);
        // When nothing was listed, as when the folder is a file, there is no current row (-1).
        QCOMPARE(dialog.image_list->currentRow(), items_before.isEmpty() ? -1 : 0);
        QCOMPARE(TempHome::read_file(target_path), target_before);
        // The folder's entries are unchanged, so no partial or temporary file was left.
        QCOMPARE(readdir_names(backgrounds()), entries_before);
        return;
    }
    // Guards against a match that would hold only because both reads returned nothing.
    QVERIFY(!source_bytes.isEmpty());
    QCOMPARE(TempHome::read_file(target_path), source_bytes);
    QCOMPARE(TempHome::read_file(source), source_bytes);
    // One more entry at most, and no temporary file left behind.
    QSet<QString> expected_entries(entries_before.begin(), entries_before.end());
    expected_entries << target;
    const QStringList entries = readdir_names(backgrounds());
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()), expected_entries);
    // The size check catches a leftover entry that the set comparison alone would hide.
    QCOMPARE(entries.size(), expected_entries.size());
    const QStringList items = item_texts(*dialog.image_list);
    QCOMPARE(items.count(target), listed ? 1 : 0);
    // The list grows only when the copy is listed and was not there before; an overwritten copy
    // was already listed.
    QCOMPARE(items.size(), items_before.size() + (listed && !items_before.contains(target) ? 1 : 0));
    // The list was filled again, and the new picture is not made current.
    QCOMPARE(dialog.image_list->currentItem(), nullptr);
    QCOMPARE(or_none(dialog.get_selected_image()), QStringLiteral("(no value)"));
}

void TestChangeBackgroundImageDialog::add_custom_image_button_asks_for_a_png()
{
    ChangeBackgroundImageDialog dialog;
    const QString sunset = outside() + QStringLiteral("/sunset.png");
    const QString copy = backgrounds() + QStringLiteral("/sunset_custom.png");
    {
        // A cancelled file dialog must copy nothing and must leave the list as it was.
        ModalAnswer<QFileDialog> driver([](QFileDialog* files) { files->reject(); }, AnswerWhen::Active);
        dialog.add_custom_button->click();
        QVERIFY(driver.seen);
    }
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!item_texts(*dialog.image_list).contains(QStringLiteral("sunset_custom.png")));

    QString caption;
    QStringList filters;
    bool typed = false;
    {
        // Typed into the name field, as a user may do.
        ModalAnswer<QFileDialog> driver([&](QFileDialog* files) {
            caption = files->windowTitle();
            filters = files->nameFilters();
            // The name field of Qt's widget-based file dialog; `typed` records whether it was
            // found, so a missing field fails the test instead of passing silently.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            typed = name != nullptr;
            if (name)
                name->setText(sunset);
            static_cast<QDialog*>(files)->accept(); // QFileDialog's own accept, through the public slot
        }, AnswerWhen::Active);
        dialog.add_custom_button->click();
        QVERIFY(driver.seen);
    }
    QVERIFY(typed);
    QCOMPARE(caption, QStringLiteral("Choisir une image personnelle"));
    // The only filter offered is the translated PNG filter.
    QCOMPARE(filters, QStringList{QStringLiteral("Images PNG (*.png)")});
    QCOMPARE(TempHome::read_file(copy), TempHome::read_file(sunset));
    QCOMPARE(item_texts(*dialog.image_list).count(QStringLiteral("sunset_custom.png")), 1);
}

QTEST_MAIN(TestChangeBackgroundImageDialog)
#include "test_change_background_img_dialog.moc"
