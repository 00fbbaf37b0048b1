#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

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
