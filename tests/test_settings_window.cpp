/*
 * Qt Test suite for the settings window. Before each test the fixture builds a temporary home;
 * each test writes a config, opens the window with open_window, and drives sliders, dialogs,
 * buttons or list moves. It then checks that three places agree: the dock's config object, the
 * dock's button row (read through tooltips), and the bytes of the config file on disk. ModalAnswer
 * objects hold a callback that answers a modal dialog of the named type, and answer.seen is
 * checked where the dialog must have appeared. stored_programs reparses the saved file, so
 * comparisons see what was written rather than what is in memory.
 */
#include "add_program_dialog.h"
#include "add_windows_module_dialog.h"
#include "base_path.h"
#include "change_separator_icon_dialog.h"
#include "dock.h"
#include "program_button.h"
#include "settings_window.h"
#include "modal_answer.h"
#include "settings_fixture.h"
#include "support.h"
#include "translator.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Reads the dock's buttons in layout order and returns their tooltips. Every layout item must hold
// a widget, because widget() is dereferenced without a check. In these tests the settings button,
// with tooltip "Configurações", comes last.
QStringList dock_tooltips(Dock& dock)
{
    QStringList tooltips;
    for (int i = 0; i < dock.layout->count(); ++i)
        tooltips << dock.layout->itemAt(i)->widget()->toolTip();
    return tooltips;
}

} // namespace

// Test class: QObject supplies the slots that QtTest runs, and SettingsFixture supplies home,
// base, dock and the config helpers.
class TestSettingsWindow : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void frame_in_the_active_language();
    void opening_and_closing_writes_nothing();
    void one_window_at_a_time();
    void settings_button_opens_the_window();
    void icon_size_follows_each_key_press();
    void spacing_follows_the_slider();
    void out_of_range_values_are_shown_as_stored();
    // Row table for each_add_writes_its_fields; QtTest runs that slot once for each newRow.
    void each_add_writes_its_fields_data();
    void each_add_writes_its_fields();
    void cancelled_or_empty_adds_change_nothing();
    void remove_takes_the_selected_row_only();
    void remove_without_selection_warns();
    void drag_reorders_store_dock_and_file();
    void change_icon_after_a_move();

private:
    // Returns the "programs" array parsed from the file, not from the dock's config.
    ordered_json stored_programs() const;
};

// Runs before every test. The two 8x64 white PNGs give the separator icon folder entries named
// sep_1.png and sep_2.png, which later tests use as the default icon and a chosen icon.
void TestSettingsWindow::init()
{
    set_up();
    for (const char* name : {"sep_1.png", "sep_2.png"})
        QVERIFY(write_png(base->filePath(QStringLiteral("assets/seps/") + QLatin1String(name)), QSize(8, 64), Qt::white));
}

// Runs after every test, so each test starts from a fresh home.
void TestSettingsWindow::cleanup()
{
    tear_down();
}

ordered_json TestSettingsWindow::stored_programs() const
{
    // ordered_json keeps key order, so the dump() comparisons below also check the order in which
    // fields were written.
    return ordered_json::parse(config_bytes().toStdString())["programs"];
}

void TestSettingsWindow::frame_in_the_active_language()
{
    // Only some strings are translated. "Positioning" and "Customization" have no entry, and the
    // test expects them to stay in English.
    TempHome::write_file(base->filePath(QStringLiteral("translations/fr.json")),
                         R"({"Ostrel Zorvane - Dock Settings": "Ostrel Zorvane - Réglages", "Icons": "Icônes",
                             "General": "Général", "Icon Size": "Taille"})");
    home->write_config(R"({"language": "Français", "icon_size": 24})");
    SettingsWindow& window = open_window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrel Zorvane - Réglages"));
    const QStringList titles = {"Icônes", "Positioning", "Customization", "Général"};
    QCOMPARE(window.tab_widget->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(window.tab_widget->tabText(i), titles[i]);
    QCOMPARE(window.tab_widget->currentIndex(), 0);
    // The label is assembled from the translated "Icon Size" plus the stored size: "Taille (24
    // px):".
    QCOMPARE(window.icon_size_label->text(), QStringLiteral("Taille (24 px):"));
    QVERIFY(window.styleSheet().contains(QStringLiteral("QTabBar::tab:selected { background: #007ACC; }")));
    QVERIFY(window.isVisible());
    QVERIFY(!window.parentWidget());
    // The language setting outlives the test, and later tests compare English texts, so it is
    // reset here.
    set_language(QStringLiteral("English"));
}

