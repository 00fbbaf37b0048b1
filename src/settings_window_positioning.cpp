/*
 * Builds the Position tab of the settings window and handles its controls. Each control is set
 * from the config before its signal is connected, so showing the stored values calls no handler.
 * Every handler writes one setting into the config, makes the dock apply it and then saves. A
 * change of horizontal or vertical position also rechecks whether the Hide list can be used,
 * because a centred dock has no edge to hide at.
 */
#include "settings_window.h"

#include "dock.h"
#include "dock_hider.h"
#include "hiding_geometry.h"
#include "screen_combo.h"
#include "settings_window_controls.h"
#include "translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace settings_controls;

namespace {

// The Hide list's items: the shown text's source and the stored value.
struct HideChoice
{
    const char* text;
    const char* value;
};

// The first entry must stay the "never" choice: findData returns -1 for an unknown stored value,
// and std::max(0, -1) turns that into index 0.
constexpr HideChoice HIDE_CHOICES[] = {
    {"Never", "never"},
    {"Automatically", "auto"},
    {"When a window overlaps the dock", "overlap"},
};

} // namespace

void SettingsWindow::create_position_tab()
{
    auto* layout = new QVBoxLayout;
    // The margin labels keep the value the window was opened with.
    const auto add_margin = [&](const char* text, int value, QSpinBox*& spinbox, void (SettingsWindow::*handler)(int)) {
        // The spinbox pointer is passed by reference, so each call fills the matching member. The
        // range 0 to 100 bounds every margin.
        spinbox = make_spinbox(0, 100, value);
        connect(spinbox, &QSpinBox::valueChanged, this, handler);
        layout->addLayout(row_of(new QLabel(size_label_text(text, value)), spinbox));
    };
    add_margin("Left Margin", config.get_margin_left(), margin_left_spinbox, &SettingsWindow::margin_left_changed);
    add_margin("Right Margin", config.get_margin_right(), margin_right_spinbox,
               &SettingsWindow::margin_right_changed);
    add_margin("Top Margin", config.get_margin_top(), margin_top_spinbox, &SettingsWindow::margin_top_changed);
    add_margin("Bottom Margin", config.get_margin_bottom(), margin_bottom_spinbox,
               &SettingsWindow::margin_bottom_changed);

    horizontal_position_combo = make_translated_combo({"Left", "Center", "Right"});
    // The current text is set before connect, so this initial selection reaches no handler and
    // saves nothing.
    horizontal_position_combo->setCurrentText(translate(config.get_horizontal_position()));
    connect(horizontal_position_combo, &QComboBox::currentTextChanged, this,
            &SettingsWindow::horizontal_position_changed);
    layout->addLayout(
        row_of(new QLabel(translate(QStringLiteral("Horizontal Position:"))), horizontal_position_combo));

    vertical_position_combo = make_translated_combo({"Top", "Middle", "Bottom"});
    vertical_position_combo->setCurrentText(translate(config.get_vertical_position()));
    connect(vertical_position_combo, &QComboBox::currentTextChanged, this, &SettingsWindow::vertical_position_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Vertical Position:"))), vertical_position_combo));

    // The ScreenCombo starts on the stored screen. The handler is connected only afterwards, for
    // the same reason as the combos above.
    screen_combo = new ScreenCombo(config.get_screen());
    connect(screen_combo, &QComboBox::currentIndexChanged, this, &SettingsWindow::screen_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Screen:"))), screen_combo));

    hide_mode_combo = new QComboBox;
    for (const HideChoice& choice : HIDE_CHOICES)
        hide_mode_combo->addItem(translate(QString::fromUtf8(choice.text)), QString::fromLatin1(choice.value));
    // A value the list does not know acts as "never", and shows as such.
    hide_mode_combo->setCurrentIndex(std::max(0, hide_mode_combo->findData(config.get_hide_mode())));
    // This call must come after hide_mode_combo is created and filled, because
    // update_hide_mode_combo uses that member.
    update_hide_mode_combo();
    connect(hide_mode_combo, &QComboBox::currentIndexChanged, this, &SettingsWindow::hide_mode_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Hide:"))), hide_mode_combo));

    always_on_top_checkbox = new QCheckBox(translate(QStringLiteral("Keep Above Other Programs")));
    always_on_top_checkbox->setChecked(config.get_always_on_top());
    connect(always_on_top_checkbox, &QCheckBox::toggled, this, &SettingsWindow::always_on_top_changed);
    auto* last_row = new QHBoxLayout;
    last_row->addWidget(always_on_top_checkbox);
    layout->addLayout(last_row);

    position_tab->setLayout(layout);
}

void SettingsWindow::margin_left_changed(int value)
{
    config.set_margin_left(value);
    // The dock is moved at once, and the config is saved only after that, for every margin.
    dock.update_position();
    config.save_config();
}

void SettingsWindow::margin_right_changed(int value)
{
    config.set_margin_right(value);
    dock.update_position();
    config.save_config();
}

void SettingsWindow::margin_top_changed(int value)
{
    config.set_margin_top(value);
    dock.update_position();
    config.save_config();
}

void SettingsWindow::margin_bottom_changed(int value)
{
    config.set_margin_bottom(value);
    dock.update_position();
    config.save_config();
}

void SettingsWindow::horizontal_position_changed(const QString& text)
{
    config.set_horizontal_position(un_translate(text));
    dock.update_position();
    // The new position may move the dock into or out of the middle, so the Hide list's enabled
    // state is worked out again.
    update_hide_mode_combo();
    config.save_config();
}

void SettingsWindow::vertical_position_changed(const QString& text)
{
    config.set_vertical_position(un_translate(text));
    dock.update_position();
    update_hide_mode_combo();
    config.save_config();
}

void SettingsWindow::update_hide_mode_combo()
{
    // In the middle of the screen there is no edge to hide at; the stored
    // choice stays for when the dock goes to an edge again.
    const bool centred = hide_edge(un_translate(config.get_horizontal_position()),
                                   un_translate(config.get_vertical_position()))
        == HideEdge::none;
    // Only the widget is disabled. The stored hide mode is not touched, so it applies again once
    // the dock sits at an edge.
    hide_mode_combo->setEnabled(!centred);
    hide_mode_combo->setToolTip(
        centred ? translate(QStringLiteral(
                      "A dock in the middle of the screen has no edge to slide to: choose another position to hide it."))
                : QString());
}

void SettingsWindow::hide_mode_changed(int index)
{
    // The item data holds the untranslated value, such as "auto", so the stored setting does not
    // depend on the interface language.
    config.set_hide_mode(hide_mode_combo->itemData(index).toString());
    // A hide mode change goes to the dock's hider rather than to update_position, since the dock's
    // place stays the same.
    dock.hider->settings_changed();
    config.save_config();
}

void SettingsWindow::screen_changed(int index)
{
    // The screen is stored from the item's data, not from its shown text.
    config.set_screen(screen_combo->itemData(index).toString());
    dock.update_position();
    config.save_config();
}

void SettingsWindow::always_on_top_changed(bool checked)
{
    config.set_always_on_top(checked); // saves by itself
    dock.update_always_on_top();
}
