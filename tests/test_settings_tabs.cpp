// The Positioning, Customization and General tabs of the settings window:
// each control starts from the store, and each change goes into the store,
// onto the dock and into config.json.

#include "base_path.h"
#include "change_background_img_dialog.h"
#include "dock.h"
#include "dock_hider.h"
#include "dock_screen.h"
#include "settings_window.h"
#include "modal_answer.h"
#include "screen_combo.h"
#include "shortcut_field.h"
#include "settings_fixture.h"
#include "support.h"
#include "translator.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    // Pending events are handled before the filter goes in, so only paints that arrive after
    // construction are counted. The counter has no parent and is meant to live on the caller's
    // stack; Qt removes an event filter when the filter object is destroyed, so the count stops
    // when it goes out of scope.
    explicit PaintCounter(QWidget& widget)
    {
        QCoreApplication::processEvents(); // earlier updates do not count
        // The order matters: installing the filter before processEvents() would let paints queued
        // by earlier changes raise the count and make a later check pass with no new paint.
        widget.installEventFilter(this);
    }
    // Read by the test after a change; a value above zero shows the widget was painted at least
    // once since construction.
    int paints = 0;

protected:
    // Only QEvent::Paint raises the count; every other event type goes by untouched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, reach the widget, so counting never
        // changes what is drawn.
        return false;
    }
};

// Runs a check at the first event of one type that a widget receives.
class AtFirstEvent : public QObject
{
public:
    // The check is moved into the member and runs later, from inside the widget's event delivery.
    // Any references it captures must outlive this object.
    AtFirstEvent(QWidget& widget, QEvent::Type type, std::function<void()> check)
        : type(type)
        , check(std::move(check))
    {
        // The filter is active from here until this object is destroyed. Events of other types and
        // later events of the same type are let through with no effect.
        widget.installEventFilter(this);
    }
    // Stays false when no event of the type arrived, which lets a test tell that the check never
    // ran at all.
    bool happened = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The flag is set before the check runs, so an event of the same type sent from inside the
        // check does not run it a second time.
        if (event->type() == type && !happened) {
            happened = true;
            check();
        }
        // The event is never swallowed: the widget handles it as usual after the check has run.
        return false;
    }

private:
    // Compared with each filtered event's type; fixed at construction.
    QEvent::Type type;
    // Called at most once, on the first matching event.
    std::function<void()> check;
};

// The label in front of a control on its row of a tab.
QLabel* label_beside(QWidget* tab, QWidget* control)
{
    // Only items of the tab's top-level layout that are themselves layouts count as rows; a
    // control placed straight in the tab's layout is never found. The label is taken to be the
    // row's first item.
    QLayout* rows = tab->layout();
    for (int i = 0; i < rows->count(); ++i) {
        // Items that are widgets or spacers give a null layout here and are skipped.
        QLayout* row = rows->itemAt(i)->layout();
        if (row && row->indexOf(control) >= 0)
            return qobject_cast<QLabel*>(row->itemAt(0)->widget());
    }
    // Null when no row holds the control; the same comes back when the row's first item is not a
    // QLabel, since qobject_cast gives null.
    return nullptr;
}

// Texts in index order, as shown to the user; the item data is not read here.
QStringList combo_items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Maps the English source texts to French ones. Tests that need French write it into the fixture's
// translations folder before the window opens, so the window is built in French.
const char* const FRENCH_CATALOGUE = R"({
    "Left": "Gauche", "Center": "Centre", "Right": "Droite",
    "Top": "Haut", "Middle": "Milieu", "Bottom": "Bas",
    "Darken": "Assombrir", "Enlarge": "Agrandir", "Shrink": "Rétrécir",
    "Left Margin": "Marge gauche", "Transparency": "Transparence",
    "Language:": "Langue :", "Contact:": "Contact :",
    "This version is totally free to use": "Cette version est entièrement gratuite",
    "Acknowledgements": "Remerciements",
    "Export Settings…": "Exporter les paramètres…", "Import Settings…": "Importer des paramètres…"})";

} // namespace

// The fixture's set_up and tear_down run around every test slot through init and cleanup, so each
// test starts from a fresh home, base folder and dock.
class TestSettingsTabs : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    // Runs before each test function, and before each data row of a data-driven one.
    void init();
    // Runs after each test function, whether it passed or failed.
    void cleanup();

    void opening_shows_the_store_and_writes_nothing();
    void margin_step_moves_the_dock_by_its_anchor_data();
    void margin_step_moves_the_dock_by_its_anchor();
    void out_of_range_numbers_show_clamped_data();
    void out_of_range_numbers_show_clamped();
    void unknown_anchor_keeps_the_stored_value();
    void translated_combos_store_the_english_words();
    void always_on_top_is_saved_before_the_flag_changes_data();
    void always_on_top_is_saved_before_the_flag_changes();
    void hide_list_shows_the_stored_choice_data();
    void hide_list_shows_the_stored_choice();
    void choosing_how_to_hide_stores_and_applies_it();

    void number_controls_rewrite_their_label_at_each_step_data();
    void number_controls_rewrite_their_label_at_each_step();
    void colour_choice_data();
    void colour_choice();
    void radio_switch_runs_the_handler_twice();
    void unknown_background_type_opens_in_image_mode();
    void background_chooser_data();
    void background_chooser();
    void hover_effect_rebuilds_the_row_data();
    void hover_effect_rebuilds_the_row();
    void unknown_hover_effect_shows_darken();

    void language_list_is_exact();
    void stored_language_is_current_data();
    void stored_language_is_current();
    void about_area_in_the_active_language_data();
    void about_area_in_the_active_language();
    void acknowledgements_text_is_untranslated();
    void logo_from_the_assets_data();
    void logo_from_the_assets();
    void shortcut_field_shows_the_stored_key_data();
    void shortcut_field_shows_the_stored_key();
    void pressing_a_key_stores_its_first_chord();
    void turning_the_key_off_stores_an_empty_text_data();
    void turning_the_key_off_stores_an_empty_text();
    void leaving_without_a_key_keeps_it();

private:
    // Parses config.json afresh on each call, so it shows what was last saved to disk rather than
    // what the store holds in memory.
    ordered_json stored() const { return ordered_json::parse(config_bytes().toStdString()); }
    // Written into the base folder; a window opened afterwards with "Français" stored can load it.
    void write_french_catalogue() const
    {
        TempHome::write_file(base->filePath(QStringLiteral("translations/fr.json")), FRENCH_CATALOGUE);
    }
};

void TestSettingsTabs::init()
{
    set_up();
}

void TestSettingsTabs::cleanup()
{
    tear_down();
    // Some tests switch the translator to French; resetting to English here keeps later tests from
    // reading French texts.
    set_language(QStringLiteral("English"));
}

// ---- Positioning tab ----

