#pragma once

#include "global_shortcut.h"

#include <QKeySequence>
#include <QWidget>

class QKeySequenceEdit;
class QLabel;
class QPushButton;

// The General tab's field for the key that reaches the dock: the key as the
// user presses it, a button that turns it off, and a line that says when
// the key could not be had. It tells of a change once, in Qt's portable
// text form ("" for off); storing it is the window's business.
class ShortcutField : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutField(const QString& portable_text, QWidget* parent = nullptr);

    // The shortcut shown, in portable text ("" when off).
    QString portable_text() const;
    // Shows the stored key again (after config.json changed outside) without
    // telling of a change.
    void show_shortcut(const QString& portable_text);
    // Says (or stops saying) why the key could not be had: another program
    // holds it, or it cannot serve as a key for the whole desktop.
    void show_state(GlobalShortcut::State state);
    // The name a screen reader says for the field (its label's text).
    void set_accessible_name(const QString& name);

    QKeySequenceEdit* edit = nullptr;
    QPushButton* off_button = nullptr;
    QLabel* status_label = nullptr;

signals:
    void shortcut_changed(const QString& portable_text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editing_finished();
    void take(const QKeySequence& sequence);

    QKeySequence current;
};

// The first chord of a sequence alone: the key that reaches the dock is one
// press, while QKeySequenceEdit records up to four.
QKeySequence first_chord(const QKeySequence& sequence);
