/*
 * Tests the add-program dialog: its texts in English and French, the file chooser's filters on
 * each platform, the warning when Add is pressed with an empty field, the name taken from any
 * typed path, a modal run driven by a timer, and the style sheet, both as text and as painted
 * pixels. initTestCase makes a temporary base path holding a logo and a French translation file,
 * so that set_language can switch languages. cleanup puts English back after each test. The
 * helpers find a button by its label, split a style sheet into rules, and read one pixel of the
 * rendered dialog.
 */
#include "add_program_dialog.h"
#include "base_path.h"
#include "modal_answer.h"
#include "support.h"
#include "translator.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the first push button whose text matches exactly, or nullptr. Callers click the result
// at once, so the text must be the label in the language in use at that moment.
QPushButton* button_labelled(QWidget& dialog, const QString& text)
{
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The sheet's rules as selector and declarations, in their order.
QList<std::pair<QString, QStringList>> rules_of(const QString& sheet)
{
    QList<std::pair<QString, QStringList>> rules;
    // Each piece before a '}' holds one rule. Skipping empty parts drops nothing after the last
    // brace, but a piece of bare whitespace still comes through; it has no '{' and is skipped by
    // the size check below. Example: "QDialog { color: red; }" gives ("QDialog", ["color: red"]).
    for (const QString& rule : sheet.split(u'}', Qt::SkipEmptyParts)) {
        const QStringList parts = rule.split(u'{');
        if (parts.size() != 2)
            continue;
        QStringList declarations;
        for (const QString& declaration : parts[1].split(u';', Qt::SkipEmptyParts)) {
            // The blank after the last ';' of a rule would otherwise give an empty declaration.
            // simplified() collapses inner runs of blanks, so the checks below can match "border:
            // 1px solid #007ACC" however the sheet is indented.
            if (!declaration.trimmed().isEmpty())
                declarations << declaration.simplified();
        }
        rules.append({parts[0].simplified(), declarations});
    }
    return rules;
}

// Renders the whole dialog into an image and reads the widget's point in dialog coordinates. The
// colour comes from Qt's own painting, so no screen grab or compositor is involved.
QColor pixel_of(QWidget& dialog, QWidget* widget, QPoint point)
{
    QImage image(dialog.size(), QImage::Format_ARGB32);
    dialog.render(&image);
    return image.pixelColor(widget->mapTo(&dialog, point));
}

} // namespace

// Each data-driven test switches the language through use_french. Every test creates its own
// dialog, so the chosen language applies to the dialog made after the switch.
class TestAddProgramDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void chooser_filter_data();
    void chooser_filter();
    void texts_data();
    void texts();
    void empty_field_warns_and_stays_open_data();
    void empty_field_warns_and_stays_open();
    void any_text_is_accepted_and_named_data();
    void any_text_is_accepted_and_named();
    void modal_run_until_accepted();
    void style_sheet();

private:
    void use_french(bool french);

    // Serves as the base path for the whole test case; it lives as long as the test object.
    QTemporaryDir files;
};

void TestAddProgramDialog::initTestCase()
{
    // The base path is set before the files are written under it, because the dialog looks up its
    // logo and the translations from there.
    set_base_path(files.path());
    QDir(files.path()).mkpath(QStringLiteral("translations"));
    // Without the logo the window icon would be empty, and texts() checks that it is not.
    QVERIFY(write_png(files.filePath(QStringLiteral("assets/ostrel/logo_256.png")), QSize(16, 16), Qt::red));
    // The keys are the English texts the dialog asks for; a missing key would leave that text in
    // English in the French rows.
    TempHome::write_file(files.filePath(QStringLiteral("translations/fr.json")), R"json({
        "Add Program": "Ajouter un programme",
        "Program Path": "Chemin du programme",
        "Browse...": "Parcourir...",
        "Add": "Ajouter",
        "Path:": "Chemin :",
        "Empty Fields": "Champs vides",
        "Please select a file.": "Veuillez choisir un fichier.",
        "Executables (*.exe)": "Exécutables (*.exe)",
        "All Files (*)": "Tous les fichiers (*)"
    })json");
    translator = Translator::get_instance(QStringLiteral("English"));
}

