// A launcher's icon dialog: what it shows, the picture chosen through the
// file chooser, the default icon, and the copy kept in the icons folder.

#include "base_path.h"
#include "change_entry_icon_dialog.h"
#include "entry_icon_folder.h"
#include "modal_answer.h"
#include "picture_variants.h"
#include "support.h"

#ifdef Q_OS_WIN
#include "change_entry_icon_dialog_win.h"
#include "file_icon_grid.h"

#include <QDataStream>
#endif

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A square picture of one colour, saved in the format of its suffix.
QString write_picture(const QString& path, const QColor& colour, int edge = 32)
{
    // Format_ARGB32 keeps an alpha channel, and save picks the file format from the suffix of
    // path, so this one helper writes the PNG, JPEG, BMP and ICO files that kept_copy uses.
    QImage image(edge, edge, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// The colour at the middle of what the preview shows.
QColor preview_colour(const ChangeEntryIconDialog& dialog)
{
    // Reads the pixel at the centre of the preview label's pixmap, so a test compares one colour
    // rather than whole images. A label without a pixmap gives a null image and so an invalid
    // QColor, which differs from any real colour.
    const QImage image = dialog.preview->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

#ifdef Q_OS_WIN
// An .ico file holding one 32 px image only: a red square on a clear
// ground, as 32-bit BGRA rows from the bottom and an empty mask.
QString write_small_icon_file(const QString& path)
{
    constexpr int edge = 32;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Size of the one image inside the file: a 40-byte bitmap header, 32 × 32 pixels of 4 bytes
    // each (4096), and a 1-bit mask of 32 rows padded to 4 bytes each (128), 4264 in all.
    const quint32 image_bytes = 40 + edge * edge * 4 + edge * 4;
    out << quint16(0) << quint16(1) << quint16(1);                          // an icon, one image
    // Directory entry: 32 × 32, no palette, one plane, 32 bits per pixel, the image size above,
    // and the image's offset, 22, just past the 6-byte header and this single 16-byte entry.
    out << quint8(edge) << quint8(edge) << quint8(0) << quint8(0) << quint16(1) << quint16(32) << image_bytes
        << quint32(6 + 16);
    // The bitmap header as the icon format stores it: its height is twice the edge because the
    // colour pixels and the mask are counted together.
    out << quint32(40) << qint32(edge) << qint32(2 * edge) << quint16(1) << quint16(32) << quint32(0)
        << quint32(0) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    // Rows are written bottom first, as bitmaps store them; the square spans rows and columns 8 to
    // 23, so it looks the same either way up.
    for (int row = edge - 1; row >= 0; --row)
        for (int column = 0; column < edge; ++column) {
            const bool inside = row >= 8 && row < 24 && column >= 8 && column < 24;
            // Written little-endian, 0xFFFF0000 lands as the bytes 00 00 FF FF, that is blue 0,
            // green 0, red 255 and alpha 255: opaque red. Every other pixel is 0, fully clear.
            out << quint32(inside ? 0xFFFF0000u : 0u);
        }
    // The mask has one 32-bit word per row, all zero, so transparency comes from the alpha channel
    // alone.
    for (int row = 0; row < edge; ++row)
        out << quint32(0);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The system icon library's path as a QString, to compare with the file that a grid choice names.
QString shell32()
{
    return QString::fromStdWString(system_icon_library_win());
}
#endif

} // namespace

// Each slot is one case run by QTest in fresh folders made by init. The slots under Q_OS_WIN cover
// the grid that reads icons out of program files.
class TestChangeEntryIconDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shows_the_current_icon();
    void picture_through_the_file_chooser();
    void a_file_without_a_picture_is_refused();
    void default_icon_data();
    void default_icon();
    void kept_copy_data();
    void kept_copy();
    void cancel_gives_nothing();
#ifdef Q_OS_WIN
    void grid_starts_on_shell32();
    void program_file_through_the_file_chooser();
    void a_file_without_icons_says_so();
    void icon_of_a_program_file_kept_data();
    void icon_of_a_program_file_kept();
    void a_picture_after_a_cell_replaces_it();
#endif

private:
    // The folder set as the program's base path, holding assets/trash.png; it is made anew for
    // each test.
    std::unique_ptr<QTemporaryDir> base;
    // A separate folder for the pictures and config folders a test makes, so nothing it writes
    // lands among the base path's assets.
    std::unique_ptr<QTemporaryDir> files;
};

void TestChangeEntryIconDialog::init()
{
    base = std::make_unique<QTemporaryDir>();
    files = std::make_unique<QTemporaryDir>();
    // Relative icon paths such as assets/trash.png resolve against this folder.
    set_base_path(base->path());
    QDir(base->path()).mkpath(QStringLiteral("assets"));
    // Green is the colour that the shipped-icon check and the Recycle Bin default-icon row expect.
    write_picture(base->filePath(QStringLiteral("assets/trash.png")), Qt::green);
}

void TestChangeEntryIconDialog::cleanup()
{
    // Resetting the pointers deletes the temporary folders and all they hold, so the next init
    // starts empty.
    files.reset();
    base.reset();
}

void TestChangeEntryIconDialog::shows_the_current_icon()
{
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    // An entry is a JSON object; its icon key names the current icon, here an absolute path.
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "/bin/sh"}, {"icon", red.toStdString()}});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Icon"));
    QCOMPARE(preview_colour(dialog), QColor(Qt::red));
    // Nothing chosen yet: OK would change nothing.
    QVERIFY(!dialog.ok_button->isEnabled());
    // A shipped entry's icon, relative to the program's folder.
    ChangeEntryIconDialog shipped({{"name", "Shell"}, {"path", "/bin/sh"}, {"icon", "assets/trash.png"}});
    // Resolved under the base path set in init, whose trash.png is green.
    QCOMPARE(preview_colour(shipped), QColor(Qt::green));
    // No choice yet is an empty optional, not a choice with an empty picture; default_icon shows
    // the second case.
    QCOMPARE(dialog.choice(), std::nullopt);
    QCOMPARE(dialog.picture_button->text(), QStringLiteral("Choose a picture…"));
    QCOMPARE(dialog.default_button->text(), QStringLiteral("Default icon"));
}

