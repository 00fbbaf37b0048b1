#!/usr/bin/env bash
# The Windows program end to end, from its installer, under Wine: a user
# installs it silently, starts it, sees the dock, starts it a second time,
# opens the settings, starts a program from the dock, keeps it above other
# programs but for a full-screen one, and uninstalls it.
# Everything is checked from outside: files, the registry, and the windows
# through X (xdotool) and through the Win32 API (window_probe.exe).
#
# Usage: run_installer_test.sh SETUP.exe WINDOW_PROBE.exe LEAVE_MARKER.exe DEFAULT_CONFIG_FILE.exe DLL_PATH TEST_WINDOW.exe
# (DLL_PATH: the Linux folders holding the DLLs of DEFAULT_CONFIG_FILE.exe;
# the installed program gets none of them, it has to bring its own.)
#
# Runs in a Wine session of its own (a fresh prefix and X server). With
# ZORVANE_SCREENSHOT_TOOL set to the Linux build's tools/zorvane_screenshot,
# it also saves pictures of the dock and the settings window into
# ZORVANE_SCREENSHOT_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 6 ] || { echo "usage: $0 SETUP.exe WINDOW_PROBE.exe LEAVE_MARKER.exe DEFAULT_CONFIG_FILE.exe DLL_PATH TEST_WINDOW.exe" >&2; exit 2; }
if [ "${ZORVANE_INSTALLER_SESSION:-}" != inside ]; then
    # A fresh session, whatever session the other Windows tests share.
    unset ZORVANE_WINE_SESSION
    export ZORVANE_INSTALLER_SESSION=inside
    exec "$here/../../scripts/wine-session.sh" "$0" "$@"
fi
setup=$1
[ -f "$setup" ] || { echo "no installer at $setup: build the windows_packages target first (make windows)"; exit 1; }
probe=$2
marker_program=$3
default_config_tool=$4
dll_path=$5
test_window=$6
# The installed program must find its own platform plugin, not a test's.
unset QT_QPA_PLATFORM QT_LOGGING_RULES

