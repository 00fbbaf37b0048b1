#include "program_home.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

ProgramHome::ProgramHome()
{
    if (folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("run")))
        made = ::chmod(QFile::encodeName(runtime_dir()).constData(), 0700) == 0;
}

bool ProgramHome::write_config(const QByteArray& bytes) const
{
    QFile file(config_file());
    return QDir().mkpath(config_folder()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file " + QFile::encodeName(path) + ">");
}

QByteArray content_and_mtime(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "<no file " + QFile::encodeName(path) + ">";
    return file_bytes(path) + " modified " + QByteArray::number(qint64(status.st_mtim.tv_sec)) + "."
        + QByteArray::number(qint64(status.st_mtim.tv_nsec));
}
