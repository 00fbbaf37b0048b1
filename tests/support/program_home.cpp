/*
 * Gives each test a home in a temporary folder that goes away with the object. The constructor
 * makes a "run" folder that only the owner can use. The helpers write config.json or an executable
 * marker script into the home, or read files for comparison.
 */
#include "program_home.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

ProgramHome::ProgramHome()
{
    // made is true only when the temporary folder exists, "run" was created and chmod 0700
    // succeeded.
    if (folder.isValid() && QDir(folder.path()).mkpath(QStringLiteral("run")))
        made = ::chmod(QFile::encodeName(runtime_dir()).constData(), 0700) == 0;
}

bool ProgramHome::write_config(const QByteArray& bytes) const
{
    QFile file(config_file());
    // Creates the config folder first. A short write counts as a failure.
    return QDir().mkpath(config_folder()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString ProgramHome::write_marker_script(const QString& name, const QString& marker) const
{
    const QString path = filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file " + QFile::encodeName(path) + ">");
}

QByteArray content_and_mtime(const QString& path)
{
    // stat comes first, so a missing file gives the "<no file>" text, not stale bytes. The time is
    // printed as seconds, a dot, then the nanosecond count.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return "<no file " + QFile::encodeName(path) + ">";
    return file_bytes(path) + " modified " + QByteArray::number(qint64(status.st_mtim.tv_sec)) + "."
        + QByteArray::number(qint64(status.st_mtim.tv_nsec));
}