void TestSettingsTabs::opening_shows_the_store_and_writes_nothing()
{
    // Written compactly: any save would reformat it.
    const QByteArray compact =
        R"({"margin_left": 7, "margin_right": 8, "margin_top": 9, "margin_bottom": 11, )"
        R"("horizontal_position": "Right", "vertical_position": "Top", "always_on_top": true, )"
        R"("transparency": 99, "border_size": 4, "border_round": 12, "background_color": "#123456", )"
        R"("border_color": "#ABCDEF", "background_type": "color", "hover_effect": "shrink", "language": "Español"})";
    // Any save would reformat this text, so comparing the bytes afterwards shows that opening and
    // closing wrote nothing.
    home->write_config(compact);
    // Built here from the compact file, so its place can be compared once the window has opened.
    dock = std::make_unique<Dock>();
    const QPoint place = dock->pos();
    ConfigWrites writes(home->config_folder());

    SettingsWindow& window = open_window();
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), compact);
    QCOMPARE(dock->pos(), place);

    // Each label carries the stored value, for example "(11 px)" for a bottom margin of 11.
    const std::pair<QSpinBox*, QString> margins[] = {{window.margin_left_spinbox, "Left Margin (7 px):"},
                                                     {window.margin_right_spinbox, "Right Margin (8 px):"},
                                                     {window.margin_top_spinbox, "Top Margin (9 px):"},
                                                     {window.margin_bottom_spinbox, "Bottom Margin (11 px):"}};
    for (const auto& [spinbox, label] : margins) {
        QCOMPARE(label_beside(window.position_tab, spinbox)->text(), label);
        QCOMPARE(spinbox->minimum(), 0);
        QCOMPARE(spinbox->maximum(), 100);
    }
    // 11 lies inside the 0 to 100 range, so the spin box shows it as stored.
    QCOMPARE(window.margin_bottom_spinbox->value(), 11);
    QCOMPARE(combo_items(window.horizontal_position_combo), (QStringList{"Left", "Center", "Right"}));
    QCOMPARE(combo_items(window.vertical_position_combo), (QStringList{"Top", "Middle", "Bottom"}));
    // The stored "Right" and "Top" pick their items by text.
    QCOMPARE(window.horizontal_position_combo->currentText(), QStringLiteral("Right"));
    QCOMPARE(window.vertical_position_combo->currentText(), QStringLiteral("Top"));
    QVERIFY(window.always_on_top_checkbox->isChecked());
    QCOMPARE(window.always_on_top_checkbox->text(), QStringLiteral("Keep Above Other Programs"));

    // 99 lies within the slider's range, so it is shown as stored.
    QCOMPARE(window.transparency_slider->value(), 99);
    QCOMPARE(window.transparency_label->text(), QStringLiteral("Transparency (99):"));
    QCOMPARE(window.border_size_label->text(), QStringLiteral("Border Size (4 px):"));
    QCOMPARE(window.border_round_spinbox->value(), 12);
    // The stored colour goes into the style sheet as written, upper case kept.
    QCOMPARE(window.background_color_button->styleSheet(), QStringLiteral("background-color: #123456; border: none;"));
    QCOMPARE(window.border_color_button->styleSheet(), QStringLiteral("background-color: #ABCDEF; border: none;"));
    QCOMPARE(window.background_color_button->size(), QSize(50, 20));
    // "color" checks the colour radio button, and with it the image chooser is disabled.
    QVERIFY(window.radio_color->isChecked());
    QVERIFY(!window.select_image_button->isEnabled());
    // The stored lower-case "shrink" is shown as the capitalised item.
    QCOMPARE(window.hover_effect_combo->currentText(), QStringLiteral("Shrink"));
    QCOMPARE(window.language_combo->currentText(), QStringLiteral("Español"));

    // Closing the window must not save either.
    window.close();
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), compact);
}

// Each row steps one margin up by one and gives the dock's expected move. Only the margin on the
// anchored side moves the dock: with a right anchor x is the screen width less the dock width less
// the margin, so 15 to 16 moves it one pixel left; margins of the other sides, or of a centred
// axis, leave it still.
void TestSettingsTabs::margin_step_moves_the_dock_by_its_anchor_data()
{
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QString>("side"); // of the margin stepped
    QTest::addColumn<QPoint>("move");

    QTest::newRow("left anchor, left margin") << "Left" << "Bottom" << "Left" << QPoint(1, 0);
    QTest::newRow("right anchor, right margin") << "Right" << "Bottom" << "Right" << QPoint(-1, 0);
    QTest::newRow("top anchor, top margin") << "Center" << "Top" << "Top" << QPoint(0, 1);
    QTest::newRow("bottom anchor, bottom margin") << "Center" << "Bottom" << "Bottom" << QPoint(0, -1);
    QTest::newRow("centre ignores left margin") << "Center" << "Bottom" << "Left" << QPoint();
    QTest::newRow("left anchor ignores right margin") << "Left" << "Top" << "Right" << QPoint();
    QTest::newRow("top anchor ignores bottom margin") << "Left" << "Top" << "Bottom" << QPoint();
    QTest::newRow("middle ignores top margin") << "Right" << "Middle" << "Top" << QPoint();
}

void TestSettingsTabs::margin_step_moves_the_dock_by_its_anchor()
{
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    QFETCH(QString, side);
    QFETCH(QPoint, move);

    // All four margins start at 15, so one step up gives 16 whichever side is stepped.
    home->write_config(QStringLiteral(R"({"horizontal_position": "%1", "vertical_position": "%2", "margin_left": 15,
        "margin_right": 15, "margin_top": 15, "margin_bottom": 15})")
                           .arg(horizontal, vertical)
                           .toUtf8());
    SettingsWindow& window = open_window();
    const std::map<QString, QSpinBox*> spinboxes = {{"Left", window.margin_left_spinbox},
                                                    {"Right", window.margin_right_spinbox},
                                                    {"Top", window.margin_top_spinbox},
                                                    {"Bottom", window.margin_bottom_spinbox}};
    // at() throws for a side outside the map; the data rows use only these four.
    QSpinBox* spinbox = spinboxes.at(side);
    // For example "Left" gives the key "margin_left".
    const std::string key = "margin_" + side.toLower().toStdString();
    // Taken after the window opened, so only the step itself is measured.
    const QPoint before = dock->pos();
    ConfigWrites writes(home->config_folder());

    spinbox->setFocus();
    // One step goes through the spin box's own handling, as a user's key press would.
    QTest::keyClick(spinbox, Qt::Key_Up);

    // A zero move in the data means the dock must not move at all.
    QCOMPARE(dock->pos(), before + move);
    // The new value is in the dock's store, on disk and saved exactly once.
    QCOMPARE(dock->config->config[key], ordered_json(16));
    QCOMPARE(stored()[key], ordered_json(16));
    QCOMPARE(writes.count(), 1);
    QCOMPARE(spinbox->value(), 16);
    // The label keeps the value the window was opened with.
    QCOMPARE(label_beside(window.position_tab, spinbox)->text(), side + QStringLiteral(" Margin (15 px):"));
}

// The store may hold values outside a control's range: the control shows the nearest end of its
// range, while the label beside it repeats the stored number as it is.
void TestSettingsTabs::out_of_range_numbers_show_clamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown"); // by the spin box or slider
    QTest::addColumn<QString>("label");

    QTest::newRow("margin above 100") << "margin_left" << 150 << 100 << "Left Margin (150 px):";
    QTest::newRow("negative margin") << "margin_bottom" << -5 << 0 << "Bottom Margin (-5 px):";
    QTest::newRow("transparency above 255") << "transparency" << 300 << 255 << "Transparency (300):";
    QTest::newRow("negative transparency") << "transparency" << -1 << 0 << "Transparency (-1):";
    QTest::newRow("border size above 20") << "border_size" << 25 << 20 << "Border Size (25 px):";
    QTest::newRow("negative rounding") << "border_round" << -3 << 0 << "Border Rounding (-3 px):";
}

