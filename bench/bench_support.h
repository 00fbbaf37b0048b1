#pragma once

// What the benchmarks share: a HOME of their own, configurations with a
// given number of dock entries, small images made on the spot, and a wait
// for the first paint of a window.

#include "config_manager.h"

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>

#include <chrono>

namespace bench {

// Call first thing in main(), before the QApplication exists: points HOME
// (and so config.json) at a fresh temporary folder that is removed at exit,
// so a benchmark never reads or writes the user's own dock; picks the
// offscreen platform when none is chosen; makes join_base_path find the
// assets beside the built program.
void prepare_process();

// HOME as it was before prepare_process() replaced it.
QString original_home();

// The temporary HOME, and a folder inside it for images the benchmarks make.
QString home_folder();
QString scratch_folder();

// $HOME/.config/OstrelSoftware-Zorvane/config.json
QString config_file();

// `count` dock entries, a repeating mix of programs (existing files such as
// /bin/sh), folders (/tmp, /usr, ...) and separators with an icon.
ordered_json dock_entries(int count);

// The built-in settings with `entries` dock entries and the given
// background ("color" or "image"; an image background uses background_tile()).
ordered_json configuration(int entries, const QString& background_type = QStringLiteral("color"));

// Writes `map` as config.json, as the dock itself would.
void write_config(const ordered_json& map);
void remove_config();

// A PNG in the scratch folder, made once: a tile for the background (the
// shipped one when assets/backgrounds/fancy-cushion.png exists), a 32 px
// icon, a 4x32 separator.
QString background_tile();
bool background_tile_is_shipped();
QString icon_32();
QString separator_icon();

// Runs every pending event, deferred deletions included.
void settle();

// Watches the whole application for a paint event of a top-level window,
// or of the windows `wanted` accepts.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(bool (*wanted)(const QWidget* window) = nullptr);
    ~PaintWatch() override;

    void reset() { painted = false; }
    // Runs events until a top-level window has been painted (and flushed:
    // the event round that painted it has finished); false after `limit`.
    bool wait_for_paint(std::chrono::milliseconds limit = std::chrono::seconds(5));

    bool painted = false;

private:
    bool (*wanted)(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The main() of a benchmark executable: prepare_process(), a QApplication,
// then every benchmark chosen on the command line.
int run(int argc, char** argv);

using clock = std::chrono::steady_clock;

inline double seconds_since(clock::time_point start)
{
    return std::chrono::duration<double>(clock::now() - start).count();
}

} // namespace bench
