#include "config_watcher.h"

#include "config_file.h"
#include "config_manager.h"
#include "console.h"

#include <QApplication>
#include <QFileInfo>

namespace {

const QString RELOADED = QStringLiteral("[INFO] Configurações recarregadas do arquivo alterado.");

// The folder itself, or the nearest of its parents that exists.
QString nearest_existing_folder(const QString& folder)
{
    QString directory = folder;
    while (!QFileInfo(directory).isDir()) {
        const QString parent = QFileInfo(directory).absolutePath();
        if (parent == directory)
            break;
        directory = parent;
    }
    return directory;
}

} // namespace

bool user_is_busy()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || QGuiApplication::mouseButtons() != Qt::NoButton;
}

ConfigWatcher::ConfigWatcher(ConfigManager& config, QObject* parent)
    : QObject(parent)
    , config(config)
{
    settle.setSingleShot(true);
    connect(&settle, &QTimer::timeout, this, &ConfigWatcher::settled);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &ConfigWatcher::changed);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &ConfigWatcher::changed);
    watch();
}

bool ConfigWatcher::watch()
{
    const QString directory = nearest_existing_folder(config.config_folder);
    const bool folder_exists = directory == config.config_folder;
    for (const QString& watched : watcher.directories()) {
        if (watched != directory)
            watcher.removePath(watched);
    }
    bool folder_watch_is_new = false;
    if (!watcher.directories().contains(directory))
        folder_watch_is_new = watcher.addPath(directory) && folder_exists;
    // A replaced file is a new one: its watch goes with the old.
    if (folder_exists && !watcher.files().contains(config.config_file) && QFileInfo(config.config_file).isFile())
        watcher.addPath(config.config_file);
    return folder_watch_is_new;
}

void ConfigWatcher::changed(const QString& path)
{
    // A save since the last event may have taken values from the file; its
    // handler is over by now.
    if (config.outside_values_taken)
        show_values_taken_by_a_save();
    // In a parent of the missing folder only the folder's return counts;
    // whatever it holds then is read, since it came before the watch.
    if (path != config.config_folder && path != config.config_file && !watch())
        return;
    since_change.start();
    change_waiting = true;
    if (filtering)
        return; // read once the user is free
    if (user_is_busy()) {
        wait_for_user();
        return;
    }
    // Every change restarts the wait: a burst is read once.
    settle.start(SETTLE_MS);
}

void ConfigWatcher::settled()
{
    if (user_is_busy())
        wait_for_user();
    else
        read_file();
}

void ConfigWatcher::wait_for_user()
{
    // No timer while the user is busy: the events that end a menu, a
    // dialog or a held button say when to look again.
    settle.stop();
    if (!filtering) {
        QCoreApplication::instance()->installEventFilter(this);
        filtering = true;
    }
}

bool ConfigWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
    case QEvent::WindowUnblocked:
        // Asked once the event is over: a menu is still the active popup
        // while it hides, a dialog the modal one while it closes.
        if (!check_posted) {
            check_posted = true;
            QMetaObject::invokeMethod(this, &ConfigWatcher::user_may_be_free, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ConfigWatcher::user_may_be_free()
{
    check_posted = false;
    if (!filtering || user_is_busy())
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    filtering = false;
    // Once more through the event loop: a dialog's exec() has then returned
    // and the handler that opened it is over.
    QMetaObject::invokeMethod(this, &ConfigWatcher::act_on_waiting, Qt::QueuedConnection);
}

void ConfigWatcher::act_on_waiting()
{
    if (user_is_busy()) {
        wait_for_user();
        return;
    }
    if (change_waiting) {
        const qint64 left = SETTLE_MS - since_change.elapsed();
        if (left <= 0) {
            read_file();
            return;
        }
        // A change that came just before the user was free settles first.
        settle.start(static_cast<int>(left));
    }
    if (config.outside_values_taken)
        show_values_taken_by_a_save();
}

void ConfigWatcher::show_values_taken_by_a_save()
{
    if (user_is_busy()) {
        wait_for_user();
        return;
    }
    config.mark_outside_values_shown();
    print_line(RELOADED);
    emit reloaded();
}

void ConfigWatcher::read_waiting_change()
{
    if (!change_waiting)
        return;
    settle.stop();
    if (filtering) {
        QCoreApplication::instance()->removeEventFilter(this);
        filtering = false;
    }
    read_file();
}

void ConfigWatcher::read_file()
{
    change_waiting = false;
    watch();
    if (take_changed_version()) {
        config.mark_outside_values_shown();
        print_line(RELOADED);
        emit reloaded();
    } else if (config.outside_values_taken) {
        show_values_taken_by_a_save();
    }
}

bool ConfigWatcher::take_changed_version()
{
    // Only a change of the file itself is read, never a difference between
    // memory and the file: the version memory comes from loads nothing.
    const ConfigFile file = read_config_file(config.config_file, config.base);
    if (file.state == ConfigFile::State::unreadable && !config.existing_file_unreadable)
        print_line(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ") + file.error);
    return config.take_changed_file(file);
}