void TestSettingsTabs::out_of_range_numbers_show_clamped()
{
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(int, shown);
    QFETCH(QString, label);

    // For example {"margin_left": 150}.
    const QByteArray content = QStringLiteral(R"({"%1": %2})").arg(key).arg(value).toUtf8();
    home->write_config(content);
    SettingsWindow& window = open_window();

    const std::map<QString, std::pair<QWidget*, QWidget*>> controls = {
        {"margin_left", {window.margin_left_spinbox, window.position_tab}},
        {"margin_bottom", {window.margin_bottom_spinbox, window.position_tab}},
        {"transparency", {window.transparency_slider, window.customization_tab}},
        {"border_size", {window.border_size_spinbox, window.customization_tab}},
        {"border_round", {window.border_round_spinbox, window.customization_tab}}};
    // Each key maps to its control and the tab whose rows hold its label.
    const auto [control, tab] = controls.at(key);
    // Transparency is the only slider here; the other keys use spin boxes.
    const int control_value = qobject_cast<QSpinBox*>(control) ? qobject_cast<QSpinBox*>(control)->value()
                                                               : qobject_cast<QSlider*>(control)->value();
    QCOMPARE(control_value, shown);
    QCOMPARE(label_beside(tab, control)->text(), label);
    // Clamping in the control is no change: the store keeps the number.
    QCOMPARE(dock->config->config[key.toStdString()], ordered_json(value));
    // The file is byte for byte what was written, so opening saved nothing.
    QCOMPARE(config_bytes(), content);
}

// Names that match no item leave each combo at its first item while the store keeps the unknown
// text.
void TestSettingsTabs::unknown_anchor_keeps_the_stored_value()
{
    const QByteArray content = R"({"horizontal_position": "Sideways", "vertical_position": "Nowhere"})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    // Index 0 is "Left" in the horizontal combo and "Top" in the vertical one.
    QCOMPARE(window.horizontal_position_combo->currentIndex(), 0);
    QCOMPARE(window.vertical_position_combo->currentIndex(), 0);
    QCOMPARE(dock->config->get_horizontal_position(), QStringLiteral("Sideways"));
    QCOMPARE(config_bytes(), content);

    // The dock is still placed by the stored names, not by the items shown.
    const QSize screen = dock->screen()->geometry().size();
    // The expected place comes from the same placing function, given the stored names and not the
    // items shown.
    const QPoint expected = dock_position(screen, dock->size(), QStringLiteral("Sideways"), QStringLiteral("Nowhere"),
                                          DockMargins{});
    QCOMPARE(dock->pos(), expected);
    // 15 is where "Left", with its margin of 15, would put the dock.
    QVERIFY(dock->pos().x() != 15); // not at the left margin of "Left"

    // The first item is current already: choosing it is no change.
    ConfigWrites writes(home->config_folder());
    // QComboBox emits no change signal when the index it is given is already current, so nothing
    // is saved.
    window.horizontal_position_combo->setCurrentIndex(0);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), content);

    // Index 2 is "Right": only the horizontal name is written, and the unknown vertical name stays
    // in the file.
    window.horizontal_position_combo->setCurrentIndex(2);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(stored()["horizontal_position"], ordered_json("Right"));
    QCOMPARE(stored()["vertical_position"], ordered_json("Nowhere"));
    // Now anchored right: the screen width less the dock width less a right margin of 15.
    QCOMPARE(dock->pos().x(), screen.width() - dock->width() - 15);
}

// The combos show translated items while the store and file keep the English words, or the
// lower-case effect names.
void TestSettingsTabs::translated_combos_store_the_english_words()
{
    // Written before the window opens, so its items are built in French.
    write_french_catalogue();
    home->write_config(R"({"language": "Français", "horizontal_position": "Right", "vertical_position": "Middle",
        "margin_left": 15, "hover_effect": "darken"})");
    SettingsWindow& window = open_window();
    QCOMPARE(combo_items(window.horizontal_position_combo), (QStringList{"Gauche", "Centre", "Droite"}));
    QCOMPARE(combo_items(window.vertical_position_combo), (QStringList{"Haut", "Milieu", "Bas"}));
    QCOMPARE(combo_items(window.hover_effect_combo),
             (QStringList{"Assombrir", "Agrandir", QStringLiteral("Rétrécir")}));
    QCOMPARE(window.horizontal_position_combo->currentText(), QStringLiteral("Droite"));
    QCOMPARE(window.vertical_position_combo->currentText(), QStringLiteral("Milieu"));
    // The translated "Marge gauche" with the stored margin, in the same "(15 px):" form as in
    // English.
    QCOMPARE(label_beside(window.position_tab, window.margin_left_spinbox)->text(),
             QStringLiteral("Marge gauche (15 px):"));

    // setCurrentText picks the item whose text matches, here the French one.
    window.horizontal_position_combo->setCurrentText(QStringLiteral("Gauche"));
    window.vertical_position_combo->setCurrentText(QStringLiteral("Haut"));
    window.hover_effect_combo->setCurrentText(QStringLiteral("Rétrécir"));
    QCOMPARE(stored()["horizontal_position"], ordered_json("Left"));
    QCOMPARE(stored()["vertical_position"], ordered_json("Top"));
    // The lower-case name is stored, as read from the file in the other tests.
    QCOMPARE(stored()["hover_effect"], ordered_json("shrink"));
    // Anchored left and top with margins of 15.
    QCOMPARE(dock->pos(), QPoint(15, 15)); // placed by the English names

    // A new window shows the same translated items as current.
    window.close();
    // A second window must be a new object, built again from the store.
    SettingsWindow& reopened = open_window();
    QVERIFY(&reopened != &window);
    QCOMPARE(reopened.horizontal_position_combo->currentText(), QStringLiteral("Gauche"));
    QCOMPARE(reopened.vertical_position_combo->currentText(), QStringLiteral("Haut"));
    QCOMPARE(reopened.hover_effect_combo->currentText(), QStringLiteral("Rétrécir"));
}

// Each row gives the flag as stored before the click; the click turns it the other way.
void TestSettingsTabs::always_on_top_is_saved_before_the_flag_changes_data()
{
    QTest::addColumn<bool>("before");
    QTest::newRow("check") << false;
    QTest::newRow("uncheck") << true;
}

