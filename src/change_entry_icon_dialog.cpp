#include "change_entry_icon_dialog.h"

#include "base_path.h"
#include "dock_entries.h"
#include "entry_icon_folder.h"
#include "file_icon_grid.h"
#include "picture_variants.h"
#include "program_button.h"
#include "translator.h"

#ifdef Q_OS_WIN
#include "change_entry_icon_dialog_win.h"

#include <QDir>

#include <cstring>
#endif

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
QListWidget { background-color: #2E2E2E; color: #FFFFFF; border: 1px solid #555; }
QListWidget::item { border-radius: 3px; }
QListWidget::item:selected { background-color: #007ACC; }
)";

constexpr int PREVIEW_EDGE = 64;

// The icon an entry shows with its icon as given: a relative path, as the
// shipped entries have ("assets/trash.png"), lies in the program's folder,
// as the dock's button takes it.
QIcon icon_of(const nlohmann::ordered_json& entry)
{
    std::optional<QString> icon = entry_text(entry, "icon");
    if (icon && !icon->isEmpty())
        icon = join_base_path(*icon);
    return entry_icon(entry_text(entry, "path"), icon);
}

#ifdef Q_OS_WIN
// The edge the grid shows a file's icons at, as Windows' own dialog does.
constexpr int GRID_EDGE = 32;

std::wstring native_path(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QImage image_of(const FileIconPixels& pixels)
{
    if (pixels.edge <= 0)
        return {};
    // 0xAARRGGBB with straight alpha is Format_ARGB32 word for word.
    QImage image(pixels.edge, pixels.edge, QImage::Format_ARGB32);
    for (int row = 0; row < pixels.edge; ++row)
        std::memcpy(image.scanLine(row), pixels.argb.data() + static_cast<std::size_t>(row) * pixels.edge,
                    static_cast<std::size_t>(pixels.edge) * sizeof(std::uint32_t));
    return image;
}

// The icon as a picture; a null one when the file no longer gives it.
QImage file_icon_image(const QString& file, int index, int edge)
{
    return image_of(file_icon_pixels_win(native_path(file), index, edge));
}

// The icon kept as a PNG at the dock's size, and at twice that only where
// the file has such a size: Windows scales any icon up to whatever size is
// asked for, and a blown-up copy would only look sharp to the file name.
KeptPicture keep_file_icon(const ProgramFileIcon& chosen, const QString& config_folder, int icon_edge)
{
    const QImage icon = file_icon_image(chosen.file, chosen.index, icon_edge);
    if (icon.isNull())
        return {{}, QStringLiteral("'%1' holds no icon %2").arg(chosen.file).arg(chosen.index + 1)};
    std::optional<QImage> larger;
    if (file_icon_largest_edge_win(native_path(chosen.file), chosen.index) >= 2 * icon_edge) {
        larger = file_icon_image(chosen.file, chosen.index, 2 * icon_edge);
        if (larger->isNull())
            larger.reset();
    }
    return keep_entry_icon_image(icon, larger, QFileInfo(chosen.file).fileName(), config_folder);
}
#endif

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
#ifdef Q_OS_WIN
    add_program_file_icons(layout);
#endif
}

QString program_file_filter()
{
    return translate(QStringLiteral("Programs and icons (*.exe *.dll *.ico)"));
}

#ifdef Q_OS_WIN
void ChangeEntryIconDialog::add_program_file_icons(QVBoxLayout* layout)
{
    program_file_label = new QLabel;
    icon_grid = new FileIconGrid(GRID_EDGE);
    // Ten cells by four, as much as the eye takes in without scrolling.
    icon_grid->setMinimumSize(10 * (GRID_EDGE + 12) + 8, 4 * (GRID_EDGE + 12) + 8);
    program_file_button = new QPushButton(translate(QStringLiteral("Choose from a program file…")));
    connect(program_file_button, &QPushButton::clicked, this, &ChangeEntryIconDialog::browse_program_file);
    connect(icon_grid, &FileIconGrid::icon_chosen, this, &ChangeEntryIconDialog::choose_file_icon);
    // Between the preview and the other choices, as the main way on Windows.
    layout->insertWidget(1, program_file_label);
    layout->insertWidget(2, icon_grid);
    layout->insertWidget(3, program_file_button, 0, Qt::AlignLeft);
    // Tab goes as the eye does, from the grid down to the dialog's buttons;
    // the grid has the keyboard first, as in Windows' own dialog.
    setTabOrder(icon_grid, program_file_button);
    setTabOrder(program_file_button, picture_button);
    icon_grid->setFocus();
    choose_program_file(QString::fromStdWString(system_icon_library_win()));
}

void ChangeEntryIconDialog::choose_program_file(const QString& path)
{
    program_file = QFileInfo(path).absoluteFilePath();
    if (chosen && chosen->file_icon) {
        chosen.reset();
        ok_button->setEnabled(false);
    }
    QList<QImage> icons;
    for (const FileIconPixels& pixels : all_file_icon_pixels_win(native_path(program_file), GRID_EDGE))
        icons << image_of(pixels);
    const int count = static_cast<int>(icons.size());
    const QString name = QFileInfo(program_file).fileName();
    icon_grid->show_icons(name, icons);
    icon_grid->setEnabled(count > 0);
    program_file_label->setText(count > 0 ? name : translate(QStringLiteral("This file holds no icons.")));
}

void ChangeEntryIconDialog::browse_program_file()
{
    const QString path = QFileDialog::getOpenFileName(this, translate(QStringLiteral("Select Program File")),
                                                      QFileInfo(program_file).absolutePath(), program_file_filter());
    if (!path.isEmpty())
        choose_program_file(path);
}

void ChangeEntryIconDialog::choose_file_icon(int index)
{
    chosen = EntryIconChange{std::nullopt, ProgramFileIcon{program_file, index}};
    show_icon(QIcon(QPixmap::fromImage(file_icon_image(program_file, index, PREVIEW_EDGE))));
    // The arrow keys go on choosing in the grid; Return still confirms.
    ok_button->setEnabled(true);
}
#endif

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
    if (icon_grid)
        icon_grid->clearSelection();
    chosen = EntryIconChange{QFileInfo(path).absoluteFilePath(), std::nullopt};
    show_icon(icon);
    ready_to_confirm();
}

void ChangeEntryIconDialog::choose_default()
{
    if (icon_grid)
        icon_grid->clearSelection();
    chosen = EntryIconChange{std::nullopt, std::nullopt};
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

std::optional<EntryIconChange> ask_new_entry_icon(const nlohmann::ordered_json& entry, const QString& config_folder,
                                                  int icon_edge)
{
    ChangeEntryIconDialog dialog(entry);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::optional<EntryIconChange> change = dialog.choice();
    if (!change || (!change->picture && !change->file_icon))
        return change;
#ifdef Q_OS_WIN
    const KeptPicture kept = change->file_icon ? keep_file_icon(*change->file_icon, config_folder, icon_edge)
                                               : keep_entry_picture(*change->picture, config_folder);
#else
    Q_UNUSED(icon_edge)
    const KeptPicture kept = keep_entry_picture(*change->picture, config_folder);
#endif
    if (!kept.error.isEmpty()) {
        QMessageBox::critical(nullptr, translate(QStringLiteral("Error copying the file:")), kept.error);
        return std::nullopt;
    }
    change->picture = kept.path;
    change->file_icon.reset();
    return change;
}
