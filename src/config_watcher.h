#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class ConfigManager;

// Follows config.json while the dock runs, so that a change made outside
// the program (an edit by hand, a sync tool replacing the file) is loaded
// instead of being overwritten by the next save. The folder is watched as
// well as the file, since a save replaces the file. A burst of changes is
// read once it has settled; the program's own saves are recognised by
// their content and load nothing.
class ConfigWatcher : public QObject
{
    Q_OBJECT

public:
    // How long after the last change the file is read.
    static constexpr int SETTLE_MS = 250;

    ConfigWatcher(ConfigManager& config, QObject* parent);

    // Reads the file now and acts on what it holds (see the cases in the
    // source); runs by itself after a change has settled.
    void read_file();

    ConfigManager& config;

signals:
    // Another version of the file was loaded into the store.
    void reloaded();

private:
    void watch();

    QFileSystemWatcher watcher;
    QTimer settle;
};

// Whether the user is in the middle of something that a rebuilt row or
// settings window would pull away: a modal dialog, an open menu, a mouse
// button held down (a move along the row, a slider).
bool user_is_busy();
