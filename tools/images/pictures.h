// Every picture zorvane_images writes, one function each. `scale` is 1 for
// the picture itself and 2 for its high-resolution variant (name@2x.png):
// the same drawing on twice as many pixels.
#pragma once

#include <QImage>

namespace images {

// The Ostrel Zorvane mark, drawn from vectors at any size.
QImage logo(int size);
// The mark beside the words, for the dark settings page.
QImage logo_text(int scale);

// Launcher icons (128 x 128, light glyphs for a dark dock).
QImage settings_icon(int scale);
QImage my_computer(int scale);
QImage trash(int scale);
QImage control_panel(int scale);
QImage windows_settings(int scale);

// Separators: 16 x 128, shown at 4 px wide.
QImage separator_soft_line(int scale);
QImage separator_dots(int scale);
QImage separator_accent_bar(int scale);
QImage separator_double_line(int scale);
QImage separator_groove(int scale);
QImage separator_dashes(int scale);

// Dock backgrounds: seamless tiles, used at their own size.
QImage background_fancy_cushion(int scale);
QImage background_carbon(int scale);
QImage background_hexagons(int scale);
QImage background_waves(int scale);
QImage background_brushed_metal(int scale);
QImage background_perforated(int scale);
QImage background_wood(int scale);

} // namespace images