// Runs after each test, so a French row never leaks its language into the next test.
void TestAddProgramDialog::cleanup()
{
    use_french(false);
}

void TestAddProgramDialog::use_french(bool french)
{
    set_language(french ? QStringLiteral("Français") : QStringLiteral("English"));
}

void TestAddProgramDialog::chooser_filter_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("french");
    QTest::addColumn<QStringList>("filters");
    // On Windows the chooser offers only executables; elsewhere "All Files" follows, so programs
    // without the suffix can be picked.
    QTest::newRow("windows") << true << false << QStringList{"Executables (*.exe)"};
    QTest::newRow("windows, french") << true << true << QStringList{"Exécutables (*.exe)"};
    QTest::newRow("linux") << false << false << QStringList{"Executables (*.exe)", "All Files (*)"};
    QTest::newRow("linux, french") << false << true
                                   << QStringList{"Exécutables (*.exe)", "Tous les fichiers (*)"};
}

void TestAddProgramDialog::chooser_filter()
{
    QFETCH(bool, windows);
    QFETCH(bool, french);
    QFETCH(QStringList, filters);
    use_french(french);
    // QFileDialog separates the filters of one string by ";;".
    QCOMPARE(program_file_filter(windows).split(QStringLiteral(";;")), filters);
}

void TestAddProgramDialog::texts_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QStringList>("texts"); // title, label, placeholder, buttons
    // Order: window title, then the labels, the placeholder and the buttons in findChildren order.
    // The French row keeps "Path:" although the file has "Chemin :": the test pins the label to
    // that text.
    QTest::newRow("english") << false << QStringList{"Add Program", "Path:", "Program Path", "Browse...", "Add"};
    QTest::newRow("french") << true
                            << QStringList{"Ajouter un programme", "Path:", "Chemin du programme", "Parcourir...",
                                           "Ajouter"};
}

void TestAddProgramDialog::texts()
{
    QFETCH(bool, french);
    QFETCH(QStringList, texts);
    use_french(french);
    AddProgramDialog dialog;
    // The dialog is top-level, with no parent.
    QCOMPARE(dialog.parent(), nullptr);
    QVERIFY(!dialog.windowIcon().availableSizes().isEmpty());

    QStringList shown{dialog.windowTitle()};
    for (auto* label : dialog.findChildren<QLabel*>())
        shown << label->text();
    shown << dialog.path_input->placeholderText();
    for (auto* button : dialog.findChildren<QPushButton*>())
        shown << button->text();
    QCOMPARE(shown, texts);
    // The path field starts empty.
    QCOMPARE(dialog.path_input->text(), QString());
}

void TestAddProgramDialog::empty_field_warns_and_stays_open_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("english") << false << "Empty Fields" << "Please select a file.";
    QTest::newRow("french") << true << "Champs vides" << "Veuillez choisir un fichier.";
}

void TestAddProgramDialog::empty_field_warns_and_stays_open()
{
    QFETCH(bool, french);
    QFETCH(QString, title);
    QFETCH(QString, text);
    use_french(french);
    AddProgramDialog dialog;
    // The dialog is shown so that isVisible() below tells whether the click closed it.
    dialog.show();
    // Made before the click, so that it sees the warning the click raises; its fields are checked
    // below.
    MessageBoxCloser closer;
    // The label is looked up through translate(), so the French row finds "Ajouter".
    button_labelled(dialog, translate(QStringLiteral("Add")))->click();

    QCOMPARE(closer.shown, 1);
    QCOMPARE(closer.title, title);
    QCOMPARE(closer.text, text);
    QCOMPARE(closer.icon, QMessageBox::Warning);
    // The warning is parented to the dialog.
    QCOMPARE(closer.parent, &dialog);
    QVERIFY(dialog.isVisible());
    // A dialog that has never finished keeps its initial Rejected result.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.path_input->text(), QString());
}

