#include "shortcut_field.h"

#include "translator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

QKeySequence first_chord(const QKeySequence& sequence)
{
    return sequence.isEmpty() ? QKeySequence() : QKeySequence(sequence[0]);
}

ShortcutField::ShortcutField(const QString& portable_text, QWidget* parent)
    : QWidget(parent), current(QKeySequence::fromString(portable_text, QKeySequence::PortableText))
{
    edit = new QKeySequenceEdit(current);
    edit->installEventFilter(this);
    connect(edit, &QKeySequenceEdit::editingFinished, this, &ShortcutField::editing_finished);

    off_button = new QPushButton(translate(QStringLiteral("Turn off")));
    connect(off_button, &QPushButton::clicked, this, [this] { take(QKeySequence()); });

    status_label = new QLabel;
    status_label->setWordWrap(true);
    status_label->setVisible(false);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    row->addWidget(off_button);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(status_label);
    setFocusProxy(edit);
}

QString ShortcutField::portable_text() const { return current.toString(QKeySequence::PortableText); }

void ShortcutField::show_shortcut(const QString& portable_text)
{
    current = QKeySequence::fromString(portable_text, QKeySequence::PortableText);
    const QSignalBlocker blocker(edit);
    edit->setKeySequence(current);
}

void ShortcutField::show_state(GlobalShortcut::State state)
{
    QString told;
    if (state == GlobalShortcut::State::taken)
        told = translate(QStringLiteral("This key is taken by another program"));
    else if (state == GlobalShortcut::State::unusable)
        told = translate(QStringLiteral("This key cannot be used as a shortcut. Choose another."));
    status_label->setText(told);
    status_label->setVisible(!told.isEmpty());
    // Read out with the field, for whoever does not see the line under it.
    edit->setAccessibleDescription(told);
    for (QLineEdit* line : edit->findChildren<QLineEdit*>())
        line->setAccessibleDescription(told);
}

void ShortcutField::set_accessible_name(const QString& name)
{
    // Qt reads a buddy's text only for its own input widgets, and the key
    // sequence edit is a plain widget around a line edit that the
    // accessibility bus shows as a text of its own: both carry the name.
    edit->setAccessibleName(name);
    for (QLineEdit* line : edit->findChildren<QLineEdit*>())
        line->setAccessibleName(name);
}

bool ShortcutField::eventFilter(QObject* watched, QEvent* event)
{
    // Backspace or Delete alone would otherwise be recorded as the key; here
    // they turn it off, as they empty any other field.
    if (watched == edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) && key->modifiers() == Qt::NoModifier) {
            take(QKeySequence());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutField::editing_finished()
{
    const QKeySequence recorded = edit->keySequence();
    // A modifier pressed alone empties the edit without recording a key:
    // that is no choice, so the stored key comes back. Turning the key off
    // has its own ways (the button, Backspace, Delete).
    take(recorded.isEmpty() ? current : first_chord(recorded));
}

void ShortcutField::take(const QKeySequence& sequence)
{
    if (edit->keySequence() != sequence) {
        const QSignalBlocker blocker(edit);
        edit->setKeySequence(sequence);
    }
    if (sequence == current)
        return;
    current = sequence;
    emit shortcut_changed(portable_text());
}
