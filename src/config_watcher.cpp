#include "config_watcher.h"

#include "config_manager.h"
#include "console.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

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
    settle.setInterval(SETTLE_MS);
    connect(&settle, &QTimer::timeout, this, &ConfigWatcher::read_file);
    // Every change restarts the wait: a burst is read once.
    connect(&watcher, &QFileSystemWatcher::directoryChanged, &settle, qOverload<>(&QTimer::start));
    connect(&watcher, &QFileSystemWatcher::fileChanged, &settle, qOverload<>(&QTimer::start));
    watch();
}

void ConfigWatcher::watch()
{
    if (!watcher.directories().contains(config.config_folder))
        watcher.addPath(config.config_folder);
    // A replaced file is a new one: its watch goes with the old.
    if (!watcher.files().contains(config.config_file) && QFileInfo(config.config_file).isFile())
        watcher.addPath(config.config_file);
}

void ConfigWatcher::read_file()
{
    if (user_is_busy()) {
        settle.start(); // later, once the dialog, menu or drag is over
        return;
    }
    watch();

    QFile file(config.config_file);
    if (!file.exists()) {
        // Deleted: nothing to load, and nothing of the user's left to keep;
        // the next save writes the file again from memory.
        config.existing_file_unreadable = false;
        return;
    }
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // As at the start: the file may hold the user's dock, so no save
        // may replace it until a readable version is loaded.
        if (!config.existing_file_unreadable)
            print_line(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ")
                       + file.errorString());
        config.existing_file_unreadable = true;
        return;
    }
    file.close();

    // Our own save, or a file that says what memory already holds.
    if (bytes == QByteArray::fromStdString(format_config(config.config, platform_line_break()))) {
        config.existing_file_unreadable = false;
        config.damaged_bytes_to_keep.reset();
        return;
    }

    ordered_json parsed = parse_json_text(bytes);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Kept in memory as it was; the damaged bytes go to config.json.bak
        // before the next save replaces them.
        config.existing_file_unreadable = false;
        if (config.damaged_bytes_to_keep != bytes)
            print_line(QStringLiteral("[WARNING] O arquivo de configurações foi alterado e está corrompido: ele não "
                                      "foi carregado e será guardado em config.json.bak antes do próximo salvamento."));
        config.damaged_bytes_to_keep = bytes;
        return;
    }

    config.config = std::move(parsed);
    config.existing_file_unreadable = false;
    config.damaged_bytes_to_keep.reset();
    print_line(QStringLiteral("[INFO] Configurações recarregadas do arquivo alterado."));
    emit reloaded();
}
