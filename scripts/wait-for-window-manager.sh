#!/usr/bin/env bash
# Waits until the window manager on $DISPLAY manages new windows.
#
# Openbox announces itself before it has finished starting, and a window
# mapped in between is never managed: it stays unmapped for good, whatever
# program it belongs to. A probe window (xmessage) is mapped again until the
# window manager shows it, then closed, and its going is waited for so that
# the next window starts from a quiet window manager.
#
# Usage: wait-for-window-manager.sh [SECONDS]   (default 30)
# Exits 0 when the window manager took the probe, 1 otherwise.
set -u

seconds=${1:-30}
[ -n "${DISPLAY:-}" ] || { echo "wait-for-window-manager: DISPLAY is not set" >&2; exit 1; }
command -v xmessage >/dev/null && command -v xdotool >/dev/null \
    || { echo "wait-for-window-manager: needs xmessage and xdotool" >&2; exit 1; }

title="window-manager-probe-$$"
deadline=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    xmessage -title "$title" probe >/dev/null 2>&1 &
    probe=$!
    shown=""
    for _ in $(seq 20); do
        shown=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$shown" ] && break
        sleep 0.1
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    if [ -n "$shown" ]; then
        for _ in $(seq 50); do
            xdotool search --name "^$title\$" >/dev/null 2>&1 || exit 0
            sleep 0.1
        done
        exit 0
    fi
done
echo "wait-for-window-manager: no window manager took a window on $DISPLAY within $seconds s" >&2
exit 1