void TestAddProgramDialog::any_text_is_accepted_and_named_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // The name is the file name without its last suffix. Backslashes count as separators, so
    // "D:\nowhere\my.tool.exe" gives "my.tool". Blanks are kept: "  /usr/bin/gimp " gives "gimp ",
    // and "   " gives itself. A path ending in '/' gives an empty name. No row checks that the
    // file exists.
    QTest::newRow("windows program") << "C:/Program Files/App/app.exe" << "app";
    QTest::newRow("missing file, backslashes") << "D:\\nowhere\\my.tool.exe" << "my.tool";
    QTest::newRow("blanks kept, not trimmed") << "  /usr/bin/gimp " << "gimp ";
    QTest::newRow("blanks only") << "   " << "   ";
    QTest::newRow("folder") << "/home/ana/" << "";
}

void TestAddProgramDialog::any_text_is_accepted_and_named()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    AddProgramDialog dialog;
    dialog.show();
    MessageBoxCloser closer;
    // Types the path one key at a time, as a user would.
    QTest::keyClicks(dialog.path_input, path);
    button_labelled(dialog, QStringLiteral("Add"))->click();

    QCOMPARE(closer.shown, 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // get_data() returns (name, path).
    QCOMPARE(dialog.get_data(), std::make_pair(name, path));
}

void TestAddProgramDialog::modal_run_until_accepted()
{
    AddProgramDialog dialog;
    MessageBoxCloser closer;
    bool was_modal = false;
    int presses = 0;
    QTimer driver;
    driver.setInterval(10);
    // exec() below blocks in its own event loop, so the timer is what presses Add from inside it.
    connect(&driver, &QTimer::timeout, [&] {
        // Ticks before exec() starts, or while the warning box is the active modal widget, do
        // nothing.
        if (QApplication::activeModalWidget() != &dialog)
            return;
        was_modal = true;
        ++presses;
        // The first press, with the field still empty, raises the warning and leaves the dialog
        // running. The second press, after the path is set, accepts and ends exec().
        if (presses == 2)
            dialog.path_input->setText(QStringLiteral("/usr/bin/gimp"));
        button_labelled(dialog, QStringLiteral("Add"))->click();
    });
    driver.start();

    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(was_modal);
    QCOMPARE(presses, 2);
    QCOMPARE(closer.shown, 1);
    QCOMPARE(dialog.get_data(), std::make_pair(QStringLiteral("gimp"), QStringLiteral("/usr/bin/gimp")));
}

void TestAddProgramDialog::style_sheet()
{
    AddProgramDialog dialog;
    // rules_of keeps the sheet's order, so the selector list also pins the order of the rules.
    const auto rules = rules_of(dialog.styleSheet());
    QStringList selectors;
    for (const auto& rule : rules)
        selectors << rule.first;
    QCOMPARE(selectors, (QStringList{"QDialog", "QLabel, QLineEdit, QPushButton", "QPushButton",
                                     "QPushButton:hover", "QLineEdit"}));
    // rules[1] is the shared label, field and button rule; rules[2] is the button rule; rules[4]
    // is the field rule.
    QVERIFY(rules[1].second.contains("background-color: #2E2E2E"));
    QVERIFY(rules[2].second.contains("border: 1px solid #007ACC"));
    QVERIFY(rules[4].second.contains("border: 1px solid #555"));
    QVERIFY(rules[4].second.contains("padding: 5px"));

    // Qt drops a sheet it cannot parse without a word: check that it paints.
    dialog.show();
    // Waits until the window is exposed, so the sheet has been applied before rendering.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>();
    auto* add = button_labelled(dialog, QStringLiteral("Add"));
    // (1,1) lies inside the dialog's own background.
    QCOMPARE(pixel_of(dialog, &dialog, QPoint(1, 1)), QColor(0x1E, 0x1E, 0x1E));
    QCOMPARE(pixel_of(dialog, label, QPoint(1, 1)), QColor(0x2E, 0x2E, 0x2E));
    // (0,0) is the field's 1-pixel border, #555.
    QCOMPARE(pixel_of(dialog, dialog.path_input, QPoint(0, 0)), QColor(0x55, 0x55, 0x55));
    // A button's corner pixel is its accent border; (3,3) lies inside, on the button's background.
    QCOMPARE(pixel_of(dialog, add, QPoint(0, 0)), QColor(0x00, 0x7A, 0xCC));
    QCOMPARE(pixel_of(dialog, add, QPoint(3, 3)), QColor(0x2E, 0x2E, 0x2E));
}

QTEST_MAIN(TestAddProgramDialog)
#include "test_add_program_dialog.moc"
