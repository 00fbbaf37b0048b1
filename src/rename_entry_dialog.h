#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

// Asks for a new name of a dock entry: a labelled field holding the current
// name, all of it selected so that typing replaces it. OK stays disabled
// while the field holds nothing but blanks: a launcher without a name would
// have no tooltip, menu title or list text, and a disabled button says so
// without a box to click away. Made for one use and run with exec().
class RenameEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RenameEntryDialog(const QString& current_name, QWidget* parent = nullptr);

    // The typed name without blanks at either end: they cannot be seen in a
    // tooltip and are almost always a slip.
    QString new_name() const;

    QLineEdit* name_field = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

private:
    void name_edited();
};

// Runs the dialog for an entry named `current_name`; the new name when the
// user accepted one that differs from it, none otherwise (cancelled, or the
// same name again: nothing to save).
std::optional<QString> ask_new_entry_name(const QString& current_name, QWidget* parent = nullptr);
