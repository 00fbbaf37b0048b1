/*
 * Tests the add-Windows-module dialog: four radio choices in a fixed order whose names stay in
 * English whatever the language, at most one choice checked at a time, Add with nothing chosen
 * leaving the dialog open without any message, the chosen module giving its name and an absolute
 * icon path under the base path, a modal run driven by a timer, and the style sheet.
 * OtherModalCloser polls the active modal widget every 10 ms and closes and counts any modal other
 * than the dialog, so a message box makes the test fail instead of hanging. The layout helpers
 * read the radios in the order the layout shows them.
 */
#include "add_windows_module_dialog.h"
#include "base_path.h"
#include "support.h"
#include "translator.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

using Selection = std::pair<std::optional<QString>, std::optional<QString>>;

// The expected order, and the English names every language must show.
const QStringList MODULE_NAMES = {"My Computer", "Recycle Bin", "Control Panel", "Settings"};

// Counts the modal windows other than the dialog that show, and closes them.
struct OtherModalCloser
{
    // The one modal widget that is left open and not counted.
    QWidget* dialog;
    int shown = 0;
    QTimer timer;

    explicit OtherModalCloser(QWidget* dialog)
        : dialog(dialog)
    {
        timer.setInterval(10);
        // Fires only while an event loop runs: processEvents(), the dialog's exec(), or a message
        // box's own loop.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // When the dialog runs through exec() it is itself the active modal widget, and it
            // must not be closed.
            if (modal && modal != this->dialog) {
                ++shown;
                modal->close();
            }
        });
        timer.start();
    }
};

// The first push-button child is taken as Add. Radio buttons are not QPushButton, so this relies
// on the dialog having a single push button.
QPushButton* add_button(QWidget& dialog)
{
    return dialog.findChild<QPushButton*>();
}

// The radio buttons as the layout shows them, top to bottom.
QList<QRadioButton*> radios_in_layout(QWidget& dialog)
{
    QList<QRadioButton*> radios;
    // Only the layout's direct items are looked at. Spacers and nested layouts give a null widget,
    // and qobject_cast of null is null, so they are skipped. The dialog must have a layout.
    for (int i = 0; i < dialog.layout()->count(); ++i) {
        if (auto* radio = qobject_cast<QRadioButton*>(dialog.layout()->itemAt(i)->widget()))
            radios << radio;
    }
    return radios;
}

QStringList checked_names(QWidget& dialog)
{
    QStringList names;
    for (auto* radio : radios_in_layout(dialog)) {
        if (radio->isChecked())
            names << radio->text();
    }
    return names;
}

} // namespace

class TestAddWindowsModuleDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void modules_in_order_data();
    void modules_in_order();
    void at_most_one_is_chosen();
    void add_with_none_chosen_stays_open_silently();
    void chosen_module_gives_name_and_icon_data();
    void chosen_module_gives_name_and_icon();
    void modal_run_until_accepted();
    void style_sheet();

private:
    QTemporaryDir files;
};

// The logo gives the window its icon, which modules_in_order checks.
void TestAddWindowsModuleDialog::initTestCase()
{
    set_base_path(files.path());
    QDir(files.path()).mkpath(QStringLiteral("translations"));
    // French entries for the module names let the "recycle bin, french" row and modules_in_order
    // show that those names stay untranslated.
    QVERIFY(write_png(files.filePath(QStringLiteral("assets/ostrel/logo_256.png")), QSize(16, 16), Qt::red));
    // The module names have entries too: they must not be used.
    TempHome::write_file(files.filePath(QStringLiteral("translations/fr.json")), R"({
        "Add Windows Module": "Ajouter un module Windows",
        "Add": "Ajouter",
        "My Computer": "Poste de travail",
        "Recycle Bin": "Corbeille",
        "Control Panel": "Panneau de configuration",
        "Settings": "Paramètres"
    })");
    translator = Translator::get_instance(QStringLiteral("English"));
}

void TestAddWindowsModuleDialog::cleanup()
{
    // Runs after each test, so a French row does not carry its language into the next test.
    set_language(QStringLiteral("English"));
}

