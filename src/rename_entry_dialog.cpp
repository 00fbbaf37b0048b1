/*
 * Builds the modal rename dialog and runs it through ask_new_entry_name. The constructor lays out
 * the label, the field and the buttons, then connects textChanged to name_edited and calls it
 * once, so OK starts in the right state. new_name trims the text, and both the OK button's state
 * and the returned name depend on that trimmed text.
 */
#include "rename_entry_dialog.h"

#include "picture_variants.h"
#include "translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The :default rule highlights OK as the button that Return presses.
const char* const STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel { color: #FFFFFF; }
QLineEdit { background-color: #2E2E2E; color: #FFFFFF; border: 1px solid #555; padding: 5px; }
QPushButton { background-color: #2E2E2E; color: #FFFFFF; border: 1px solid #007ACC; padding: 5px 14px; }
QPushButton:hover, QPushButton:default { background-color: #007ACC; }
QPushButton:disabled { color: #808080; border-color: #555; background-color: #2E2E2E; }
)";

} // namespace

RenameEntryDialog::RenameEntryDialog(const QString& current_name, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(translate(QStringLiteral("Rename")));
    setWindowIcon(window_logo());
    setStyleSheet(QString::fromLatin1(STYLE_SHEET));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(translate(QStringLiteral("Name:")));
    // Field and buttons are reparented to the dialog when their layouts are installed on it, so
    // the dialog owns and deletes them.
    name_field = new QLineEdit(current_name);
    name_field->selectAll();
    // The label names the field for a screen reader.
    label->setBuddy(name_field);
    layout->addWidget(label);
    layout->addWidget(name_field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_button = new QPushButton(translate(QStringLiteral("OK")));
    ok_button->setDefault(true);
    cancel_button = new QPushButton(translate(QStringLiteral("Cancel")));
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);

    connect(name_field, &QLineEdit::textChanged, this, &RenameEntryDialog::name_edited);
    // textChanged does not fire for the initial text, so without this call a blank current name
    // would leave OK enabled.
    name_edited();
    // Wide enough for a long name without scrolling.
    setMinimumWidth(320);
}

QString RenameEntryDialog::new_name() const
{
    return name_field->text().trimmed();
}

void RenameEntryDialog::name_edited()
{
    // Return in the field presses the default button, which does nothing
    // while it is disabled: a blank name can be accepted no way at all.
    ok_button->setEnabled(!new_name().isEmpty());
}

std::optional<QString> ask_new_entry_name(const QString& current_name, QWidget* parent)
{
    RenameEntryDialog dialog(current_name, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString name = dialog.new_name();
    // The trimmed name is compared with the untrimmed current one: for a current name "Docs " and
    // a typed "Docs" they differ, and "Docs" is returned.
    if (name.isEmpty() || name == current_name)
        return std::nullopt;
    return name;
}
