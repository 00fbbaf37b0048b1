/*
 * Gives each benchmark process a HOME of its own, fills it with config.json files and small
 * generated PNGs, and helps time windows up to their first paint. prepare_process() must run
 * first: it creates the temporary folder that home_folder(), scratch_folder(), config_file() and
 * the image makers all build their paths on, and it records the real HOME. The image makers draw
 * each PNG only when its file is missing, so later calls reuse it. PaintWatch filters every
 * application event to spot window paints, and run() wires all of this into Google Benchmark.
 */
#include "bench_support.h"

#include "base_path.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

namespace {

// A function-local static, so the folder lives until static destruction, when QTemporaryDir
// deletes it along with everything written inside.
std::unique_ptr<QTemporaryDir>& temporary_home()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

QString shipped_tile()
{
    return join_base_path(QStringLiteral("assets/backgrounds/fancy-cushion.png"));
}

// A benchmark cannot run without its images, so a failed write ends the process instead of
// returning.
void save_png(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QString& saved_home()
{
    static QString home;
    return home;
}

} // namespace

QString original_home()
{
    return saved_home();
}

void prepare_process()
{
    // QDir::homePath() reads HOME, so it has to be saved before the qputenv below replaces it.
    saved_home() = QDir::homePath();
    // A platform the caller already chose is kept; only an unset or empty value becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto& folder = temporary_home();
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so parallel runs get
    // separate folders.
    folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("zorvane-bench-XXXXXX")));
    if (!folder->isValid()) {
        std::fprintf(stderr, "could not make a temporary HOME: %s\n", qPrintable(folder->errorString()));
        std::exit(1);
    }
    qputenv("HOME", QFile::encodeName(folder->path()));
    QDir(folder->path()).mkpath(QStringLiteral("scratch"));
    set_base_path(QStringLiteral(ZORVANE_BIN_DIR));
}

QString home_folder()
{
    return temporary_home()->path();
}

QString scratch_folder()
{
    return QDir(home_folder()).filePath(QStringLiteral("scratch"));
}

QString config_file()
{
    return QDir(home_folder()).filePath(QStringLiteral(".config/OstrelSoftware-Zorvane/config.json"));
}

ordered_json dock_entries(int count)
{
    static const char* const programs[] = {"/bin/sh", "/usr/bin/env", "/bin/ls", "/usr/bin/cmake", "/bin/cat"};
    static const char* const folders[] = {"/tmp", "/usr", "/etc", "/var", "/opt"};
    const std::string separator = separator_icon().toStdString();

    ordered_json entries = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        // Worked examples: i=3 gives kind 3 and which 0, so folders[3] is "/var" named "var". i=7
        // gives kind 2 and which 1, so programs[3] is "/usr/bin/cmake" named "cmake". i=4 gives a
        // separator.
        const int kind = i % 5; // program, folder, program, folder, separator
        const int which = (i / 5) % 5;
        if (kind == 4) {
            entries.push_back({{"name", "Separador"}, {"path", nullptr}, {"type", "separator"}, {"icon", separator}});
        } else if (kind % 2 == 0) {
            const std::string path = programs[(which + kind) % 5];
            entries.push_back({{"name", path.substr(path.rfind('/') + 1)}, {"path", path}, {"type", "program"}});
        } else {
            const std::string path = folders[(which + kind) % 5];
            entries.push_back({{"name", path.substr(1)}, {"path", path}, {"type", "folder"}});
        }
    }
    return entries;
}

ordered_json configuration(int entries, const QString& background_type)
{
    ordered_json map = make_default_config();
    map["programs"] = dock_entries(entries);
    map["background_type"] = background_type.toStdString();
    // Only an "image" background gets a background_image key; every other type keeps the default
    // config's value.
    if (background_type == QLatin1String("image"))
        map["background_image"] = background_tile().toStdString();
    return map;
}