void TestSettingsTabs::always_on_top_is_saved_before_the_flag_changes()
{
    QFETCH(bool, before);
    // The dock's stay-on-top flag starts as the stored value.
    home->write_config(before ? R"({"always_on_top": true})" : R"({"always_on_top": false})");
    SettingsWindow& window = open_window();
    QCOMPARE(dock->windowFlags().testFlag(Qt::WindowStaysOnTopHint), before);
    ConfigWrites writes(home->config_folder());

    // A change of the stay-on-top hint hides the dock first; by then the
    // switch must be on disk.
    ordered_json on_disk_at_hide;
    int writes_at_hide = -1;
    // Records the disk and the write count at the moment the dock is hidden, which is the moment
    // the order of save and flag change shows.
    AtFirstEvent at_hide(*dock, QEvent::Hide, [&] {
        on_disk_at_hide = stored()["always_on_top"];
        writes_at_hide = writes.count();
    });
    // click() toggles the box and emits its signals, as a mouse click would.
    window.always_on_top_checkbox->click();

    QCOMPARE(window.always_on_top_checkbox->isChecked(), !before);
    QVERIFY(at_hide.happened);
    QCOMPARE(on_disk_at_hide, ordered_json(!before));
    QCOMPARE(writes_at_hide, 1);
    // The save seen at the hide is the only one.
    QCOMPARE(writes.count(), 1); // no save of its own after the setter's
    QCOMPARE(dock->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !before);
    // After the flag changed, the dock is visible again.
    QVERIFY(dock->isVisible());
    QCOMPARE(dock->config->get_always_on_top(), !before);
}

// Each row gives a file, the item expected to be current and whether the list can be used. A
// missing, unknown or non-text hide_mode shows "Never"; a dock in the middle of the screen
// disables the list but keeps the stored choice.
void TestSettingsTabs::hide_list_shows_the_stored_choice_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("absent: never") << QByteArray(R"({"icon_size": 32})") << "Never" << true;
    QTest::newRow("auto") << QByteArray(R"({"hide_mode": "auto"})") << "Automatically" << true;
    QTest::newRow("overlap") << QByteArray(R"({"hide_mode": "overlap"})") << "When a window overlaps the dock"
                             << true;
    QTest::newRow("unknown value acts as never") << QByteArray(R"({"hide_mode": "sometimes"})") << "Never" << true;
    QTest::newRow("not a text") << QByteArray(R"({"hide_mode": 1})") << "Never" << true;
    // In the middle of the screen: the choice stays, the list cannot be used.
    QTest::newRow("centre") << QByteArray(R"({"horizontal_position": "Center", "vertical_position": "Middle", )"
                                          R"("hide_mode": "auto"})")
                            << "Automatically" << false;
    // Left and middle is still at an edge, so the list stays usable.
    QTest::newRow("middle left") << QByteArray(R"({"horizontal_position": "Left", "vertical_position": "Middle", )"
                                               R"("hide_mode": "auto"})")
                                 << "Automatically" << true;
}

void TestSettingsTabs::hide_list_shows_the_stored_choice()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(bool, enabled);
    home->write_config(file);
    // Created before the window opens, so a save during opening would be counted.
    ConfigWrites writes(home->config_folder());
    SettingsWindow& window = open_window();
    QComboBox* combo = window.hide_mode_combo;

    QCOMPARE(label_beside(window.position_tab, combo)->text(), QStringLiteral("Hide:"));
    QCOMPARE(combo_items(combo),
             (QStringList{"Never", "Automatically", "When a window overlaps the dock"}));
    // Each item carries the word that is stored, apart from the text shown.
    QStringList values;
    for (int i = 0; i < combo->count(); ++i)
        values << combo->itemData(i).toString();
    QCOMPARE(values, (QStringList{"never", "auto", "overlap"}));
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(combo->isEnabled(), enabled);
    // Disabled, it says why.
    QCOMPARE(combo->toolTip().isEmpty(), enabled);

    // Between the Screen list and Keep Above.
    QLayout* rows = window.position_tab->layout();
    // Gives the index of the top-level row that holds the widget, or -1 when no row does.
    auto row_of_widget = [&](QWidget* widget) {
        for (int i = 0; i < rows->count(); ++i) {
            if (rows->itemAt(i)->layout() && rows->itemAt(i)->layout()->indexOf(widget) >= 0)
                return i;
        }
        return -1;
    };
    const int row = row_of_widget(combo);
    // Above zero, so a row before it exists for the Screen list.
    QVERIFY(row > 0);
    QCOMPARE(row_of_widget(window.screen_combo), row - 1);
    QCOMPARE(row_of_widget(window.always_on_top_checkbox), row + 1);

    QCOMPARE(writes.count(), 0);
    // Opening wrote nothing, even for the rows whose value was unknown.
    QCOMPARE(config_bytes(), file);
}

void TestSettingsTabs::choosing_how_to_hide_stores_and_applies_it()
{
    home->write_config(R"({"icon_size": 32, "programs": []})");
    SettingsWindow& window = open_window();
    // With no hide_mode in the file the dock starts in never mode.
    QCOMPARE(dock->hider->mode(), HideMode::never);

    // One step down, with the keyboard: a new key, appended after the others.
    window.hide_mode_combo->setFocus();
    // From "Never", one step down is "Automatically", stored as "auto".
    QTest::keyClick(window.hide_mode_combo, Qt::Key_Down);
    // The saved file is indented by four spaces and keeps the existing keys in their order, with
    // the new key last.
    QCOMPARE(config_bytes(), written_text("{\n    \"icon_size\": 32,\n    \"programs\": [],\n    \"hide_mode\": \"auto\"\n}"));
    QCOMPARE(dock->hider->mode(), HideMode::automatic);
    // While the settings window is open the dock stays in sight.
    QTest::qWait(DockHider::LEAVE_MS + DockHider::HIDE_MS + 300);
    QVERIFY(dock->isVisible());

    // One more step down is "overlap".
    QTest::keyClick(window.hide_mode_combo, Qt::Key_Down);
    QVERIFY(config_bytes().endsWith(written_text("\"hide_mode\": \"overlap\"\n}")));
    QCOMPARE(dock->hider->mode(), HideMode::overlap);

    // To the centre: the list is disabled, the choice kept, the dock stays.
    window.horizontal_position_combo->setCurrentText(QStringLiteral("Left"));
    // Left and middle is still an edge, so the list stays enabled.
    window.vertical_position_combo->setCurrentText(QStringLiteral("Middle"));
    QVERIFY(window.hide_mode_combo->isEnabled());
    window.horizontal_position_combo->setCurrentText(QStringLiteral("Center"));
    QVERIFY(!window.hide_mode_combo->isEnabled());
    QVERIFY(!window.hide_mode_combo->toolTip().isEmpty());
    // In the middle the dock does not hide, while the store and the file keep "overlap".
    QCOMPARE(dock->hider->mode(), HideMode::never);
    QCOMPARE(dock->config->get_hide_mode(), QStringLiteral("overlap"));
    QVERIFY(config_bytes().contains("\"hide_mode\": \"overlap\""));

    // Back at an edge, the stored choice holds again.
    window.horizontal_position_combo->setCurrentText(QStringLiteral("Right"));
    QVERIFY(window.hide_mode_combo->isEnabled());
    QVERIFY(window.hide_mode_combo->toolTip().isEmpty());
    // The kept "overlap" takes effect again without being chosen again.
    QCOMPARE(dock->hider->mode(), HideMode::overlap);
}

// ---- Customization tab ----

