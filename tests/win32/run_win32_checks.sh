#!/usr/bin/env bash
# Runs the Win32 checks under Wine on an X server of their own, in a Wine
# prefix made for this run and removed afterwards.
#
# Usage: run_win32_checks.sh WINE WINESERVER CHECKS_EXE
#
# Needs Xvfb and openbox. A new prefix costs about 30 s on its first start.
#
# Wine's output always goes to files, never through a pipe: its helper
# processes inherit a pipe and can keep it open for minutes.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 WINE WINESERVER CHECKS_EXE" >&2; exit 2; }
wine=$1
wineserver=$2
checks=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-wine.XXXXXX")
xvfb=""
openbox=""
cleanup() {
    WINEPREFIX="$work/prefix" "$wineserver" -k >/dev/null 2>&1 || true
    if [ -n "$openbox" ]; then kill "$openbox" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=":$(tr -d '\n' <"$work/display")"
# Without a window manager Wine waits about a second for every window it
# hides or destroys; with one the whole run takes seconds.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox=$!
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
cp "$checks" "$work/win32_checks.exe"

status=0
timeout 240 "$wine" "$work/win32_checks.exe" <"/dev/null" >"$work/out.log" 2>"$work/err.log" || status=$?
# Whatever the checks started ends with them; a window left open would keep
# the Wine server waiting.
timeout 30 "$wineserver" -w || "$wineserver" -k || true

cat "$work/out.log"
if [ "$status" -ne 0 ]; then
    echo "--- exit status $status; Wine's own messages:"
    tail -n 40 "$work/err.log"
fi
exit "$status"
