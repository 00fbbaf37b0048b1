/*
 * Reads a settings file once and sorts it into a ConfigFile state: missing, unreadable, unchanged
 * (the bytes equal `known`), damaged (not a JSON object), or object with its parsed map.
 */
#include "config_file.h"

#include "json_text.h"

#include <QFile>
#include <QFileInfo>

ConfigFile read_config_file(const QString& path, const std::optional<QByteArray>& known)
{
    ConfigFile read;
    if (!QFileInfo::exists(path))
        return read;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        read.bytes = file.readAll();
    // A failed open and a read error after a good open both count as unreadable. The partly read
    // bytes are dropped.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        read.state = ConfigFile::State::unreadable;
        read.error = file.errorString();
        read.bytes.clear();
        return read;
    }
    if (known && read.bytes == *known) {
        read.state = ConfigFile::State::unchanged;
        return read;
    }
    read.map = parse_json_text(read.bytes);
    if (read.map.is_discarded() || !read.map.is_object()) {
        read.state = ConfigFile::State::damaged;
        read.map = nlohmann::ordered_json();
        return read;
    }
    read.state = ConfigFile::State::object;
    return read;
}
