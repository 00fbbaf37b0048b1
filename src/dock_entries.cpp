/*
 * Builds, names and edits the entries of the dock's stored programs list, a JSON array of objects.
 * Names come from paths by Windows rules on every platform: drive_length sets aside a drive letter
 * or UNC prefix, and program_name_from_path takes the last component without its extension.
 * entry_for_path makes a folder or a program entry for a dropped path; off Windows it reads a
 * .desktop file's localized Name. The list-changing functions edit the array in place, and most
 * return false when the index or element they are given is not in the list.
 */
#include "dock_entries.h"

#include "base_path.h"
#include "desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool is_separator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Gives the index of the first separator at or after `from`, or -1 when none follows; drive_length
// uses it to find where the server and share names end.
qsizetype next_separator(const QString& path, qsizetype from)
{
    for (qsizetype i = from; i < path.size(); ++i) {
        if (is_separator(path[i]))
            return i;
    }
    return -1;
}

// The length of the drive at the start of the path, 0 when there is none.
qsizetype drive_length(const QString& path)
{
    if (path.size() < 2)
        return 0;
    // Example: for "\\server\share\dir\app.exe" the search starts at 2, the server ends at 8 and
    // the share ends at 14, so the drive is 14 characters long.
    if (is_separator(path[0]) && is_separator(path[1])) {
        // A UNC prefix reaches to the separator after the share; with no
        // share, or no separator after it, the whole path is the drive.
        static const QString long_unc = QStringLiteral("\\\\?\\UNC\\");
        QString head = path.left(long_unc.size());
        // Only the first eight characters are compared, after "/" is made "\", so "//?/UNC/"
        // counts as the long form too, in any letter case.
        head.replace(u'/', u'\\');
        const qsizetype start = head.compare(long_unc, Qt::CaseInsensitive) == 0 ? long_unc.size() : 2;
        const qsizetype server_end = next_separator(path, start);
        if (server_end < 0)
            return path.size();
        const qsizetype share_end = next_separator(path, server_end + 1);
        return share_end < 0 ? path.size() : share_end;
    }
    // One character, counted as a code point so that a character outside
    // the BMP behaves as a letter would, then a colon.
    const qsizetype first = path[0].isHighSurrogate() && path[1].isLowSurrogate() ? 2 : 1;
    // "C:foo" gives 2. When a surrogate pair comes first, the colon is looked for at index 2 and
    // the drive is 3 long.
    if (path.size() > first && path[first] == u':')
        return first + 1;
    return 0;
}

#ifndef Q_OS_WIN
// The name a .desktop file gives itself; empty when it has none or cannot
// be read.
QString desktop_file_name(const QString& path, const QString& locale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first mebibyte is parsed, so a longer file is named from its head.
    return DesktopEntry::parse(file.read(1024 * 1024)).localized_value(QStringLiteral("Name"), locale).trimmed();
}
#endif

} // namespace

bool is_dock_entry(const ordered_json& entry)
{
    if (!entry.is_object())
        return false;
    const auto name = entry.find("name");
    const auto path = entry.find("path");
    // A null path is allowed because separator entries store their path as null.
    return name != entry.end() && name->is_string() && path != entry.end()
        && (path->is_string() || path->is_null());
}

QString program_name_from_path(const QString& path)
{
    qsizetype start = drive_length(path);
    // The search stops at the drive's end, so a separator inside a UNC prefix is never taken as
    // the start of the component. "\\server\share" is drive throughout, so its component is empty.
    for (qsizetype i = path.size() - 1; i >= start; --i) {
        if (is_separator(path[i])) {
            start = i + 1;
            break;
        }
    }
    const QString component = path.mid(start);

    // With no dot, lastIndexOf gives -1, the loop does not run and the component stays whole.
    // "..x" stays whole, because only dots come before its last dot; "a.b.c" gives "a.b".
    const qsizetype dot = component.lastIndexOf(u'.');
    for (qsizetype i = 0; i < dot; ++i) {
        if (component[i] != u'.')
            return component.left(dot);
    }
    return component;
}

QString folder_entry_name(const QString& folder_path)
{
    // With no "/" lastIndexOf gives -1, so the whole text becomes the name.
    return folder_path.mid(folder_path.lastIndexOf(QLatin1Char('/')) + 1);
}

ordered_json program_entry(const QString& name, const QString& path)
{
    return {{"name", name.toStdString()}, {"path", path.toStdString()}};
}

ordered_json folder_entry(const QString& folder_path)
{
    return {{"name", folder_entry_name(folder_path).toStdString()}, {"path", folder_path.toStdString()}, {"type", "folder"}};
}

