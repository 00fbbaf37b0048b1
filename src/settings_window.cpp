#include "settings_window.h"

#include "add_program_dialog.h"
#include "add_windows_module_dialog.h"
#include "autostart.h"
#include "base_path.h"
#include "change_background_img_dialog.h"
#include "change_separator_icon_dialog.h"
#include "console.h"
#include "dock.h"
#include "picture_variants.h"
#include "restart.h"
#include "screen_combo.h"
#include "singleton_checker.h"
#include "translator.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <curl/curlver.h>
#include <nlohmann/json.hpp>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

const char* const SETTINGS_STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel, QPushButton, QListWidget, QSpinBox, QSlider, QCheckBox, QRadioButton { background-color: #1E1E1E; color: #FFFFFF; }
QTabWidget::pane { border: 1px solid #007ACC; }
QTabBar::tab { background: #2E2E2E; color: #FFFFFF; padding: 10px; }
QTabBar::tab:selected { background: #007ACC; }
QPushButton { background-color: #2E2E2E; border: 1px solid #007ACC; padding: 5px; color: #FFFFFF; }
QPushButton:hover { background-color: #007ACC; }
QListWidget, QSlider, QSpinBox { background-color: #2E2E2E; color: #FFFFFF; }
QCheckBox::indicator { border: 1px solid #FFFFFF; width: 15px; height: 15px; background: #1E1E1E; }
QCheckBox::indicator:checked { background: #007ACC; }
QRadioButton::indicator { border: 1px solid #FFFFFF; width: 15px; height: 15px; background: #1E1E1E; border-radius: 7px; }
QRadioButton::indicator:checked { background: #007ACC; }
QSlider::groove:horizontal { height: 4px; background: #2E2E2E; }
QSlider::handle:horizontal { background: #007ACC; border: 1px solid #FFFFFF; width: 15px; margin: -5px 0; }
)";

namespace {

const QString MAKER_ADDRESS = QStringLiteral("ostrel.example");
const QString MAKER_EMAIL = QStringLiteral("contact@ostrel.example");

// The pictures of assets/backgrounds, all drawn by the project's generator.
const char* const BACKGROUND_PATTERNS[] = {"Fancy Cushion", "Carbon", "Hexagons", "Waves",
                                           "Brushed Metal", "Perforated", "Wood"};

QString size_label_text(const char* source_text, int value)
{
    return translate(QString::fromLatin1(source_text)) + QStringLiteral(" (") + QString::number(value)
        + QStringLiteral(" px):");
}

QString value_label_text(const char* source_text, int value)
{
    return translate(QString::fromLatin1(source_text)) + QStringLiteral(" (") + QString::number(value)
        + QStringLiteral("):");
}

QSpinBox* make_spinbox(int minimum, int maximum, int value)
{
    auto* spinbox = new QSpinBox;
    spinbox->setRange(minimum, maximum);
    spinbox->setValue(value);
    return spinbox;
}

QHBoxLayout* row_of(QWidget* first, QWidget* second)
{
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

QComboBox* make_translated_combo(std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox;
    for (const char* item : items)
        combo->addItem(translate(QString::fromLatin1(item)));
    return combo;
}

QString swatch_style(const QString& colour)
{
    return QStringLiteral("background-color: ") + colour + QStringLiteral("; border: none;");
}

QLabel* centred_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QSlider* make_slider(int minimum, int maximum, int value)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setSingleStep(1);
    return slider;
}

QString text_member(const ordered_json& entry, const char* key)
{
    if (!entry.is_object())
        return {};
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get_ref<const std::string&>())
                                                : QString();
}

} // namespace

QString credits_text()
{
    QStringList lines = {QStringLiteral("Libraries:"), QString()};
    const QStringList libraries = {
        QStringLiteral("Qt==") + QString::fromLatin1(QT_VERSION_STR),
        QStringLiteral("nlohmann-json==%1.%2.%3")
            .arg(NLOHMANN_JSON_VERSION_MAJOR)
            .arg(NLOHMANN_JSON_VERSION_MINOR)
            .arg(NLOHMANN_JSON_VERSION_PATCH),
        QStringLiteral("libcurl==") + QString::fromLatin1(LIBCURL_VERSION),
    };
    for (int i = 0; i < libraries.size(); ++i)
        lines << QLatin1Char('"') + libraries[i] + QLatin1Char('"') + (i + 1 < libraries.size() ? "," : "");
    lines << QString() << QStringLiteral("Background Images Credits:") << QString()
          << QStringLiteral("Zorvane Patterns, drawn by the program's own generator (https://%1/patterns)")
                 .arg(MAKER_ADDRESS);
    for (const char* pattern : BACKGROUND_PATTERNS)
        lines << QString::fromLatin1(pattern) + QStringLiteral(" by Ostrel Software");
    return lines.join(QLatin1Char('\n'));
}

QString folder_entry_name(const QString& folder_path)
{
    return folder_path.mid(folder_path.lastIndexOf(QLatin1Char('/')) + 1);
}

SettingsWindow::SettingsWindow(ConfigManager& config, Dock& dock)
    : QDialog(nullptr)
    , config(config)
    , dock(dock)
{
    setWindowTitle(translate(QStringLiteral("Ostrel Zorvane - Dock Settings")));
    setWindowIcon(window_logo());
    raise();
    activateWindow();

    auto* layout = new QVBoxLayout;
    setLayout(layout);
    tab_widget = new QTabWidget;
    build_tabs();
    layout->addWidget(tab_widget);

    setStyleSheet(QString::fromLatin1(SETTINGS_STYLE_SHEET));
}

void SettingsWindow::build_tabs()
{
    icons_tab = new QWidget;
    create_icons_tab();
    position_tab = new QWidget;
    create_position_tab();
    customization_tab = new QWidget;
    create_customization_tab();
    general_tab = new QWidget;
    create_general_tab();

    tab_widget->addTab(icons_tab, translate(QStringLiteral("Icons")));
    tab_widget->addTab(position_tab, translate(QStringLiteral("Positioning")));
    tab_widget->addTab(customization_tab, translate(QStringLiteral("Customization")));
    tab_widget->addTab(general_tab, translate(QStringLiteral("General")));
}

void SettingsWindow::reload_tabs()
{
    // Built afresh from the store, as a new window would be, on the same tab.
    const int current = tab_widget->currentIndex();
    while (tab_widget->count() > 0) {
        QWidget* page = tab_widget->widget(0);
        tab_widget->removeTab(0);
        delete page;
    }
    build_tabs();
    tab_widget->setCurrentIndex(current);
}

void SettingsWindow::create_icons_tab()
{
    auto* layout = new QVBoxLayout;

    const int icon_size = config.get_icon_size().width();
    auto* icon_size_row = new QHBoxLayout;
    icon_size_label = new QLabel(size_label_text("Icon Size", icon_size));
    icon_size_slider = make_slider(5, 32, icon_size);
    connect(icon_size_slider, &QSlider::valueChanged, this, &SettingsWindow::icon_size_changed);
    icon_size_row->addWidget(icon_size_label);
    icon_size_row->addWidget(icon_size_slider);
    layout->addLayout(icon_size_row);

    const int spacing = config.get_spacing();
    auto* spacing_row = new QHBoxLayout;
    spacing_label = new QLabel(size_label_text("Spacing Between Icons", spacing));
    spacing_slider = make_slider(0, 50, spacing);
    connect(spacing_slider, &QSlider::valueChanged, this, &SettingsWindow::spacing_changed);
    spacing_row->addWidget(spacing_label);
    spacing_row->addWidget(spacing_slider);
    layout->addLayout(spacing_row);

    layout->addWidget(
        new QLabel(translate(QStringLiteral("Drag the items below to rearrange the order of the programs in the Dock:"))));

    program_list = new QListWidget;
    program_list->setDragDropMode(QAbstractItemView::InternalMove);
    connect(program_list->model(), &QAbstractItemModel::rowsMoved, this, &SettingsWindow::program_order_changed);
    load_programs();
    layout->addWidget(program_list);

    auto* buttons = new QHBoxLayout;
    const auto add_button = [&](const char* text, void (SettingsWindow::*handler)()) {
        auto* button = new QPushButton(translate(QString::fromLatin1(text)));
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    add_button("Add Program", &SettingsWindow::add_program);
    add_button("Add Windows Module", &SettingsWindow::add_windows_module);
    add_button("Add Separator", &SettingsWindow::add_separator);
    add_button("Add Folder", &SettingsWindow::add_folder);
    add_button("Remove", &SettingsWindow::remove_program);
    layout->addLayout(buttons);

    icons_tab->setLayout(layout);
}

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

void SettingsWindow::create_customization_tab()
{
    auto* layout = new QVBoxLayout;

    const int transparency = config.get_transparency();
    transparency_label = new QLabel(value_label_text("Transparency", transparency));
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
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Background Color:"))), background_color_button));

    radio_color = new QRadioButton(translate(QStringLiteral("Background Color")));
    radio_image = new QRadioButton(translate(QStringLiteral("Background Image")));
    if (config.get_background_type() == QLatin1String("color"))
        radio_color->setChecked(true);
    else
        radio_image->setChecked(true);
    connect(radio_color, &QRadioButton::toggled, this, &SettingsWindow::background_type_changed);
    connect(radio_image, &QRadioButton::toggled, this, &SettingsWindow::background_type_changed);
    layout->addLayout(row_of(radio_color, radio_image));

    select_image_button = new QPushButton(translate(QStringLiteral("Choose Background Image")));
    select_image_button->setEnabled(radio_image->isChecked());
    connect(select_image_button, &QPushButton::clicked, this, &SettingsWindow::select_background_image);
    layout->addWidget(select_image_button);

    border_color_button = new QPushButton;
    border_color_button->setFixedSize(50, 20);
    update_border_color_button();
    connect(border_color_button, &QPushButton::clicked, this, &SettingsWindow::select_border_color);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Border Color:"))), border_color_button));

    hover_effect_combo = make_translated_combo({"Darken", "Enlarge", "Shrink"});
    const QString effect = config.get_hover_effect();
    const QStringList effects = {QStringLiteral("darken"), QStringLiteral("enlarge"), QStringLiteral("shrink")};
    if (effects.contains(effect))
        hover_effect_combo->setCurrentIndex(static_cast<int>(effects.indexOf(effect)));
    connect(hover_effect_combo, &QComboBox::currentTextChanged, this, &SettingsWindow::hover_effect_changed);
    layout->addLayout(row_of(new QLabel(translate(QStringLiteral("Hover Effect:"))), hover_effect_combo));

    customization_tab->setLayout(layout);
}

void SettingsWindow::create_general_tab()
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(new QLabel(translate(QStringLiteral("Language:"))));

    language_combo = new QComboBox;
    for (const LanguageName& language : LANGUAGE_MAP)
        language_combo->addItem(QString::fromUtf8(language.display_name));
    language_combo->setCurrentText(config.get_language());
    connect(language_combo, &QComboBox::currentTextChanged, this, &SettingsWindow::language_changed);
    layout->addWidget(language_combo);

    // The system's own state, not a stored setting: a change made elsewhere shows.
    start_at_login_checkbox = new QCheckBox(translate(QStringLiteral("Start at login")));
    start_at_login_checkbox->setChecked(is_autostart_enabled());
    connect(start_at_login_checkbox, &QCheckBox::toggled, this, &SettingsWindow::start_at_login_changed);
    layout->addWidget(start_at_login_checkbox);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    layout->addWidget(centred_label(QStringLiteral("\n")));
    auto* logo = centred_label(QString());
    const QPixmap logo_picture =
        picture_for_ratio(join_base_path(QStringLiteral("assets/ostrel/logo_text.png")), qApp->devicePixelRatio());
    if (!logo_picture.isNull())
        logo->setPixmap(logo_picture);
    layout->addWidget(logo);
    layout->addWidget(centred_label(QStringLiteral("\n")));
    layout->addWidget(centred_label(QStringLiteral("Ostrel Zorvane ") + QStringLiteral(ZORVANE_VERSION)));
    layout->addWidget(centred_label(MAKER_ADDRESS));
    layout->addWidget(centred_label(translate(QStringLiteral("Contact:")) + QLatin1Char(' ') + MAKER_EMAIL));
    layout->addWidget(centred_label(translate(QStringLiteral("This version is totally free to use"))));

    auto* acknowledgements = new QPushButton(translate(QStringLiteral("Acknowledgements")));
    connect(acknowledgements, &QPushButton::clicked, this, &SettingsWindow::show_acknowledgements);
    layout->addWidget(acknowledgements);

    general_tab->setLayout(layout);
}

void SettingsWindow::load_programs()
{
    program_list->clear();
    for (const ordered_json& entry : config.get_programs()) {
        auto* item = new QListWidgetItem;
        item->setData(Qt::UserRole, QVariant::fromValue(entry));
        if (text_member(entry, "type") == QLatin1String("separator")) {
            auto* row = new QWidget;
            auto* row_layout = new QHBoxLayout(row);
            row_layout->setContentsMargins(0, 0, 0, 0);
            row_layout->setSpacing(5);
            row_layout->addWidget(new QLabel(text_member(entry, "name")));
            auto* change_icon = new QPushButton(translate(QStringLiteral("Change Icon")));
            connect(change_icon, &QPushButton::clicked, this, [this, item] { change_separator_icon(item); });
            row_layout->addWidget(change_icon);
            item->setSizeHint(row->sizeHint());
            program_list->addItem(item);
            program_list->setItemWidget(item, row);
        } else {
            item->setText(text_member(entry, "name"));
            program_list->addItem(item);
        }
    }
}

void SettingsWindow::icon_size_changed(int value)
{
    config.set_icon_size(QSize(value, value));
    icon_size_label->setText(size_label_text("Icon Size", value));
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::spacing_changed(int value)
{
    config.set_spacing(value);
    spacing_label->setText(size_label_text("Spacing Between Icons", value));
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::program_order_changed()
{
    ordered_json programs = ordered_json::array();
    for (int row = 0; row < program_list->count(); ++row)
        programs.push_back(program_list->item(row)->data(Qt::UserRole).value<ordered_json>());
    config.config["programs"] = std::move(programs);
    config.save_config();
    dock.update_ui();
}

void SettingsWindow::run_add_sequence(const ordered_json& entry)
{
    config.add_program(entry);
    load_programs();
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::add_program()
{
    AddProgramDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto [name, path] = dialog.get_data();
    if (name.isEmpty() || path.isEmpty())
        return;
    run_add_sequence({{"name", name.toStdString()}, {"path", path.toStdString()}});
}

void SettingsWindow::add_windows_module()
{
    AddWindowsModuleDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto [name, icon] = dialog.get_selected_module();
    if (!name || !icon || name->isEmpty() || icon->isEmpty())
        return;
    run_add_sequence({{"name", name->toStdString()}, {"path", name->toStdString()}, {"icon", icon->toStdString()}});
}

void SettingsWindow::add_separator()
{
    run_add_sequence({{"name", "Separador"},
                      {"path", nullptr},
                      {"type", "separator"},
                      {"icon", join_base_path(QStringLiteral("assets/seps/sep_1.png")).toStdString()}});
}

void SettingsWindow::add_folder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, translate(QStringLiteral("Select Folder")));
    if (folder.isEmpty())
        return;
    run_add_sequence(
        {{"name", folder_entry_name(folder).toStdString()}, {"path", folder.toStdString()}, {"type", "folder"}});
}

void SettingsWindow::remove_program()
{
    const QList<QListWidgetItem*> selected = program_list->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox::warning(this, translate(QStringLiteral("No item selected")),
                             translate(QStringLiteral("Please select a program to remove.")));
        return;
    }
    for (QListWidgetItem* item : selected) {
        const int row = program_list->row(item);
        ordered_json& programs = config.get_programs();
        if (row >= 0 && static_cast<size_t>(row) < programs.size())
            config.remove_program(programs[static_cast<size_t>(row)]);
        delete program_list->takeItem(row);
    }
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::change_separator_icon(QListWidgetItem* row_item)
{
    ChangeSeparatorIconDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<QString> icon = dialog.get_selected_icon();
    if (!icon || icon->isEmpty())
        return;
    // The row's place now, which moves may have changed since the list was filled.
    const int row = program_list->row(row_item);
    ordered_json& programs = config.get_programs();
    if (row < 0 || static_cast<size_t>(row) >= programs.size() || !programs[static_cast<size_t>(row)].is_object())
        return;
    programs[static_cast<size_t>(row)]["icon"] = icon->toStdString();
    config.save_config();
    load_programs();
    dock.update_ui();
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

void SettingsWindow::update_background_color_button()
{
    background_color_button->setStyleSheet(swatch_style(config.get_background_color()));
}

void SettingsWindow::update_border_color_button()
{
    border_color_button->setStyleSheet(swatch_style(config.get_border_color()));
}

void SettingsWindow::transparency_changed(int value)
{
    config.set_transparency(value);
    transparency_label->setText(value_label_text("Transparency", value));
    dock.update();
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
    if (!image || image->isEmpty())
        return;
    config.set_background_image(*image);
    dock.update();
    config.save_config();
}

void SettingsWindow::hover_effect_changed(const QString& text)
{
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

void SettingsWindow::language_changed(const QString& text)
{
    config.set_language(text); // saves by itself
    set_language(text);
    QMessageBox::information(this, translate(QStringLiteral("Restart Required")),
                             translate(QStringLiteral("The application needs to be restarted.")));
    reload_ui();
}

void SettingsWindow::start_at_login_changed(bool checked)
{
    if (set_autostart_enabled(checked))
        return;
    // Failed (and logged): the box goes back to what is really there.
    const QSignalBlocker blocker(start_at_login_checkbox);
    start_at_login_checkbox->setChecked(is_autostart_enabled());
}

void SettingsWindow::show_acknowledgements()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(translate(QStringLiteral("Acknowledgements")));
    box.setWindowIcon(window_logo());
    box.setTextFormat(Qt::PlainText);
    box.setText(credits_text());
    box.setStandardButtons(QMessageBox::Close);
    box.exec();
}

void SettingsWindow::reload_ui()
{
    config.save_config();
    remove_lock_file();
    QString error;
    if (start_new_run(error))
        end_process_now();
    // The old run goes on in the old language; it keeps the guard too.
    print_line(QStringLiteral("[ERROR] Não foi possível reiniciar o programa: ") + error);
    restore_lock_file();
}
