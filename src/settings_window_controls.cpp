/*
 * Builds the small widgets that the settings tabs share: a translated label carrying a pixel
 * value, spinboxes and horizontal sliders preset to a range and value, combo boxes of translated
 * items, and a row that pairs two widgets. Each builder returns a new widget or layout with no
 * parent, so it has an owner only once the caller puts it into a layout.
 */
#include "settings_window_controls.h"

#include "translator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

namespace settings_controls {

QString size_label_text(const char* source_text, int value)
{
    return translate(QString::fromLatin1(source_text)) + QStringLiteral(" (") + QString::number(value)
        + QStringLiteral(" px):");
}

QSpinBox* make_spinbox(int minimum, int maximum, int value)
{
    auto* spinbox = new QSpinBox;
    // The range goes first because a value set before it is clamped to the default range, which
    // ends at 99, so 255 would become 99.
    spinbox->setRange(minimum, maximum);
    spinbox->setValue(value);
    return spinbox;
}

QHBoxLayout* row_of(QWidget* first, QWidget* second)
{
    // A label names the control beside it for screen readers.
    if (auto* label = qobject_cast<QLabel*>(first))
        label->setBuddy(second);
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

QComboBox* make_translated_combo(std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox;
    for (const char* item : items)
        combo->addItem(translate(QString::fromLatin1(item)));
    return combo;
}

QSlider* make_slider(int minimum, int maximum, int value)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setSingleStep(1);
    return slider;
}

} // namespace settings_controls