void TestSettingsTabs::number_controls_rewrite_their_label_at_each_step_data()
{
    // Each row starts a control at a stored value and steps it up several times; at each step the
    // label, store, file and the dock's paint are checked.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("label"); // %1 is the new value

    // Twenty steps of one each take transparency from 180 to 200.
    QTest::newRow("transparency, 180 to 200") << "transparency" << 180 << 20 << "Transparency (%1):";
    QTest::newRow("border size") << "border_size" << 2 << 5 << "Border Size (%1 px):";
    QTest::newRow("border rounding") << "border_round" << 20 << 5 << "Border Rounding (%1 px):";
}

void TestSettingsTabs::number_controls_rewrite_their_label_at_each_step()
{
    QFETCH(QString, key);
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(QString, label);

    home->write_config(QStringLiteral(R"({"%1": %2})").arg(key).arg(start).toUtf8());
    SettingsWindow& window = open_window();
    // The slider is the default; Key_Right moves it up one step, while the spin boxes step with
    // Key_Up.
    QWidget* control = window.transparency_slider;
    QLabel* value_label = window.transparency_label;
    Qt::Key key_up = Qt::Key_Right;
    if (key == QLatin1String("border_size")) {
        control = window.border_size_spinbox;
        value_label = window.border_size_label;
        key_up = Qt::Key_Up;
    } else if (key == QLatin1String("border_round")) {
        control = window.border_round_spinbox;
        value_label = window.border_round_label;
        key_up = Qt::Key_Up;
    }
    ConfigWrites writes(home->config_folder());
    // The control keeps the focus across all the steps.
    control->setFocus();

    for (int step = 1; step <= steps; ++step) {
        const int value = start + step;
        // A new counter per step, so a paint can only be credited to this step's change.
        PaintCounter painted(*dock);
        QTest::keyClick(control, key_up);
        // For example the first transparency step shows "Transparency (181):".
        QCOMPARE(value_label->text(), label.arg(value));
        QCOMPARE(dock->config->config[key.toStdString()], ordered_json(value));
        QCOMPARE(stored()[key.toStdString()], ordered_json(value));
        // The count equals the step number: one save per step, none batched.
        QCOMPARE(writes.count(), step);
        // QTRY_VERIFY polls until a paint arrives or its timeout runs out.
        QTRY_VERIFY(painted.paints > 0); // the dock shows the new look
    }
}

// An invalid chosen colour stands for a cancelled dialog; then the expected value is the stored
// one in its original case. A chosen colour is stored by its lower-case name, as in "#12abef".
void TestSettingsTabs::colour_choice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("chosen"); // invalid: the dialog is cancelled
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("white border") << "border" << QColor(Qt::white) << "border_color" << "#ffffff";
    QTest::newRow("background") << "background" << QColor(0x12, 0xAB, 0xEF) << "background_color" << "#12abef";
    QTest::newRow("border cancelled") << "border" << QColor() << "border_color" << "#FFFFFF";
    QTest::newRow("background cancelled") << "background" << QColor() << "background_color" << "#000000";
}

