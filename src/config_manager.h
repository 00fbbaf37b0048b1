#pragma once

#include "json_text.h"
#include "row_history.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

using ordered_json = nlohmann::ordered_json;

// The user's settings and the ordered list of dock entries, kept in one
// insertion-ordered map and mirrored in config.json.
//
// The store does not validate or clamp: getters return what the map holds,
// or a fixed fallback when the key is absent or holds a value of the wrong
// JSON type (a hand-edited file must never crash the dock).
struct ConfigFile;

class ConfigManager
{
public:
    ConfigManager();

    QString get_config_folder();
    void load_config();
    // Writes the map to config.json atomically; false (and one error line)
    // when the file could not be written or may not be (see
    // existing_file_unreadable). The map in memory stays as it is.
    bool save_config();

    QSize get_button_size() const;

    // The stored list itself. When the key is absent or not a list, a new
    // empty list that is not stored.
    ordered_json& get_programs();
    // The stored list, for a change of it: when the key is absent or not a
    // list, an empty list is stored first (a new key goes last).
    ordered_json& stored_programs();
    void add_program(const ordered_json& program);
    // Removes exactly the element given (by identity, not by content);
    // false when it is not an element of the list.
    bool remove_program(const ordered_json& program);

    QSize get_icon_size() const;
    void set_icon_size(const QSize& size);
    int get_spacing() const;
    void set_spacing(int spacing);
    QString get_horizontal_position() const;
    void set_horizontal_position(const QString& position);
    QString get_vertical_position() const;
    void set_vertical_position(const QString& position);
    int get_margin_left() const;
    void set_margin_left(int value);
    int get_margin_right() const;
    void set_margin_right(int value);
    int get_margin_top() const;
    void set_margin_top(int value);
    int get_margin_bottom() const;
    void set_margin_bottom(int value);
    int get_transparency() const;
    void set_transparency(int value);
    int get_border_size() const;
    void set_border_size(int value);
    QString get_border_color() const;
    void set_border_color(const QString& value);
    int get_border_round() const;
    void set_border_round(int value);
    QString get_background_color() const;
    void set_background_color(const QString& value);
    QString get_hover_effect() const;
    void set_hover_effect(const QString& value);
    bool get_always_on_top() const;
    void set_always_on_top(bool value);
    QString get_background_type() const;
    void set_background_type(const QString& value);
    QString get_background_image() const;
    void set_background_image(const QString& image_path);
    QString get_language() const;
    void set_language(const QString& language);
    // The screen the dock goes on, by the name Qt gives it; "" (also when
    // absent) for the primary screen.
    QString get_screen() const;
    void set_screen(const QString& name);
    // How the dock hides: "never" (also when absent), "auto" or "overlap".
    // Written only once the user chooses.
    QString get_hide_mode() const;
    void set_hide_mode(const QString& mode);
    // The global key that puts the keyboard focus on the dock, in Qt's
    // portable text form; "" turns it off. DEFAULT_FOCUS_SHORTCUT when
    // absent: written only once the user changes it.
    QString get_focus_shortcut() const;
    void set_focus_shortcut(const QString& shortcut);

    QString config_folder;
    QString config_file;
    ordered_json default_config;
    ordered_json config;

    // Set by load_config when config.json exists but could not be read, and
    // cleared by the next load that succeeds. While set, save_config refuses
    // every save: the file may hold the user's dock, and writing the map in
    // memory (defaults plus the edits since) would replace it.
    bool existing_file_unreadable = false;

    // The bytes of a damaged config.json found while the program runs (a
    // hand edit that does not parse). The next save first keeps them in
    // config.json.bak, as a start does with a damaged file, and refuses to
    // replace the file when that copy cannot be made.
    std::optional<QByteArray> damaged_bytes_to_keep;

    // The bytes of config.json that the map in memory comes from: last read
    // or written, or taken in by take_outside_version. None when the file
    // was missing or unreadable at the start and has not been written since.
    // A file that differs from them was changed outside the program.
    std::optional<QByteArray> base;

    // Set when a save took values changed outside into the map: whoever
    // shows the settings shows them again and clears it. The store itself
    // tells nobody.
    bool outside_values_taken = false;

    // Takes a valid version of config.json written outside the program
    // (`outside`, parsed from `bytes`) into the map, merged key by key with
    // the changes made in the program since `base`; where both changed a
    // key, the program's value stays and `bytes` are kept in
    // config.json.conflict. False (and one error line) when that copy could
    // not be made: then nothing changes.
    bool take_outside_version(const QByteArray& bytes, const ordered_json& outside);

    // Notes a damaged version of config.json (it does not parse or is not an
    // object) for the next save to keep in config.json.bak; says so once
    // for the same bytes.
    void keep_damaged_version(const QByteArray& bytes);

    // Takes what a read of config.json made while the program runs found
    // (read_config_file, with `base` as the known bytes): a deleted file
    // ends the refusal to save, an unreadable one starts it, the version
    // the map comes from ends it and drops a damaged version waiting for
    // the backup, a damaged one is kept for the next save, an object is
    // taken in with take_outside_version. True when another version was
    // taken into the map. An unreadable file is for the reader to report.
    bool take_changed_file(const ConfigFile& file);

    // The changes of the row made in this run. Emptied when the file is
    // read, and when another version of it is taken in.
    RowHistory row_history;
    // Puts the row back as it was before its last change (after the change
    // undone last, for redo) and saves once; false when there is nothing to
    // undo (redo). Whoever shows the row shows it again.
    bool undo_row_change();
    bool redo_row_change();

    // Whoever shows the settings has shown the values a save took.
    void mark_outside_values_shown();

private:
    void read_file();
    bool put_back_row(std::optional<ordered_json> programs);
    int int_value(const char* key, int fallback) const;
    QString text_value(const char* key, const QString& fallback) const;
    void restore_defaults_after_damage(const QByteArray& damaged_bytes);
    // Merges in a version of the file changed outside since `base`, before
    // a save replaces it; false when the save must not go on.
    bool take_changes_on_disk();

    ordered_json unstored_programs;
};

// Win+Shift+Z on Windows, Super+Shift+Z on X11.
extern const char* const DEFAULT_FOCUS_SHORTCUT;

// The built-in settings of a first start, in the order they are written.
ordered_json make_default_config();

// Where config.json lives: APPDATA on Windows, ~/.config elsewhere.
QString choose_config_folder(bool windows, const QString& appdata, const QString& home);

// The bytes of config.json for a map: four-space indentation, pure ASCII
// with \u escapes, the given line break, no line break at the end.
std::string format_config(const ordered_json& map, std::string_view line_break);

// The line break of the platform's text files.
std::string_view platform_line_break();

// Writes `bytes` to `path` through a temporary file renamed over it, so
// that the file is either the old one or the whole new one; false, with the
// system's reason in `error`, when it could not be written.
bool write_file_atomically(const QString& path, const QByteArray& bytes, QString& error);
