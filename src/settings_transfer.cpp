#include "settings_transfer.h"

#include "config_file.h"
#include "config_manager.h"
#include "console.h"
#include "dock_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

const char* const SETTINGS_BEFORE_IMPORT_FILE = "config.before-import.json";

namespace {

const QString CONFIG_FOLDER_NAME = QStringLiteral("OstrelSoftware-Zorvane");

// The path's parts, read the way either system writes them: a file from
// Windows has backslashes, which are no separators here.
QStringList path_parts(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool same_name(const QString& a, const QString& b)
{
    // Windows does not tell the case of names apart.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The installation's own name of a module picture; empty for any other file.
QString module_picture(const QString& file_name)
{
    for (const auto& [module, icon] : windows_modules()) {
        const QString own = QFileInfo(icon).fileName();
        if (same_name(own, file_name))
            return own;
    }
    return {};
}

// The file of this installation (or configuration folder) that an icon of
// another one names; empty when it names none of them.
QString counterpart(const QStringList& parts, const QString& base, const QString& icons_folder)
{
    const qsizetype n = parts.size();
    if (n >= 3 && same_name(parts[n - 3], QStringLiteral("assets")) && same_name(parts[n - 2], QStringLiteral("seps")))
        return QDir(base).filePath(QStringLiteral("assets/seps/") + parts[n - 1]);
    if (n >= 2 && same_name(parts[n - 2], QStringLiteral("assets")) && !module_picture(parts[n - 1]).isEmpty())
        return QDir(base).filePath(QStringLiteral("assets/") + module_picture(parts[n - 1]));
    if (n >= 3 && same_name(parts[n - 3], CONFIG_FOLDER_NAME) && same_name(parts[n - 2], QStringLiteral("icons")))
        return QDir(icons_folder).filePath(parts[n - 1]);
    return {};
}

} // namespace

QByteArray exported_settings(const ConfigManager& config)
{
    return QByteArray::fromStdString(format_config(config.config, platform_line_break()));
}

bool export_settings_to(const ConfigManager& config, const QString& path, QString& error)
{
    return write_file_atomically(path, exported_settings(config), error);
}

ImportedSettings read_imported_settings(const QString& path)
{
    ImportedSettings imported;
    ConfigFile file = read_config_file(path);
    switch (file.state) {
    case ConfigFile::State::missing: {
        // Gone since it was chosen: the system says why it cannot be opened.
        QFile gone(path);
        gone.open(QIODevice::ReadOnly);
        imported.error = gone.errorString();
        break;
    }
    case ConfigFile::State::unreadable:
        imported.error = file.error;
        break;
    case ConfigFile::State::unchanged: // not asked for: nothing is known
    case ConfigFile::State::damaged:
        imported.state = ImportedSettings::State::damaged;
        break;
    case ConfigFile::State::object:
        imported.state = ImportedSettings::State::settings;
        imported.map = std::move(file.map);
        break;
    }
    return imported;
}

QString picture_here(const QString& icon, const QString& base, const QString& icons_folder)
{
    // A relative icon is found under base already, wherever that is.
    if (icon.isEmpty() || QFileInfo::exists(QDir(base).filePath(icon)))
        return icon;
    const QString here = counterpart(path_parts(icon), base, icons_folder);
    return !here.isEmpty() && QFileInfo::exists(here) ? here : icon;
}

void find_pictures_here(nlohmann::ordered_json& settings, const QString& base, const QString& icons_folder)
{
    const auto programs = settings.find("programs");
    if (programs == settings.end() || !programs->is_array())
        return;
    for (auto& entry : *programs) {
        const std::optional<QString> icon = entry_text(entry, "icon");
        if (!icon)
            continue;
        const QString here = picture_here(*icon, base, icons_folder);
        if (here != *icon)
            entry["icon"] = here.toStdString();
    }
}

bool replace_settings(ConfigManager& config, nlohmann::ordered_json imported)
{
    const ConfigFile current = read_config_file(config.config_file);
    QByteArray kept;
    switch (current.state) {
    case ConfigFile::State::unreadable:
        // What it holds cannot be kept, so it is not replaced.
        print_line(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ") + current.error);
        return false;
    case ConfigFile::State::missing:
        kept = exported_settings(config);
        break;
    default:
        // What is on disk now, changes made outside included: the import
        // replaces that version whole instead of merging with it.
        kept = current.bytes;
        break;
    }
    QString error;
    const QString kept_path = QDir(config.config_folder).filePath(QString::fromLatin1(SETTINGS_BEFORE_IMPORT_FILE));
    QDir().mkpath(config.config_folder);
    if (!write_file_atomically(kept_path, kept, error)) {
        print_line(QStringLiteral("[ERROR] Não foi possível guardar as configurações atuais em %1: %2")
                       .arg(kept_path, error));
        return false;
    }

    ordered_json previous = std::move(config.config);
    const std::optional<QByteArray> previous_base = config.base;
    const bool previous_unreadable = config.existing_file_unreadable;
    // Read just now, so there is a file to replace or none at all.
    config.existing_file_unreadable = false;
    if (current.state != ConfigFile::State::missing)
        config.base = current.bytes;
    config.config = std::move(imported);
    if (config.save_config())
        return true;
    config.config = std::move(previous);
    config.base = previous_base;
    config.existing_file_unreadable = previous_unreadable;
    return false;
}