void TestChangeEntryIconDialog::picture_through_the_file_chooser()
{
    const QString blue = write_picture(files->filePath(QStringLiteral("blue.jpg")), Qt::blue);
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "/bin/sh"}});
    QString caption;
    QStringList filters;
    // Answers the file chooser once it becomes the active window: it records the caption and
    // filters, types the path into the file name field and accepts, as a user would.
    ModalAnswer<QFileDialog> chooser(
        [&](QFileDialog* chooser) {
            caption = chooser->windowTitle();
            filters = chooser->nameFilters();
            // Relies on the chooser being built from widgets, with a line edit of this object
            // name.
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(blue);
            // QFileDialog declares accept as protected; calling it through QDialog reaches the
            // same virtual override.
            static_cast<QDialog*>(chooser)->accept();
        },
        AnswerWhen::Active);
    // The click runs the chooser modally and returns only after the answer above has accepted it.
    dialog.picture_button->click();
    QVERIFY(chooser.seen);
    QCOMPARE(caption, QStringLiteral("Select Picture"));
    QCOMPARE(filters, QStringList{QStringLiteral("Pictures (*.png *.jpg *.jpeg *.ico *.bmp)")});
    QVERIFY(dialog.choice() && dialog.choice()->picture);
    // The choice keeps the path as chosen; the copy into the icons folder is made later, by
    // ask_new_entry_icon, as kept_copy shows.
    QCOMPARE(*dialog.choice()->picture, blue);
    // JPEG: close to blue, not exact.
    const QColor shown = preview_colour(dialog);
    // JPEG compression shifts pure blue a little, so each channel gets a margin; on failure the
    // name of the colour seen is printed.
    QVERIFY2(shown.blue() > 230 && shown.red() < 30 && shown.green() < 30, qPrintable(shown.name()));
    QVERIFY(dialog.ok_button->isEnabled());
}

void TestChangeEntryIconDialog::a_file_without_a_picture_is_refused()
{
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    const QString text = files->filePath(QStringLiteral("notes.png"));
    // Text under a .png name, so that the suffix alone cannot make it pass as a picture.
    TempHome::write_file(text, "not a picture");
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "/bin/sh"}});
    // A good choice comes first, so the refusal below has something to keep.
    dialog.choose_picture(red);
    // Records the message boxes shown from here on: how many there were and their text.
    MessageBoxCloser boxes;
    dialog.choose_picture(text);
    QCOMPARE(boxes.shown, 1);
    QCOMPARE(boxes.text, QStringLiteral("This file holds no picture that can be shown."));
    // The choice before stays.
    QCOMPARE(dialog.choice()->picture, std::optional(red));
    QCOMPARE(preview_colour(dialog), QColor(Qt::red));
}

