// Saving the settings: ConfigManager::save_config() writes config.json
// through QSaveFile (a temporary file, flushed to disk, renamed over the
// old one) in the benchmarks' temporary HOME.

#include "bench_support.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SaveConfig(benchmark::State& state)
{
    bench::remove_config();
    ConfigManager manager;
    manager.config = bench::configuration(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!manager.save_config()) {
            state.SkipWithError("config.json could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations()
                            * static_cast<int64_t>(format_config(manager.config, platform_line_break()).size()));
}

// The text of config.json alone, without the file: how much of a save is
// the JSON and how much the file system.
void BM_FormatConfig(benchmark::State& state)
{
    const ordered_json map = bench::configuration(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = format_config(map, platform_line_break());
        benchmark::DoNotOptimize(text.data());
    }
}

} // namespace

BENCHMARK(BM_SaveConfig)->ArgName("entries")->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatConfig)->ArgName("entries")->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
