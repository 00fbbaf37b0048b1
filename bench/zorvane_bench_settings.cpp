// The settings window at work: from a click on the dock's settings button
// to the window's first paint, and one step of the icon-size and
// transparency sliders while the dock holds many entries.
//
// BM_OpenSettingsWindow clicks in a process that has opened the window
// before (fonts, style sheet and pictures already loaded);
// BM_OpenSettingsWindowFirstTime starts a fresh process of this program for
// every iteration and times its first opening, which is what a user who
// just started the dock waits for.
//
// A slider step is the handler the slider's change calls (store, label,
// dock refresh, save) and the event rounds until the dock has been painted
// anew. The save is timed on its own right after each step, with the same
// settings, and taken out of the step's figure: the step counters give the
// whole step and the save apart.

#include "bench_support.h"
#include "dock.h"
#include "program_button.h"
#include "settings_window.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QProcess>
#include <QSlider>
#include <QStorageInfo>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const FIRST_OPEN_OPTION = "--first-open-with-entries=";

bool is_settings_window(const QWidget* window)
{
    return qobject_cast<const SettingsWindow*>(window) != nullptr;
}

bool is_dock(const QWidget* window)
{
    return qobject_cast<const Dock*>(window) != nullptr;
}

ProgramButton* settings_button(Dock& dock)
{
    return qobject_cast<ProgramButton*>(dock.layout->itemAt(dock.layout->count() - 1)->widget());
}

// A shown dock with `entries` entries, painted once.
std::unique_ptr<Dock> shown_dock(int entries)
{
    bench::write_config(bench::configuration(entries));
    auto dock = std::make_unique<Dock>();
    bench::PaintWatch painted(&is_dock);
    painted.wait_for_paint();
    bench::settle();
    return dock;
}

// Clicks the settings button and runs events until the settings window has
// been painted; the microseconds taken, or -1 when it never was.
double click_until_settings_painted(Dock& dock)
{
    bench::PaintWatch watch(&is_settings_window);
    const auto start = bench::clock::now();
    settings_button(dock)->click();
    if (!watch.wait_for_paint())
        return -1;
    return bench::seconds_since(start) * 1e6;
}

bool window_has_four_tabs(const Dock& dock)
{
    return dock.settings_window && dock.settings_window->tab_widget->count() == 4;
}

void BM_OpenSettingsWindow(benchmark::State& state)
{
    auto dock = shown_dock(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const double micros = click_until_settings_painted(*dock);
        if (micros < 0 || !window_has_four_tabs(*dock)) {
            state.SkipWithError("the settings window was not shown with its four tabs");
            break;
        }
        state.SetIterationTime(micros / 1e6);
        // Closed and freed between clicks, so that every click builds a window.
        dock->settings_window->close();
        dock->settings_window.reset();
        bench::settle();
    }
}

// The first opening in a new process: the child prints its microseconds.
void BM_OpenSettingsWindowFirstTime(benchmark::State& state)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString option = QString::fromLatin1(FIRST_OPEN_OPTION) + QString::number(state.range(0));
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {option});
        bool ok = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        const double micros = ok ? child.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
        if (!ok || micros <= 0) {
            state.SkipWithError("the child process did not report a first opening");
            break;
        }
        state.SetIterationTime(micros / 1e6);
    }
}

int first_open(int argc, char** argv, int entries)
{
    bench::prepare_process();
    QApplication app(argc, argv);
    auto dock = shown_dock(entries);
    const double micros = click_until_settings_painted(*dock);
    if (micros < 0 || !window_has_four_tabs(*dock))
        return 1;
    std::printf("%.0f\n", micros);
    return 0;
}

// The save's cost depends on the file system: it should be the user's.
std::string filesystem_note()
{
    const QStorageInfo config(QFileInfo(bench::config_file()).path());
    const QStorageInfo home(bench::original_home());
    return "config.json on " + config.fileSystemType().toStdString()
        + (config.device() == home.device() ? ", the home's file system" : ", NOT the home's file system");
}

// Steps `slider` one value at a time from end to end and back.
template <typename Slider>
void time_slider_steps(benchmark::State& state, Slider slider_of)
{
    auto dock = shown_dock(static_cast<int>(state.range(0)));
    dock->open_settings();
    bench::settle();
    QSlider* slider = slider_of(*dock->settings_window);
    ConfigManager& config = *dock->config;
    bench::PaintWatch watch(&is_dock);
    int direction = 1;
    double whole_steps = 0;
    double saves = 0;
    for (auto _ : state) {
        if (slider->value() + direction > slider->maximum() || slider->value() + direction < slider->minimum())
            direction = -direction;
        watch.reset();
        const auto start = bench::clock::now();
        slider->setValue(slider->value() + direction);
        if (!watch.wait_for_paint()) {
            state.SkipWithError("the dock was not repainted after the step");
            break;
        }
        const double step = bench::seconds_since(start);
        const auto save_start = bench::clock::now();
        if (!config.save_config()) {
            state.SkipWithError("config.json could not be written");
            break;
        }
        const double save = bench::seconds_since(save_start);
        state.SetIterationTime(std::max(step - save, 0.0));
        whole_steps += step;
        saves += save;
        bench::settle();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["step_with_save_ms"] = steps > 0 ? whole_steps / steps * 1e3 : 0;
    state.counters["save_ms"] = steps > 0 ? saves / steps * 1e3 : 0;
    state.SetLabel(filesystem_note());
}

void BM_IconSizeSliderStep(benchmark::State& state)
{
    time_slider_steps(state, [](SettingsWindow& window) { return window.icon_size_slider; });
}

void BM_TransparencySliderStep(benchmark::State& state)
{
    time_slider_steps(state, [](SettingsWindow& window) { return window.transparency_slider; });
}

} // namespace

BENCHMARK(BM_OpenSettingsWindow)->ArgName("entries")->Arg(0)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSettingsWindowFirstTime)
    ->ArgName("entries")
    ->Arg(10)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconSizeSliderStep)->ArgName("entries")->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransparencySliderStep)->ArgName("entries")->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::size_t option_length = std::strlen(FIRST_OPEN_OPTION);
    if (argc == 2 && std::strncmp(argv[1], FIRST_OPEN_OPTION, option_length) == 0)
        return first_open(argc, argv, std::atoi(argv[1] + option_length));
    return bench::run(argc, argv);
}
