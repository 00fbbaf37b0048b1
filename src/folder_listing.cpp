/*
 * Converts between QString and std::filesystem paths in the platform's file-name encoding. It
 * lists a folder through the error_code overloads, so no filesystem exception escapes.
 */
#include "folder_listing.h"

#include <QFile>

#include <system_error>

std::filesystem::path to_fs_path(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

namespace {

QString from_fs_name(const std::filesystem::path& name)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(name.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(name.native()));
#endif
}

} // namespace

QStringList folder_entry_names(const QString& folder, QString& error)
{
    QStringList names;
    std::error_code code;
    std::filesystem::directory_iterator entry(to_fs_path(folder), code);
    // The loop stops at the first error, from opening or from stepping, and drops the names
    // gathered. On success `error` is left untouched, so only it tells an empty folder from a
    // failure.
    for (const std::filesystem::directory_iterator end; !code && entry != end; entry.increment(code))
        names << from_fs_name(entry->path().filename());
    if (code) {
        error = QString::fromLocal8Bit(code.message());
        return {};
    }
    return names;
}