void TestAddWindowsModuleDialog::modules_in_order_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("add");
    QTest::newRow("english") << "English" << "Add Windows Module" << "Add";
    QTest::newRow("french") << "Français" << "Ajouter un module Windows" << "Ajouter";
}

void TestAddWindowsModuleDialog::modules_in_order()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, add);
    set_language(language);
    AddWindowsModuleDialog dialog;
    QCOMPARE(dialog.parent(), nullptr);
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(!dialog.windowIcon().availableSizes().isEmpty());
    QCOMPARE(add_button(dialog)->text(), add);
    // The Add button comes after the four choices.
    QCOMPARE(dialog.layout()->indexOf(add_button(dialog)), 4);

    QStringList module_names;
    // modules is a list of pairs whose first member is the shown name.
    for (const auto& module : dialog.modules)
        module_names << module.first;
    QCOMPARE(module_names, MODULE_NAMES);

    const QList<QRadioButton*> radios = radios_in_layout(dialog);
    QCOMPARE(radios.size(), 4);
    QCOMPARE(dialog.radio_buttons.size(), 4);
    for (int i = 0; i < radios.size(); ++i) {
        QCOMPARE(radios[i]->text(), MODULE_NAMES[i]);
        // The name-to-button map must point at the same button the layout shows at that position.
        QCOMPARE(dialog.radio_buttons.value(MODULE_NAMES[i]), radios[i]);
        QCOMPARE(radios[i]->parent(), &dialog);
        // Buttons with the same parent and autoExclusive form one exclusive group; no button group
        // is needed.
        QVERIFY(radios[i]->autoExclusive());
        QVERIFY(!radios[i]->isChecked());
    }
    // Selection() holds two nullopts: nothing chosen.
    QCOMPARE(dialog.get_selected_module(), Selection());
}

void TestAddWindowsModuleDialog::at_most_one_is_chosen()
{
    AddWindowsModuleDialog dialog;
    dialog.show();
    // "Settings" is clicked twice in a row: clicking a checked auto-exclusive radio keeps it
    // checked, so the list stays just that name.
    for (const QString& name : {"Control Panel", "My Computer", "Settings", "Settings", "Recycle Bin"}) {
        dialog.radio_buttons.value(name)->click();
        QCOMPARE(checked_names(dialog), QStringList{name});
    }
}

void TestAddWindowsModuleDialog::add_with_none_chosen_stays_open_silently()
{
    AddWindowsModuleDialog dialog;
    dialog.show();
    OtherModalCloser closer(&dialog);
    // A second press checks that repeated presses stay silent too.
    add_button(dialog)->click();
    add_button(dialog)->click();
    // Delivers posted events, so that anything queued by the clicks takes effect before the
    // checks. findChildren below also catches a message box created as a child but never shown.
    QCoreApplication::processEvents();

    QCOMPARE(closer.shown, 0);
    QVERIFY(dialog.findChildren<QMessageBox*>().isEmpty());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A press with nothing chosen does not set selected_module.
    QCOMPARE(dialog.selected_module, std::nullopt);
    QCOMPARE(dialog.get_selected_module(), Selection());
}

void TestAddWindowsModuleDialog::chosen_module_gives_name_and_icon_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon"); // under base_path
    // Icon paths are relative to the base path. The French row expects the English name in the
    // selection.
    QTest::newRow("my computer") << "English" << "My Computer" << "assets/my_computer.png";
    QTest::newRow("recycle bin") << "English" << "Recycle Bin" << "assets/trash.png";
    QTest::newRow("control panel") << "English" << "Control Panel" << "assets/control.png";
    QTest::newRow("settings") << "English" << "Settings" << "assets/windows_settings.png";
    QTest::newRow("recycle bin, french") << "Français" << "Recycle Bin" << "assets/trash.png";
}