void TestChangeEntryIconDialog::default_icon_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QColor>("shown"); // at the preview's middle; invalid: not the picture
    // PICTURE is a placeholder that default_icon replaces with the path of a red picture, so every
    // row starts with red in the preview.
    QTest::newRow("program") << QByteArray(R"({"name": "Shell", "path": "/bin/sh", "icon": "PICTURE"})") << QColor();
    QTest::newRow("folder") << QByteArray(R"({"name": "Tmp", "path": "/tmp", "type": "folder", "icon": "PICTURE"})")
                            << QColor();
    // A path that names a Windows module rather than a file; its default is expected to be the
    // green picture written in init.
    QTest::newRow("Windows module: its own picture")
        << QByteArray(R"({"name": "Recycle Bin", "path": "Recycle Bin", "icon": "PICTURE"})") << QColor(Qt::green);
}

void TestChangeEntryIconDialog::default_icon()
{
    QFETCH(QByteArray, entry);
    QFETCH(QColor, shown);
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    // Fills the placeholder in the raw JSON text before it is parsed.
    entry.replace("PICTURE", red.toUtf8());
    ChangeEntryIconDialog dialog(nlohmann::ordered_json::parse(entry.toStdString()));
    QCOMPARE(preview_colour(dialog), QColor(Qt::red));
    dialog.default_button->click();
    QVERIFY(dialog.choice());
    // Choosing the default is a choice whose picture is empty; this differs from no choice at all,
    // which is why OK turns on.
    QCOMPARE(dialog.choice()->picture, std::nullopt);
    QVERIFY(dialog.ok_button->isEnabled());
    // Rows with an invalid colour only require that the preview has left the red picture.
    if (shown.isValid())
        QCOMPARE(preview_colour(dialog), shown);
    else
        QVERIFY(preview_colour(dialog) != QColor(Qt::red));
}

void TestChangeEntryIconDialog::kept_copy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("with_variant");
    // Pic.PNG checks that the suffix of the kept copy is lowered, so it must end in png.
    for (const char* file : {"pic.png", "pic.jpg", "pic.jpeg", "pic.bmp", "pic.ico", "Pic.PNG"})
        QTest::newRow(file) << file << false;
    QTest::newRow("with its @2x") << "pic.png" << true;
}

void TestChangeEntryIconDialog::kept_copy()
{
    QFETCH(QString, file);
    QFETCH(bool, with_variant);
    const QString source = write_picture(files->filePath(file), Qt::red);
    QVERIFY(QFile::exists(source));
    if (with_variant)
        write_picture(files->filePath(QStringLiteral("pic@2x.png")), Qt::blue, 64);
    const QString config_folder = files->filePath(QStringLiteral("config"));

    // Drives the dialog that ask_new_entry_icon opens: choose the picture, then press Return,
    // which is expected to accept as OK does.
    ModalAnswer<ChangeEntryIconDialog> user(
        [&](ChangeEntryIconDialog* dialog) {
            dialog->choose_picture(source);
            QTest::keyClick(dialog, Qt::Key_Return);
        },
        AnswerWhen::Active);
    // The last argument is the icon edge in pixels, the same value that
    // icon_of_a_program_file_kept varies as dock_edge.
    const std::optional<EntryIconChange> change = ask_new_entry_icon({{"name", "A"}, {"path", "/bin/sh"}}, config_folder, 32);
    QVERIFY(user.seen);
    QVERIFY(change && change->picture);
    const QFileInfo kept(*change->picture);
    QVERIFY(kept.isAbsolute());
    QCOMPARE(kept.absolutePath(), entry_icons_folder(config_folder));
    // A picture file is kept byte for byte, unlike icons from program files, which become PNGs.
    QCOMPARE(TempHome::read_file(kept.filePath()), TempHome::read_file(source));
    QCOMPARE(kept.suffix(), QFileInfo(file).suffix().toLower());
    const QString variant = kept.absolutePath() + QLatin1Char('/') + kept.completeBaseName() + QStringLiteral("@2x.")
        + kept.suffix();
    // The variant exists only in the row that wrote one next to the source.
    QCOMPARE(QFile::exists(variant), with_variant);
    // The copy stays when the picture goes.
    QVERIFY(QFile::remove(source));
    // icon_with_variants must still load the icon from the kept copy alone.
    QVERIFY(!icon_with_variants(kept.filePath()).isNull());
}

void TestChangeEntryIconDialog::cancel_gives_nothing()
{
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    const QString config_folder = files->filePath(QStringLiteral("config"));
    ModalAnswer<ChangeEntryIconDialog> user(
        [&](ChangeEntryIconDialog* dialog) {
            dialog->choose_picture(red);
            dialog->cancel_button->click();
        },
        AnswerWhen::Active);
    // Cancelling returns no change, even after a picture was chosen.
    QCOMPARE(ask_new_entry_icon({{"name", "A"}, {"path", "/bin/sh"}}, config_folder, 32), std::nullopt);
    QVERIFY(user.seen);
    // Nothing was kept, so the icons folder was not even created.
    QVERIFY(!QFileInfo::exists(entry_icons_folder(config_folder)));
}

