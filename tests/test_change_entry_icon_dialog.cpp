// A launcher's icon dialog: what it shows, the picture chosen through the
// file chooser, the default icon, and the copy kept in the icons folder.

#include "base_path.h"
#include "change_entry_icon_dialog.h"
#include "entry_icon_folder.h"
#include "modal_answer.h"
#include "picture_variants.h"
#include "support.h"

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
    QImage image(edge, edge, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// The colour at the middle of what the preview shows.
QColor preview_colour(const ChangeEntryIconDialog& dialog)
{
    const QImage image = dialog.preview->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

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

private:
    std::unique_ptr<QTemporaryDir> base;
    std::unique_ptr<QTemporaryDir> files;
};

void TestChangeEntryIconDialog::init()
{
    base = std::make_unique<QTemporaryDir>();
    files = std::make_unique<QTemporaryDir>();
    set_base_path(base->path());
    QDir(base->path()).mkpath(QStringLiteral("assets"));
    write_picture(base->filePath(QStringLiteral("assets/trash.png")), Qt::green);
}

void TestChangeEntryIconDialog::cleanup()
{
    files.reset();
    base.reset();
}

void TestChangeEntryIconDialog::shows_the_current_icon()
{
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "/bin/sh"}, {"icon", red.toStdString()}});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Icon"));
    QCOMPARE(preview_colour(dialog), QColor(Qt::red));
    // Nothing chosen yet: OK would change nothing.
    QVERIFY(!dialog.ok_button->isEnabled());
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
    ModalAnswer<QFileDialog> chooser(
        [&](QFileDialog* chooser) {
            caption = chooser->windowTitle();
            filters = chooser->nameFilters();
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(blue);
            static_cast<QDialog*>(chooser)->accept();
        },
        AnswerWhen::Active);
    dialog.picture_button->click();
    QVERIFY(chooser.seen);
    QCOMPARE(caption, QStringLiteral("Select Picture"));
    QCOMPARE(filters, QStringList{QStringLiteral("Pictures (*.png *.jpg *.jpeg *.ico *.bmp)")});
    QVERIFY(dialog.choice() && dialog.choice()->picture);
    QCOMPARE(*dialog.choice()->picture, blue);
    // JPEG: close to blue, not exact.
    const QColor shown = preview_colour(dialog);
    QVERIFY2(shown.blue() > 230 && shown.red() < 30 && shown.green() < 30, qPrintable(shown.name()));
    QVERIFY(dialog.ok_button->isEnabled());
}

void TestChangeEntryIconDialog::a_file_without_a_picture_is_refused()
{
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    const QString text = files->filePath(QStringLiteral("notes.png"));
    TempHome::write_file(text, "not a picture");
    ChangeEntryIconDialog dialog({{"name", "Shell"}, {"path", "/bin/sh"}});
    dialog.choose_picture(red);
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
    QTest::newRow("program") << QByteArray(R"({"name": "Shell", "path": "/bin/sh", "icon": "PICTURE"})") << QColor();
    QTest::newRow("folder") << QByteArray(R"({"name": "Tmp", "path": "/tmp", "type": "folder", "icon": "PICTURE"})")
                            << QColor();
    QTest::newRow("Windows module: its own picture")
        << QByteArray(R"({"name": "Recycle Bin", "path": "Recycle Bin", "icon": "PICTURE"})") << QColor(Qt::green);
}

void TestChangeEntryIconDialog::default_icon()
{
    QFETCH(QByteArray, entry);
    QFETCH(QColor, shown);
    const QString red = write_picture(files->filePath(QStringLiteral("red.png")), Qt::red);
    entry.replace("PICTURE", red.toUtf8());
    ChangeEntryIconDialog dialog(nlohmann::ordered_json::parse(entry.toStdString()));
    QCOMPARE(preview_colour(dialog), QColor(Qt::red));
    dialog.default_button->click();
    QVERIFY(dialog.choice());
    QCOMPARE(dialog.choice()->picture, std::nullopt);
    QVERIFY(dialog.ok_button->isEnabled());
    if (shown.isValid())
        QCOMPARE(preview_colour(dialog), shown);
    else
        QVERIFY(preview_colour(dialog) != QColor(Qt::red));
}

void TestChangeEntryIconDialog::kept_copy_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("with_variant");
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

    ModalAnswer<ChangeEntryIconDialog> user(
        [&](ChangeEntryIconDialog* dialog) {
            dialog->choose_picture(source);
            QTest::keyClick(dialog, Qt::Key_Return);
        },
        AnswerWhen::Active);
    const std::optional<EntryIconChange> change = ask_new_entry_icon({{"name", "A"}, {"path", "/bin/sh"}}, config_folder);
    QVERIFY(user.seen);
    QVERIFY(change && change->picture);
    const QFileInfo kept(*change->picture);
    QVERIFY(kept.isAbsolute());
    QCOMPARE(kept.absolutePath(), entry_icons_folder(config_folder));
    QCOMPARE(TempHome::read_file(kept.filePath()), TempHome::read_file(source));
    QCOMPARE(kept.suffix(), QFileInfo(file).suffix().toLower());
    const QString variant = kept.absolutePath() + QLatin1Char('/') + kept.completeBaseName() + QStringLiteral("@2x.")
        + kept.suffix();
    QCOMPARE(QFile::exists(variant), with_variant);
    // The copy stays when the picture goes.
    QVERIFY(QFile::remove(source));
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
    QCOMPARE(ask_new_entry_icon({{"name", "A"}, {"path", "/bin/sh"}}, config_folder), std::nullopt);
    QVERIFY(user.seen);
    QVERIFY(!QFileInfo::exists(entry_icons_folder(config_folder)));
}

QTEST_MAIN(TestChangeEntryIconDialog)
#include "test_change_entry_icon_dialog.moc"
