#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

class ConfigManager;

// Moving a setup to another machine: the settings written out to a file of
// the user's choice, and such a file taken in again. The file is config.json
// itself, so a backup can also be restored by hand.

// Where the settings an import replaces are kept, beside config.json. Not
// config.json.bak: that one may hold a damaged file the user still needs.
extern const char* const SETTINGS_BEFORE_IMPORT_FILE;

// The bytes an export writes: config.json as the store would write it now.
QByteArray exported_settings(const ConfigManager& config);

// Writes the export to `path`; false, with the system's reason in `error`,
// when it could not be written (an existing file is then left as it was).
bool export_settings_to(const ConfigManager& config, const QString& path, QString& error);

// A file chosen for an import, read as a start reads config.json.
struct ImportedSettings
{
    enum class State {
        settings,   // a JSON object: see `map`
        unreadable, // missing, or could not be opened or read: see `error`
        damaged,    // not JSON, nested too deep, or not a JSON object
    };

    State state = State::unreadable;
    nlohmann::ordered_json map;
    QString error;
};

// Reads the file through the store's own reader. Whatever a start would
// load is taken, wrong-typed values included: the getters' fallbacks cover
// them as they do at a start.
ImportedSettings read_imported_settings(const QString& path);

// The pictures of the installation are stored as absolute paths, and the
// program's folder differs between machines. An icon that does not exist
// here and names a separator picture ("…/assets/seps/NAME.png"), a Windows
// module picture ("…/assets/my_computer.png" and the like) or a launcher
// picture kept in another configuration folder ("…/OstrelSoftware-Zorvane/
// icons/NAME") names the same file under `base` (or in `icons_folder`)
// instead, when that file is there. Anything else comes back unchanged.
QString picture_here(const QString& icon, const QString& base, const QString& icons_folder);

// picture_here for the icon of every entry of `settings`.
void find_pictures_here(nlohmann::ordered_json& settings, const QString& base, const QString& icons_folder);

// Puts `imported` in place of the store's settings with one save, after the
// current file has been kept in SETTINGS_BEFORE_IMPORT_FILE. False (the
// reason logged) when either write failed: the store and config.json are
// then as they were.
bool replace_settings(ConfigManager& config, nlohmann::ordered_json imported);
