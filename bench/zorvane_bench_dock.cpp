// The dock at work: rebuilding the row, painting, darkening an icon.

#include "bench_support.h"
#include "dock.h"
#include "program_button.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

enum Background { colour = 0, image = 1 };

QString background_name(int background)
{
    return background == image ? QStringLiteral("image") : QStringLiteral("color");
}

// Dock::update_ui() alone, the call the settings window makes after a
// change. The events it leaves behind (the new buttons are shown by a
// queued call, the dock repaints) run after the timing, so they never pile
// up into the next iteration.
void BM_UpdateUi(benchmark::State& state)
{
    bench::write_config(bench::configuration(static_cast<int>(state.range(0))));
    Dock dock;
    bench::settle();
    for (auto _ : state) {
        const auto start = bench::clock::now();
        dock.update_ui();
        state.SetIterationTime(bench::seconds_since(start));
        bench::settle();
    }
    state.counters["buttons"] = static_cast<double>(dock.layout->count());
}

// update_ui() and the event rounds until the dock has been painted with its
// new row: what the user waits for.
void BM_UpdateUiUntilPainted(benchmark::State& state)
{
    bench::write_config(bench::configuration(static_cast<int>(state.range(0))));
    Dock dock;
    bench::settle();
    bench::PaintWatch watch;
    for (auto _ : state) {
        watch.reset();
        const auto start = bench::clock::now();
        dock.update_ui();
        if (!watch.wait_for_paint()) {
            state.SkipWithError("the dock was never repainted");
            break;
        }
        state.SetIterationTime(bench::seconds_since(start));
        bench::settle();
    }
}

void label_background(benchmark::State& state, int background)
{
    if (background == image)
        state.SetLabel(bench::background_tile_is_shipped() ? "tile: assets/backgrounds/fancy-cushion.png"
                                                           : "tile: generated 64x64 PNG");
}

// One paint of the whole dock, its buttons included, with QWidget::render()
// into a transparent ARGB image of the dock's size: the clear that the
// backing store of a translucent window gets before each paint, then the
// paint events of the dock and of every button.
void BM_DockPaint(benchmark::State& state)
{
    const int background = static_cast<int>(state.range(0));
    bench::write_config(bench::configuration(static_cast<int>(state.range(1)), background_name(background)));
    Dock dock;
    bench::settle();
    QImage target(dock.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        dock.render(&target);
    }
    benchmark::DoNotOptimize(target.constBits());
    label_background(state, background);
}

// The dock's own paintEvent only (no buttons), the same way.
void BM_DockPaintBackgroundOnly(benchmark::State& state)
{
    const int background = static_cast<int>(state.range(0));
    bench::write_config(bench::configuration(0, background_name(background)));
    Dock dock;
    bench::settle();
    QImage target(dock.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        dock.render(&target, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    benchmark::DoNotOptimize(target.constBits());
    label_background(state, background);
}

// QWidget::repaint() of the shown window: the paint into the backing store
// and its flush to the platform window, synchronously.
void BM_DockRepaint(benchmark::State& state)
{
    const int background = static_cast<int>(state.range(0));
    bench::write_config(bench::configuration(static_cast<int>(state.range(1)), background_name(background)));
    Dock dock;
    bench::settle();
    for (auto _ : state)
        dock.repaint();
    label_background(state, background);
}

// The hover icon: ProgramButton::set_button_icon(true) on a button with a
// 32 px icon (a PNG file, as a user's own icon), and the plain icon for
// comparison.
void BM_SetButtonIcon(benchmark::State& state)
{
    const bool darken = state.range(0) != 0;
    bench::write_config(bench::configuration(0));
    ConfigManager config;
    ProgramButton button(QStringLiteral("sh"), QStringLiteral("/bin/sh"), config, bench::icon_32());
    for (auto _ : state)
        button.set_button_icon(darken);
    if (button.icon().isNull() || button.iconSize() != QSize(32, 32))
        state.SkipWithError("the button has no 32 px icon");
}

// darkened_image() on a 32x32 ARGB image (range 0: Format_ARGB32;
// range 1: Format_ARGB32_Premultiplied, what QPixmap::toImage() gives).
void BM_DarkenedImage32(benchmark::State& state)
{
    QImage source(bench::icon_32());
    source = source.convertToFormat(state.range(0) == 0 ? QImage::Format_ARGB32
                                                        : QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QImage result = darkened_image(source);
        benchmark::DoNotOptimize(result.constBits());
    }
}

} // namespace

BENCHMARK(BM_UpdateUi)->ArgName("entries")->Arg(10)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUiUntilPainted)
    ->ArgName("entries")
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DockPaint)
    ->ArgNames({"image", "entries"})
    ->ArgsProduct({{colour, image}, {0, 10}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DockPaintBackgroundOnly)->ArgName("image")->Arg(colour)->Arg(image)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DockRepaint)
    ->ArgNames({"image", "entries"})
    ->ArgsProduct({{colour, image}, {0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetButtonIcon)->ArgName("darken")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DarkenedImage32)->ArgName("premultiplied")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
