#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class ConfigManager;

// Follows config.json while the dock runs, so that a change made outside
// the program (an edit by hand, a sync tool replacing the file, a restored
// folder) is loaded instead of being overwritten by the next save. The
// folder is watched as well as the file, since a save replaces the file,
// and the nearest existing parent while the folder is missing. A burst of
// changes is read once it has settled; a file that still holds the version
// the store last read or wrote (its own save, a failed save) loads nothing.
// It also shows the values that a save took from a file changed outside.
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
    // Reads at once a change that waits (settling, or behind a menu that
    // has just closed), for an action about to change what the file holds.
    // Only for a caller that can take a rebuilt row and settings window.
    void read_waiting_change();

    ConfigManager& config;
    // Runs while a change settles; never while it waits for the user.
    QTimer settle{this};

signals:
    // Another version of the file was loaded into the store, or a save took
    // values from one.
    void reloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Watches the folder and the file, or the nearest parent that exists
    // while the folder does not; true when the folder's watch is new.
    bool watch();
    void changed(const QString& path);
    void settled();
    // What waits is done once the user is free: the change read, the
    // values a save took shown.
    void wait_for_user();
    void user_may_be_free();
    void act_on_waiting();
    void show_values_taken_by_a_save();
    // Acts on what the file holds; true when another version of it was
    // taken into the store.
    bool take_changed_version();

    QFileSystemWatcher watcher;
    // Since the last change of the file or folder.
    QElapsedTimer since_change;
    // A change waits to be read.
    bool change_waiting = false;
    // Installed on the application only while something waits for the user.
    bool filtering = false;
    bool check_posted = false;
};

// Whether the user is in the middle of something that a rebuilt row or
// settings window would pull away: a modal dialog, an open menu, a mouse
// button held down (a move along the row, a slider).
bool user_is_busy();
