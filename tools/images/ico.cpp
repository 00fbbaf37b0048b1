/*
 * Packs a list of images into an ICO file held in memory: a 6-byte header, one 16-byte directory
 * entry for each image, then each image's PNG bytes in the same order. Each entry's data offset is
 * a running sum that starts just past the header and directory.
 */
#include "ico.h"

#include <QBuffer>
#include <QtEndian>

namespace images {

namespace {

void append_u16(QByteArray& out, quint16 value)
{
    // ICO fields are little-endian whatever the host order.
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void append_u32(QByteArray& out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

QByteArray png_bytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QByteArray ico_file(const QList<QImage>& sizes)
{
    constexpr quint32 HEADER = 6;
    constexpr quint32 ENTRY = 16;
    QList<QByteArray> pngs;
    for (const QImage& image : sizes)
        pngs << png_bytes(image);

    QByteArray out;
    append_u16(out, 0); // reserved
    append_u16(out, 1); // type: icon
    append_u16(out, quint16(sizes.size()));
    // With three images the first PNG starts at 6 + 16 * 3 = 54.
    quint32 offset = HEADER + ENTRY * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // 256 is written as 0 in the one-byte width and height.
        out.append(char(sizes[i].width() & 0xff));
        out.append(char(sizes[i].height() & 0xff));
        out.append(char(0)); // no palette
        out.append(char(0)); // reserved
        append_u16(out, 1);  // colour planes
        append_u16(out, 32); // bits per pixel
        append_u32(out, quint32(pngs[i].size()));
        append_u32(out, offset);
        // Each next image starts right after the previous PNG.
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.append(png);
    return out;
}

} // namespace images