void TestSettingsTabs::colour_choice()
{
    QFETCH(QString, button);
    QFETCH(QColor, chosen);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const QByteArray content = R"({"border_color": "#FFFFFF", "background_color": "#000000"})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    QPushButton* swatch = button == QLatin1String("border") ? window.border_color_button
                                                            : window.background_color_button;
    // Kept to show that a cancelled choice leaves the swatch as it was.
    const QString old_style = swatch->styleSheet();
    ConfigWrites writes(home->config_folder());
    PaintCounter painted(*dock);

    QColor initial;
    QWidget* parent = &window;
    // The answer records the colour and parent the dialog was opened with, then accepts with the
    // chosen colour or rejects.
    ModalAnswer<QColorDialog> answer([&](QColorDialog* dialog) {
        initial = dialog->currentColor();
        parent = dialog->parentWidget();
        if (chosen.isValid()) {
            dialog->setCurrentColor(chosen);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    // The dialog is modal; click() returns once the answer has closed it.
    swatch->click();

    QVERIFY(answer.seen);
    QCOMPARE(initial, QColor(Qt::white)); // not the current setting
    // The colour dialog is opened with no parent widget.
    QVERIFY(!parent);
    QCOMPARE(dock->config->config[key.toStdString()], ordered_json(expected.toStdString()));
    // A cancelled dialog saves nothing and leaves the swatch's style as it was.
    if (!chosen.isValid()) {
        QCOMPARE(writes.count(), 0);
        QCOMPARE(config_bytes(), content);
        QCOMPARE(swatch->styleSheet(), old_style);
        return;
    }
    QCOMPARE(writes.count(), 1);
    QCOMPARE(stored()[key.toStdString()], ordered_json(expected.toStdString()));
    // The swatch shows the colour as stored, by its lower-case name.
    QCOMPARE(swatch->styleSheet(), QStringLiteral("background-color: %1; border: none;").arg(expected));
    QTRY_VERIFY(painted.paints > 0);
}

// The colour and image buttons are one exclusive group: a click on the unchecked one toggles both,
// and each toggle runs the handler that saves.
void TestSettingsTabs::radio_switch_runs_the_handler_twice()
{
    home->write_config(R"({"background_type": "color"})");
    SettingsWindow& window = open_window();
    QVERIFY(!window.select_image_button->isEnabled());
    ConfigWrites writes(home->config_folder());

    QTest::mouseClick(window.radio_image, Qt::LeftButton);
    QVERIFY(window.radio_image->isChecked());
    QCOMPARE(stored()["background_type"], ordered_json("image"));
    QVERIFY(window.select_image_button->isEnabled());
    // Two saves for one switch, one per toggled button.
    QCOMPARE(writes.count(), 2); // one run per button that toggled

    QTest::mouseClick(window.radio_color, Qt::LeftButton);
    QCOMPARE(stored()["background_type"], ordered_json("color"));
    QVERIFY(!window.select_image_button->isEnabled());
    // The switch back adds two more, for four in all.
    QCOMPARE(writes.count(), 4);

    // Clicking the checked button again is no switch.
    QTest::mouseClick(window.radio_color, Qt::LeftButton);
    // A click on the checked button toggles nothing, so no handler runs.
    QCOMPARE(writes.count(), 4);
}

// Any type other than "color" opens the window in image mode, with the stored text kept and the
// file left as it was.
void TestSettingsTabs::unknown_background_type_opens_in_image_mode()
{
    const QByteArray content = R"({"background_type": "gradient"})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    QVERIFY(window.radio_image->isChecked());
    QVERIFY(!window.radio_color->isChecked());
    QVERIFY(window.select_image_button->isEnabled());
    QCOMPARE(dock->config->get_background_type(), QStringLiteral("gradient"));
    QCOMPARE(config_bytes(), content);
}

// The answer names the item to select, is empty to select with no item current, or is "reject" to
// close the chooser.
void TestSettingsTabs::background_chooser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored_image"); // empty: nothing changes

    QTest::newRow("select b.png") << "b.png" << "assets/backgrounds/b.png";
    QTest::newRow("select with no current item") << "" << "";
    QTest::newRow("closed") << "reject" << "";
}

void TestSettingsTabs::background_chooser()
{
    QFETCH(QString, answer);
    QFETCH(QString, stored_image);

    // Two images in the backgrounds folder, so the chooser has items to list.
    QVERIFY(write_png(base->filePath(QStringLiteral("assets/backgrounds/a.png")), QSize(16, 16), Qt::darkCyan));
    QVERIFY(write_png(base->filePath(QStringLiteral("assets/backgrounds/b.png")), QSize(16, 16), Qt::darkCyan));
    const QByteArray content = R"({"background_type": "image", "background_image": "assets/backgrounds/a.png"})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    ConfigWrites writes(home->config_folder());

    bool active = false;
    ModalAnswer<ChangeBackgroundImageDialog> chooser([&](ChangeBackgroundImageDialog* dialog) {
        // Once the chooser has the focus its list makes the first item
        // current; the user can still leave it with none (as right after
        // adding a custom image).
        active = QTest::qWaitForWindowActive(dialog);
        if (answer == QLatin1String("reject")) {
            dialog->reject();
            return;
        }
        // value(0) gives null when no item has exactly that text.
        QListWidgetItem* item = dialog->image_list->findItems(answer, Qt::MatchExactly).value(0);
        // An empty answer leaves the list with no current item before Select is pressed.
        dialog->image_list->setCurrentItem(answer.isEmpty() ? nullptr : item);
        dialog->select_button->click();
    });
    window.select_image_button->click();
    QVERIFY(chooser.seen);
    QVERIFY(active);

    // An empty expected image covers both the select with nothing current and the closed chooser:
    // nothing is saved.
    if (stored_image.isEmpty()) {
        QCOMPARE(writes.count(), 0);
        QCOMPARE(config_bytes(), content);
        return;
    }
    QCOMPARE(writes.count(), 1);
    // Stored with the platform's separators.
    QCOMPARE(stored()["background_image"], ordered_json(QDir::toNativeSeparators(stored_image).toStdString()));
    QCOMPARE(stored()["background_type"], ordered_json("image")); // the type stays as it was
    // The store resolves the relative path against the base folder.
    QCOMPARE(QDir::cleanPath(dock->config->get_background_image()), base->filePath(stored_image));
}

// Each row gives the stored effect, the index chosen in the combo and the name expected to be
// stored.
void TestSettingsTabs::hover_effect_rebuilds_the_row_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("after");

    QTest::newRow("enlarge") << "darken" << 1 << "enlarge";
    QTest::newRow("shrink") << "darken" << 2 << "shrink";
    QTest::newRow("back to darken") << "enlarge" << 0 << "darken";
}

void TestSettingsTabs::hover_effect_rebuilds_the_row()
{
    QFETCH(QString, before);
    QFETCH(int, choice);
    QFETCH(QString, after);

    home->write_config(QStringLiteral(R"({"hover_effect": "%1", "programs": [{"name": "sh", "path": "/bin/sh"}]})")
                           .arg(before)
                           .toUtf8());
    SettingsWindow& window = open_window();
    // The dock's layout count before the change, used to check the rebuilt row has as many items.
    const int buttons = dock->layout->count();
    // QPointer turns null when its widget is deleted, so a null pointer afterwards shows the
    // button was replaced.
    QPointer<QWidget> first = dock->layout->itemAt(0)->widget();
    // The last item of the dock's layout.
    QPointer<QWidget> settings = dock->layout->itemAt(buttons - 1)->widget();
    const QSize size = dock->size();
    ConfigWrites writes(home->config_folder());

    window.hover_effect_combo->setCurrentIndex(choice);

    QCOMPARE(stored()["hover_effect"], ordered_json(after.toStdString()));
    QCOMPARE(writes.count(), 1);
    QVERIFY(first.isNull()); // new buttons, which take the new effect
    QVERIFY(settings.isNull());
    QCOMPARE(dock->layout->count(), buttons);
    // The rebuilt row takes the same size as before.
    QCOMPARE(dock->size(), size);
}

// An unknown effect shows the first item, "Darken", while the store keeps the stored text.
void TestSettingsTabs::unknown_hover_effect_shows_darken()
{
    const QByteArray content = R"({"hover_effect": "glow"})";
    home->write_config(content);
    SettingsWindow& window = open_window();
    QCOMPARE(window.hover_effect_combo->currentText(), QStringLiteral("Darken"));
    ConfigWrites writes(home->config_folder());

    // Index 0 is already current, so the combo emits nothing and nothing is saved.
    window.hover_effect_combo->setCurrentIndex(0); // already current: no change
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), content);

    // Index 1 is "Enlarge", stored as "enlarge".
    window.hover_effect_combo->setCurrentIndex(1);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(stored()["hover_effect"], ordered_json("enlarge"));
}

// ---- General tab ----
// language_changed restarts the process, so it is left to the end-to-end tests.

void TestSettingsTabs::language_list_is_exact()
{
    // Nine names, in a fixed order; each is shown in its own language.
    SettingsWindow& window = open_window();
    const QStringList names = {
        QStringLiteral("English"),
        QStringLiteral("Português - Brasil"),
        QStringLiteral("中文（简体中文 / 繁體中文）"),
        QStringLiteral("Español"),
        QStringLiteral("हिन्दी / हिंदी"),
        QStringLiteral("Français"),
        QStringLiteral("বাংলা (Bangla)"),
        QStringLiteral("Русский (russkiy)"),
        QStringLiteral("日本語 (Nihongo)"),
    };
    QCOMPARE(combo_items(window.language_combo), names);
    // Full-width parentheses, not ASCII ones.
    QVERIFY(window.language_combo->itemText(2).contains(QChar(0xFF08)));
    // Item 2 uses full-width parentheses on both sides.
    QVERIFY(window.language_combo->itemText(2).contains(QChar(0xFF09)));
}

// Each row gives a stored language and the item expected to be current. A name that matches no
// item exactly falls back to "English", including a catalogue code such as "fr" and the Chinese
// name written with ASCII parentheses.
void TestSettingsTabs::stored_language_is_current_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("current");

    const QString chinese = QStringLiteral("中文（简体中文 / 繁體中文）");
    QTest::newRow("chinese") << chinese << chinese;
    QTest::newRow("japanese") << QStringLiteral("日本語 (Nihongo)") << QStringLiteral("日本語 (Nihongo)");
    QTest::newRow("unknown") << "Klingon" << "English";
    QTest::newRow("catalogue code") << "fr" << "English";
    QTest::newRow("ascii parentheses") << QStringLiteral("中文(简体中文 / 繁體中文)") << "English";
}

void TestSettingsTabs::stored_language_is_current()
{
    QFETCH(QString, language);
    QFETCH(QString, current);
    const QByteArray content = QStringLiteral(R"({"language": "%1"})").arg(language).toUtf8();
    home->write_config(content);
    SettingsWindow& window = open_window();
    QCOMPARE(window.language_combo->currentText(), current);
    // The store keeps the stored text even when it matches no item.
    QCOMPARE(dock->config->get_language(), language);
    QCOMPARE(config_bytes(), content);
}