ordered_json separator_entry()
{
    return {{"name", "Separador"},
            {"path", nullptr},
            {"type", "separator"},
            {"icon", join_base_path(QStringLiteral("assets/seps/sep_1.png")).toStdString()}};
}

ordered_json windows_module_entry(const QString& module, const QString& icon)
{
    return {{"name", module.toStdString()}, {"path", module.toStdString()}, {"icon", icon.toStdString()}};
}

std::vector<std::pair<QString, QString>> windows_modules()
{
    // Stored in config.json as absolute paths, so they are joined here.
    return {
        {QStringLiteral("My Computer"), join_base_path(QStringLiteral("assets/my_computer.png"))},
        {QStringLiteral("Recycle Bin"), join_base_path(QStringLiteral("assets/trash.png"))},
        {QStringLiteral("Control Panel"), join_base_path(QStringLiteral("assets/control.png"))},
        {QStringLiteral("Settings"), join_base_path(QStringLiteral("assets/windows_settings.png"))},
    };
}

ordered_json entry_for_path(const QString& path, const QString& locale)
{
    const QFileInfo info(path);
    // Folders are tested first, so a folder whose name ends in ".desktop" still becomes a folder
    // entry.
    if (info.isDir()) {
        // Like the folder chooser's answer: "/" separators, no trailing one.
        return folder_entry(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    }
#ifndef Q_OS_WIN
    if (path.endsWith(QLatin1String(".desktop"))) {
        const QString name = desktop_file_name(path, locale);
        // A .desktop file with no readable Name is named from its path instead.
        if (!name.isEmpty())
            return program_entry(name, path);
    }
#else
    Q_UNUSED(locale);
#endif
    return program_entry(program_name_from_path(path), path);
}

void insert_entries(ordered_json& programs, std::size_t position, const std::vector<ordered_json>& entries)
{
    // A position past the end is clamped to the end. Each entry goes after the one inserted before
    // it: [a, b] at 1 in [x, y] gives [x, a, b, y].
    position = std::min(position, programs.size());
    for (const ordered_json& entry : entries)
        programs.insert(programs.begin() + static_cast<std::ptrdiff_t>(position++), entry);
}

bool remove_entry(ordered_json& programs, const ordered_json& element)
{
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        // Compared by address, so of two equal entries only the one given is erased, and a copy
        // never matches.
        if (&*it == &element) {
            programs.erase(it);
            return true;
        }
    }
    return false;
}

bool move_entry(ordered_json& programs, std::size_t from, std::size_t to)
{
    if (from == to || from >= programs.size() || to >= programs.size())
        return false;
    // The entry is erased first, then inserted at `to`, so it stands at `to` in the final list:
    // moving 0 to 2 in [a, b, c] gives [b, c, a].
    ordered_json entry = std::move(programs[from]);
    programs.erase(programs.begin() + static_cast<std::ptrdiff_t>(from));
    programs.insert(programs.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
    return true;
}

void replace_entries(ordered_json& programs, ordered_json entries)
{
    programs = std::move(entries);
}

bool set_entry_icon(ordered_json& programs, std::size_t index, const QString& icon)
{
    if (index >= programs.size() || !programs[index].is_object())
        return false;
    programs[index]["icon"] = icon.toStdString();
    return true;
}

bool reset_entry_icon(ordered_json& programs, std::size_t index)
{
    if (index >= programs.size() || !programs[index].is_object())
        return false;
    ordered_json& entry = programs[index];
    const std::optional<QString> path = entry_text(entry, "path");
    // An entry without a text path gives an empty optional, which equals no module name, so it
    // only loses its icon.
    for (const auto& [module, icon] : windows_modules()) {
        // A module has no file of its own to take an icon from.
        if (path == module) {
            entry["icon"] = icon.toStdString();
            return true;
        }
    }
    // Erasing a key that is missing does nothing, so resetting an entry with no icon still returns
    // true.
    entry.erase("icon");
    return true;
}

bool change_entry_icon(ordered_json& programs, std::size_t index, const std::optional<QString>& icon)
{
    if (index >= programs.size())
        return false;
    // The entry is copied before the edit, so giving it the icon it already has reports no change.
    const ordered_json before = programs[index];
    if (!(icon ? set_entry_icon(programs, index, *icon) : reset_entry_icon(programs, index)))
        return false;
    return programs[index] != before;
}

bool set_entry_name(ordered_json& programs, std::size_t index, const QString& name)
{
    if (index >= programs.size() || !programs[index].is_object())
        return false;
    programs[index]["name"] = name.toStdString();
    return true;
}

std::optional<QString> entry_text(const ordered_json& entry, const char* key)
{
    const auto it = entry.find(key);
    // A missing key and a non-text value, such as a separator's null path, both give no value
    // rather than an empty text.
    if (it == entry.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string&>());
}
