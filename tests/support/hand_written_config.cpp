/*
 * Builds config.json text by splicing the fields into raw string literals. Values go in as they
 * stand, so programs must already be JSON text and the other strings must need no JSON escaping.
 */
#include "hand_written_config.h"

QByteArray HandWrittenConfig::bytes() const
{
    // screen and hide_mode go after language only when set, each with a leading comma. An unset
    // one leaves no key behind.
    return QByteArray::fromStdString(R"({
    "icon_size": 32,
    "spacing": 10,
    "programs": )" + programs + R"(,
    "horizontal_position": ")" + horizontal + R"(",
    "vertical_position": ")" + vertical + R"(",
    "margin_left": 15,
    "margin_right": )" + std::to_string(margin_right) + R"(,
    "margin_top": )" + std::to_string(margin_top) + R"(,
    "margin_bottom": 15,
    "transparency": 180,
    "border_size": 2,
    "border_color": "#FFFFFF",
    "border_round": 20,
    "background_color": "#000000",
    "hover_effect": "darken",
    "always_on_top": )" + (always_on_top ? "true" : "false") + R"(,
    "language": ")" + language + R"(")" + (screen ? ",\n    \"screen\": \"" + *screen + "\"" : std::string())
            + (hide_mode ? ",\n    \"hide_mode\": \"" + *hide_mode + "\"" : std::string()) + R"(
}
)");
}
