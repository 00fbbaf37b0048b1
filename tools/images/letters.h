// A small geometric monoline alphabet, just the letters of "Ostrel
// Zorvane", so the word mark needs no installed font.
#pragma once

#include <QPainterPath>
#include <QString>

namespace images::letters {

// The outline of a word with its baseline at y = 0 and its left edge at
// x = 0. Stroke weight and the gap between letters are in x-heights.
QPainterPath word(const QString& text, double x_height, double weight, double gap);

} // namespace images::letters
