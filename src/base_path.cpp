#include "base_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    if (self.exists())
        return self.canonicalPath();
#endif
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
