#!/usr/bin/env bash
# Builds the Windows SDK (Qt, libcurl, nlohmann-json for MinGW-w64) once per
# machine and prints its folder, the only thing it writes to standard output.
#
# The SDK lives outside the tree, in
#   ${ZORVANE_SDK_CACHE:-~/.cache/zorvane}/windows-sdk-<hash>
# where <hash> covers packaging/windows/sdk/recipe.sh and the MinGW
# toolchain file, so every clone on the machine shares one build and a
# changed recipe gets a new one. A cold build takes about half an hour on
# two cores; a warm one returns at once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
recipe=$top/packaging/windows/sdk/recipe.sh
toolchain_source=$top/cmake/mingw-w64.cmake
JOBS=${JOBS:-$(nproc)}

hash=$(cat "$recipe" "$toolchain_source" | sha256sum | cut -c1-12)
cache=${ZORVANE_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvane}
SDK=$cache/windows-sdk-$hash
mkdir -p "$cache"

if [ -f "$SDK/.complete" ]; then
    echo "$SDK"
    exit 0
fi

# One builder per machine; a second one waits and then finds it done.
exec 9>"$SDK.lock"
if ! flock -n 9; then
    echo "Another build of the Windows SDK is running; waiting for it..." >&2
    flock 9
fi
if [ -f "$SDK/.complete" ]; then
    echo "$SDK"
    exit 0
fi

# An interrupted build goes on where it stopped: the sources and the build
# folders stay until the SDK is complete.
work=$SDK.work
log=$SDK.log
mkdir -p "$SDK" "$work"
trap 'echo "The Windows SDK build failed; its log: $log" >&2' ERR
started=$(date +%s)
echo "Building the Windows SDK into $SDK (once per machine, about 30 minutes; log: $log)" >&2

# shellcheck source=../packaging/windows/sdk/recipe.sh
source "$recipe"
TOOLCHAIN=$SDK/mingw-w64.cmake
cp "$toolchain_source" "$TOOLCHAIN"
export ZORVANE_WINDOWS_SDK=$SDK
SRC=$work/src
WORK=$work/build
mkdir -p "$SRC" "$WORK"

# Debian's source packages through a private apt configuration, so the
# machine's own apt sources stay as they are.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/sources/src.sources"
else
    cat >"$apt_dir/sources/src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")

step() { echo "[windows-sdk $(( $(date +%s) - started ))s] $*" >&2; }

# Ninja's progress, one line in fifty, so a long build shows that it moves.
quiet_progress() {
    awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); if (n[1] % 50 == 0 || n[1] == n[2]) { print "  " $1 " of the build steps"; fflush() } next }
         /error|Error|FAILED/ { print; fflush() }' >&2
}
run_logged() {
    local name=$1; shift
    step "$name"
    ( export NINJA_STATUS="[%f/%t] "; "$@" ) 2>&1 | tee -a "$log" | quiet_progress
}

if [ ! -f "$SRC/.fetched" ]; then
    step "fetching Debian's sources: $SDK_SOURCE_PACKAGES"
    rm -rf "$SRC" && mkdir -p "$SRC"
    apt-get -q "${apt_opts[@]}" update >>"$log" 2>&1
    (cd "$SRC" && apt-get -q "${apt_opts[@]}" source --download-only $SDK_SOURCE_PACKAGES >>"$log" 2>&1)
    for pkg in $SDK_SOURCE_PACKAGES; do
        dsc=$(ls "$SRC"/${pkg}_*.dsc | head -n 1)
        (cd "$SRC" && dpkg-source -x "$dsc" "$SRC/$pkg" >>"$log" 2>&1)
    done
    touch "$SRC/.fetched"
fi
# What went in, for whoever wonders later.
(cd "$SRC" && ls ./*.dsc | sed 's|^\./||; s|\.dsc$||') >"$SDK/SOURCES"

run_logged "building Qt (qtbase)" sdk_build_qt
run_logged "building libcurl" sdk_build_curl
step "adding nlohmann-json"
sdk_add_nlohmann

rm -rf "$work"
touch "$SDK/.complete"
step "done: $SDK ($(du -sh "$SDK" | cut -f1))"
echo "$SDK"
