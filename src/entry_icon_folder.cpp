/*
 * Puts a launcher's picture into the icons folder under the configuration folder. It either copies
 * the picture file, or encodes an icon taken out of a program file as PNG. Each copy is named
 * after its own name plus a content digest, so equal content lands on one file. Both keepers
 * create the folder when needed and skip writing when a file of the computed name already exists.
 * They then place a scale-2 variant beside the copy. The KeptPicture returned holds either the
 * copy's path or the first error met.
 */
#include "entry_icon_folder.h"

#include "change_background_img_dialog.h"
#include "picture_variants.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString entry_icons_folder(const QString& config_folder)
{
    return QDir(config_folder).filePath(QStringLiteral("icons"));
}

QString kept_picture_name(const QString& file_name, const QByteArray& content)
{
    const QFileInfo info(file_name);
    // Only the first 16 hex digits (64 bits) of the SHA-1 are kept. completeBaseName and suffix
    // split at the last dot: "archive.tar.GZ" gives "archive.tar-<digest>.gz".
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().left(16));
    return info.completeBaseName() + QLatin1Char('-') + digest + QLatin1Char('.') + info.suffix().toLower();
}

KeptPicture keep_entry_picture(const QString& source, const QString& config_folder)
{
    const QString folder = entry_icons_folder(config_folder);
    const QFileInfo info(source);
    // QDir equality compares canonical paths, so a picture already inside the folder, under any
    // spelling of its path, is named where it is and not copied.
    if (QDir(info.absolutePath()) == QDir(folder))
        return {info.absoluteFilePath(), {}};
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return {{}, input.errorString()};
    const QByteArray content = input.readAll();
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("'%1' cannot be made").arg(folder)};
    const QString target = QDir(folder).filePath(kept_picture_name(info.fileName(), content));
    // A file already under this name is taken to hold the same bytes, so it is left alone rather
    // than written again.
    if (!QFile::exists(target)) {
        const QString error = copy_file_over(source, target);
        if (!error.isEmpty())
            return {{}, error};
    }
    // The sharper picture for scaled screens goes along, under the name the
    // dock looks for beside the copy.
    const QString variant = resolution_variant_path(source, 2);
    if (QFile::exists(variant)) {
        const QString error = copy_file_over(variant, resolution_variant_path(target, 2));
        if (!error.isEmpty())
            return {{}, error};
    }
    return {target, {}};
}

namespace {

QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString write_whole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile writes to a temporary file and commit moves it over the path, so a short write or
    // failed flush leaves no partial PNG there; without commit the temporary file is discarded.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

KeptPicture keep_entry_icon_image(const QImage& icon, const std::optional<QImage>& larger, const QString& name,
                                  const QString& config_folder)
{
    const QByteArray bytes = png_bytes(icon);
    if (bytes.isEmpty())
        return {{}, QStringLiteral("the icon could not be written as PNG")};
    const QString folder = entry_icons_folder(config_folder);
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("'%1' cannot be made").arg(folder)};
    // "shell32.dll" gives "shell32.dll-<digest>.png": the file's name whole.
    const QString target = QDir(folder).filePath(kept_picture_name(name + QStringLiteral(".png"), bytes));
    if (!QFile::exists(target)) {
        const QString error = write_whole(target, bytes);
        if (!error.isEmpty())
            return {{}, error};
    }
    // The larger PNG is written even when the main one already existed. A failure here returns an
    // error while the main PNG stays in the folder.
    if (larger) {
        const QByteArray larger_bytes = png_bytes(*larger);
        const QString error = larger_bytes.isEmpty()
            ? QStringLiteral("the icon could not be written as PNG")
            : write_whole(resolution_variant_path(target, 2), larger_bytes);
        if (!error.isEmpty())
            return {{}, error};
    }
    return {target, {}};
}
