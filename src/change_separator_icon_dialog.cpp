/*
 * Shows a modal list of the pictures in assets/seps and a Confirm button. The constructor builds
 * the layout and calls load_icons, which stores each row's full path under Qt::UserRole. accept
 * copies the selected row's path into selected_icon before closing, and get_selected_icon returns
 * it after exec. Closing the dialog any other way leaves selected_icon empty.
 */
#include "change_separator_icon_dialog.h"

#include "base_path.h"
#include "folder_listing.h"
#include "picture_variants.h"
#include "translator.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ChangeSeparatorIconDialog::ChangeSeparatorIconDialog()
    : QDialog()
{
    setWindowTitle(translate(QStringLiteral("Choose Separator Icon")));
    setWindowIcon(window_logo());
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(translate(QStringLiteral("Choose a new icon for the separator:")), this));
    icon_list = new QListWidget(this);
    layout->addWidget(icon_list);
    load_icons();
    confirm_button = new QPushButton(translate(QStringLiteral("Confirm")), this);
    connect(confirm_button, &QPushButton::clicked, this, &ChangeSeparatorIconDialog::accept);
    layout->addWidget(confirm_button);

    selected_icon = std::nullopt;
}

void ChangeSeparatorIconDialog::load_icons()
{
    const QDir folder(QDir(base_path()).filePath(QStringLiteral("assets/seps")));
    if (!folder.exists())
        return;
    QString unlisted; // a folder that cannot be listed gives an empty list, silently
    // The listing's error text lands in unlisted and is never used. The whole name list is kept so
    // that is_resolution_variant can compare each name with the others.
    const QStringList names = folder_entry_names(folder.path(), unlisted);
    for (const QString& name : names) {
        // A picture's @2x variant is part of that picture, not a choice.
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseSensitive) || is_resolution_variant(name, names))
            continue;
        const QString full_path = folder.filePath(name);
        auto* item = new QListWidgetItem(QIcon(full_path), name);
        item->setData(Qt::UserRole, full_path);
        icon_list->addItem(item);
    }
}

std::optional<QString> ChangeSeparatorIconDialog::get_selected_icon() const
{
    return selected_icon;
}

void ChangeSeparatorIconDialog::accept()
{
    // A QListWidget allows one selected row by default. With no row selected, selected_icon keeps
    // the value it already held.
    const QList<QListWidgetItem*> selected = icon_list->selectedItems();
    if (!selected.isEmpty())
        selected_icon = selected.first()->data(Qt::UserRole).toString();
    QDialog::accept();
}
