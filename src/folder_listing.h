#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

// A Qt path as a std::filesystem path, in the platform's own file-name
// encoding.
std::filesystem::path to_fs_path(const QString& path);

// The names of a folder's entries in the order the file system gives them
// (unsorted, hidden ones included). A folder that cannot be listed, also
// part way, gives no names and the platform's reason in `error`.
QStringList folder_entry_names(const QString& folder, QString& error);