#ifdef Q_OS_WIN
void TestChangeEntryIconDialog::grid_starts_on_shell32()
{
    // With a program path, the grid starts on the system icon library, as its label shows.
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "C:/Windows/notepad.exe"}});
    QVERIFY(dialog.icon_grid);
    const int count = file_icon_count_win(system_icon_library_win());
    QVERIFY(count > 0);
    // One cell per icon in the library.
    QCOMPARE(dialog.icon_grid->count(), count);
    QCOMPARE(dialog.program_file_label->text(), QStringLiteral("shell32.dll"));
    QCOMPARE(dialog.program_file_button->text(), QStringLiteral("Choose from a program file…"));
    // Accessible names count from 1, so the last of N cells reads Icon N.
    QCOMPARE(dialog.icon_grid->item(count - 1)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Icon %1").arg(count));
    // Every cell shows its icon, not a blank.
    for (int row : {0, count - 1}) {
        const QImage cell = dialog.icon_grid->item(row)->icon().pixmap(QSize(32, 32)).toImage();
        QVERIFY2(!cell.isNull() && cell.pixelColor(16, 16).alpha() > 0, qPrintable(QString::number(row)));
    }
    // Filling the grid chooses nothing, so OK stays off.
    QVERIFY(!dialog.ok_button->isEnabled());
    // The keyboard starts in the grid; Tab goes on to the button below it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.icon_grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.program_file_button);
}

void TestChangeEntryIconDialog::program_file_through_the_file_chooser()
{
    // One image in the file gives exactly one cell.
    const QString icon_file = write_small_icon_file(files->filePath(QStringLiteral("small.ico")));
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "C:/Windows/notepad.exe"}});
    QString caption;
    QStringList filters;
    ModalAnswer<QFileDialog> chooser(
        [&](QFileDialog* chooser) {
            caption = chooser->windowTitle();
            filters = chooser->nameFilters();
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(icon_file);
            static_cast<QDialog*>(chooser)->accept();
        },
        AnswerWhen::Active);
    // Opens the chooser that swaps the grid to another file's icons.
    dialog.program_file_button->click();
    QVERIFY(chooser.seen);
    QCOMPARE(caption, QStringLiteral("Select Program File"));
    QCOMPARE(filters, QStringList{QStringLiteral("Programs and icons (*.exe *.dll *.ico)")});
    QCOMPARE(dialog.icon_grid->count(), 1);
    QCOMPARE(dialog.program_file_label->text(), QStringLiteral("small.ico"));
    // The grid's accessible name follows the file now shown.
    QCOMPARE(dialog.icon_grid->accessibleName(), QStringLiteral("Icons of small.ico"));
}

void TestChangeEntryIconDialog::a_file_without_icons_says_so()
{
    const QString not_a_program = files->filePath(QStringLiteral("notes.exe"));
    TempHome::write_file(not_a_program, "not a program");
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "C:/Windows/notepad.exe"}});
    // Row 2 of the library makes a file-icon choice, which the next step must drop.
    dialog.icon_grid->setCurrentRow(2);
    QVERIFY(dialog.choice() && dialog.choice()->file_icon);
    dialog.choose_program_file(not_a_program);
    // A file with no icons empties the grid rather than keeping the old one.
    QCOMPARE(dialog.icon_grid->count(), 0);
    QCOMPARE(dialog.program_file_label->text(), QStringLiteral("This file holds no icons."));
    // The cell chosen in shell32.dll went with its grid.
    QCOMPARE(dialog.choice(), std::nullopt);
    QVERIFY(!dialog.ok_button->isEnabled());
}

void TestChangeEntryIconDialog::icon_of_a_program_file_kept_data()
{
    QTest::addColumn<bool>("small_file"); // else shell32.dll
    // Edge of the kept PNG, in pixels.
    QTest::addColumn<int>("dock_edge");
    // Whether an @2x PNG of twice the edge should be kept beside it.
    QTest::addColumn<bool>("with_double");
    // Wine's shell32.dll holds every icon up to 256 px.
    QTest::newRow("shell32.dll at 32 px: its 64 px too") << false << 32 << true;
    QTest::newRow("shell32.dll at 128 px: its 256 px too") << false << 128 << true;
    QTest::newRow("shell32.dll at 160 px: no 320 px in it") << false << 160 << false;
    QTest::newRow(".ico of 32 px only, at 32 px") << true << 32 << false;
}

