#!/usr/bin/env bash
# Runs the benchmarks of a build and prints their results.
#
# Usage: scripts/run-benchmarks.sh BUILD_DIR [all|micro|starts|x11]
#   micro   every Google Benchmark executable BUILD_DIR/bench/zorvane_bench_*,
#           REPETITIONS times each (mean, median, standard deviation, cv)
#   starts  STARTS fresh processes of the dock (BUILD_DIR/bin/zorvane) and as
#           many of an empty 62x62 frameless translucent window
#           (BUILD_DIR/bench/zorvane_empty_window), each timed from launch
#           to its first painted frame
#   x11     first and later starts on Xvfb beside a bare Qt window, with the
#           shared start-up harness (scripts/compare-starts.sh): the figures
#           of the README's Performance section
#   all     all three (the default)
#
# Settings from the environment: REPETITIONS (10), STARTS (20),
# BENCHMARK_ARGS (more arguments for every benchmark executable, such as
# --benchmark_filter=UpdateUi).
#
# Everything runs on the offscreen platform with HOME, TMPDIR and
# XDG_RUNTIME_DIR in a temporary folder that is removed at the end: the
# user's own dock configuration is never read or written.
#
# How a start is timed: the program runs with Qt's widget painting log on
# (qt.widgets.painting), which writes a line when a top-level window's
# first frame has been drawn and is being flushed ("Flushing top level").
# The time is taken in this script from just before the launch to the
# moment grep has read that line; the same overhead (logging, the pipe,
# grep) is in the empty window's figures. The page cache is warm: one launch of
# each program before the timed ones is not counted.
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [all|micro|starts]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
build=$(cd "$1" && pwd)
mode=${2:-all}
case "$mode" in all|micro|starts|x11) ;; *) usage ;; esac
repetitions=${REPETITIONS:-10}
starts=${STARTS:-20}
read -r -a extra_args <<<"${BENCHMARK_ARGS:-}"

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-bench.XXXXXX")
started=""
cleanup() {
    if [ -n "$started" ]; then kill "$started" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/home" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
echo "Build: $build (${build_type:-no build type})"
case "$build_type" in
    Release|RelWithDebInfo) ;;
    *) echo "Warning: not an optimised build; configure with -DCMAKE_BUILD_TYPE=RelWithDebInfo for figures worth comparing." ;;
esac
echo "Machine: $(nproc) CPU(s), load average $(cut -d' ' -f1-3 /proc/loadavg)"

run_micro() {
    local found=0 program
    for program in "$build"/bench/zorvane_bench_*; do
        [ -f "$program" ] && [ -x "$program" ] || continue
        found=1
        echo
        "$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
            ${extra_args[@]+"${extra_args[@]}"}
    done
    if [ "$found" = 0 ]; then
        echo "No benchmark executables in $build/bench (is libbenchmark-dev installed?)" >&2
        return 1
    fi
}

# Microseconds from a value of EPOCHREALTIME (read without a fork).
micros() {
    local digits=${1//[!0-9]/}
    echo $((10#$digits))
}

# Prints the microseconds from launching "$@" to its first flushed frame.
time_one_start() {
    local fifo="$work/paint.fifo" start end status=0
    rm -f "$fifo"
    mkfifo "$fifo"
    start=$EPOCHREALTIME
    QT_LOGGING_RULES='qt.widgets.painting.info=true' QT_MESSAGE_PATTERN='%{category} %{message}' \
        "$@" >/dev/null 2>"$fifo" &
    started=$!
    timeout 20 grep -q -m1 -F 'qt.widgets.painting Flushing top level' <"$fifo" || status=$?
    end=$EPOCHREALTIME
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
    started=""
    if [ "$status" != 0 ]; then
        echo "no first frame seen from $1 (no 'Flushing top level' line in Qt's painting log)" >&2
        return 1
    fi
    echo $(($(micros "$end") - $(micros "$start")))
}

# mean, standard deviation, min, median, max of microsecond figures, in ms
summarise() {
    sort -n | awk -v label="$1" '
        { v[NR] = $1; s += $1; ss += $1 * $1 }
        END {
            n = NR; m = s / n; sd = n > 1 ? sqrt((ss - n * m * m) / (n - 1)) : 0
            med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            printf "%-34s %3d  %8.2f  %8.2f  %8.2f  %8.2f  %8.2f\n", label, n, m / 1000, sd / 1000, v[1] / 1000, med / 1000, v[n] / 1000
        }'
}

run_starts() {
    local dock="$build/bin/zorvane" empty="$build/bench/zorvane_empty_window" program i
    for program in "$dock" "$empty"; do
        if [ ! -x "$program" ]; then
            echo "Missing $program: build the project first." >&2
            return 1
        fi
    done
    echo
    echo "Starts from launch to first frame ($starts each, alternating, offscreen platform):"
    # Not counted: loads both programs into the page cache; the dock's
    # first run also writes config.json, which the timed starts then read.
    time_one_start "$dock" >/dev/null
    time_one_start "$empty" >/dev/null
    : >"$work/dock.us"
    : >"$work/empty.us"
    for ((i = 0; i < starts; i++)); do
        time_one_start "$dock" >>"$work/dock.us"
        time_one_start "$empty" >>"$work/empty.us"
    done
    printf "%-34s %3s  %8s  %8s  %8s  %8s  %8s\n" "program" "n" "mean ms" "stddev" "min" "median" "max"
    summarise "zorvane (default config, 62x62)" <"$work/dock.us"
    summarise "empty 62x62 window" <"$work/empty.us"
}

if [ "$mode" = all ] || [ "$mode" = micro ]; then
    run_micro
fi
if [ "$mode" = all ] || [ "$mode" = starts ]; then
    run_starts
fi
if [ "$mode" = all ] || [ "$mode" = x11 ]; then
    echo
    "$(dirname "${BASH_SOURCE[0]}")/compare-starts.sh" "$build"
fi
