#pragma once

#include "config_manager.h"
#include "dock_entries.h"

#include <QDialog>

#include <functional>
#include <optional>

class Dock;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QTabWidget;
class EntryRowMenu;
class RowUndoKeys;
class ScreenCombo;
class ShortcutField;

Q_DECLARE_METATYPE(ordered_json)

// The modeless settings window. Every edit goes at once into the store, onto
// the dock and into config.json; there is nothing to apply or cancel.
// settings_window.cpp assembles the tabs; each tab's builder and handlers
// live in settings_window_<tab>.cpp.
class SettingsWindow : public QDialog
{
    Q_OBJECT

public:
    SettingsWindow(ConfigManager& config, Dock& dock);

    // Shows what the store holds now, after config.json was changed outside
    // the program.
    void reload_tabs();

    // The row's last change undone (redone), on the dock and in the list at once.
    void undo_row_change();
    void redo_row_change();

    void create_icons_tab();
    void create_position_tab();
    void create_customization_tab();
    void create_general_tab();

    // Icons tab (settings_window_icons.cpp)
    void load_programs();
    void icon_size_changed(int value);
    void spacing_changed(int value);
    void program_order_changed();
    void add_program();
    void add_windows_module();
    void add_separator();
    void add_folder();
    void remove_program();
    void change_separator_icon(QListWidgetItem* row);
    // The launcher at `row` of the list renamed through the rename dialog.
    void rename_entry(int row);
    // The launcher at `row` of the list given another icon through its dialog.
    void change_entry_icon(int row);

    // Positioning tab (settings_window_positioning.cpp)
    void margin_left_changed(int value);
    void margin_right_changed(int value);
    void margin_top_changed(int value);
    void margin_bottom_changed(int value);
    void horizontal_position_changed(const QString& text);
    void vertical_position_changed(const QString& text);
    void screen_changed(int index);
    void hide_mode_changed(int index);
    // Enabled where the anchors let the dock hide, with a tooltip where not.
    void update_hide_mode_combo();
    void always_on_top_changed(bool checked);

    // Customization tab (settings_window_customization.cpp)
    void update_background_color_button();
    void update_border_color_button();
    void transparency_changed(int value);
    void border_size_changed(int value);
    void border_round_changed(int value);
    void select_background_color();
    void select_border_color();
    void background_type_changed();
    void select_background_image();
    void hover_effect_changed(const QString& text);

    // General tab (settings_window_general.cpp); the restart in settings_window.cpp
    void language_changed(const QString& text);
    void start_at_login_changed(bool checked);
    void focus_shortcut_changed(const QString& portable_text);
    // The settings written to a file, and taken in from one (settings_transfer).
    void export_settings();
    void import_settings();
    // What the two do once the file dialog has given a path.
    void export_settings_to_path(const QString& path);
    void import_settings_from_path(const QString& path);
    void show_acknowledgements();
    void reload_ui();

    ConfigManager& config;
    Dock& dock;
    QTabWidget* tab_widget = nullptr;
    QWidget* icons_tab = nullptr;
    QWidget* position_tab = nullptr;
    QWidget* customization_tab = nullptr;
    QWidget* general_tab = nullptr;
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y.
    RowUndoKeys* row_undo_keys = nullptr;

    QSlider* icon_size_slider = nullptr;
    QLabel* icon_size_label = nullptr;
    QSlider* spacing_slider = nullptr;
    QLabel* spacing_label = nullptr;
    QListWidget* program_list = nullptr;
    // The launcher rows' context menu and F2.
    EntryRowMenu* entry_row_menu = nullptr;

    QSpinBox* margin_left_spinbox = nullptr;
    QSpinBox* margin_right_spinbox = nullptr;
    QSpinBox* margin_top_spinbox = nullptr;
    QSpinBox* margin_bottom_spinbox = nullptr;
    QComboBox* horizontal_position_combo = nullptr;
    QComboBox* vertical_position_combo = nullptr;
    ScreenCombo* screen_combo = nullptr;
    QComboBox* hide_mode_combo = nullptr;
    QCheckBox* always_on_top_checkbox = nullptr;

    QSlider* transparency_slider = nullptr;
    QLabel* transparency_label = nullptr;
    QSpinBox* border_size_spinbox = nullptr;
    QLabel* border_size_label = nullptr;
    QSpinBox* border_round_spinbox = nullptr;
    QLabel* border_round_label = nullptr;
    QPushButton* background_color_button = nullptr;
    QRadioButton* radio_color = nullptr;
    QRadioButton* radio_image = nullptr;
    QPushButton* select_image_button = nullptr;
    QPushButton* border_color_button = nullptr;
    QComboBox* hover_effect_combo = nullptr;

    QComboBox* language_combo = nullptr;
    QCheckBox* start_at_login_checkbox = nullptr;
    ShortcutField* focus_shortcut_field = nullptr;
    QPushButton* export_settings_button = nullptr;
    QPushButton* import_settings_button = nullptr;

private:
    void build_tabs();
    // Puts back the row `take` (undo or redo) gives, and shows it.
    void put_back_row(bool (ConfigManager::*take)());
    void run_add_sequence(const ordered_json& entry);
    // Runs `ask` (a dialog) for the entry at `row`; the edit it gives is
    // made, and saved once, if that entry is still there.
    void edit_entry_at(int row, const std::function<std::optional<EntryEdit>(const ordered_json& entry)>& ask);
};

// The dark look of the settings window and of the boxes it opens.
extern const char* const SETTINGS_STYLE_SHEET;

// The untranslated text of the Acknowledgements box.
QString credits_text();
