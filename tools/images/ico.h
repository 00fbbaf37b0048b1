#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace images {

// A Windows icon file holding each image as a PNG entry (Windows Vista and
// later read those), largest last. Every image must be at most 256 × 256.
QByteArray ico_file(const QList<QImage>& sizes);

} // namespace images