void TestSettingsWindow::opening_and_closing_writes_nothing()
{
    // Written compactly: any save would reformat it.
    const QByteArray compact = R"({"icon_size": 40, "spacing": 70, "programs": [{"name": "sh", "path": "/bin/sh"},)"
                               R"( {"name": "Separador", "path": null, "type": "separator"}]})";
    home->write_config(compact);
    SettingsWindow& window = open_window();
    QCOMPARE(window.program_list->count(), 2);
    window.close();
    // Exact byte equality shows that neither opening nor closing the window saved anything.
    QCOMPARE(config_bytes(), compact);
}

void TestSettingsWindow::one_window_at_a_time()
{
    SettingsWindow& first = open_window();
    dock->open_settings();
    QCOMPARE(dock->settings_window.get(), &first);

    first.showMinimized();
    QVERIFY(first.isMinimized());
    dock->open_settings();
    QCOMPARE(dock->settings_window.get(), &first);
    QVERIFY(!first.isMinimized()); // brought back, not rebuilt

    QPointer<SettingsWindow> closed = &first;
    first.close();
    QVERIFY(closed); // a closed window is only hidden
    // The spacing changes while the old window is hidden. The replacement showing 7 proves it was
    // built fresh from the config.
    dock->config->set_spacing(7);
    dock->open_settings();
    QVERIFY(closed.isNull()); // and destroyed when replaced
    QCOMPARE(dock->settings_window->spacing_slider->value(), 7);
    QVERIFY(dock->settings_window->isVisible());
}

void TestSettingsWindow::settings_button_opens_the_window()
{
    // A Dock built from the default config; its last layout item is the settings button.
    dock = std::make_unique<Dock>();
    auto* settings = qobject_cast<ProgramButton*>(dock->layout->itemAt(dock->layout->count() - 1)->widget());
    StdoutCapture output;
    QTest::mouseClick(settings, Qt::LeftButton);
    QVERIFY(dock->settings_window);
    QVERIFY(dock->settings_window->isVisible());
    QCOMPARE(settings->path, std::optional<QString>(QStringLiteral("settings")));
    QTest::mouseClick(settings, Qt::LeftButton);
    // The second click lands while the window is already open, and the capture must stay empty.
    QCOMPARE(output.finish(), QStringList()); // launching "settings" does nothing
}

void TestSettingsWindow::icon_size_follows_each_key_press()
{
    // Starts at 16 with spacing 10 and one program, so the row holds sh plus the settings button.
    home->write_config(R"({"icon_size": 16, "spacing": 10, "programs": [{"name": "sh", "path": "/bin/sh"}]})");
    SettingsWindow& window = open_window();
    window.icon_size_slider->setFocus();
    for (int size = 17; size <= 20; ++size) {
        QPointer<QWidget> old_button = dock->layout->itemAt(0)->widget();
        QTest::keyClick(window.icon_size_slider, Qt::Key_Right);
        QCOMPARE(dock->config->get_icon_size(), QSize(size, size));
        QVERIFY(old_button.isNull()); // the row was rebuilt
        // Worked number: at size 17 the dock is 2*(17+10)+10+20 = 84 wide and 17+30 = 47 high.
        QCOMPARE(dock->size(), QSize(2 * (size + 10) + 10 + 20, size + 30));
        // The file is rewritten on every key press. The space after the colon matches the saved
        // format rather than the compact input.
        QVERIFY(config_bytes().contains(QStringLiteral("\"icon_size\": %1,").arg(size).toLatin1()));
    }
    QCOMPARE(window.icon_size_label->text(), QStringLiteral("Icon Size (20 px):"));
}

void TestSettingsWindow::spacing_follows_the_slider()
{
    SettingsWindow& window = open_window();
    // setValue emits valueChanged directly, so no key events are needed here.
    window.spacing_slider->setValue(33);
    QCOMPARE(dock->config->get_spacing(), 33);
    QCOMPARE(dock->layout->spacing(), 33);
    QCOMPARE(window.spacing_label->text(), QStringLiteral("Spacing Between Icons (33 px):"));
    QVERIFY(config_bytes().contains("\"spacing\": 33,"));
}

void TestSettingsWindow::out_of_range_values_are_shown_as_stored()
{
    // Both values lie above the slider ranges.
    home->write_config(R"({"icon_size": 48, "spacing": 80})");
    SettingsWindow& window = open_window();
    QCOMPARE(window.icon_size_label->text(), QStringLiteral("Icon Size (48 px):"));
    // QSlider clamps to its maximum, so the sliders show 32 and 50 while the labels keep 48 and
    // 80; the file check below shows the clamping is not written back.
    QCOMPARE(window.icon_size_slider->value(), 32);
    QCOMPARE(window.spacing_label->text(), QStringLiteral("Spacing Between Icons (80 px):"));
    QCOMPARE(window.spacing_slider->value(), 50);
    QCOMPARE(config_bytes(), QByteArray(R"({"icon_size": 48, "spacing": 80})"));
}

