#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures come with high-resolution variants beside them,
// name@2x.png next to name.png, for screens scaled above 100 %.

// The path of the variant of `path` for a whole `scale`:
// "dir/name@2x.png" for "dir/name.png" and 2.
QString resolution_variant_path(const QString& path, int scale);

// Whether `name`, one of the file names of a folder listing `names`, is the
// high-resolution variant of a picture listed beside it (name@2x.png next
// to name.png): such a file is no picture of its own.
bool is_resolution_variant(const QString& name, const QStringList& names);

// The icon of the picture at `path` with its @2x variant, when there is
// one, whatever the screens' scale at the moment: QIcon alone looks for the
// variant only while some screen is scaled, and a dock can move to a
// scaled screen later. A null icon when the picture cannot be read.
QIcon icon_with_variants(const QString& path);

// The window icon of the dock, the settings window, the dialogs and the
// message boxes: assets/ostrel/logo_256.png under base_path.
QIcon window_logo();

// The picture at `path` for a target with `ratio` device pixels per logical
// pixel: above 1 its @2x variant where there is one, marked with that
// ratio, so that it keeps the picture's logical size. A null pixmap when
// the picture itself cannot be read.
QPixmap picture_for_ratio(const QString& path, qreal ratio);

// Device pixels per logical pixel of what a painter paints on: the screen's
// backing store, or an image that a grab renders into, whatever the
// widget's own screen says.
qreal painted_ratio(QPainter& painter);
