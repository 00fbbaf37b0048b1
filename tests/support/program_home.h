#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A home folder for runs of the program, with the per-user runtime folder
// (where the lock file lives) inside it, so that nothing of the machine's
// own user is read or touched.
class ProgramHome
{
public:
    ProgramHome();

    bool valid() const { return made; }
    QString path() const { return folder.path(); }
    QString filePath(const QString& name) const { return folder.filePath(name); }
    QString runtime_dir() const { return folder.filePath(QStringLiteral("run")); }
    QString lock_file() const { return runtime_dir() + QStringLiteral("/dock_app.lock"); }
    QString config_folder() const { return folder.filePath(QStringLiteral(".config/OstrelSoftware-Zorvane")); }
    QString config_file() const { return config_folder() + QStringLiteral("/config.json"); }

    // Writes config.json before a run; true when all of it was written.
    bool write_config(const QByteArray& bytes) const;
    // A shell script in the home that makes the file `marker` when it runs,
    // for a launcher whose start a test must see: its path.
    QString write_marker_script(const QString& name, const QString& marker) const;

private:
    QTemporaryDir folder;
    bool made = false;
};

// The whole content of a small file, or a text that says it is missing.
QByteArray file_bytes(const QString& path);

// A file's content and its modification time to the nanosecond: what must
// stay the same when the program is not to write the file.
QByteArray content_and_mtime(const QString& path);
