// Draws the dock's own pictures (logo, icons, separators, backgrounds).
// Usage: zorvane_images OUTPUT_ASSETS_DIR
#include "ico.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

struct Output {
    const char* path;
    QImage (*draw)(int scale);
};

QImage logo_256(int scale)
{
    return images::logo(256 * scale);
}

// Where the high-resolution variant of a picture goes: name@2x.png beside
// name.png, where Qt's icons look for it.
QString variant_path(const QString& path, int scale)
{
    return path.left(path.size() - 4) + QStringLiteral("@%1x.png").arg(scale);
}

bool write_png(QImage image, const QString& path)
{
    // Fixed at 96 dpi: otherwise the value depends on the environment
    // and the files would differ from run to run without a change.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

const Output OUTPUTS[] = {
    {"ostrel/logo_256.png", logo_256},
    {"ostrel/logo_text.png", images::logo_text},
    {"settings_icon.png", images::settings_icon},
    {"my_computer.png", images::my_computer},
    {"trash.png", images::trash},
    {"control.png", images::control_panel},
    {"windows_settings.png", images::windows_settings},
    {"seps/sep_1.png", images::separator_soft_line},
    {"seps/sep_2.png", images::separator_dots},
    {"seps/sep_3.png", images::separator_accent_bar},
    {"seps/sep_4.png", images::separator_double_line},
    {"seps/sep_5.png", images::separator_groove},
    {"seps/sep_6.png", images::separator_dashes},
    {"backgrounds/fancy-cushion.png", images::background_fancy_cushion},
    {"backgrounds/carbon.png", images::background_carbon},
    {"backgrounds/hexagons.png", images::background_hexagons},
    {"backgrounds/waves.png", images::background_waves},
    {"backgrounds/brushed-metal.png", images::background_brushed_metal},
    {"backgrounds/perforated.png", images::background_perforated},
    {"backgrounds/wood.png", images::background_wood},
};

// The logo as a Windows icon, for the executable's icon resource.
bool write_logo_icon(const QDir& root)
{
    QList<QImage> sizes;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        sizes << images::logo(size);
    const QString path = root.filePath(QStringLiteral("ostrel/logo.ico"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(images::ico_file(sizes)) < 0) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Only QImage and QPainter on images: no application object, no screen,
    // no fonts.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_ASSETS_DIR\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const Output& output : OUTPUTS) {
        const QString path = root.filePath(QString::fromLatin1(output.path));
        if (!write_png(output.draw(1), path) || !write_png(output.draw(2), variant_path(path, 2)))
            return 1;
    }
    return write_logo_icon(root) ? 0 : 1;
}