void TestAddWindowsModuleDialog::chosen_module_gives_name_and_icon()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    set_language(language);
    AddWindowsModuleDialog dialog;
    dialog.show();
    OtherModalCloser closer(&dialog);
    dialog.radio_buttons.value(name)->click();
    add_button(dialog)->click();

    QCOMPARE(closer.shown, 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // files.path() is absolute, so the expected icon path is absolute too.
    const QString expected = files.path() + QLatin1Char('/') + icon;
    QVERIFY(QDir::isAbsolutePath(expected));
    QCOMPARE(dialog.get_selected_module(), Selection(name, expected));
}

void TestAddWindowsModuleDialog::modal_run_until_accepted()
{
    AddWindowsModuleDialog dialog;
    OtherModalCloser closer(&dialog);
    int presses = 0;
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &dialog)
            return;
        ++presses;
        // The first press, with nothing chosen, leaves exec() running; the second press chooses
        // Settings first and is accepted.
        if (presses == 2)
            dialog.radio_buttons.value(QStringLiteral("Settings"))->click();
        add_button(dialog)->click();
    });
    driver.start();

    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(presses, 2); // the first press, with none chosen, left it running
    QCOMPARE(closer.shown, 0);
    QCOMPARE(dialog.get_selected_module(),
             Selection(QStringLiteral("Settings"), files.filePath(QStringLiteral("assets/windows_settings.png"))));
}

void TestAddWindowsModuleDialog::style_sheet()
{
    AddWindowsModuleDialog dialog;
    // simplified() turns line breaks and indentation into single blanks, so each expected fragment
    // matches as one spaced string. Fragments that stop before '}' allow further declarations to
    // follow.
    const QString sheet = dialog.styleSheet().simplified();
    for (const char* rule : {"QLabel, QRadioButton, QPushButton { background-color: #1E1E1E;",
                             "QPushButton { background-color: #2E2E2E; border: 1px solid #007ACC;",
                             "QPushButton:hover { background-color: #007ACC; }",
                             "QRadioButton::indicator { border: 1px solid #FFFFFF; width: 15px; height: 15px;",
                             "QRadioButton::indicator:checked { background: #007ACC; }"})
        QVERIFY2(sheet.contains(QLatin1String(rule)), rule);

    // Qt drops a sheet it cannot parse without a word: check that it paints.
    dialog.radio_buttons.value(QStringLiteral("Recycle Bin"))->setChecked(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QImage image(dialog.size(), QImage::Format_ARGB32);
    dialog.render(&image);
    // Maps a widget-local point into the rendered dialog image.
    const auto pixel = [&](QWidget* widget, QPoint point) { return image.pixelColor(widget->mapTo(&dialog, point)); };
    QWidget* add = add_button(dialog);
    QRadioButton* chosen = dialog.radio_buttons.value(QStringLiteral("Recycle Bin"));
    QRadioButton* other = dialog.radio_buttons.value(QStringLiteral("Settings"));
    // The vertical middle of a radio button, where its indicator is centred.
    const int middle = chosen->height() / 2;
    QCOMPARE(pixel(&dialog, QPoint(1, 1)), QColor(0x1E, 0x1E, 0x1E));
    QCOMPARE(pixel(add, QPoint(0, 0)), QColor(0x00, 0x7A, 0xCC));
    QCOMPARE(pixel(add, QPoint(3, 3)), QColor(0x2E, 0x2E, 0x2E));
    // The top-right pixel of an unchecked radio lies on its own background, which the sheet sets
    // to the dialog's colour.
    QCOMPARE(pixel(other, QPoint(other->width() - 1, 0)), QColor(0x1E, 0x1E, 0x1E));
    // The indicator's middle: the accent when checked, the dialog's colour when not.
    QCOMPARE(pixel(chosen, QPoint(8, middle)), QColor(0x00, 0x7A, 0xCC));
    // x = 8 falls inside the 15-pixel indicator.
    QCOMPARE(pixel(other, QPoint(8, middle)), QColor(0x1E, 0x1E, 0x1E));
}

QTEST_MAIN(TestAddWindowsModuleDialog)
#include "test_add_windows_module_dialog.moc"
