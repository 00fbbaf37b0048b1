#include "picture_variants.h"

#include <QFileInfo>
#include <QPaintEngine>
#include <QRegularExpression>

#include <cmath>

namespace {

// "name@2x.png": the base name and the scale.
const QRegularExpression VARIANT_NAME(QStringLiteral("^(.+)@([2-9])x\\.png$"));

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
    QIcon icon(path);
    const QList<QSize> sizes = icon.availableSizes();
    // QIcon gives a non-null but empty icon for a file it cannot read.
    if (sizes.isEmpty())
        return QIcon();
    const QString variant = resolution_variant_path(path, 2);
    if (sizes.size() == 1 && QFileInfo::exists(variant))
        icon.addFile(variant);
    return icon;
}

QPixmap picture_for_ratio(const QString& path, qreal ratio)
{
    const QPixmap picture(path);
    if (picture.isNull() || !(ratio > 1.0))
        return picture;
    for (int scale = int(std::ceil(ratio)); scale >= 2; --scale) {
        QPixmap variant(resolution_variant_path(path, scale));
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
