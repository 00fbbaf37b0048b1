#include "config_manager.h"

#include "base_path.h"
#include "config_file.h"
#include "config_merge.h"
#include "console.h"
#include "dock_entries.h"

#include <QDir>
#include <QSaveFile>
#include <QThread>

#include <limits>

namespace {

const QString CONFIG_FOLDER_NAME = QStringLiteral("OstrelSoftware-Zorvane");
const QString DEFAULT_BACKGROUND_IMAGE = QStringLiteral("assets/backgrounds/fancy-cushion.png");

// A config.json that another program holds for a moment (backup and
// antivirus tools do so on Windows) is read again for about half a second
// before the start gives up on it.
constexpr int READ_ATTEMPTS = 6;
constexpr unsigned long READ_RETRY_MS = 100;

const QString SAVE_FAILED = QStringLiteral("[ERROR] Não foi possível salvar as configurações: ");

} // namespace

bool write_file_atomically(const QString& path, const QByteArray& bytes, QString& error)
{
    QSaveFile file(path);
    // commit() ignores a failed flush of the write buffer (a full disk) and
    // would rename the cut-off file over the good one: flush first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

ordered_json make_default_config()
{
    return ordered_json{
        {"icon_size", 32},
        {"spacing", 10},
        {"programs", ordered_json::array()},
        {"horizontal_position", "Center"},
        {"vertical_position", "Bottom"},
        {"margin_left", 15},
        {"margin_right", 15},
        {"margin_top", 15},
        {"margin_bottom", 15},
        {"transparency", 180},
        {"border_size", 2},
        {"border_color", "#FFFFFF"},
        {"border_round", 20},
        {"background_color", "#000000"},
        {"hover_effect", "darken"},
        {"always_on_top", false},
        {"language", "English"},
    };
}

QString choose_config_folder(bool windows, const QString& appdata, const QString& home)
{
    if (windows) {
        // Without APPDATA fall back to where Windows puts it by default.
        const QString roaming = appdata.isEmpty() ? QDir(home).filePath(QStringLiteral("AppData/Roaming")) : appdata;
        return QDir(roaming).filePath(CONFIG_FOLDER_NAME);
    }
    return QDir(QDir(home).filePath(QStringLiteral(".config"))).filePath(CONFIG_FOLDER_NAME);
}

std::string format_config(const ordered_json& map, std::string_view line_break)
{
    const std::string text = map.dump(4, ' ', true, ordered_json::error_handler_t::replace);
    if (line_break == "\n")
        return text;
    // A line break inside a string is always escaped, so every "\n" here
    // ends a line of the layout.
    std::string converted;
    converted.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            converted.append(line_break);
        else
            converted.push_back(c);
    }
    return converted;
}