void TestSettingsWindow::each_add_writes_its_fields_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tooltip"); // of the new dock button
    QTest::newRow("program") << "program" << "tool";
    QTest::newRow("windows module") << "module" << "Recycle Bin";
    QTest::newRow("separator") << "separator" << "";
    QTest::newRow("folder") << "folder" << "Documents";
}

// Each row starts from one program, adds one item of the given kind, and expects it appended at
// index 1 with exactly the listed fields.
void TestSettingsWindow::each_add_writes_its_fields()
{
    QFETCH(QString, kind);
    QFETCH(QString, tooltip);
    home->write_config(R"({"programs": [{"name": "sh", "path": "/bin/sh"}]})");
    SettingsWindow& window = open_window();
    const QString folder = base->filePath(QStringLiteral("Documents"));
    // The folder must exist for the file dialog to select it.
    QDir().mkpath(folder);

    ordered_json expected;
    if (kind == QLatin1String("program")) {
        ModalAnswer<AddProgramDialog> answer([](AddProgramDialog* dialog) {
            dialog->path_input->setText(QStringLiteral("/opt/apps/tool.sh"));
            dialog->validate_and_accept();
        });
        window.add_program();
        QVERIFY(answer.seen);
        // The name comes from the file name without its extension: "/opt/apps/tool.sh" gives
        // "tool".
        expected = {{"name", "tool"}, {"path", "/opt/apps/tool.sh"}};
    } else if (kind == QLatin1String("module")) {
        ModalAnswer<AddWindowsModuleDialog> answer([](AddWindowsModuleDialog* dialog) {
            dialog->radio_buttons.value(QStringLiteral("Recycle Bin"))->setChecked(true);
            dialog->validate_and_accept();
        });
        window.add_windows_module();
        QVERIFY(answer.seen);
        expected = {{"name", "Recycle Bin"},
                    {"path", "Recycle Bin"},
                    {"icon", base->filePath(QStringLiteral("assets/trash.png")).toStdString()}};
    } else if (kind == QLatin1String("separator")) {
        window.add_separator();
        expected = {{"name", "Separador"},
                    {"path", nullptr},
                    {"type", "separator"},
                    {"icon", base->filePath(QStringLiteral("assets/seps/sep_1.png")).toStdString()}};
    } else {
        ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            // accept is invoked through the meta-object, by its slot name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window.add_folder();
        QVERIFY(answer.seen);
        expected = {{"name", "Documents"}, {"path", folder.toStdString()}, {"type", "folder"}};
    }

    const ordered_json stored = stored_programs();
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(QString::fromStdString(stored[1].dump()), QString::fromStdString(expected.dump()));
    QCOMPARE(window.program_list->count(), 2);
    // A separator's button has an empty tooltip, as the "separator" row expects.
    QCOMPARE(dock_tooltips(*dock), (QStringList{"sh", tooltip, QStringLiteral("Configurações")}));
}

// Four add paths end without a new item: three cancelled dialogs and one program path with no file
// name.
void TestSettingsWindow::cancelled_or_empty_adds_change_nothing()
{
    const QByteArray content = R"({"programs": []})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    {
        ModalAnswer<AddProgramDialog> answer([](AddProgramDialog* dialog) { dialog->reject(); });
        window.add_program();
    }
    {
        // A path that ends in a separator has no name: nothing is added.
        ModalAnswer<AddProgramDialog> answer([](AddProgramDialog* dialog) {
            dialog->path_input->setText(QStringLiteral("/opt/apps/"));
            dialog->validate_and_accept();
        });
        window.add_program();
        QVERIFY(answer.seen);
    }
    {
        ModalAnswer<AddWindowsModuleDialog> answer([](AddWindowsModuleDialog* dialog) { dialog->reject(); });
        window.add_windows_module();
    }
    {
        ModalAnswer<QFileDialog> answer([](QFileDialog* dialog) { dialog->reject(); });
        window.add_folder();
    }
    // Identical bytes show that no save happened on any of the four paths.
    QCOMPARE(config_bytes(), content);
    QCOMPARE(window.program_list->count(), 0);
}

void TestSettingsWindow::remove_takes_the_selected_row_only()
{
    home->write_config(R"({"programs": []})");
    SettingsWindow& window = open_window();
    window.add_separator();
    dock->config->add_program({{"name", "sh"}, {"path", "/bin/sh"}});
    // The sh entry went straight into the config, bypassing the window, so the list is reloaded;
    // the second separator then lands at row 2.
    window.load_programs();
    window.add_separator();
    QCOMPARE(window.program_list->count(), 3);

    // Equal separators at rows 0 and 2: removing row 2 must not take row 0.
    QListWidgetItem* kept = window.program_list->item(0);
    window.program_list->setCurrentRow(2);
    // Removal goes by the current row. Row 0 holds an equal separator, so matching by content
    // could take the wrong one.
    window.remove_program();
    QCOMPARE(window.program_list->count(), 2);
    QCOMPARE(window.program_list->item(0), kept); // not rebuilt
    const ordered_json stored = stored_programs();
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[0]["type"], ordered_json("separator"));
    QCOMPARE(stored[1]["name"], ordered_json("sh"));
    QCOMPARE(dock_tooltips(*dock), (QStringList{"", "sh", QStringLiteral("Configurações")}));
}

