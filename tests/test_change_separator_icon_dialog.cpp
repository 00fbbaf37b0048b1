/*
 * Tests the dialog for choosing a separator icon among the files of assets/seps under the base
 * path. initTestCase builds that folder once from the SEPS table, with pictures, text files and a
 * folder under names meant to be listed or not, and adds a French translation and a window logo.
 * cleanup restores the base path after no_usable_folder points it elsewhere. Each test builds its
 * own dialog and checks its texts, the rows it lists with their paths and pictures, their order,
 * and what get_selected_icon returns after a user action driven through ModalAnswer while exec
 * runs.
 */
#include "base_path.h"
#include "change_separator_icon_dialog.h"
#include "modal_answer.h"
#include "support.h"
#include "translator.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// How initTestCase makes an entry: a PNG of one colour, a text file, or a folder.
enum class Kind { picture, text, folder };

// One file or folder of assets/seps, and what the dialog should do with it.
struct Entry
{
    const char* name;
    Kind kind;
    QColor colour; // of a picture
    // Whether the dialog lists a row for it. By this table, that means names ending in lowercase
    // .png, file or folder, picture or not, except a @2x name whose picture sits beside it.
    bool listed;
};

// Made in this order, which is neither sorted nor reversed.
const Entry SEPS[] = {
    {"sep_2.png", Kind::picture, Qt::blue, true},
    {"notes.txt", Kind::text, {}, false},
    {"SEP_3.PNG", Kind::picture, Qt::yellow, false},
    {"sep_1.png", Kind::picture, Qt::red, true},
    {"dir.png", Kind::folder, {}, true}, // only the name is tested
    {"x.png", Kind::text, {}, true},     // no picture, still a row
    {".hidden.png", Kind::picture, Qt::green, true},
    {"sep_10.png", Kind::picture, Qt::cyan, true},
    {"sep_5.png.bak", Kind::picture, Qt::magenta, false},
    {"sep_6.Png", Kind::picture, Qt::gray, false},
    // A picture's high-resolution variant is no choice of its own; without
    // its picture beside it, it is an ordinary picture.
    {"sep_1@2x.png", Kind::picture, Qt::darkRed, false},
    {"lone@2x.png", Kind::picture, Qt::darkGreen, true},
};

// What choosing does in the list before confirming, or Escape in place of confirming.
enum Action { confirm_nothing, confirm_selected, confirm_current_only, double_click_then_confirm, escape };

} // namespace

class TestChangeSeparatorIconDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void texts_and_window();
    void rows_data();
    void rows();
    void rows_keep_the_folder_order();
    void choosing_data();
    void choosing();
    void no_usable_folder_data();
    void no_usable_folder();

private:
    // Full path of a name in assets/seps: the form a row keeps in its user data and
    // get_selected_icon returns.
    QString seps_path(const QString& name) const { return files.path() + QStringLiteral("/assets/seps/") + name; }

    // One folder for the whole test case, made in initTestCase and kept until the object goes.
    QTemporaryDir files;
};

void TestChangeSeparatorIconDialog::initTestCase()
{
    QVERIFY(files.isValid());
    set_base_path(files.path());
    QDir root(files.path());
    QVERIFY(root.mkpath(QStringLiteral("assets/seps")));
    QVERIFY(root.mkpath(QStringLiteral("assets/ostrel")));
    QVERIFY(root.mkpath(QStringLiteral("translations")));
    // The 256 px logo is what the window-icon check in texts_and_window expects.
    QVERIFY(write_png(files.filePath(QStringLiteral("assets/ostrel/logo_256.png")), QSize(256, 256), Qt::black));
    for (const Entry& entry : SEPS) {
        const QString path = seps_path(QString::fromLatin1(entry.name));
        // Each picture is 8 × 32 in its own colour, so a row's icon shows which file it came from.
        if (entry.kind == Kind::picture)
            QVERIFY(write_png(path, QSize(8, 32), entry.colour));
        else if (entry.kind == Kind::text)
            TempHome::write_file(path, "not a picture");
        else
            QVERIFY(QDir().mkdir(path));
    }
    // The dialog's three texts in French, read by the translator set below.
    TempHome::write_file(files.filePath(QStringLiteral("translations/fr.json")),
                         R"({"Choose Separator Icon": "Choisir l'icône du séparateur",
                             "Choose a new icon for the separator:": "Choisissez une nouvelle icône :",
                             "Confirm": "Confirmer"})");
    // Every dialog built after this shows French texts.
    translator = Translator::get_instance(QStringLiteral("Français"));
}

