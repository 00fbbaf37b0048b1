#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while and sums up.
#
# Usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
#   BUILD_DIR  a tree configured with clang and -DZORVANE_FUZZ=ON (make fuzz)
#   SECONDS    fuzzing time per target (default 60)
#
# Each target BUILD_DIR/fuzz/<name> first runs its whole seed corpus
# fuzz/corpus/<name> (the regression cases), then fuzzes from a fresh copy
# of it. What the fuzzer learns stays in that copy, which is removed at the
# end: the repository's corpus never grows by itself. To keep an input, copy
# it into fuzz/corpus/<name>/ by hand.
#
# A crash, a broken property, a hang, a leak or running out of memory fails
# the script; the input is kept under BUILD_DIR/fuzz-findings/<name>/, and
# `BUILD_DIR/fuzz/<name> FILE` replays it.
#
# Settings from the environment: FUZZ_TIMEOUT (seconds one input may take
# before it counts as a hang, default 10), FUZZ_ARGS (more libFuzzer options).
# HOME, TMPDIR and XDG_RUNTIME_DIR point into a temporary folder, so the
# user's own files are never touched.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
timeout=${FUZZ_TIMEOUT:-10}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=(fuzz_config fuzz_catalogue fuzz_lock_file fuzz_usage_state fuzz_text_rules fuzz_desktop_entry)
# The targets that read JSON text may get inputs far beyond libFuzzer's
# default cap of 4 KB, which keeps nesting shallow: deeply nested text is
# what overflows a stack, and it takes room (100 000 levels are 200 KB).
json_targets=" fuzz_config fuzz_catalogue fuzz_usage_state "
json_max_len=262144

# Every input writes and reads files (and the store syncs each save): in
# memory the targets run several times faster than on a disk.
scratch_parent=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_parent=/dev/shm
fi
work=$(mktemp -d "$scratch_parent/zorvane-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
# Stop at the first finding, with a report libFuzzer can read. A smaller
# quarantine than the default 256 MB keeps freed memory warm: twice the
# executions, while a use after free is still caught at once.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
total=0
printf '%-18s %12s %10s %8s  %s\n' target executions exec/s new result
for name in "${targets[@]}"; do
    exe="$build/fuzz/$name"
    if [ ! -x "$exe" ]; then
        echo "$name: $exe is missing; build the target zorvane_fuzzers first" >&2
        exit 2
    fi
    corpus="$work/corpus-$name"
    findings="$build/fuzz-findings/$name"
    mkdir -p "$findings"
    cp -r "$source_dir/fuzz/corpus/$name" "$corpus"
    log="$work/$name.log"
    result=ok
    length_args=()
    if [[ "$json_targets" == *" $name "* ]]; then
        length_args=(-max_len="$json_max_len")
    fi
    # shellcheck disable=SC2086 # FUZZ_ARGS is a list of options
    if ! "$exe" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 "${length_args[@]}" \
        -print_final_stats=1 -artifact_prefix="$findings/" ${FUZZ_ARGS:-} "$corpus" >"$log" 2>&1; then
        result=FAILED
        failed+=("$name")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -1)
    total=$((total + ${runs:-0}))
    printf '%-18s %12s %10s %8s  %s\n' "$name" "${runs:-?}" "${speed:-?}" "${added:-?}" "$result"
    if [ "$result" != ok ]; then
        echo "---- last lines of $name's log:" >&2
        tail -n 40 "$log" >&2
        echo "---- findings kept in $findings" >&2
    fi
done
printf '%-18s %12s\n' total "$total"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
