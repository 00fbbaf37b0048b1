#!/usr/bin/env bash
# Whole starts of the dock on X11 beside a bare Qt 6 Widgets window, with
# the shared start-up harness (compare.sh and measure.sh: a fresh Xvfb with
# openbox and an empty HOME for every start, the two programs alternating).
#
# Usage: scripts/compare-starts.sh BUILD_DIR
#   first start  no config.json: the dock writes the built-in settings
#   later start  config.json with ENTRIES dock entries is in place; both
#                programs start through the same small wrapper that puts it
#                there, so its cost is on both sides
#   hiding       the same config.json with a Hide choice: "auto" (the dock
#                is out of sight before the idle time), "overlap" (shown,
#                nothing over it, the window watch listening) and "auto"
#                with the pointer resting on the dock (shown for the
#                pointer); idle wake-ups only
# Prints one line per kind: time to the first mapped window (median), its
# ratio to the bare window, PSS 2 s after the map, idle wake-ups in 5 s.
#
# Settings from the environment: RUNS_X11 (6), HIDING_RUNS (3), ENTRIES (10),
# HARNESS (the folder of compare.sh; default ../shared/bench beside the
# repository).
# Skipped, with a note, where the harness or its X tools are missing.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
harness=${HARNESS:-$root/../shared/bench}
runs=${RUNS_X11:-6}
hiding_runs=${HIDING_RUNS:-3}
entries=${ENTRIES:-10}

if [ ! -x "$harness/compare.sh" ] || [ ! -x "$harness/measure.sh" ]; then
    echo "No start-up harness in $harness: X11 starts skipped."
    exit 0
fi
for tool in Xvfb openbox xprop xwininfo xdotool dbus-daemon gcc g++ python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: X11 starts skipped."
        exit 0
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-starts.XXXXXX")
trap 'rm -rf "$work"' EXIT
export BENCH_BUILD=$work/harness-build

echo "First start (no config.json), $runs runs each:"
"$harness/compare.sh" "$build/bin/zorvane" "$runs"

# A config.json as the dock writes it, with a mix of entries.
write_config() { # ENTRIES [HIDE_MODE]
python3 - "$@" <<'PY'
import json, sys
kinds = [{"name": "sh", "path": "/bin/sh", "type": "program"}, {"name": "tmp", "path": "/tmp", "type": "folder"},
         {"name": "env", "path": "/usr/bin/env", "type": "program"}, {"name": "usr", "path": "/usr", "type": "folder"},
         {"name": "Separador", "path": None, "type": "separator", "icon": "assets/seps/sep_1.png"}]
config = {"icon_size": 32, "spacing": 10, "programs": [kinds[i % 5] for i in range(int(sys.argv[1]))],
          "horizontal_position": "Center", "vertical_position": "Bottom", "margin_left": 15, "margin_right": 15,
          "margin_top": 15, "margin_bottom": 15, "transparency": 180, "border_size": 2, "border_color": "#FFFFFF",
          "border_round": 20, "background_color": "#000000", "hover_effect": "darken", "always_on_top": False,
          "language": "English"}
if len(sys.argv) > 2:
    config["hide_mode"] = sys.argv[2]
json.dump(config, sys.stdout, indent=4)
PY
}
write_config "$entries" >"$work/config.json"
cat >"$work/with-config.sh" <<EOF
#!/bin/sh
mkdir -p "\$HOME/.config/OstrelSoftware-Zorvane"
cp "$work/config.json" "\$HOME/.config/OstrelSoftware-Zorvane/config.json"
exec "\$@"
EOF
chmod +x "$work/with-config.sh"

# compare.sh builds the bare window; the same one runs here.
floor=$BENCH_BUILD/qt_baseline
echo "Later start (config.json with $entries entries), $runs runs each:"
for i in $(seq "$runs"); do
    "$harness/measure.sh" -n 1 -w 2 -d 5 -o "$work/later/$i" -l program -- "$work/with-config.sh" "$build/bin/zorvane" >/dev/null 2>&1
    "$harness/measure.sh" -n 1 -w 2 -d 5 -o "$work/later/$i" -l floor -- "$work/with-config.sh" "$floor" >/dev/null 2>&1
done
python3 - "$work/later" <<'PY'
import csv, glob, os, statistics as st, sys
def rows(label):
    found = []
    for f in glob.glob(os.path.join(sys.argv[1], "*", label + ".tsv")):
        found += [r for r in csv.DictReader(open(f), delimiter="\t") if r["status"] == "mapped"]
    return found
p, f = rows("program"), rows("floor")
if not p or not f:
    sys.exit("no window was mapped")
m = lambda rs, k: st.median(float(r[k]) for r in rs)
print("first window mapped %.0f ms vs floor %.0f ms (x%.2f); PSS %.1f MB vs %.1f MB (%+.1f MB); "
      "idle wake-ups in 5 s: %d; runs: %d" % (m(p, "map_ms"), m(f, "map_ms"), m(p, "map_ms") / m(f, "map_ms"),
      m(p, "pss_kb") / 1024, m(f, "pss_kb") / 1024, (m(p, "pss_kb") - m(f, "pss_kb")) / 1024, m(p, "idle_vcs"), len(p)))
PY

# Idle wake-ups with hiding on. The dock of ENTRIES entries sits at the
# bottom centre of 1280 x 800; the pointer starts in the screen's middle,
# away from it, unless a run puts it on the dock first.
echo "Idle with hiding on, $hiding_runs runs each (config.json with $entries entries):"
for kind in auto overlap auto-pointer-on-dock; do
    write_config "$entries" "${kind%%-*}" >"$work/config-$kind.json"
    pointer=""
    [ "$kind" = auto-pointer-on-dock ] && pointer="xdotool mousemove 640 694"
    {
        echo '#!/bin/sh'
        echo 'mkdir -p "$HOME/.config/OstrelSoftware-Zorvane"'
        echo "cp \"$work/config-$kind.json\" \"\$HOME/.config/OstrelSoftware-Zorvane/config.json\""
        echo "$pointer"
        echo 'exec "$@"'
    } >"$work/with-$kind.sh"
    chmod +x "$work/with-$kind.sh"
    for i in $(seq "$hiding_runs"); do
        "$harness/measure.sh" -n 1 -w 2 -d 5 -o "$work/hiding-$kind/$i" -l program -- "$work/with-$kind.sh" "$build/bin/zorvane" >/dev/null 2>&1
    done
    python3 - "$work/hiding-$kind" "$kind" <<'PY'
import csv, glob, os, sys
rows = []
for f in glob.glob(os.path.join(sys.argv[1], "*", "program.tsv")):
    rows += [r for r in csv.DictReader(open(f), delimiter="\t") if r["status"] == "mapped"]
if not rows:
    sys.exit("no window was mapped")
# The dock's window as xwininfo saw it when the idle time began.
print("  %-21s idle wake-ups in 5 s: %s; the dock's window then: %s" % (
    sys.argv[2], ", ".join(r["idle_vcs"] for r in rows), ", ".join(sorted({r["geom_at_sample"] for r in rows}))))
PY
done