void TestChangeSeparatorIconDialog::cleanup()
{
    // no_usable_folder moves the base path to its own folder; this puts it back for the next test.
    set_base_path(files.path());
}

void TestChangeSeparatorIconDialog::texts_and_window()
{
    ChangeSeparatorIconDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choisir l'icône du séparateur"));
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    // A single label, the prompt, and no other.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels[0]->text(), QStringLiteral("Choisissez une nouvelle icône :"));
    QCOMPARE(dialog.confirm_button->text(), QStringLiteral("Confirmer"));
    // The window icon holds the logo at its one size.
    QCOMPARE(dialog.windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.parentWidget(), nullptr);
    QCOMPARE(dialog.styleSheet(), QString());
    // or_none turns an empty result into (no value).
    QCOMPARE(or_none(dialog.get_selected_icon()), QStringLiteral("(no value)"));
    QCOMPARE(dialog.icon_list->selectedItems().size(), 0);
}

void TestChangeSeparatorIconDialog::rows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QColor>("colour"); // invalid: no picture, an empty icon
    for (const Entry& entry : SEPS)
        QTest::newRow(entry.name) << QString::fromLatin1(entry.name) << entry.listed << entry.colour;
}

void TestChangeSeparatorIconDialog::rows()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QFETCH(QColor, colour);
    ChangeSeparatorIconDialog dialog;
    // The lookup is exact and case-sensitive, so SEP_3.PNG or sep_6.Png can only match a row with
    // that very spelling.
    const QList<QListWidgetItem*> rows = dialog.icon_list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QCOMPARE(rows.size(), listed ? 1 : 0);
    if (!listed)
        return;
    // A row stores the full path of its file.
    QCOMPARE(rows[0]->data(Qt::UserRole).toString(), seps_path(name));
    const QIcon icon = rows[0]->icon();
    // Rows without a picture, the folder and x.png, have an empty icon; picture rows show their 8
    // × 32 picture, sampled at its middle.
    if (!colour.isValid()) {
        QVERIFY(icon.availableSizes().isEmpty());
    } else {
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(8, 32)});
        QCOMPARE(icon.pixmap(QSize(8, 32)).toImage().pixelColor(4, 16), colour);
    }
}

void TestChangeSeparatorIconDialog::rows_keep_the_folder_order()
{
    QStringList expected;
    // The expected order is the folder's own listing order, filtered to the listed names, since
    // SEPS was made neither sorted nor reversed.
    for (const QString& name : readdir_names(files.filePath(QStringLiteral("assets/seps"))))
        for (const Entry& entry : SEPS)
            if (entry.listed && name == QLatin1String(entry.name))
                expected << name;
    // Seven entries of SEPS are listed; this keeps the table and the listing from drifting apart.
    QCOMPARE(expected.size(), 7);

    ChangeSeparatorIconDialog dialog;
    QStringList shown;
    for (int row = 0; row < dialog.icon_list->count(); ++row)
        shown << dialog.icon_list->item(row)->text();
    QCOMPARE(shown, expected);
}

