/*
 * Keeps the program folder in a function-local static that is filled lazily from the executable's
 * location, and picks where written files go. writable_data_path probes the base folder with a
 * real file and caches the answer per base_path value, so after set_base_path the next call
 * decides anew.
 */
#include "base_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "base_path_win.h"
#endif

namespace {

QString& stored_base_path()
{
    static QString folder;
    return folder;
}

QString executable_folder()
{
#ifdef Q_OS_WIN
    const std::wstring folder = executable_folder_win();
    if (!folder.empty())
        return QDir::fromNativeSeparators(QString::fromStdWString(folder));
#elif defined(Q_OS_LINUX)
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // /proc/self/exe names the executable even when it was started through a link. canonicalPath
    // also resolves links in the folder.
    if (self.exists())
        return self.canonicalPath();
#endif
    // Qt's folder is asked for only when an application object exists; otherwise the current
    // folder is the last resort.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace

QString base_path()
{
    QString& folder = stored_base_path();
    if (folder.isEmpty())
        folder = executable_folder();
    return folder;
}

void set_base_path(const QString& folder)
{
    stored_base_path() = folder;
}

QString join_base_path(const QString& path)
{
    if (QDir::isAbsolutePath(path))
        return path;
    return QDir(base_path()).filePath(path);
}

QString choose_data_folder(bool base_writable, const QString& base, const QString& user_data)
{
    if (base_writable)
        return base;
    return QDir(user_data).filePath(QStringLiteral("OstrelSoftware-Zorvane"));
}

bool folder_is_writable(const QString& folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral(".zorvane-write-test-%1")
                                                    .arg(QCoreApplication::applicationPid()));
    for (int attempt = 0; attempt < 10; ++attempt) {
        QFile file(attempt == 0 ? probe : probe + QLatin1Char('-') + QString::number(attempt));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            file.remove();
            return true;
        }
        // Something already has that name: try another one. Any other
        // failure is the answer.
        const QFileInfo taken(file.fileName());
        // A dangling link does not exist, yet it still occupies the name, hence the isSymLink
        // check. After ten taken names the answer is false.
        if (!taken.exists() && !taken.isSymLink())
            return false;
    }
    return false;
}

QString writable_data_path()
{
    struct Choice
    {
        QString base;
        QString folder;
    };
    static Choice choice;
    const QString base = base_path();
    // An empty folder also marks the first call.
    if (choice.folder.isEmpty() || choice.base != base)
        choice = Choice{base, choose_data_folder(folder_is_writable(base), base,
                                                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))};
    return choice.folder;
}
