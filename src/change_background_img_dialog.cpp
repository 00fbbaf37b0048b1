#include "change_background_img_dialog.h"

#include "base_path.h"
#include "folder_listing.h"
#include "picture_variants.h"
#include "translator.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

const QSize THUMBNAIL_SIZE(100, 100);

const QString BACKGROUNDS = QStringLiteral("assets/backgrounds");

// The images that come with the program.
QString backgrounds_folder()
{
    return QDir(base_path()).filePath(BACKGROUNDS);
}

// Where the user's own images go: the same folder, unless the program may
// not write under base_path (an installed copy on Linux).
QString user_backgrounds_folder()
{
    return QDir(writable_data_path()).filePath(BACKGROUNDS);
}

// Where an item's file lives; the text shows only its name.
constexpr int PATH_ROLE = Qt::UserRole;

} // namespace

QString custom_image_name(const QString& file_name)
{
    return QString(file_name).replace(QLatin1String(".png"), QLatin1String("_custom.png"), Qt::CaseSensitive);
}

QString copy_file_over(const QString& source, const QString& target)
{
    std::error_code code;
    if (std::filesystem::equivalent(to_fs_path(source), to_fs_path(target), code))
        return QStringLiteral("'%1' and '%2' are the same file").arg(source, target);

    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return input.errorString();
    // Until commit, everything goes to a temporary file beside the target,
    // which the destructor removes when the copy is given up.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return output.errorString();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 count = input.read(buffer.data(), buffer.size());
        if (count < 0)
            return input.errorString();
        if (count == 0)
            break;
        if (output.write(buffer.constData(), count) != count)
            return output.errorString();
    }
    // commit() ignores a failed flush of the write buffer (a full disk):
    // flush first, so that a cut-off copy never replaces the target.
    if (!output.flush() || !output.commit())
        return output.errorString();
    return {};
}

ChangeBackgroundImageDialog::ChangeBackgroundImageDialog()
    : QDialog()
{
    setWindowTitle(translate(QStringLiteral("Select Background Image")));
    setWindowIcon(window_logo());
    setFixedSize(400, 500);

    auto* layout = new QVBoxLayout(this);
    image_list = new QListWidget(this);
    image_list->setIconSize(THUMBNAIL_SIZE);
    layout->addWidget(image_list);

    auto* buttons = new QVBoxLayout();
    select_button = new QPushButton(translate(QStringLiteral("Select")), this);
    connect(select_button, &QPushButton::clicked, this, &ChangeBackgroundImageDialog::accept);
    buttons->addWidget(select_button);
    add_custom_button = new QPushButton(translate(QStringLiteral("Add Custom Image")), this);
    connect(add_custom_button, &QPushButton::clicked, this, &ChangeBackgroundImageDialog::add_custom_background);
    buttons->addWidget(add_custom_button);
    layout->addLayout(buttons);

    folder_listed = load_images().isEmpty();
}

QString ChangeBackgroundImageDialog::load_images()
{
    image_list->clear();
    QString error;
    add_images_of(backgrounds_folder(), error);
    if (!error.isEmpty())
        return error;
    // The user's own folder, when apart, follows; it need not exist yet.
    const QString own = user_backgrounds_folder();
    if (QDir(own) != QDir(backgrounds_folder()) && QFileInfo(own).isDir()) {
        add_images_of(own, error);
        if (!error.isEmpty())
            image_list->clear();
    }
    return error;
}

void ChangeBackgroundImageDialog::add_images_of(const QString& folder_path, QString& error)
{
    const QDir folder(folder_path);
    const QStringList names = folder_entry_names(folder.path(), error);
    for (const QString& name : names) {
        // A picture's @2x variant is part of that picture, not a choice.
        if (!name.endsWith(QLatin1String(".png"), Qt::CaseSensitive) || is_resolution_variant(name, names))
            continue;
        // Loaded in full and scaled anew on every fill.
        const QPixmap image(folder.filePath(name));
        if (image.isNull())
            continue;
        const QPixmap thumbnail = image.scaled(THUMBNAIL_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto* item = new QListWidgetItem(QIcon(thumbnail), name);
        item->setData(PATH_ROLE, folder.filePath(name));
        image_list->addItem(item);
    }
}

void ChangeBackgroundImageDialog::add_custom_background()
{
    const QString chosen = QFileDialog::getOpenFileName(this, translate(QStringLiteral("Select Custom Image")),
                                                        QString(), translate(QStringLiteral("Images (*.png)")));
    if (chosen.isEmpty())
        return;
    add_custom_image(chosen);
}

void ChangeBackgroundImageDialog::add_custom_image(const QString& source)
{
    const QString folder = user_backgrounds_folder();
    if (QDir(folder) != QDir(backgrounds_folder()))
        QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(custom_image_name(QFileInfo(source).fileName()));
    QString error = copy_file_over(source, target);
    if (error.isEmpty())
        error = load_images();
    if (!error.isEmpty())
        QMessageBox::critical(this, translate(QStringLiteral("Error copying the file:")), error);
}

std::optional<QString> ChangeBackgroundImageDialog::get_selected_image() const
{
    const QListWidgetItem* current = image_list->currentItem();
    if (!current)
        return std::nullopt;
    const QString stored = current->data(PATH_ROLE).toString();
    return QDir::toNativeSeparators(
        stored.isEmpty() ? QDir(base_path()).filePath(BACKGROUNDS + QLatin1Char('/') + current->text()) : stored);
}

int ChangeBackgroundImageDialog::exec()
{
    if (!folder_listed) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}