void TestSettingsWindow::remove_without_selection_warns()
{
    const QByteArray content = R"({"programs": [{"name": "sh", "path": "/bin/sh"}]})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    QString title, text;
    QWidget* parent = nullptr;
    QColor background;
    ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        // The pixel at (1,1) of the rendered box checks that the dark background reaches a box
        // parented to the window.
        background = box->grab().toImage().pixelColor(1, 1);
        box->accept();
    });
    window.remove_program();
    QVERIFY(answer.seen);
    QCOMPARE(title, QStringLiteral("No item selected"));
    QCOMPARE(text, QStringLiteral("Please select a program to remove."));
    QCOMPARE(parent, &window);
    QCOMPARE(background, QColor(0x1E, 0x1E, 0x1E)); // the window's dark theme
    // The warning path leaves the file and the list untouched.
    QCOMPARE(config_bytes(), content);
    QCOMPARE(window.program_list->count(), 1);
}

void TestSettingsWindow::drag_reorders_store_dock_and_file()
{
    home->write_config(R"({"programs": [{"name": "a", "path": "/bin/a"}, {"name": "b", "path": "/bin/b"},
        {"name": "c", "path": "/bin/c"}]})");
    SettingsWindow& window = open_window();
    QListWidgetItem* first = window.program_list->item(0);
    // What a drop does: the list moves the row within itself.
    QVERIFY(window.program_list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    QCOMPARE(window.program_list->item(2), first); // moved, not rebuilt
    // The dock's config, its buttons and the file must all follow the list's new order.
    QCOMPARE(dock->config->get_programs()[2]["name"], ordered_json("a"));
    QCOMPARE(dock_tooltips(*dock), (QStringList{"b", "c", "a", QStringLiteral("Configurações")}));
    const ordered_json stored = stored_programs();
    QCOMPARE(stored[0]["name"], ordered_json("b"));
    QCOMPARE(stored[2]["name"], ordered_json("a"));
}

void TestSettingsWindow::change_icon_after_a_move()
{
    const std::string sep_a = "/icons/a.png";
    const std::string sep_b = "/icons/b.png";
    // Two separators that differ only by icon, so the test can tell which one was edited.
    home->write_config(QStringLiteral(R"({"programs": [
        {"name": "Separador", "path": null, "type": "separator", "icon": "%1"},
        {"name": "sh", "path": "/bin/sh"},
        {"name": "Separador", "path": null, "type": "separator", "icon": "%2"}]})")
                           .arg(QString::fromStdString(sep_a), QString::fromStdString(sep_b))
                           .toUtf8());
    SettingsWindow& window = open_window();
    // Order after the move: sh, separator b, separator a.
    QVERIFY(window.program_list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    // Separator a is now the last row: press its own Change Icon button.
    QListWidgetItem* row = window.program_list->item(2);
    // Takes the first push button in the row's widget.
    auto* change = window.program_list->itemWidget(row)->findChild<QPushButton*>();
    QVERIFY(change);
    const QString chosen = base->filePath(QStringLiteral("assets/seps/sep_2.png"));
    ModalAnswer<ChangeSeparatorIconDialog> answer([&](ChangeSeparatorIconDialog* dialog) {
        const auto found = dialog->icon_list->findItems(QStringLiteral("sep_2.png"), Qt::MatchExactly);
        dialog->icon_list->setCurrentItem(found.value(0));
        dialog->accept();
    });
    change->click();
    QVERIFY(answer.seen);
    const ordered_json stored = stored_programs();
    QCOMPARE(stored[0]["name"], ordered_json("sh"));
    QCOMPARE(stored[1]["icon"], ordered_json(sep_b));
    // Only the moved separator, now at index 2, gets the chosen icon. Index 0, where it started,
    // now holds sh, and separator b keeps its icon.
    QCOMPARE(stored[2]["icon"], ordered_json(chosen.toStdString()));
    // Dock item 2 is the same separator, so the button's icon path must match the file.
    auto* separator_button = qobject_cast<ProgramButton*>(dock->layout->itemAt(2)->widget());
    QCOMPARE(separator_button->icon_path, std::optional<QString>(chosen));
}

// QTEST_MAIN supplies main, creating the application object and running every private slot in
// declaration order.
QTEST_MAIN(TestSettingsWindow)
#include "test_settings_window.moc"