std::string_view platform_line_break()
{
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

ConfigManager::ConfigManager()
{
    config_folder = get_config_folder();
    config_file = QDir(config_folder).filePath(QStringLiteral("config.json"));
    default_config = make_default_config();
    load_config();
}

QString ConfigManager::get_config_folder()
{
#ifdef Q_OS_WIN
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    const QString folder = choose_config_folder(windows, qEnvironmentVariable("APPDATA"), QDir::homePath());
    // A folder that cannot be made shows up as a failed save, with its reason.
    QDir().mkpath(folder);
    return folder;
}

void ConfigManager::load_config()
{
    read_file();
    // What was read is where undo stops.
    row_history.start_from(get_programs());
}

void ConfigManager::read_file()
{
    existing_file_unreadable = false;
    base.reset();
    ConfigFile file;
    for (int attempt = 1;; ++attempt) {
        file = read_config_file(config_file);
        if (file.state != ConfigFile::State::unreadable)
            break;
        if (attempt == READ_ATTEMPTS) {
            // The file may hold the user's dock: work with the defaults in
            // memory and leave it alone, saves included.
            print_line(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ") + file.error);
            config = default_config;
            existing_file_unreadable = true;
            return;
        }
        QThread::msleep(READ_RETRY_MS);
    }
    if (file.state == ConfigFile::State::missing) {
        config = default_config;
        save_config();
        return;
    }
    base = file.bytes;
    if (file.state == ConfigFile::State::damaged) {
        restore_defaults_after_damage(file.bytes);
        return;
    }
    config = std::move(file.map);
}

void ConfigManager::restore_defaults_after_damage(const QByteArray& damaged_bytes)
{
    print_line(QStringLiteral("[WARNING] Arquivo de configurações corrompido. Restaurando configurações padrão."));
    config = default_config;
    QString error;
    if (!write_file_atomically(config_file + QStringLiteral(".bak"), damaged_bytes, error)) {
        // Without a copy, the damaged file is the only trace of the user's
        // dock: keep it until the user changes something.
        print_line(QStringLiteral("[ERROR] Não foi possível guardar uma cópia do arquivo corrompido: ") + error);
        return;
    }
    save_config();
}

bool ConfigManager::save_config()
{
    // Every change of the row ends in a save: here it becomes a step to
    // undo, whichever path made it.
    row_history.record(get_programs());
    if (existing_file_unreadable) {
        print_line(SAVE_FAILED + QStringLiteral("o arquivo existente não pôde ser lido"));
        return false;
    }
    if (!take_changes_on_disk())
        return false;
    QString error;
    if (damaged_bytes_to_keep) {
        if (!write_file_atomically(config_file + QStringLiteral(".bak"), *damaged_bytes_to_keep, error)) {
            print_line(QStringLiteral("[ERROR] Não foi possível guardar uma cópia do arquivo corrompido: ") + error);
            return false;
        }
        damaged_bytes_to_keep.reset();
    }
    // A folder removed while the dock runs is made again.
    QDir().mkpath(config_folder);
    const QByteArray text = QByteArray::fromStdString(format_config(config, platform_line_break()));
    if (!write_file_atomically(config_file, text, error)) {
        print_line(SAVE_FAILED + error);
        return false;
    }
    base = text;
    return true;
}

bool ConfigManager::take_changes_on_disk()
{
    const ConfigFile file = read_config_file(config_file, base);
    switch (file.state) {
    case ConfigFile::State::missing: // deleted: written again from memory
    case ConfigFile::State::unchanged:
        return true;
    case ConfigFile::State::unreadable:
        // What the file holds now cannot be known, so it is not replaced.
        print_line(SAVE_FAILED + file.error);
        return false;
    case ConfigFile::State::damaged:
        keep_damaged_version(file.bytes);
        return true;
    case ConfigFile::State::object:
        break;
    }
    return take_outside_version(file.bytes, file.map);
}

bool ConfigManager::take_outside_version(const QByteArray& bytes, const ordered_json& outside)
{
    ordered_json merged;
    bool conflict = false;
    if (existing_file_unreadable) {
        // Memory holds only defaults, nothing of the user's: the file is
        // the user's dock, taken whole.
        merged = outside;
    } else {
        // Without a readable base the map in memory started from the defaults.
        const ordered_json stored_base = base ? parse_json_text(*base) : ordered_json();
        ConfigMerge merge = merge_config(stored_base.is_object() ? stored_base : default_config, config, outside);
        merged = std::move(merge.merged);
        conflict = merge.conflict;
    }
    if (conflict) {
        // The outside values that lost are kept where the user can find them.
        QString error;
        if (!write_file_atomically(config_file + QStringLiteral(".conflict"), bytes, error)) {
            print_line(SAVE_FAILED + error);
            return false;
        }
        print_line(QStringLiteral("[WARNING] O arquivo de configurações foi alterado fora do programa e as mesmas "
                                  "configurações foram alteradas no programa: os valores do programa foram mantidos "
                                  "e a versão alterada foi guardada em config.json.conflict."));
    }
    if (merged != config)
        outside_values_taken = true;
    config = std::move(merged);
    // What the steps would go back to no longer exists as it was.
    row_history.start_from(get_programs());
    base = bytes;
    existing_file_unreadable = false;
    damaged_bytes_to_keep.reset();
    return true;
}

void ConfigManager::keep_damaged_version(const QByteArray& bytes)
{
    if (damaged_bytes_to_keep != bytes)
        print_line(QStringLiteral("[WARNING] O arquivo de configurações foi alterado e está corrompido: ele não "
                                  "foi carregado e será guardado em config.json.bak antes do próximo salvamento."));
    damaged_bytes_to_keep = bytes;
}

bool ConfigManager::undo_row_change()
{
    return put_back_row(row_history.take_undo());
}

bool ConfigManager::redo_row_change()
{
    return put_back_row(row_history.take_redo());
}

bool ConfigManager::put_back_row(std::optional<ordered_json> programs)
{
    if (!programs)
        return false;
    replace_entries(stored_programs(), std::move(*programs));
    save_config();
    return true;
}

bool ConfigManager::take_changed_file(const ConfigFile& file)
{
    switch (file.state) {
    case ConfigFile::State::missing:
        // Nothing of the user's left to keep: the next save writes the file
        // again from memory.
        existing_file_unreadable = false;
        return false;
    case ConfigFile::State::unreadable:
        // As at the start: the file may hold the user's dock, so no save may
        // replace it until a readable version is loaded.
        existing_file_unreadable = true;
        return false;
    case ConfigFile::State::unchanged:
        // The version memory comes from: the program's own save, a save
        // that failed, an edit undone.
        existing_file_unreadable = false;
        damaged_bytes_to_keep.reset();
        return false;
    case ConfigFile::State::damaged:
        // Memory stays as it was; the damaged bytes go to config.json.bak
        // before the next save replaces them.
        existing_file_unreadable = false;
        keep_damaged_version(file.bytes);
        return false;
    case ConfigFile::State::object:
        break;
    }
    return take_outside_version(file.bytes, file.map);
}

void ConfigManager::mark_outside_values_shown()
{
    outside_values_taken = false;
}

int ConfigManager::int_value(const char* key, int fallback) const
{
    const auto it = config.find(key);
    if (it == config.end())
        return fallback;
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    } else if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
    }
    return fallback;
}

