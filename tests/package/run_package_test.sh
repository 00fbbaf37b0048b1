#!/usr/bin/env bash
# The Debian package from end to end: builds the .deb with CPack from a
# built tree, installs it with apt, starts `zorvane` from PATH as an
# unprivileged user on an X server of its own, sees the dock window with
# its icon (so the program found its assets through the bin/ link), and
# removes the package again.
#
# Usage: run_package_test.sh BUILD_DIR
# Needs root, apt-get, Xvfb, openbox, xdotool, xprop and setpriv. Exits 77
# (skipped) when it cannot run here or when zorvane is already installed.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok:   $*"; }

[ "$(id -u)" -eq 0 ] || skip "needs root to install a package"
for tool in apt-get dpkg-deb cpack Xvfb openbox xdotool xprop setpriv; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
if dpkg-query -W -f='${Status}' zorvane 2>/dev/null | grep -q "ok installed"; then
    skip "a zorvane package is installed already; this test would remove it"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-package.XXXXXX")
chmod 755 "$work"
installed=""
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zorvane >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# --- the package ---------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/zorvane_*.deb)
ok "built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libcurl4 qt6-qpa-plugins libc6; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
ok "Depends: $depends"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/lib/zorvane/zorvane ./usr/lib/zorvane/assets/ostrel/logo_256.png \
    ./usr/lib/zorvane/assets/backgrounds/fancy-cushion.png ./usr/lib/zorvane/translations/ \
    ./usr/share/applications/zorvane.desktop ./usr/share/icons/hicolor/256x256/apps/zorvane.png \
    ./usr/share/zorvane/autostart/zorvane.desktop; do
    grep -q " $path" <<<"$contents" || fail "package lacks $path"
done
grep -q ' ./usr/bin/zorvane -> ../lib/zorvane/zorvane$' <<<"$contents" || fail "bin/zorvane is not the relative link"
ok "files and the bin/ link are in the package"

# --- install -------------------------------------------------------------
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get install"; }
program=$(command -v zorvane) || fail "zorvane is not on PATH"
[ "$(readlink -f "$program")" = /usr/lib/zorvane/zorvane ] || fail "$program resolves to $(readlink -f "$program")"
ok "installed; $program -> $(readlink -f "$program")"

# --- run as an ordinary user on a display of its own ------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)

# The user's settings ask for Brazilian Portuguese, whose catalogue the
# program finds only in translations/ beside its real executable.
user_home="$work/home"
config_folder="$user_home/.config/OstrelSoftware-Zorvane"
mkdir -p "$config_folder" "$work/runtime"
printf '{"language": "Portugu\\u00eas - Brasil"}' >"$config_folder/config.json"
chown -R 65534:65534 "$user_home" "$work/runtime"
chmod 700 "$work/runtime"
(cd / && exec env -i PATH="/usr/local/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" HOME="$user_home" \
    XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/runtime" \
    setpriv --reuid=65534 --regid=65534 --clear-groups zorvane >"$work/zorvane.log" 2>&1) &
pids+=($!)

window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { cat "$work/zorvane.log"; fail "no visible dock window within 60 s"; }
ok "dock window $window is shown"

# The dock holds only the settings button, in its middle. The settings
# window's title is translated only when the catalogue was found through
# base_path: the folder of the real executable, not of the bin/ link.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
settings=""
for _ in $(seq 100); do
    settings=$(xdotool search --onlyvisible --name '^Ostrel Zorvane - Configura.* do Dock$' 2>/dev/null | head -n 1 || true)
    [ -n "$settings" ] && break
    sleep 0.1
done
if [ -z "$settings" ]; then
    xdotool search --onlyvisible --name 'Ostrel Zorvane' getwindowname %@ 2>/dev/null || true
    cat "$work/zorvane.log"
    fail "no Portuguese settings window: translations/ not found beside /usr/lib/zorvane/zorvane"
fi
ok "settings window in Portuguese: data found beside the real executable"
pid=$(xdotool getwindowpid "$window")
[ "$(cat "$work/runtime/dock_app.lock" 2>/dev/null)" = "$pid" ] || fail "no lock file with PID $pid in the user's runtime folder"
[ "$(stat -c %u "/proc/$pid")" = 65534 ] || fail "the dock does not run as the ordinary user"
ok "runs as the ordinary user, lock file in its runtime folder"
[ -z "$(find /usr/lib/zorvane -newer "$deb" -type f)" ] || fail "the program wrote into /usr/lib/zorvane"

# --- remove --------------------------------------------------------------
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
pids=()
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zorvane >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get remove"; }
installed=""
[ ! -e /usr/bin/zorvane ] && [ ! -e /usr/lib/zorvane ] || fail "files left after removal"
ok "removed"
