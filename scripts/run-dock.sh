#!/usr/bin/env bash
# Starts the built dock. Without a display it starts a virtual X display
# (Xvfb, with openbox as window manager), says so, and saves a screenshot.
set -euo pipefail
build=${1:-build}
program="$build/bin/zorvane"

# A first start shows only the settings button.
echo "To add launchers, click the dock's gear button: it opens the settings, whose Icons tab adds programs and folders."

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

display_number=99
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$((display_number + 1))
done
export DISPLAY=":$display_number"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT INT TERM

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.1; done
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
openbox >/dev/null 2>&1 &
pids+=($!)
"$(dirname "$0")/wait-for-window-manager.sh" || true
# Without a compositor X has no translucency: the dock's rounded corners
# would show black.
if command -v xcompmgr >/dev/null; then
    xcompmgr >/dev/null 2>&1 &
    pids+=($!)
fi
# A desktop picture under the dock. The compositor draws the root window's
# picture (_XROOTPMAP_ID), not its plain colour, so the picture is a root
# pixmap; xsetroot's colour only shows without a compositor.
if command -v hsetroot >/dev/null; then
    hsetroot -add '#16324a' -add '#3b6e8f' -add '#6c9bb8' -gradient 160 >/dev/null 2>&1 || true
else
    xsetroot -solid '#3b6e8f' 2>/dev/null || true
fi

echo "No display found: the dock runs on the virtual X display $DISPLAY (Xvfb, 1280x800)."
"$program" &
dock=$!
pids+=($dock)
sleep 2
screenshot="$(pwd)/$build/zorvane-screenshot.png"
if "$build/tools/zorvane_screenshot" "$screenshot"; then
    echo "Screenshot of the virtual display: $screenshot"
fi
echo "Press Ctrl+C to stop the dock."
wait "$dock"
