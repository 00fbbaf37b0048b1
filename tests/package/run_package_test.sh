#!/usr/bin/env bash
# The Debian package from end to end: builds the .deb with CPack from a
# built tree, installs it with apt, starts `zorvane` from PATH as an
# unprivileged user on an X server of its own, sees the dock window with
# its icon (so the program found its assets through the bin/ link), sends
# the usage events to a local HTTPS server named in an installation
# settings file, adds a custom background image through the real dialogs,
# and removes the package again.
#
# Usage: run_package_test.sh BUILD_DIR
# Needs root, apt-get, Xvfb, openbox, xdotool, xprop, setpriv, python3 and
# openssl. Exits 77 (skipped) when it cannot run here or when zorvane is
# already installed.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok:   $*"; }

# wait_window NAME TENTHS: polls for a visible window whose title matches
# NAME for up to TENTHS tenths of a second; prints its id, or nothing.
wait_window() {
    local name=$1 tenths=$2 found=""
    for _ in $(seq "$tenths"); do
        found=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# wait_focus WINDOW: waits up to 5 s for the window manager to give WINDOW
# the keyboard focus, so that keys typed next reach it.
wait_focus() {
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) never got the keyboard focus"
}

[ "$(id -u)" -eq 0 ] || skip "needs root to install a package"
for tool in apt-get dpkg-deb cpack Xvfb openbox xdotool xprop setpriv python3 openssl; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
if dpkg-query -W -f='${Status}' zorvane 2>/dev/null | grep -q "ok installed"; then
    skip "a zorvane package is installed already; this test would remove it"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvane-package.XXXXXX")
chmod 755 "$work"
installed=""
pids=()
# Put into the installation by this test; dpkg would keep the folder for them.
analytics_settings=/usr/lib/zorvane/analytics.json
analytics_ca=/usr/lib/zorvane/analytics-test-ca.pem
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$installed" ]; then
        rm -f "$analytics_settings" "$analytics_ca"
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

recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in fonts-noto-core fonts-noto-cjk; do
    [[ "$recommends" == *"$wanted"* ]] || fail "Recommends lacks $wanted: $recommends"
done
ok "Recommends: $recommends"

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

# --- usage events go to a local HTTPS server ---------------------------------
# The installation's settings name the server and its self-signed
# certificate, with the certificate beside the program (ca_file is relative
# to the program folder).
user_home="$work/home"
data_folder="$user_home/.local/share/OstrelSoftware-Zorvane"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/server.key" -out "$work/server.pem" -days 2 \
    -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >"$work/openssl.log" 2>&1 \
    || { cat "$work/openssl.log"; fail "openssl could not make a certificate"; }
python3 "$source_dir/tests/support/analytics_server.py" --cert "$work/server.pem" --key "$work/server.key" \
    --port-file "$work/port" --log "$work/requests.jsonl" --state "$data_folder/dock_config.json" \
    >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { cat "$work/server.log"; fail "the usage event server did not start"; }
port=$(cat "$work/port")
install -m 644 "$work/server.pem" "$analytics_ca"
cat >"$analytics_settings" <<JSON
{"measurement_id": "G-PKG2TEST01", "api_secret": "package_test-secret_01",
 "collect_url": "https://127.0.0.1:$port/mp/collect", "geo_url": "https://127.0.0.1:$port/json/",
 "ca_file": "$(basename "$analytics_ca")", "timeout_seconds": 10}
JSON
chmod 644 "$analytics_settings"
touch "$work/installation-ready"

# --- run as an ordinary user on a display of its own ------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(tr -d '\n' <"$work/display")"
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
"$source_dir/scripts/wait-for-window-manager.sh" || { cat "$work/openbox.log"; fail "openbox did not start managing windows"; }

