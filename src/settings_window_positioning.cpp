#include "settings_window.h"

#include "dock.h"
#include "screen_combo.h"
#include "settings_window_controls.h"
#include "translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace settings_controls;

void SettingsWindow::create_position_tab()
{
    auto* layout = new QVBoxLayout;
    // The margin labels keep the value the window was opened with.
    const auto add_margin = [&](const char* text, int value, QSpinBox*& spinbox, void (SettingsWindow::*handler)(int)) {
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
    horizontal_position_combo->setCurrentText(translate(config.get_horizontal_position()));
    connect(horizontal_position_combo, &QComboBox::currentTextChanged, this,
            &SettingsWindow::horizontal_position_changed);
    layout->addLayout(
        row_of(new QLabel(translate(QStringLiteral("Horizontal Position:"))), horizontal_position_combo));

    vertical_position_combo = make_translated_combo({"Top", "Middle", "Bottom"});
    vertical_position_combo->setCurrentText(translate(config.get_vertical_position()));
    connect(vertical_position_combo, &QComboBox::currentTextChanged, this, &SettingsWindow::vertical_position_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Vertical Position:"))), vertical_position_combo));

    screen_combo = new ScreenCombo(config.get_screen());
    connect(screen_combo, &QComboBox::currentIndexChanged, this, &SettingsWindow::screen_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Screen:"))), screen_combo));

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
    config.save_config();
}

void SettingsWindow::vertical_position_changed(const QString& text)
{
    config.set_vertical_position(un_translate(text));
    dock.update_position();
    config.save_config();
}

void SettingsWindow::screen_changed(int index)
{
    config.set_screen(screen_combo->itemData(index).toString());
    dock.update_position();
    config.save_config();
}

void SettingsWindow::always_on_top_changed(bool checked)
{
    config.set_always_on_top(checked); // saves by itself
    dock.update_always_on_top();
}