// Indices 0 to 7 of texts are the label rows of the General tab, 8 is the acknowledgements button,
// and 9 and 10 are the export and import buttons.
void TestSettingsTabs::about_area_in_the_active_language_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // of the general tab, top to bottom

    // Built from a compile-time version macro.
    const QString version = QStringLiteral("Ostrel Zorvane " ZORVANE_VERSION);
    QTest::newRow("English") << "English"
                             << QStringList{"Language:", "\n", "", "\n", version, "ostrel.example",
                                            "Contact: contact@ostrel.example", "This version is totally free to use",
                                            "Acknowledgements", "Export Settings…", "Import Settings…"};
    QTest::newRow("French") << QStringLiteral("Français")
                            << QStringList{"Langue :", "\n", "", "\n", version, "ostrel.example",
                                           "Contact : contact@ostrel.example",
                                           QStringLiteral("Cette version est entièrement gratuite"), "Remerciements",
                                           QStringLiteral("Exporter les paramètres…"),
                                           QStringLiteral("Importer des paramètres…")};
}

void TestSettingsTabs::about_area_in_the_active_language()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    write_french_catalogue();
    home->write_config(QStringLiteral(R"({"language": "%1"})").arg(language).toUtf8());
    SettingsWindow& window = open_window();
    window.tab_widget->setCurrentWidget(window.general_tab);
    QCoreApplication::processEvents();

    QLayout* layout = window.general_tab->layout();
    // 15 items: the language label, combo and login box, the shortcut label and field, the
    // transfer row, the divider, seven labels and the acknowledgements button.
    QCOMPARE(layout->count(), 15);
    QCOMPARE(layout->itemAt(1)->widget(), window.language_combo);
    QCOMPARE(layout->itemAt(2)->widget(), window.start_at_login_checkbox);
    // The key that reaches the dock, with its label, before the divider.
    auto* shortcut_label = qobject_cast<QLabel*>(layout->itemAt(3)->widget());
    QVERIFY(shortcut_label);
    // The shortcut label's buddy is the key sequence edit inside the field, not the field itself.
    QCOMPARE(shortcut_label->buddy(), window.focus_shortcut_field->edit);
    QCOMPARE(layout->itemAt(4)->widget(), window.focus_shortcut_field);
    // Moving the settings to another machine, still before the divider.
    QLayout* transfer_row = layout->itemAt(5)->layout();
    QVERIFY(transfer_row);
    QCOMPARE(transfer_row->count(), 2);
    QCOMPARE(transfer_row->itemAt(0)->widget(), window.export_settings_button);
    QCOMPARE(transfer_row->itemAt(1)->widget(), window.import_settings_button);
    QCOMPARE(window.export_settings_button->text(), texts[9]);
    QCOMPARE(window.import_settings_button->text(), texts[10]);
    auto* divider = qobject_cast<QFrame*>(layout->itemAt(6)->widget());
    // QLabel is a QFrame too, so the second check keeps a label from passing as the divider.
    QVERIFY(divider && !qobject_cast<QLabel*>(divider));
    QCOMPARE(divider->frameShape(), QFrame::HLine);
    QCOMPARE(divider->frameShadow(), QFrame::Sunken);

    // Rows 0 and 7 to 13 pair up with texts 0 to 7; for example row 10 holds the version line and
    // row 11 the address.
    const int label_rows[] = {0, 7, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 8; ++i) {
        auto* label = qobject_cast<QLabel*>(layout->itemAt(label_rows[i])->widget());
        QVERIFY2(label, qPrintable(QStringLiteral("row %1").arg(label_rows[i])));
        QCOMPARE(label->text(), texts[i]);
        // Only the language label keeps the default alignment.
        QCOMPARE(label->alignment() == Qt::AlignCenter, label_rows[i] != 0);
    }
    // Row 11 holds the address: plain text with no link scheme, so it is not shown as a link.
    auto* address = qobject_cast<QLabel*>(layout->itemAt(11)->widget());
    QCOMPARE(address->textFormat() == Qt::RichText, false);
    QVERIFY(!Qt::mightBeRichText(address->text()));
    QVERIFY(!address->text().contains(QStringLiteral("://")));

    auto* acknowledgements = qobject_cast<QPushButton*>(layout->itemAt(14)->widget());
    QVERIFY(acknowledgements);
    QCOMPARE(acknowledgements->text(), texts[8]);
    // Widths are equal only once the layout has been run, which the processEvents above lets
    // happen.
    QCOMPARE(acknowledgements->width(), layout->contentsRect().width()); // as wide as the tab
}

void TestSettingsTabs::acknowledgements_text_is_untranslated()
{
    write_french_catalogue();
    // A logo file is written so the message box can take a window icon from it.
    QVERIFY(write_png(base->filePath(QStringLiteral("assets/ostrel/logo_256.png")), QSize(32, 32), Qt::darkCyan));
    SettingsWindow& window = open_window();

    // Defaults stand for a box that was never shown: empty texts and no window icon, so the checks
    // below fail.
    struct Shown
    {
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool has_parent = true;
        bool has_window_icon = false;
    };
    // Opens the acknowledgements modally; the answer reads the box and closes it with its Close
    // button.
    const auto show = [&] {
        Shown shown;
        ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
            shown = {box->windowTitle(), box->text(), box->textFormat(), box->standardButtons(), box->icon(),
                     box->parentWidget() != nullptr, !box->windowIcon().isNull()};
            // Close is the box's only button, as checked below.
            box->button(QMessageBox::Close)->click();
        });
        window.show_acknowledgements();
        return answer.seen ? shown : Shown{};
    };

    const Shown english = show();
    set_language(QStringLiteral("Français")); // the translator only: no restart
    const Shown french = show();

    QCOMPARE(english.title, QStringLiteral("Acknowledgements"));
    QCOMPARE(french.title, QStringLiteral("Remerciements"));
    // The title follows the language while the text stays the same.
    QCOMPARE(french.text, english.text);
    QCOMPARE(english.text, credits_text());
    QCOMPARE(english.format, Qt::PlainText);
    QCOMPARE(english.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    QCOMPARE(english.icon, QMessageBox::Information);
    QVERIFY(!english.has_parent);
    QVERIFY(english.has_window_icon);

    // Two sections, each a heading, an empty line and its entries.
    const QStringList lines = english.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Libraries:"));
    QCOMPARE(lines.value(1), QString());
    const qsizetype credits = lines.indexOf(QStringLiteral("Background Images Credits:"));
    QVERIFY(credits > 3);
    QCOMPARE(lines.value(credits - 1), QString());
    QCOMPARE(lines.value(credits + 1), QString());
    // Matches a quoted line of the form "name==version", with an optional trailing comma captured
    // as group 1.
    const QRegularExpression pinned(QStringLiteral(R"(^"[^"=]+==[^"=]+"(,?)$)"));
    // The entries lie between the blank line after "Libraries:" and the blank line before the
    // credits heading.
    for (qsizetype i = 2; i < credits - 1; ++i) {
        const QRegularExpressionMatch match = pinned.match(lines[i]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
        // Every entry but the last ends with a comma.
        QCOMPARE(match.captured(1).isEmpty(), i == credits - 2); // the last has no comma
    }
    // At least one line follows the blank line under the credits heading.
    QVERIFY(lines.size() > credits + 2);
}

// Runs the logo check with the logo file present and with it missing.
void TestSettingsTabs::logo_from_the_assets_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("present") << true;
    QTest::newRow("missing") << false;
}

