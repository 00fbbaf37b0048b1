#pragma once

#include <QByteArray>
#include <QDataStream>

#include <nlohmann/json.hpp>

#include <concepts>
#include <string>

// JSON text that the program reads from outside: config.json, the
// catalogues, the usage state file, the installation settings and the
// country lookup's answer.

// How deep arrays and objects may nest. Copying, comparing and writing a
// JSON value recurse once per level, so a text nested thousands of levels
// deep would overflow the stack long after it parsed. No real file comes
// near this.
constexpr int MAX_JSON_DEPTH = 64;

// The value of a JSON text, or a discarded value (is_discarded()) when the
// text does not parse or nests deeper than MAX_JSON_DEPTH; `error`, when
// given, then receives the reason.
nlohmann::ordered_json parse_json_text(const QByteArray& text, std::string* error = nullptr);

// A JSON value in a QDataStream is its JSON text (UTF-8), so that a QVariant
// holding one can be saved, as a list view does with the rows it drags.
// Reading text that parse_json_text refuses sets ReadCorruptData and gives
// a null value.
void write_json_text(QDataStream& stream, const nlohmann::ordered_json& value);
void read_json_text(QDataStream& stream, nlohmann::ordered_json& value);

// Qt's meta-type system finds these for QVariant. Templates, so that no
// other type reaches them through one of ordered_json's many implicit
// conversions.
template<typename Json>
    requires std::same_as<Json, nlohmann::ordered_json>
QDataStream& operator<<(QDataStream& stream, const Json& value)
{
    write_json_text(stream, value);
    return stream;
}

template<typename Json>
    requires std::same_as<Json, nlohmann::ordered_json>
QDataStream& operator>>(QDataStream& stream, Json& value)
{
    read_json_text(stream, value);
    return stream;
}
