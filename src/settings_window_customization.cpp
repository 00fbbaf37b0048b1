/*
 * Builds the settings tab for the dock's look and handles its edits. Each control is filled from
 * config before its signal is connected, so building the tab stores nothing. After that, each
 * handler writes one value to config, refreshes the label or swatch that shows it, asks the dock
 * to repaint and saves config to disk. The two colour buttons show their colour as a style-sheet
 * swatch and also carry it as their accessible description; the update_*_color_button methods
 * refresh both.
 */
#include "settings_window.h"

#include "change_background_img_dialog.h"
#include "dock.h"
#include "settings_window_controls.h"
#include "translator.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

using namespace settings_controls;

namespace {

// Works like size_label_text but without the unit: a value of 128 reads as the translated word
// followed by " (128):".
QString value_label_text(const char* source_text, int value)
{
    return translate(QString::fromLatin1(source_text)) + QStringLiteral(" (") + QString::number(value)
        + QStringLiteral("):");
}

QString swatch_style(const QString& colour)
{
    return QStringLiteral("background-color: ") + colour + QStringLiteral("; border: none;");
}

} // namespace

void SettingsWindow::create_customization_tab()
{
    auto* layout = new QVBoxLayout;

    const int transparency = config.get_transparency();
    transparency_label = new QLabel(value_label_text("Transparency", transparency));
    // The slider's value is set before the connection below, so filling it from config does not
    // call transparency_changed and save.
    transparency_slider = make_slider(0, 255, transparency);
    connect(transparency_slider, &QSlider::valueChanged, this, &SettingsWindow::transparency_changed);
    layout->addLayout(row_of(transparency_label, transparency_slider));

    const int border_size = config.get_border_size();
    border_size_label = new QLabel(size_label_text("Border Size", border_size));
    border_size_spinbox = make_spinbox(0, 20, border_size);
    connect(border_size_spinbox, &QSpinBox::valueChanged, this, &SettingsWindow::border_size_changed);
    layout->addLayout(row_of(border_size_label, border_size_spinbox));

    const int border_round = config.get_border_round();
    border_round_label = new QLabel(size_label_text("Border Rounding", border_round));
    border_round_spinbox = make_spinbox(0, 100, border_round);
    connect(border_round_spinbox, &QSpinBox::valueChanged, this, &SettingsWindow::border_round_changed);
    layout->addLayout(row_of(border_round_label, border_round_spinbox));

    background_color_button = new QPushButton;
    background_color_button->setFixedSize(50, 20);
    update_background_color_button();
    connect(background_color_button, &QPushButton::clicked, this, &SettingsWindow::select_background_color);
    auto* background_color_label = new QLabel(translate(QStringLiteral("Background Color:")));
    // A swatch has no text of its own to be read out.
    background_color_button->setAccessibleName(background_color_label->text());
    layout->addLayout(row_of(background_color_label, background_color_button));

    radio_color = new QRadioButton(translate(QStringLiteral("Background Color")));
    radio_image = new QRadioButton(translate(QStringLiteral("Background Image")));
    // Any stored type other than "color" checks the image button, so an unknown value shows as
    // image.
    if (config.get_background_type() == QLatin1String("color"))
        radio_color->setChecked(true);
    else
        radio_image->setChecked(true);
    connect(radio_color, &QRadioButton::toggled, this, &SettingsWindow::background_type_changed);
    connect(radio_image, &QRadioButton::toggled, this, &SettingsWindow::background_type_changed);
    layout->addLayout(row_of(radio_color, radio_image));

    select_image_button = new QPushButton(translate(QStringLiteral("Choose Background Image")));
    // The image chooser can only be used while the image background is selected;
    // background_type_changed keeps this in step.
    select_image_button->setEnabled(radio_image->isChecked());
    connect(select_image_button, &QPushButton::clicked, this, &SettingsWindow::select_background_image);
    layout->addWidget(select_image_button);

    border_color_button = new QPushButton;
    border_color_button->setFixedSize(50, 20);
    update_border_color_button();
    connect(border_color_button, &QPushButton::clicked, this, &SettingsWindow::select_border_color);
    auto* border_color_label = new QLabel(translate(QStringLiteral("Border Color:")));
    border_color_button->setAccessibleName(border_color_label->text());
    layout->addLayout(row_of(border_color_label, border_color_button));

    hover_effect_combo = make_translated_combo({"Darken", "Enlarge", "Shrink"});
    const QString effect = config.get_hover_effect();
    const QStringList effects = {QStringLiteral("darken"), QStringLiteral("enlarge"), QStringLiteral("shrink")};
    // The combo's items are in the same order as this list, so an index carries over. An unknown
    // stored effect leaves the first item, Darken, current without touching config.
    if (effects.contains(effect))
        hover_effect_combo->setCurrentIndex(static_cast<int>(effects.indexOf(effect)));
    connect(hover_effect_combo, &QComboBox::currentTextChanged, this, &SettingsWindow::hover_effect_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Hover Effect:"))), hover_effect_combo));

    customization_tab->setLayout(layout);
}

void SettingsWindow::update_background_color_button()
{
    // The swatch shows only its colour: the style sheet sets the background and removes the
    // border.
    background_color_button->setStyleSheet(swatch_style(config.get_background_color()));
    // What the swatch shows, for those who cannot see it.
    background_color_button->setAccessibleDescription(config.get_background_color());
}

void SettingsWindow::update_border_color_button()
{
    border_color_button->setStyleSheet(swatch_style(config.get_border_color()));
    border_color_button->setAccessibleDescription(config.get_border_color());
}

void SettingsWindow::transparency_changed(int value)
{
    config.set_transparency(value);
    transparency_label->setText(value_label_text("Transparency", value));
    dock.update();
    // Each handler saves on every value change, so dragging a slider can write config once for
    // each value it passes.
    config.save_config();
}

void SettingsWindow::border_size_changed(int value)
{
    config.set_border_size(value);
    border_size_label->setText(size_label_text("Border Size", value));
    dock.update();
    config.save_config();
}

void SettingsWindow::border_round_changed(int value)
{
    config.set_border_round(value);
    border_round_label->setText(size_label_text("Border Rounding", value));
    dock.update();
    config.save_config();
}

void SettingsWindow::select_background_color()
{
    // getColor returns an invalid colour when the dialog is cancelled, which leaves config
    // untouched; name() stores the choice as "#rrggbb".
    const QColor colour = QColorDialog::getColor();
    if (!colour.isValid())
        return;
    config.set_background_color(colour.name());
    update_background_color_button();
    dock.update();
    config.save_config();
}

void SettingsWindow::select_border_color()
{
    const QColor colour = QColorDialog::getColor();
    if (!colour.isValid())
        return;
    config.set_border_color(colour.name());
    update_border_color_button();
    dock.update();
    config.save_config();
}

void SettingsWindow::background_type_changed()
{
    // Both buttons report a switch; each run sees the state after it.
    const bool colour = radio_color->isChecked();
    config.set_background_type(colour ? QStringLiteral("color") : QStringLiteral("image"));
    // With colour chosen, the image button greys out; nothing here clears the stored image.
    select_image_button->setEnabled(!colour);
    dock.update();
    config.save_config();
}

void SettingsWindow::select_background_image()
{
    // A chooser whose folder cannot be listed does not show and is rejected.
    ChangeBackgroundImageDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<QString> image = dialog.get_selected_image();
    // A dialog that is accepted with no choice, or with an empty one, changes nothing.
    if (!image || image->isEmpty())
        return;
    config.set_background_image(*image);
    dock.update();
    config.save_config();
}

void SettingsWindow::hover_effect_changed(const QString& text)
{
    // The combo shows translations, so the text is matched against each translated name to find
    // the untranslated value that config stores; for "Enlarge" that value is "enlarge". Text that
    // matches no name leaves the setting as it was, but the dock is still refreshed and config
    // still saved.
    const std::pair<const char*, const char*> effects[] = {
        {"Darken", "darken"}, {"Enlarge", "enlarge"}, {"Shrink", "shrink"}};
    for (const auto& [shown, stored] : effects) {
        if (text == translate(QString::fromLatin1(shown))) {
            config.set_hover_effect(QString::fromLatin1(stored));
            break;
        }
    }
    dock.update_ui();
    config.save_config();
}
