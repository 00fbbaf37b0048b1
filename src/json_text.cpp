#include "json_text.h"

namespace {

struct TooDeep
{
};

} // namespace

nlohmann::ordered_json parse_json_text(const QByteArray& text, std::string* error)
{
    using json = nlohmann::ordered_json;
    // `depth` counts the containers around the one that starts. Throwing
    // stops the parse at once instead of reading the rest of the text.
    const json::parser_callback_t limit_depth = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
            && depth >= MAX_JSON_DEPTH)
            throw TooDeep{};
        return true;
    };
    try {
        return json::parse(text.cbegin(), text.cend(), limit_depth);
    } catch (const TooDeep&) {
        if (error)
            *error = "aninhamento com mais de " + std::to_string(MAX_JSON_DEPTH) + " níveis";
    } catch (const json::exception& failure) {
        // Not only parse_error: a number too large for a double ("1e999")
        // comes as out_of_range.
        if (error)
            *error = failure.what();
    }
    return json(json::value_t::discarded);
}

void write_json_text(QDataStream& stream, const nlohmann::ordered_json& value)
{
    stream << QByteArray::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void read_json_text(QDataStream& stream, nlohmann::ordered_json& value)
{
    QByteArray text;
    stream >> text;
    value = parse_json_text(text);
    if (value.is_discarded()) {
        value = nullptr;
        stream.setStatus(QDataStream::ReadCorruptData);
    }
}
