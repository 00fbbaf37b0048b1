#!/usr/bin/env bash
# Runs one Windows test program under Wine: the emulator of the Windows
# build's tests. Inside a session of scripts/wine-session.sh (make
# test-windows starts one for the whole run) it uses that session's X server
# and prefix; alone it makes a session of its own.
#
# Usage: wine-run.sh PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ZORVANE_WINE_SESSION:-}" ]; then
    exec "$here/../../scripts/wine-session.sh" "$0" "$@"
fi

# Output to files, never through a pipe (see wine-session.sh).
out=$(mktemp "$ZORVANE_WINE_SESSION/run.XXXXXX")
status=0
"$WINE" "$@" </dev/null >"$out.stdout" 2>"$out.stderr" || status=$?
# Whatever the program started ends before the next one begins.
timeout 30 "$WINESERVER" -w || true
cat "$out.stdout"
if [ "$status" -ne 0 ]; then
    echo "--- exit status $status; the last of Wine's own messages:"
    tail -n 30 "$out.stderr"
fi
rm -f "$out" "$out.stdout" "$out.stderr"
exit "$status"