void TestSettingsTabs::logo_from_the_assets()
{
    QFETCH(bool, present);
    if (present)
        QVERIFY(write_png(base->filePath(QStringLiteral("assets/ostrel/logo_text.png")), QSize(120, 40), Qt::darkCyan));
    SettingsWindow& window = open_window();
    // Row 8 of the General tab holds the logo.
    auto* logo = qobject_cast<QLabel*>(window.general_tab->layout()->itemAt(8)->widget());
    QVERIFY(logo);
    QCOMPARE(logo->alignment(), Qt::Alignment(Qt::AlignCenter));
    // A missing file gives a null pixmap; a present one keeps its 120 by 40 size.
    QCOMPARE(logo->pixmap().isNull(), !present);
    if (present)
        QCOMPARE(logo->pixmap().size(), QSize(120, 40));
    // With no logo, no text is put in its place either.
    QVERIFY(logo->text().isEmpty());
}

QTEST_MAIN(TestSettingsTabs)
void TestSettingsTabs::shortcut_field_shows_the_stored_key_data()
{
    // Each row gives a file and the key sequence expected in the edit. A missing or non-text value
    // shows the default Meta+Shift+Z; an empty text means the shortcut is off and shows an empty
    // sequence.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QKeySequence>("shown");

    const QKeySequence super_shift_z(Qt::META | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("absent: the default") << QByteArray(R"({"icon_size": 32})") << super_shift_z;
    QTest::newRow("off") << QByteArray(R"({"focus_shortcut": ""})") << QKeySequence();
    QTest::newRow("chosen") << QByteArray(R"({"focus_shortcut": "Ctrl+Alt+F12"})")
                            << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12);
    QTest::newRow("not a text") << QByteArray(R"({"focus_shortcut": 7})") << super_shift_z;
}

void TestSettingsTabs::shortcut_field_shows_the_stored_key()
{
    QFETCH(QByteArray, file);
    QFETCH(QKeySequence, shown);
    home->write_config(file);
    // Created before the window opens, so any save on opening would count.
    ConfigWrites writes(home->config_folder());
    SettingsWindow& window = open_window();
    ShortcutField* field = window.focus_shortcut_field;

    QCOMPARE(field->edit->keySequence(), shown);
    QStringList names; // of the labels that name the edit
    for (QLabel* label : window.general_tab->findChildren<QLabel*>()) {
        if (label->buddy() == field->edit)
            names << label->text();
    }
    // Exactly one label names the edit.
    QCOMPARE(names, QStringList{QStringLiteral("Shortcut to the dock:")});
    QCOMPARE(field->off_button->text(), QStringLiteral("Turn off"));
    // The status label is hidden on opening.
    QVERIFY(field->status_label->isHidden());
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), file);
}

void TestSettingsTabs::pressing_a_key_stores_its_first_chord()
{
    home->write_config(R"({"icon_size": 32, "programs": []})");
    ConfigWrites writes(home->config_folder());
    SettingsWindow& window = open_window();
    QKeySequenceEdit* edit = window.focus_shortcut_field->edit;

    // Two chords in one go, as the edit records them: only the first is kept.
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    // The save waits for the recording to end, so the count is polled.
    QTRY_COMPARE(writes.count(), 1);
    QCOMPARE(edit->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    // The file keeps its keys in order, with focus_shortcut last and in portable text such as
    // "Ctrl+Alt+D".
    QCOMPARE(config_bytes(), written_text("{\n    \"icon_size\": 32,\n    \"programs\": [],\n"
                                          "    \"focus_shortcut\": \"Ctrl+Alt+D\"\n}"));
    QCOMPARE(dock->config->get_focus_shortcut(), QStringLiteral("Ctrl+Alt+D"));

    // The same key again is no change; leaving the field is none either.
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(edit->keySequence() == QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    QTest::qWait(1200); // the edit ends a recording a second after the last key
    // Moving the focus off the field does not save again.
    window.language_combo->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(writes.count(), 1);

    // A key with Super, written in Qt's portable form.
    QTest::keyClick(edit, Qt::Key_F9, Qt::MetaModifier);
    QTRY_COMPARE(writes.count(), 2);
    // Compared as sequences, read back from the stored portable text.
    QCOMPARE(QKeySequence::fromString(dock->config->get_focus_shortcut(), QKeySequence::PortableText),
             QKeySequence(Qt::META | Qt::Key_F9));
}

// Each row names one way of turning the shortcut off: the button, Backspace or Delete.
void TestSettingsTabs::turning_the_key_off_stores_an_empty_text_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("button") << "button";
    QTest::newRow("Backspace") << "Backspace";
    QTest::newRow("Delete") << "Delete";
}

void TestSettingsTabs::turning_the_key_off_stores_an_empty_text()
{
    QFETCH(QString, way);
    home->write_config(R"({"icon_size": 32})");
    ConfigWrites writes(home->config_folder());
    SettingsWindow& window = open_window();
    ShortcutField* field = window.focus_shortcut_field;
    auto turn_off = [&] {
        if (way == QLatin1String("button"))
            field->off_button->click();
        else
            QTest::keyClick(field->edit, way == QLatin1String("Delete") ? Qt::Key_Delete : Qt::Key_Backspace);
    };

    // The first turn-off writes focus_shortcut as an empty text.
    turn_off();
    QCOMPARE(writes.count(), 1);
    QCOMPARE(config_bytes(), written_text("{\n    \"icon_size\": 32,\n    \"focus_shortcut\": \"\"\n}"));
    QVERIFY(field->edit->keySequence().isEmpty());
    // Not recorded as the key itself, not even once the edit's second is up.
    QTest::qWait(1200);
    QVERIFY(field->edit->keySequence().isEmpty());

    // Off a second time is no change, so no second save.
    turn_off();
    QCOMPARE(writes.count(), 1);
    QCOMPARE(dock->config->get_focus_shortcut(), QString());
}

void TestSettingsTabs::leaving_without_a_key_keeps_it()
{
    home->write_config(R"({"focus_shortcut": "Ctrl+Alt+F12"})");
    ConfigWrites writes(home->config_folder());
    SettingsWindow& window = open_window();
    QKeySequenceEdit* edit = window.focus_shortcut_field->edit;

    // The edit empties itself at the first press, before it knows the key.
    QTest::keyClick(edit, Qt::Key_Control);
    // Once the edit gives up the recording, it shows the stored key again and writes nothing.
    QTRY_COMPARE(edit->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12));
    QCOMPARE(writes.count(), 0);

    // Tab passes through the field, as through any other control.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.tab_widget->setCurrentWidget(window.general_tab);
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    // Tab moves the focus on instead of being recorded as a key.
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(!edit->hasFocus());
    QTest::qWait(1200);
    // A second after Tab the stored key is still shown, and nothing was saved.
    QCOMPARE(edit->keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12));
    QCOMPARE(writes.count(), 0);
    QCOMPARE(dock->config->get_focus_shortcut(), QStringLiteral("Ctrl+Alt+F12"));
}

#include "test_settings_tabs.moc"
