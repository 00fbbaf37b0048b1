#include "picture_variants.h"

#include "base_path.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPaintEngine>
#include <QPixmapCache>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

// "name@2x.png": the base name and the scale.
const QRegularExpression VARIANT_NAME(QStringLiteral("^(.+)@([2-9])x\\.png$"));

// What a file looked like when its picture was read: a file replaced since
// has another time or size.
struct FileStamp
{
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() ? FileStamp{file.lastModified(), file.size()} : FileStamp{};
}

struct CachedIcon
{
    FileStamp picture;
    FileStamp variant;
    QIcon icon;
};

// A PNG file's picture through Qt's own PNG reader, so that no image-format
// plugin is loaded for it: no value for a file that is no PNG (other
// readers may know it), a null image for a missing or damaged one. The
// reader marks a name@2x.png picture with its pixel ratio, as QIcon does.
std::optional<QImage> read_png(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QImage();
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return std::nullopt;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return std::nullopt;
    QImage image;
    // A cut-off file gives a partly filled image: that is no picture.
    if (!reader.read(&image))
        return QImage();
    return image;
}

QIcon read_icon(const QString& path)
{
    const std::optional<QImage> png = read_png(path);
    if (!png)
        return QIcon(path);
    QIcon icon;
    if (!png->isNull())
        icon.addPixmap(QPixmap::fromImage(*png));
    return icon;
}

QIcon read_icon_with_variant(const QString& path)
{
    QIcon icon = read_icon(path);
    const QList<QSize> sizes = icon.availableSizes();
    // QIcon gives a non-null but empty icon for a file it cannot read.
    if (sizes.isEmpty())
        return QIcon();
    const QString variant = resolution_variant_path(path, 2);
    if (sizes.size() == 1 && QFileInfo::exists(variant)) {
        const std::optional<QImage> larger = read_png(variant);
        if (!larger)
            icon.addFile(variant);
        else if (!larger->isNull())
            icon.addPixmap(QPixmap::fromImage(*larger));
    }
    return icon;
}

// The picture at `path`, a PNG without any image-format plugin. QPixmap
// keeps what it reads from a file in its cache; so does this.
QPixmap read_pixmap(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QPixmap();
    const QString key = QStringLiteral("zorvane:") + file.absoluteFilePath() + QLatin1Char(':')
        + QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':') + QString::number(file.size());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const std::optional<QImage> png = read_png(path);
    pixmap = png ? QPixmap::fromImage(*png) : QPixmap(path);
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Each picture is decoded once, and again only when its file or its
// variant has changed: a rebuilt row and every new window ask again.
QIcon cached_icon(const QString& path, QIcon (*read)(const QString&))
{
    static QHash<QString, CachedIcon> cache;
    const QString key = path + (read == &read_icon ? QStringLiteral("|plain") : QStringLiteral("|variants"));
    const FileStamp picture = stamp_of(path);
    const FileStamp variant = stamp_of(resolution_variant_path(path, 2));
    const auto found = cache.constFind(key);
    if (found != cache.constEnd() && found->picture == picture && found->variant == variant)
        return found->icon;
    const QIcon icon = read(path);
    cache.insert(key, CachedIcon{picture, variant, icon});
    return icon;
}

} // namespace

QString resolution_variant_path(const QString& path, int scale)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return stem + QStringLiteral("@%1x").arg(scale) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool is_resolution_variant(const QString& name, const QStringList& names)
{
    const QRegularExpressionMatch match = VARIANT_NAME.match(name);
    return match.hasMatch() && names.contains(match.captured(1) + QStringLiteral(".png"));
}

QIcon icon_with_variants(const QString& path)
{
    return cached_icon(path, &read_icon_with_variant);
}

QIcon window_logo()
{
    // Only the 256 px picture: the window system gets every size an icon
    // has, and a larger one would only cost time and memory.
    return cached_icon(join_base_path(QStringLiteral("assets/ostrel/logo_256.png")), &read_icon);
}

QPixmap picture_for_ratio(const QString& path, qreal ratio)
{
    const QPixmap picture = read_pixmap(path);
    if (picture.isNull() || !(ratio > 1.0))
        return picture;
    for (int scale = int(std::ceil(ratio)); scale >= 2; --scale) {
        QPixmap variant = read_pixmap(resolution_variant_path(path, scale));
        if (!variant.isNull()) {
            variant.setDevicePixelRatio(scale);
            return variant;
        }
    }
    return picture;
}

qreal painted_ratio(QPainter& painter)
{
    return painter.paintEngine()->paintDevice()->devicePixelRatio();
}
