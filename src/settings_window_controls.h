#pragma once

#include <QString>

#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QSlider;
class QSpinBox;
class QWidget;

// The small builders that several tabs of the settings window share.
namespace settings_controls {

// "<translated text> (<value> px):"
QString size_label_text(const char* source_text, int value);
QSpinBox* make_spinbox(int minimum, int maximum, int value);
// A label (or other widget) and its control, side by side; a label becomes
// the control's buddy, which gives the control its accessible name.
QHBoxLayout* row_of(QWidget* first, QWidget* second);
// The items' translations, in the given order.
QComboBox* make_translated_combo(std::initializer_list<const char*> items);
QSlider* make_slider(int minimum, int maximum, int value);

} // namespace settings_controls
