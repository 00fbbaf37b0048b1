#pragma once

#include "child_process.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private X display: Xvfb on the first free display number from :140 up,
// with openbox managing it.
class XSession
{
public:
    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() { stop(); }

    static QString missing_programs();

    // An empty text once the display is up and managed, else what went wrong.
    QString start(int width, int height);
    void stop();

    QString runtime_dir() const { return folder.filePath(QStringLiteral("run")); }

    // What every X client of the session gets: nothing of the test's own
    // environment but PATH.
    QStringList environment() const;

    QString display;

private:
    QStringList base_environment() const;
    QString log_path(const QString& name) const { return folder.filePath(name); }
    QString read_log(const char* name) const;
    static bool can_connect(const QString& name);
    // Whether the window manager takes a new window into its client list.
    bool window_manager_ready();

    QTemporaryDir folder;
    ChildProcess xvfb;
    ChildProcess openbox;
};
