#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// One read of a settings file (config.json, or another file in its format)
// and what it was found to hold. Whoever reads decides what to do with it
// and what to log.
struct ConfigFile
{
    enum class State {
        missing,    // no file at the path
        unreadable, // there, but it could not be opened or read: see `error`
        unchanged,  // exactly the bytes the reader already knew: not parsed
        damaged,    // does not parse, nests too deep, or is not a JSON object
        object,     // a JSON object: see `map`
    };

    State state = State::missing;
    // What was read (unchanged, damaged, object).
    QByteArray bytes;
    // The parsed object, in the file's key order (object only).
    nlohmann::ordered_json map;
    // The system's reason (unreadable only).
    QString error;
};

// Reads and parses the file at `path`, with the depth limit of every JSON
// text the program reads. `known`: bytes the reader holds already (the
// version its map came from); a file that holds them is not parsed again,
// which keeps a save as cheap as a comparison.
ConfigFile read_config_file(const QString& path, const std::optional<QByteArray>& known = std::nullopt);