void TestChangeSeparatorIconDialog::choosing_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("row"); // the row acted on
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("chosen"); // empty: no value
    // Confirming with nothing selected still accepts, with no value.
    QTest::newRow("nothing selected") << int(confirm_nothing) << "" << int(QDialog::Accepted) << "";
    QTest::newRow("sep_2.png") << int(confirm_selected) << "sep_2.png" << int(QDialog::Accepted) << "sep_2.png";
    QTest::newRow("no picture in it") << int(confirm_selected) << "x.png" << int(QDialog::Accepted) << "x.png";
    // A current row that is not selected gives no value: only the selection counts.
    QTest::newRow("current but not selected")
        << int(confirm_current_only) << "sep_1.png" << int(QDialog::Accepted) << "";
    // A double click selects but leaves the dialog open; confirming then returns the row.
    QTest::newRow("double-click only selects")
        << int(double_click_then_confirm) << "sep_10.png" << int(QDialog::Accepted) << "sep_10.png";
    // Escape rejects, and a selection made before it is not returned.
    QTest::newRow("escape") << int(escape) << "sep_1.png" << int(QDialog::Rejected) << "";
}

void TestChangeSeparatorIconDialog::choosing()
{
    QFETCH(int, action);
    QFETCH(QString, row);
    QFETCH(int, result);
    QFETCH(QString, chosen);

    ChangeSeparatorIconDialog dialog;
    bool open_after_double_click = false;
    // Runs once the dialog is active during the exec below: it acts on the list, then confirms or
    // presses Escape.
    ModalAnswer<ChangeSeparatorIconDialog> driver([&](ChangeSeparatorIconDialog* shown) {
        QListWidget& list = *shown->icon_list;
        // value(0) gives null when no row matches, as for the empty row of nothing selected.
        QListWidgetItem* item = row.isEmpty() ? nullptr : list.findItems(row, Qt::MatchExactly).value(0);
        switch (action) {
        case confirm_nothing:
            break;
        case confirm_selected:
        case escape:
            list.setCurrentItem(item);
            break;
        case confirm_current_only:
            // NoUpdate moves the current row without selecting it.
            list.setCurrentItem(item, QItemSelectionModel::NoUpdate);
            break;
        case double_click_then_confirm:
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
            // Checked right after the double click, before confirming, to show that it did not
            // close the dialog.
            open_after_double_click = shown->isVisible();
            break;
        }
        if (action == escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            shown->confirm_button->click();
    }, AnswerWhen::Active);
    // exec returns Accepted or Rejected, as the driver left it.
    QCOMPARE(dialog.exec(), result);
    QVERIFY(driver.seen);
    if (action == double_click_then_confirm)
        QVERIFY(open_after_double_click);
    QCOMPARE(or_none(dialog.get_selected_icon()),
             chosen.isEmpty() ? QStringLiteral("(no value)") : seps_path(chosen));
}

void TestChangeSeparatorIconDialog::no_usable_folder_data()
{
    QTest::addColumn<bool>("file_in_its_place");
    QTest::newRow("missing") << false;
    QTest::newRow("a file named seps") << true;
}

void TestChangeSeparatorIconDialog::no_usable_folder()
{
    QFETCH(bool, file_in_its_place);
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkpath(QStringLiteral("assets")));
    // A plain file named seps, whose text mentions a listed name, sits where the folder should be.
    if (file_in_its_place)
        TempHome::write_file(other.filePath(QStringLiteral("assets/seps")), "sep_1.png");
    // Points the dialog at a base path with no usable seps folder; cleanup puts it back.
    set_base_path(other.path());

    ChangeSeparatorIconDialog dialog;
    // With no folder to read, the list is empty.
    QCOMPARE(dialog.icon_list->count(), 0);
    ModalAnswer<ChangeSeparatorIconDialog> driver([](ChangeSeparatorIconDialog* shown) {
        shown->confirm_button->click();
    }, AnswerWhen::Active);
    // Confirming an empty list still accepts, with no value.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(or_none(dialog.get_selected_icon()), QStringLiteral("(no value)"));
}

QTEST_MAIN(TestChangeSeparatorIconDialog)
#include "test_change_separator_icon_dialog.moc"
