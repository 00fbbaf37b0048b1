#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using ordered_json = nlohmann::ordered_json;

// The dock's entries, the elements of the store's programs list: what makes
// one, how each kind is made and named, and every change of the list. The
// settings window, its dialogs, the dock's menu, moves and drops all go
// through here; nothing else writes an entry or changes the list.

// Whether an element of the programs list can become a dock button: an
// object with a text name and a path that is a text or null.
bool is_dock_entry(const ordered_json& entry);

// The text an entry holds under `key`; none where the key is missing or
// holds something else.
std::optional<QString> entry_text(const ordered_json& entry, const char* key);

// The name a dock entry takes from a program's path: the last component
// without its extension, read the way Windows reads a path (Python's
// ntpath.basename followed by splitext), whatever the platform, since a
// stored path may come from Windows.
// - "/" and "\" both separate components.
// - A leading drive is set aside first: one character and a colon ("C:"),
//   or a UNC prefix: two separators, a server and a share
//   ("\\server\share", also "\\?\UNC\server\share"); a path that stops
//   inside such a prefix is all drive and gives an empty name.
// - The extension runs from the component's last "." to its end and goes
//   only when something other than "." comes before that dot: ".profile"
//   stays whole, ".app.exe" gives ".app", "tool." gives "tool".
// A path ending in a separator gives an empty name.
QString program_name_from_path(const QString& path);

// The name of a folder entry: the chosen path's text after its last "/".
QString folder_entry_name(const QString& folder_path);

// The entries of each kind, their keys in the order they are written.
// A program entry: name and path.
ordered_json program_entry(const QString& name, const QString& path);
// A folder entry for a path with "/" separators, named after its last part.
ordered_json folder_entry(const QString& folder_path);
// A separator with the default picture (an absolute path under base_path).
ordered_json separator_entry();
// A Windows module: its name is also its path; `icon` an absolute path.
ordered_json windows_module_entry(const QString& module, const QString& icon);

// The four Windows modules, as offered: each name (the same in every
// language: the dock recognises a module by it) and the absolute path of
// its icon.
std::vector<std::pair<QString, QString>> windows_modules();

// The entry for a local file or folder, as a drop makes it: a folder entry
// (separators made "/", no trailing one), or a program entry named as Add
// Program names it. Off Windows a .desktop file (an application of the
// menu) is named by its Name for `locale`.
ordered_json entry_for_path(const QString& path, const QString& locale);

// Changes of the list. `programs` is the stored list (an array).

// A change of the entry at `index`, made once a dialog has asked the user
// for it; true when the entry changed.
using EntryEdit = std::function<bool(ordered_json& programs, std::size_t index)>;

// Puts `entries` in their order at `position`, the end at most.
void insert_entries(ordered_json& programs, std::size_t position, const std::vector<ordered_json>& entries);
// Removes exactly the element given (by identity, not by content); false
// when it is not an element of the list.
bool remove_entry(ordered_json& programs, const ordered_json& element);
// Moves the entry at `from` so that it stands at `to` afterwards; false
// when nothing moves or either place is outside the list.
bool move_entry(ordered_json& programs, std::size_t from, std::size_t to);
// The list as a whole replaced by another order of its entries.
void replace_entries(ordered_json& programs, ordered_json entries);
// Gives the entry at `index` the icon at `icon`; false when there is no
// such entry object.
bool set_entry_icon(ordered_json& programs, std::size_t index, const QString& icon);
// Gives the entry at `index` the name `name`, in the place its name has;
// false when there is no such entry object.
bool set_entry_name(ordered_json& programs, std::size_t index, const QString& name);
// Gives the entry at `index` its default icon back: no icon of its own for
// a program or folder (what its path stands for shows), the module's own
// picture for a Windows module (recognised by its path). False when there
// is no such entry object.
bool reset_entry_icon(ordered_json& programs, std::size_t index);
// Gives the entry at `index` the icon at `icon`, or its default icon for
// none; true when the entry changed.
bool change_entry_icon(ordered_json& programs, std::size_t index, const std::optional<QString>& icon);
