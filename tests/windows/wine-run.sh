#!/usr/bin/env bash
# Runs one Windows test program under Wine: the emulator of the Windows
# build's tests. Inside a session of scripts/wine-session.sh (make
# test-windows starts one for the whole run) it uses that session's X server
# and prefix; alone it makes a session of its own.
#
# Usage: wine-run.sh [--dll-path DIR:DIR...] PROGRAM.exe [ARGS...]
# The DLL path (Linux folders) is where the program's DLLs are found.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dll_path=""
if [ "${1:-}" = "--dll-path" ]; then
    dll_path=$2
    shift 2
fi
if [ -z "${ZORVANE_WINE_SESSION:-}" ]; then
    exec "$here/../../scripts/wine-session.sh" "$0" --dll-path "$dll_path" "$@"
fi
# Wine sees the Linux root as drive Z: ("/a:/b" becomes "Z:/a;Z:/b").
export WINEPATH="Z:${dll_path//:/;Z:}"

# Output to files, never through a pipe (see wine-session.sh).
out=$(mktemp "$ZORVANE_WINE_SESSION/run.XXXXXX")
status=0
# Qt's test report goes to a file of its own: under Wine, the report a test
# writes to standard output never arrives (plain printf output does), while
# written to a file it does.
report="Z:$out.report,txt"
# Wine hands no QT_* variable from Linux to a Windows program, so those the
# test sets (the offscreen platform) are set by cmd inside Wine. The paths
# have no blanks, and the values nothing cmd would read as its own.
qt_variables=$(compgen -e | grep '^QT_' || true)
if [ -n "$qt_variables" ]; then
    line=""
    for variable in $qt_variables; do line+="set $variable=${!variable}&& "; done
    program=$(realpath "$1")
    shift
    line+="Z:${program//\//\\}"
    for argument in "$@" -o "$report"; do line+=" $argument"; done
    "$WINE" cmd /c "$line" </dev/null >"$out.stdout" 2>"$out.stderr" || status=$?
else
    "$WINE" "$@" -o "$report" </dev/null >"$out.stdout" 2>"$out.stderr" || status=$?
fi
# Whatever the program started ends before the next one begins.
timeout 30 "$WINESERVER" -w || true
cat "$out.report" "$out.stdout" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    echo "--- exit status $status; the last of Wine's own messages:"
    tail -n 30 "$out.stderr"
fi
rm -f "$out" "$out.report" "$out.stdout" "$out.stderr"
exit "$status"
