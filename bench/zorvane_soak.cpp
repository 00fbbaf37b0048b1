// Soak run: many thousands of settings edits through the settings window's
// own handlers, on a shown dock, with the resident memory read before and
// after a warm-up and at the end. Memory that grows with the number of
// edits after the warm-up is a leak.
//
//   zorvane_soak [EDITS [WARM_UP]]   (defaults 10000 and 10000)
//
// The warm-up has to fill Qt's pixmap cache (10 MB by default): every
// rebuilt button brings icons the cache has not seen, and resident memory
// rises for about 9000 edits until the cache starts evicting.
//
// Prints the figures and ends with status 1 when the growth after the
// warm-up exceeds GROWTH_LIMIT_KB. Meant to be run by hand or under
// valgrind with a small EDITS; not part of the test suite.

#include "bench_support.h"
#include "dock.h"
#include "settings_window.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr long GROWTH_LIMIT_KB = 4096;

long resident_kb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// One edit of a fixed cycle: icon size and transparency steps, a separator
// added, and the last entry removed again. The list never grows past a few
// entries, so the work per edit stays the same.
void edit(SettingsWindow& window, long step)
{
    switch (step % 4) {
    case 0:
        window.icon_size_changed(16 + static_cast<int>(step / 4 % 49));
        break;
    case 1:
        window.transparency_changed(static_cast<int>(step * 7 % 256));
        break;
    case 2:
        window.add_separator();
        break;
    default:
        window.program_list->setCurrentRow(window.program_list->count() - 1);
        window.remove_program();
        break;
    }
}

void run_edits(SettingsWindow& window, long first, long count)
{
    for (long step = first; step < first + count; ++step) {
        edit(window, step);
        // The dock repaints and deletes the old buttons in the event loop,
        // as it would between two clicks of a user.
        if (step % 8 == 7)
            bench::settle();
    }
    bench::settle();
}

} // namespace

int main(int argc, char** argv)
{
    const long edits = argc > 1 ? std::atol(argv[1]) : 10000;
    if (edits < 10 || (argc > 2 && std::atol(argv[2]) < 0)) {
        std::fprintf(stderr, "usage: %s [EDITS >= 10 [WARM_UP >= 0]]\n", argv[0]);
        return 2;
    }
    bench::prepare_process();
    bench::write_config(bench::configuration(3));
    QApplication app(argc, argv);

    Dock dock;
    dock.show();
    dock.open_settings();
    bench::settle();
    SettingsWindow* window = dock.settings_window.get();
    if (!window) {
        std::fprintf(stderr, "the settings window did not open\n");
        return 2;
    }

    const long at_start = resident_kb();
    const long warm_up = argc > 2 ? std::atol(argv[2]) : 10000;
    const auto started = bench::clock::now();
    run_edits(*window, 0, warm_up);
    const long after_warm_up = resident_kb();
    // In ten parts, so that a level that memory settles at shows apart from
    // steady growth.
    const long part = edits / 10;
    for (long done = 0; done < edits; done += part) {
        run_edits(*window, warm_up + done, std::min(part, edits - done));
        std::printf("after %ld edits: %ld kB\n", done + std::min(part, edits - done), resident_kb());
    }
    const long at_end = resident_kb();
    const double seconds = bench::seconds_since(started);

    const long growth = at_end - after_warm_up;
    std::printf("edits: %ld after a warm-up of %ld (%.1f s, %.2f ms per edit)\n", edits, warm_up, seconds,
                1000.0 * seconds / double(edits + warm_up));
    std::printf("resident memory: %ld kB at start, %ld kB after the warm-up, %ld kB at the end\n", at_start,
                after_warm_up, at_end);
    std::printf("growth after the warm-up: %ld kB (%.3f kB per 1000 edits; limit %ld kB)\n", growth,
                1000.0 * double(growth) / double(edits), GROWTH_LIMIT_KB);
    std::printf("entries left in the list: %d\n", window->program_list->count());
    return growth > GROWTH_LIMIT_KB ? 1 : 0;
}