void TestChangeEntryIconDialog::icon_of_a_program_file_kept()
{
    QFETCH(bool, small_file);
    QFETCH(int, dock_edge);
    QFETCH(bool, with_double);
    const QString small = write_small_icon_file(files->filePath(QStringLiteral("small.ico")));
    const QString config_folder = files->filePath(QStringLiteral("config"));
    ModalAnswer<ChangeEntryIconDialog> user(
        [&](ChangeEntryIconDialog* dialog) {
            // Loads the .ico first, so the grid holds its one icon instead of the library's.
            if (small_file)
                dialog->choose_program_file(small);
            // The keyboard: into the grid, the second cell of shell32.dll
            // (the first of the .ico), then Return.
            dialog->icon_grid->setFocus();
            QTest::keyClick(dialog->icon_grid, small_file ? Qt::Key_Space : Qt::Key_Right);
            // Return accepts, and the chosen cell is then kept as a PNG at the dock edge.
            QTest::keyClick(dialog, Qt::Key_Return);
        },
        AnswerWhen::Active);
    const std::optional<EntryIconChange> change =
        ask_new_entry_icon({{"name", "A"}, {"path", "C:/Windows/notepad.exe"}}, config_folder, dock_edge);
    QVERIFY(user.seen);
    QVERIFY(change && change->picture);
    // A program-file icon comes back as a kept picture, not as a file and an index.
    QCOMPARE(change->file_icon.has_value(), false);
    const QFileInfo kept(*change->picture);
    QVERIFY(kept.isAbsolute());
    QCOMPARE(kept.absolutePath(), entry_icons_folder(config_folder));
    QCOMPARE(kept.suffix(), QStringLiteral("png"));
    // The kept name begins with the source file's name and a hyphen; the rest is not fixed by the
    // test.
    QVERIFY2(kept.fileName().startsWith(small_file ? QStringLiteral("small.ico-") : QStringLiteral("shell32.dll-")),
             qPrintable(kept.fileName()));
    const QImage icon(kept.filePath(), "PNG");
    // Rendered at exactly the dock edge, whatever sizes the source holds.
    QCOMPARE(icon.size(), QSize(dock_edge, dock_edge));
    if (small_file) {
        // At 32 px the .ico is used as drawn: its red square covers 8 to 23 in both directions,
        // and the corner stays clear.
        QCOMPARE(icon.pixelColor(16, 16), QColor(Qt::red));
        QCOMPARE(icon.pixelColor(1, 1).alpha(), 0);
    } else {
        // The icon itself, not a box: opaque and clear pixels both.
        int opaque = 0;
        int clear = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const int alpha = icon.pixelColor(x, y).alpha();
                opaque += alpha == 255;
                clear += alpha == 0;
            }
        // More than dock_edge pixels of each kind are required; at 32 px that is more than 32 of
        // 1024, which a filled box or a blank would fail.
        QVERIFY2(opaque > dock_edge && clear > dock_edge, qPrintable(QStringLiteral("%1 %2").arg(opaque).arg(clear)));
    }
    // Path of the @2x variant of the kept file.
    const QString variant = resolution_variant_path(kept.filePath(), 2);
    QCOMPARE(QFile::exists(variant), with_double);
    if (with_double)
        QCOMPARE(QImage(variant, "PNG").size(), QSize(2 * dock_edge, 2 * dock_edge));
    // One PNG, and its @2x only where the file has that size.
    QCOMPARE(QDir(kept.absolutePath()).entryList(QDir::Files).size(), with_double ? 2 : 1);
}

void TestChangeEntryIconDialog::a_picture_after_a_cell_replaces_it()
{
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "C:/Windows/notepad.exe"}});
    // Rows map to icon indices one to one, so row 3 is icon 3 of the library, named by its
    // absolute path.
    dialog.icon_grid->setCurrentRow(3);
    QCOMPARE(dialog.choice()->file_icon->index, 3);
    QCOMPARE(dialog.choice()->file_icon->file, QFileInfo(shell32()).absoluteFilePath());
    QVERIFY(dialog.ok_button->isEnabled());
    // A picture chosen after a cell replaces it: the file icon goes, and the grid loses its chosen
    // cell.
    dialog.choose_picture(red);
    QCOMPARE(dialog.choice()->picture, std::optional(red));
    QVERIFY(!dialog.choice()->file_icon);
    QCOMPARE(dialog.icon_grid->chosen_index(), std::nullopt);
}
#endif

// QTEST_MAIN builds the application object that widgets need and runs each slot; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestChangeEntryIconDialog)
#include "test_change_entry_icon_dialog.moc"
