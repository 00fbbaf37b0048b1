#pragma once

#include <QByteArray>

#include <optional>
#include <string>

// A config.json written by hand, laid out as the dock writes it, with the
// dock's defaults where a test sets nothing. `programs` is the list as JSON
// text.
struct HandWrittenConfig
{
    std::string programs = "[]";
    std::string horizontal = "Center";
    std::string vertical = "Bottom";
    int margin_right = 15;
    int margin_top = 15;
    bool always_on_top = false;
    std::string language = "English";
    std::optional<std::string> screen; // absent unless set, as in older files
    std::optional<std::string> hide_mode; // likewise

    QByteArray bytes() const;
};