work=$ZORVANE_WINE_SESSION
failures=0
ok() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then ok "$what"; else fail "$what"; fi; }
# Whatever a Windows program prints goes to files (see wine-session.sh).
win() { "$WINE" "$@" </dev/null >"$work/win.out" 2>>"$work/wine.log"; }
win_output() { tr -d '\r' <"$work/win.out"; }
probe() { win "$probe" "$@"; win_output; }
probe_value() { probe info "$1" | sed -n "s/^$2=//p"; }
wait_for() { # SECONDS COMMAND...: until the command succeeds
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
window_count_is() { [ "$(probe_value "$1" count)" = "$2" ]; }
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
x_window_shown() { [ -n "$(x_window "$1")" ]; }
screenshot() {
    if [ -n "${ZORVANE_SCREENSHOT_TOOL:-}" ]; then
        mkdir -p "${ZORVANE_SCREENSHOT_DIR:-.}"
        QT_QPA_PLATFORM=xcb "$ZORVANE_SCREENSHOT_TOOL" "${ZORVANE_SCREENSHOT_DIR:-.}/$1" && echo "saved $1"
    fi
}

user=$(id -un)
profile="C:\\users\\$user"
users_dir="$WINEPREFIX/drive_c/users/$user"
install_dir="$users_dir/AppData/Local/Programs/Zorvane"
program="$profile\\AppData\\Local\\Programs\\Zorvane\\zorvane.exe"
config="$users_dir/AppData/Roaming/OstrelSoftware-Zorvane/config.json"
start_menu_entry="$users_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zorvane.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
dock_title=Zorvane
settings_title="Ostrel Zorvane - Dock Settings"

# The dock in the background; its exit status lands in a file.
start_dock() {
    ( status=0; "$WINE" "$program" </dev/null >>"$work/dock.out" 2>>"$work/wine.log" || status=$?; echo "$status" >"$work/$1.status" ) &
}
exit_status_of() { wait_for 30 test -s "$work/$1.status" && cat "$work/$1.status"; }

# --- Install, as the user, without questions.
win "$setup" /S
"$WINESERVER" -w
check "the installer puts the program into %LOCALAPPDATA%\\Programs\\Zorvane" test -f "$install_dir/zorvane.exe"
for file in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libcurl.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
            imageformats/qico.dll assets/settings_icon.png assets/ostrel/logo_256.png translations/pt-br.json Uninstall.exe; do
    check "installed: $file" test -f "$install_dir/$file"
done
check "a Start-menu entry" test -f "$start_menu_entry"
check "an uninstaller registered for the user" win reg query "$uninstall_key" /v UninstallString
check "no start at login unless asked for" bash -c "! '$WINE' reg query '$run_key' /v Zorvane >/dev/null 2>&1"

# --- First start: the dock on the desktop.
start_dock first
if wait_for 60 window_count_is "$dock_title" 1; then ok "the dock window appears"; else fail "the dock window appears"; fi
info=$(probe info "$dock_title")
echo "$info" | sed 's/^/      /'
dock_pid=$(echo "$info" | sed -n 's/^pid=//p')
# The default file: one settings button (icon 32 + 10), bottom centre of
# 1024 x 768, 15 px margin and 60 px kept clear for the taskbar.
check "one dock window of 62 x 62 at (481, 631)" test "$(echo "$info" | sed -n 's/^count=//p;s/^rect=//p' | paste -sd' ')" = "1 481,631,62,62"
exstyle=$(echo "$info" | sed -n 's/^exstyle=//p')
check "a tool window that takes no activation (ex-style $exstyle)" \
    test $(( ${exstyle:-0} & 0x08000080 )) -eq $(( 0x08000080 ))
check "the desktop is its parent" test "$(echo "$info" | sed -n 's/^desktop_parent=//p')" = 1

WINEPATH="Z:${dll_path//:/;Z:}" win "$default_config_tool" "Z:$work/expected_config.json" || true
check "config.json in %APPDATA%\\OstrelSoftware-Zorvane is the default file, byte for byte" \
    cmp "$config" "$work/expected_config.json"
# Every line break is CR LF (and there is none after the closing brace).
check "config.json ends its lines with CR LF" \
    test "$(grep -c $'\r$' "$config")" -eq "$(wc -l <"$config")" -a "$(wc -l <"$config")" -gt 10
lock=$(find "$users_dir" -name dock_app.lock | head -n 1)
check "the lock is in the user's temporary folder ($lock)" \
    test "$(dirname "$lock")" = "$users_dir/Temp" -o "$(dirname "$lock")" = "$users_dir/AppData/Local/Temp"
check "the lock holds the dock's Windows process ID ($dock_pid)" test "$(tr -d '\r\n ' <"$lock" 2>/dev/null)" = "$dock_pid"
screenshot windows-wine-dock-first-start.png

# --- Second start: a warning, then the end with status 0.
start_dock second
if wait_for 30 x_window_shown Aviso; then ok "a second start shows \"Aviso\""; else fail "a second start shows \"Aviso\""; fi
aviso=$(x_window Aviso)
[ -n "$aviso" ] && xdotool windowactivate --sync "$aviso" key --clearmodifiers Return 2>/dev/null || true
check "the second start ends with status 0" test "$(exit_status_of second)" = 0
check "the first dock still runs, the lock still its own" \
    test "$(probe_value "$dock_title" count):$(tr -d '\r\n ' <"$lock")" = "1:$dock_pid"

# --- A click on the settings button opens the settings window.
xdotool mousemove 512 662 click 1
if wait_for 30 window_count_is "$settings_title" 1; then ok "a click opens \"$settings_title\""; else fail "a click opens \"$settings_title\""; fi
sleep 1
screenshot windows-wine-settings.png
probe close "$settings_title" >/dev/null

# --- Closing the dock ends the program normally and removes its lock.
probe close "$dock_title" >/dev/null
check "the dock ends with status 0 when its window closes" test "$(exit_status_of first)" = 0
check "the lock is gone" test ! -e "$lock"

# --- A program on the dock, in a folder with a space, starts on a click.
tools_dir="$users_dir/Desktop/Test Tools"
mkdir -p "$tools_dir"
cp "$marker_program" "$tools_dir/leave_marker.exe"
marker_path="$profile\\Desktop\\Test Tools\\leave_marker.exe"
entry=$(printf '        {\r\n            "name": "Marker",\r\n            "path": "%s"\r\n        }\r\n' "${marker_path//\\/\\\\}")
python3 - "$config" "$entry" <<'PY'
import sys
path, entry = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read().decode()
data = data.replace('"programs": [],', '"programs": [\r\n' + entry + '    ],', 1)
open(path, 'wb').write(data.encode())
PY
start_dock third
wait_for 60 window_count_is "$dock_title" 1 || true
# Two buttons now: 114 px wide at x = 455; the first button's centre.
check "the dock grew by one button" test "$(probe_value "$dock_title" rect)" = "455,631,114,62"
screenshot windows-wine-dock.png
xdotool mousemove 486 662 click 1
if wait_for 30 test -f "$tools_dir/marker.txt"; then ok "a click on the entry starts its program"; else fail "a click on the entry starts its program"; fi
check "the program got no arguments" test "$(cat "$tools_dir/marker.txt" 2>/dev/null)" = 0
probe close "$dock_title" >/dev/null
exit_status_of third >/dev/null || true

# --- Keep Above Other Programs: above other programs' windows, never over
# a full-screen one. A full-screen program runs when the dock starts.
full_screen_title="Full-screen program"
other_title="Other program"
sed -i 's/"always_on_top": false/"always_on_top": true/' "$config"
( "$WINE" "$test_window" full "$full_screen_title" </dev/null >/dev/null 2>>"$work/wine.log" ) &
wait_for 30 window_count_is "$full_screen_title" 1 || true
start_dock fourth
wait_for 60 window_count_is "$dock_title" 1 || true
# The dock appears without taking the activation (Windows keeps it with
# the program; under Wine the window manager gives the new window the
# focus all the same, once it has settled), and the user is back in the
# full-screen program.
sleep 2
xdotool windowactivate --sync "$(x_window "$full_screen_title")" 2>/dev/null || true
wait_for 10 test "$(probe foreground)" = "foreground=$full_screen_title" || true
echo "      the active window: $(probe foreground)"
# Windows tells the dock of the new foreground window at once. Wine 8's
# window event hooks hear of nothing but windows being made: another
# program makes one, and the dock looks at the windows again.
win "$test_window" made "Made window"
sleep 1
order=$(probe order "$dock_title" "$full_screen_title" | sed -n 's/^order=//p')
check "kept above, the dock is not above the active full-screen program (z-order: $order)" test "$order" = below
screenshot windows-wine-full-screen.png
# The full-screen program ends; again a window made is what Wine tells the
# dock (Windows tells it of the new foreground window), and then the dock
# is above again.
probe close "$full_screen_title" >/dev/null
wait_for 30 window_count_is "$full_screen_title" 0 || true
( "$WINE" "$test_window" normal "$other_title" </dev/null >/dev/null 2>>"$work/wine.log" ) &
wait_for 30 window_count_is "$other_title" 1 || true
sleep 1
placing=$(probe order "$dock_title" "$other_title" | paste -sd' ')
check "with no full-screen program, the dock is topmost, above another program's active window ($placing)" \
    test "$placing" = "order=above topmost=1"
probe close "$other_title" >/dev/null
probe close "$dock_title" >/dev/null
exit_status_of fourth >/dev/null || true
sed -i 's/"always_on_top": true/"always_on_top": false/' "$config"
saved_config=$(cat "$config")

# --- Uninstall: the program goes, the user's settings stay.
win "$install_dir/Uninstall.exe" /S
"$WINESERVER" -w
check "the uninstaller removes the program folder" test ! -e "$install_dir"
check "and the Start-menu entry" test ! -e "$start_menu_entry"
check "and its registration" bash -c "! '$WINE' reg query '$uninstall_key' >/dev/null 2>&1"
check "the user's config.json stays, unchanged" test "$(cat "$config" 2>/dev/null)" = "$saved_config"

# --- Start at login, chosen in the installer; the uninstaller takes back
# only a value that points at the copy it removes.
win "$setup" /S /AUTOSTART
"$WINESERVER" -w
win reg query "$run_key" /v Zorvane || true
check "/AUTOSTART sets the Run value to the quoted program path" grep -qF "\"$program\"" "$work/win.out"
win "$install_dir/Uninstall.exe" /S
"$WINESERVER" -w
check "the uninstaller removes that Run value" bash -c "! '$WINE' reg query '$run_key' /v Zorvane >/dev/null 2>&1"
win "$setup" /S
"$WINESERVER" -w
win reg add "$run_key" /v Zorvane /d '"C:\Other\zorvane.exe"' /f
win "$install_dir/Uninstall.exe" /S
"$WINESERVER" -w
win reg query "$run_key" /v Zorvane || true
check "a Run value of another copy stays" grep -qF 'C:\Other\zorvane.exe' "$work/win.out"

echo "$failures failure(s)"
if [ "$failures" -ne 0 ]; then
    echo "--- the dock's output:"; cat "$work/dock.out" 2>/dev/null || true
fi
[ "$failures" -eq 0 ]
