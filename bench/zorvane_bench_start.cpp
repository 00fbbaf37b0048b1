// From the start of a dock to its first paint, in the running process,
// beside the same for an empty window of the default dock's size.
//
// Each iteration times: construction (config.json read or created, the row
// of buttons built, the window shown) and the event rounds up to and
// including the one in which the window was painted and flushed. Tearing
// the window down is not timed. What a process pays once (loading plugins,
// fonts, the style) is paid before the first iteration and so is not in
// these figures; scripts/run-benchmarks.sh times whole processes for that.

#include "bench_support.h"
#include "dock.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

template <typename MakeWindow>
void time_first_paints(benchmark::State& state, MakeWindow make_window, bool fresh_config = false)
{
    bench::PaintWatch watch;
    for (auto _ : state) {
        if (fresh_config)
            bench::remove_config();
        watch.reset();
        const auto start = bench::clock::now();
        auto window = make_window();
        if (!watch.wait_for_paint()) {
            state.SkipWithError("the window was never painted");
            break;
        }
        state.SetIterationTime(bench::seconds_since(start));
        window.reset();
        bench::settle();
    }
}

// The way main() starts the program. Neither start is inlined, so that a
// profiler can pick them out (valgrind --toggle-collect='*start_dock*').
[[gnu::noinline]] std::unique_ptr<Dock> start_dock()
{
    auto dock = std::make_unique<Dock>();
    dock->show();
    return dock;
}

[[gnu::noinline]] std::unique_ptr<QWidget> start_empty_window()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFixedSize(62, 62);
    window->show();
    return window;
}

void BM_StartToFirstPaint_EmptyWindow(benchmark::State& state)
{
    time_first_paints(state, start_empty_window);
}

// An existing config.json with `entries` dock entries: the usual start.
void BM_StartToFirstPaint_Dock(benchmark::State& state)
{
    bench::write_config(bench::configuration(static_cast<int>(state.range(0))));
    time_first_paints(state, start_dock);
    {
        Dock size_probe;
        state.SetLabel(QStringLiteral("%1x%2").arg(size_probe.width()).arg(size_probe.height()).toStdString());
    }
    bench::settle();
}

// No config.json yet: the dock writes the built-in settings first.
void BM_StartToFirstPaint_DockFirstRun(benchmark::State& state)
{
    time_first_paints(state, start_dock, true);
}

} // namespace

BENCHMARK(BM_StartToFirstPaint_EmptyWindow)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstPaint_Dock)->ArgName("entries")->Arg(0)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartToFirstPaint_DockFirstRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