# The user's settings ask for Brazilian Portuguese, whose catalogue the
# program finds only in translations/ beside its real executable.
config_folder="$user_home/.config/OstrelSoftware-Zorvane"
mkdir -p "$config_folder" "$work/runtime"
printf '{"language": "Portugu\\u00eas - Brasil"}' >"$config_folder/config.json"
chown -R 65534:65534 "$user_home" "$work/runtime"
chmod 700 "$work/runtime"
(cd / && exec env -i PATH="/usr/local/bin:/usr/bin:/bin" DISPLAY="$DISPLAY" HOME="$user_home" \
    XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/runtime" \
    setpriv --reuid=65534 --regid=65534 --clear-groups zorvane >"$work/zorvane.log" 2>&1) &
pids+=($!)

window=$(wait_window '^Zorvane$' 600)
[ -n "$window" ] || { cat "$work/zorvane.log"; fail "no visible dock window within 60 s"; }
ok "dock window $window is shown"

# The dock holds only the settings button, in its middle. The settings
# window's title is translated only when the catalogue was found through
# base_path: the folder of the real executable, not of the bin/ link.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
settings=$(wait_window '^Ostrel Zorvane - Configura.* do Dock$' 100)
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

# Each event asks for the country first, then posts the event; the
# country in the post proves the lookup got through TLS with the CA file.
for _ in $(seq 300); do
    [ "$(grep -c '"method": "POST"' "$work/requests.jsonl" 2>/dev/null)" -ge 3 ] && break
    sleep 0.1
done
python3 - "$work/requests.jsonl" "$data_folder/dock_config.json" <<'PY' || { cat "$work/zorvane.log"; fail "usage events"; }
import json, sys
requests = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
seen = [(r["method"], r["path"]) for r in requests]
wanted = [("GET", "/json/"), ("POST", "/mp/collect")] * 3
if seen != wanted:
    sys.exit(f"requests {seen}, wanted {wanted}")
state = json.load(open(sys.argv[2]))
for request, name in zip(requests[1::2], ["daily_user", "weekly_user", "monthly_user"]):
    body = json.loads(request["body"])
    event = body["events"][0]
    problems = []
    if request["query"] != "measurement_id=G-PKG2TEST01&api_secret=package_test-secret_01":
        problems.append("query " + request["query"])
    if event["name"] != name or event["params"]["country"] != "Brasil":
        problems.append(f"event {event['name']} from {event['params']['country']}")
    if body["client_id"] != state.get("user_id"):
        problems.append(f"client_id {body['client_id']} is not the saved user_id {state.get('user_id')}")
    if problems:
        sys.exit("; ".join(problems))
missing = [key for key in ("last_daily_event", "last_weekly_event", "last_monthly_event") if not state.get(key)]
if missing:
    sys.exit(f"the usage state lacks {missing}: {state}")
PY
[ "$(stat -c %u "$data_folder/dock_config.json")" = 65534 ] || fail "the usage state is not the user's own"
[ ! -e /usr/lib/zorvane/dock_config.json ] || fail "usage state written into the installation"
ok "three events with the country reached the local server; usage state in the user's data folder"

# --- Add Custom Image through the real dialogs ------------------------------
# Driven from the keyboard alone, so that nothing hangs on the sizes of the
# installed fonts. Customization is the third tab; its focus chain runs
# transparency, border size, border rounding, background colour, the
# checked one of the colour/image radio pair, "Escolher imagem de fundo".
# The window opens with no widget focused, so a first Tab puts the focus
# into the tabs. Each step is checked before the next.
picture="$work/pictures/sunset.png"
mkdir -m 755 "$work/pictures"
install -m 644 /usr/lib/zorvane/assets/backgrounds/carbon.png "$picture"
xdotool windowactivate "$settings"
wait_focus "$settings"
xdotool key Tab ctrl+Tab ctrl+Tab Tab Tab Tab Tab Right
for _ in $(seq 50); do
    grep -q '"background_type": *"image"' "$config_folder/config.json" 2>/dev/null && break
    sleep 0.1
done
grep -q '"background_type": *"image"' "$config_folder/config.json" 2>/dev/null \
    || fail "the radio pair did not choose an image background: $(cat "$config_folder/config.json")"
xdotool key Tab space
chooser=$(wait_window '^Selecionar imagem de fundo$' 100)
[ -n "$chooser" ] || fail "\"Escolher imagem de fundo\" opened no chooser"
# The chooser opens with the focus on its list; "Selecionar" and
# "Adicionar imagem personalizada" follow it.
wait_focus "$chooser"
xdotool key Tab Tab space
file_dialog=$(wait_window '^Selecionar imagem personalizada$' 100)
[ -n "$file_dialog" ] || fail "\"Adicionar imagem personalizada\" opened no file dialog"
# The file name field has the focus when the dialog opens.
wait_focus "$file_dialog"
xdotool type --delay 10 "$picture"
xdotool key Return
custom="$data_folder/assets/backgrounds/sunset_custom.png"
for _ in $(seq 100); do [ -s "$custom" ] && break; sleep 0.1; done
[ -e "$custom" ] || { cat "$work/zorvane.log"; fail "no $custom after adding the custom image"; }
cmp -s "$picture" "$custom" || fail "$custom differs from the chosen image"
[ "$(stat -c %u "$custom")" = 65534 ] || fail "the custom image is not the user's own"
ok "the ordinary user added a custom background image to its data folder"

# The user's image is listed last; choosing it stores its path relative to
# the program folder.
wait_focus "$chooser"
xdotool key shift+Tab shift+Tab End Tab space
for _ in $(seq 50); do
    grep -q 'sunset_custom.png' "$config_folder/config.json" 2>/dev/null && break
    sleep 0.1
done
python3 - "$config_folder/config.json" "$custom" <<'PY' || fail "the chosen custom image"
import json, os, sys
stored = json.load(open(sys.argv[1])).get("background_image")
wanted = os.path.relpath(sys.argv[2], "/usr/lib/zorvane")
if stored != wanted:
    sys.exit(f"background_image is {stored!r}, wanted {wanted!r}")
PY
[ -z "$(wait_window '^Selecionar imagem de fundo$' 1)" ] || fail "the chooser stayed open after choosing"
ok "the custom image is the dock's background, stored relative to /usr/lib/zorvane"

[ -z "$(find /usr/lib/zorvane -newer "$work/installation-ready" -type f)" ] || fail "the program wrote into /usr/lib/zorvane"

# --- remove --------------------------------------------------------------
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
pids=()
rm -f "$analytics_settings" "$analytics_ca"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zorvane >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get remove"; }
installed=""
if [ -e /usr/bin/zorvane ] || [ -e /usr/lib/zorvane ]; then fail "files left after removal"; fi
ok "removed"
