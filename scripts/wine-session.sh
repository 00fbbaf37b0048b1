#!/usr/bin/env bash
# Runs a command in a Windows session of its own: an X server (Xvfb with
# openbox) and a fresh Wine prefix that reports Windows 10, both made for
# this run and removed afterwards.
#
# Usage: wine-session.sh [--screen WxH] COMMAND [ARGS...]
#
# The command sees DISPLAY, WINEPREFIX, WINE (wine64), WINESERVER and
# ZORVANE_WINE_SESSION (a scratch folder that lives as long as the session).
# A new prefix costs about 15-30 s.
#
# Wine's output always goes to files, never through a pipe: its helper
# processes inherit a pipe and can keep it open for minutes.
set -euo pipefail

screen=1024x768
if [ "${1:-}" = "--screen" ]; then
    screen=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--screen WxH] COMMAND [ARGS...]" >&2; exit 2; }

find_tool() {
    command -v "$1" 2>/dev/null || { [ -x "/usr/lib/wine/$1" ] && echo "/usr/lib/wine/$1"; } || true
}
WINE=$(find_tool wine64)
WINESERVER=$(find_tool wineserver)
[ -n "$WINE" ] && [ -n "$WINESERVER" ] || { echo "needs wine64 (Debian package wine64)" >&2; exit 77; }
export WINE WINESERVER

session=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-wine.XXXXXX")
export ZORVANE_WINE_SESSION=$session
xvfb=""
openbox=""
cleanup() {
    WINEPREFIX="$session/prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
    if [ -n "$openbox" ]; then kill "$openbox" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$session"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$session/display" >"$session/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$session/display" ] && break
    sleep 0.1
done
[ -s "$session/display" ] || { echo "Xvfb did not start" >&2; cat "$session/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$session/display")"

# Without a window manager Wine waits about a second for every window it
# hides or destroys; with one a window comes and goes at once.
openbox --sm-disable >"$session/openbox.log" 2>&1 &
openbox=$!
"$(dirname "$0")/wait-for-window-manager.sh" || { cat "$session/openbox.log" >&2; exit 1; }

export WINEPREFIX="$session/prefix"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's Wine reports Windows 7 by default; Qt 6 needs Windows 10.
"$WINE" reg add 'HKCU\Software\Wine' /v Version /d win10 /f >"$session/prefix.log" 2>&1
# Windows' interface fonts (Segoe UI, Tahoma behind "MS Shell Dlg") are not
# in a fresh prefix and Qt would fall back to a serif face: they are drawn
# with DejaVu Sans instead.
for font in "Segoe UI" Tahoma "MS Sans Serif"; do
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "DejaVu Sans" /f >>"$session/prefix.log" 2>&1
done
# A program that crashes ends with its status, instead of waiting for
# someone to close Wine's crash dialog.
"$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$session/prefix.log" 2>&1
"$WINESERVER" -w

status=0
"$@" || status=$?
exit "$status"
