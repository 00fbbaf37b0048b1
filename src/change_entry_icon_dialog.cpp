#include "change_entry_icon_dialog.h"

#include "dock_entries.h"
#include "entry_icon_folder.h"
#include "picture_variants.h"
#include "program_button.h"
#include "translator.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel { color: #FFFFFF; }
QPushButton { background-color: #2E2E2E; color: #FFFFFF; border: 1px solid #007ACC; padding: 5px 14px; }
QPushButton:hover, QPushButton:default { background-color: #007ACC; }
QPushButton:disabled { color: #808080; border-color: #555; background-color: #2E2E2E; }
)";

constexpr int PREVIEW_EDGE = 64;

// The icon an entry shows with its icon as given.
QIcon icon_of(const nlohmann::ordered_json& entry)
{
    return entry_icon(entry_text(entry, "path"), entry_text(entry, "icon"));
}

} // namespace

QString entry_picture_filter()
{
    return translate(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.ico *.bmp)"));
}

ChangeEntryIconDialog::ChangeEntryIconDialog(const nlohmann::ordered_json& entry, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(translate(QStringLiteral("Change Icon")));
    setWindowIcon(window_logo());
    setStyleSheet(QString::fromLatin1(STYLE_SHEET));
    setModal(true);

    // The default is what the entry shows once its own icon is gone.
    nlohmann::ordered_json as_default = nlohmann::ordered_json::array({entry});
    reset_entry_icon(as_default, 0);
    default_icon = icon_of(as_default[0]);

    auto* layout = new QVBoxLayout(this);
    preview = new QLabel;
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(PREVIEW_EDGE + 16, PREVIEW_EDGE + 16);
    preview->setAccessibleName(translate(QStringLiteral("Current icon")));
    layout->addWidget(preview);
    show_icon(icon_of(entry));

    auto* choices = new QHBoxLayout;
    picture_button = new QPushButton(translate(QStringLiteral("Choose a picture…")));
    default_button = new QPushButton(translate(QStringLiteral("Default icon")));
    connect(picture_button, &QPushButton::clicked, this, &ChangeEntryIconDialog::browse_picture);
    connect(default_button, &QPushButton::clicked, this, &ChangeEntryIconDialog::choose_default);
    choices->addWidget(picture_button);
    choices->addWidget(default_button);
    layout->addLayout(choices);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_button = new QPushButton(translate(QStringLiteral("OK")));
    cancel_button = new QPushButton(translate(QStringLiteral("Cancel")));
    // Nothing chosen yet: OK would change nothing.
    ok_button->setEnabled(false);
    ok_button->setDefault(true);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
}

std::optional<EntryIconChange> ChangeEntryIconDialog::choice() const
{
    return chosen;
}

void ChangeEntryIconDialog::choose_picture(const QString& path)
{
    const QIcon icon = icon_with_variants(path);
    if (icon.isNull()) {
        QMessageBox::warning(this, translate(QStringLiteral("Change Icon")),
                             translate(QStringLiteral("This file holds no picture that can be shown.")));
        return;
    }
    chosen = EntryIconChange{QFileInfo(path).absoluteFilePath()};
    show_icon(icon);
    ready_to_confirm();
}

void ChangeEntryIconDialog::choose_default()
{
    chosen = EntryIconChange{std::nullopt};
    show_icon(default_icon);
    ready_to_confirm();
}

void ChangeEntryIconDialog::ready_to_confirm()
{
    ok_button->setEnabled(true);
    // Return presses the button with the focus: after a choice it confirms
    // it, instead of opening the file chooser again.
    ok_button->setFocus();
}

void ChangeEntryIconDialog::browse_picture()
{
    const QString path = QFileDialog::getOpenFileName(this, translate(QStringLiteral("Select Picture")), QString(),
                                                      entry_picture_filter());
    if (!path.isEmpty())
        choose_picture(path);
}

void ChangeEntryIconDialog::show_icon(const QIcon& icon)
{
    preview->setPixmap(icon.pixmap(QSize(PREVIEW_EDGE, PREVIEW_EDGE), devicePixelRatioF()));
}

std::optional<EntryIconChange> ask_new_entry_icon(const nlohmann::ordered_json& entry, const QString& config_folder)
{
    ChangeEntryIconDialog dialog(entry);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::optional<EntryIconChange> change = dialog.choice();
    if (!change || !change->picture)
        return change;
    const KeptPicture kept = keep_entry_picture(*change->picture, config_folder);
    if (!kept.error.isEmpty()) {
        QMessageBox::critical(nullptr, translate(QStringLiteral("Error copying the file:")), kept.error);
        return std::nullopt;
    }
    change->picture = kept.path;
    return change;
}
