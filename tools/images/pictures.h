// Every picture zorvane_images writes, one function each.
#pragma once

#include <QImage>

namespace images {

// The Ostrel Zorvane mark, drawn from vectors at any size.
QImage logo(int size);
// The mark beside the words, for the dark settings page.
QImage logo_text();

// Launcher icons (128 x 128, light glyphs for a dark dock).
QImage settings_icon();
QImage my_computer();
QImage trash();
QImage control_panel();
QImage windows_settings();

// Separators: 16 x 128, shown at 4 px wide.
QImage separator_soft_line();
QImage separator_dots();
QImage separator_accent_bar();
QImage separator_double_line();
QImage separator_groove();
QImage separator_dashes();

// Dock backgrounds: seamless tiles, used at their own size.
QImage background_fancy_cushion();
QImage background_carbon();
QImage background_hexagons();
QImage background_waves();
QImage background_brushed_metal();
QImage background_perforated();
QImage background_wood();

} // namespace images