QString ConfigManager::text_value(const char* key, const QString& fallback) const
{
    const auto it = config.find(key);
    if (it == config.end() || !it->is_string())
        return fallback;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

QSize ConfigManager::get_button_size() const
{
    // A hand-edited icon size near the int limit stops at the limit rather
    // than wrapping round to a negative edge.
    const int icon = get_icon_size().width();
    const int edge = icon > std::numeric_limits<int>::max() - 10 ? std::numeric_limits<int>::max() : icon + 10;
    return QSize(edge, edge);
}

ordered_json& ConfigManager::get_programs()
{
    const auto it = config.find("programs");
    if (it != config.end() && it->is_array())
        return *it;
    unstored_programs = ordered_json::array();
    return unstored_programs;
}

ordered_json& ConfigManager::stored_programs()
{
    ordered_json& programs = config["programs"];
    if (!programs.is_array())
        programs = ordered_json::array();
    return programs;
}

void ConfigManager::add_program(const ordered_json& program)
{
    ordered_json& programs = stored_programs();
    insert_entries(programs, programs.size(), {program});
    save_config();
}

bool ConfigManager::remove_program(const ordered_json& program)
{
    const auto it = config.find("programs");
    if (it == config.end() || !it->is_array())
        return false;
    return remove_entry(*it, program);
}

QSize ConfigManager::get_icon_size() const
{
    const int edge = int_value("icon_size", 16);
    return QSize(edge, edge);
}

void ConfigManager::set_icon_size(const QSize& size) { config["icon_size"] = size.width(); }
int ConfigManager::get_spacing() const { return int_value("spacing", 10); }
void ConfigManager::set_spacing(int spacing) { config["spacing"] = spacing; }

QString ConfigManager::get_horizontal_position() const
{
    return text_value("horizontal_position", QStringLiteral("Center"));
}

void ConfigManager::set_horizontal_position(const QString& position)
{
    config["horizontal_position"] = position.toStdString();
}

QString ConfigManager::get_vertical_position() const
{
    return text_value("vertical_position", QStringLiteral("Bottom"));
}

void ConfigManager::set_vertical_position(const QString& position)
{
    config["vertical_position"] = position.toStdString();
}

int ConfigManager::get_margin_left() const { return int_value("margin_left", 15); }
void ConfigManager::set_margin_left(int value) { config["margin_left"] = value; }
int ConfigManager::get_margin_right() const { return int_value("margin_right", 15); }
void ConfigManager::set_margin_right(int value) { config["margin_right"] = value; }
int ConfigManager::get_margin_top() const { return int_value("margin_top", 15); }
void ConfigManager::set_margin_top(int value) { config["margin_top"] = value; }
int ConfigManager::get_margin_bottom() const { return int_value("margin_bottom", 15); }
void ConfigManager::set_margin_bottom(int value) { config["margin_bottom"] = value; }
int ConfigManager::get_transparency() const { return int_value("transparency", 180); }
void ConfigManager::set_transparency(int value) { config["transparency"] = value; }
int ConfigManager::get_border_size() const { return int_value("border_size", 2); }
void ConfigManager::set_border_size(int value) { config["border_size"] = value; }

QString ConfigManager::get_border_color() const
{
    return text_value("border_color", QStringLiteral("#FFFFFF"));
}

void ConfigManager::set_border_color(const QString& value) { config["border_color"] = value.toStdString(); }
int ConfigManager::get_border_round() const { return int_value("border_round", 20); }
void ConfigManager::set_border_round(int value) { config["border_round"] = value; }

QString ConfigManager::get_background_color() const
{
    return text_value("background_color", QStringLiteral("#000000"));
}

void ConfigManager::set_background_color(const QString& value)
{
    config["background_color"] = value.toStdString();
}

QString ConfigManager::get_hover_effect() const
{
    return text_value("hover_effect", QStringLiteral("darken"));
}

void ConfigManager::set_hover_effect(const QString& value) { config["hover_effect"] = value.toStdString(); }

bool ConfigManager::get_always_on_top() const
{
    const auto it = config.find("always_on_top");
    return it != config.end() && it->is_boolean() && it->get<bool>();
}

void ConfigManager::set_always_on_top(bool value)
{
    config["always_on_top"] = value;
    save_config();
}

QString ConfigManager::get_background_type() const
{
    return text_value("background_type", QStringLiteral("color"));
}

void ConfigManager::set_background_type(const QString& value)
{
    config["background_type"] = value.toStdString();
}

QString ConfigManager::get_background_image() const
{
    const QString stored = text_value("background_image", QString());
    return join_base_path(stored.isEmpty() ? DEFAULT_BACKGROUND_IMAGE : stored);
}

void ConfigManager::set_background_image(const QString& image_path)
{
    const QString relative = QDir(base_path()).relativeFilePath(image_path);
    config["background_image"] = QDir::toNativeSeparators(relative).toStdString();
}

QString ConfigManager::get_language() const
{
    return text_value("language", QStringLiteral("English"));
}

void ConfigManager::set_language(const QString& language)
{
    config["language"] = language.toStdString();
    save_config();
}

QString ConfigManager::get_screen() const
{
    return text_value("screen", QString());
}

void ConfigManager::set_screen(const QString& name) { config["screen"] = name.toStdString(); }

QString ConfigManager::get_hide_mode() const
{
    return text_value("hide_mode", QStringLiteral("never"));
}

void ConfigManager::set_hide_mode(const QString& mode) { config["hide_mode"] = mode.toStdString(); }

const char* const DEFAULT_FOCUS_SHORTCUT = "Meta+Shift+Z";

QString ConfigManager::get_focus_shortcut() const
{
    return text_value("focus_shortcut", QString::fromLatin1(DEFAULT_FOCUS_SHORTCUT));
}

void ConfigManager::set_focus_shortcut(const QString& shortcut)
{
    config["focus_shortcut"] = shortcut.toStdString();
}