void write_config(const ordered_json& map)
{
    // A fresh temporary HOME has no .config folder yet, so the folder is made before opening the
    // file.
    QDir().mkpath(QFileInfo(config_file()).path());
    QFile file(config_file());
    const std::string text = format_config(map, platform_line_break());
    // A short write counts as a failure just like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(config_file()));
        std::exit(1);
    }
}

void remove_config()
{
    QFile::remove(config_file());
}

bool background_tile_is_shipped()
{
    return QFile::exists(shipped_tile());
}

// The shipped asset wins; otherwise the generated tile is drawn once and reused while its file
// exists.
QString background_tile()
{
    if (background_tile_is_shipped())
        return shipped_tile();
    const QString path = QDir(scratch_folder()).filePath(QStringLiteral("tile-64.png"));
    if (!QFile::exists(path)) {
        // A cushion-like tile: a soft radial shade with a seam, opaque.
        QImage tile(64, 64, QImage::Format_ARGB32);
        QPainter painter(&tile);
        QRadialGradient shade(QPointF(32, 32), 40);
        shade.setColorAt(0.0, QColor(0x8a, 0x5a, 0x9c));
        shade.setColorAt(1.0, QColor(0x3c, 0x22, 0x48));
        painter.fillRect(tile.rect(), shade);
        painter.setPen(QColor(0x2a, 0x18, 0x33));
        // The seam runs along the bottom row and the right column, so a repeated tile shows a line
        // every 64 pixels.
        painter.drawLine(0, 63, 63, 63);
        painter.drawLine(63, 0, 63, 63);
        painter.end();
        save_png(tile, path);
    }
    return path;
}

QString icon_32()
{
    const QString path = QDir(scratch_folder()).filePath(QStringLiteral("icon-32.png"));
    if (!QFile::exists(path)) {
        // A coloured disc on a transparent square, like most program icons.
        QImage icon(32, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared first to keep the area outside the
        // disc transparent.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient shade(QPointF(12, 12), 24);
        shade.setColorAt(0.0, QColor(0x6f, 0xc3, 0xff));
        shade.setColorAt(1.0, QColor(0x10, 0x4a, 0x8c));
        painter.setBrush(shade);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(1, 1, 30, 30));
        painter.end();
        save_png(icon, path);
    }
    return path;
}

QString separator_icon()
{
    const QString path = QDir(scratch_folder()).filePath(QStringLiteral("separator-4x32.png"));
    if (!QFile::exists(path)) {
        QImage line(4, 32, QImage::Format_ARGB32);
        line.fill(Qt::transparent);
        QPainter painter(&line);
        // A 2-pixel-wide, 28-pixel-tall bar of semi-transparent white (alpha 160), inset from each
        // edge.
        painter.fillRect(QRect(1, 2, 2, 28), QColor(255, 255, 255, 160));
        painter.end();
        save_png(line, path);
    }
    return path;
}

void settle()
{
    // Each round can post new events or deleteLater calls, so it repeats to catch what the
    // previous round left behind.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

PaintWatch::PaintWatch(bool (*wanted)(const QWidget* window))
    : wanted(wanted)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, the filter sees paint events of every object, not just one
    // window.
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        if (widget->isWindow() && (!wanted || wanted(widget)))
            painted = true;
    }
    // Returning false lets the paint go on to its widget; the filter only observes.
    return false;
}

bool PaintWatch::wait_for_paint(std::chrono::milliseconds limit)
{
    QElapsedTimer guard;
    guard.start();
    // Polling keeps the wake-up delay of a blocking wait out of the figures.
    while (!painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The check comes after processEvents, so at least one round runs even with a zero limit.
        // On timeout this returns painted, which that last round may have set.
        if (guard.hasExpired(limit.count()))
            return painted;
    }
    return true;
}

int run(int argc, char** argv)
{
    prepare_process();
    // QApplication is built after prepare_process() so that it starts with the chosen platform and
    // the temporary HOME.
    QApplication app(argc, argv);
    // Initialize removes the flags it recognises; anything left over is reported and makes the
    // program exit with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
