# The Windows SDK recipe: Qt's qtbase and libcurl from Debian's own source
# packages, cross-built with MinGW-w64, plus nlohmann-json's headers. It is
# sourced by scripts/windows-sdk.sh, which hashes this file and the MinGW
# toolchain file to name the cache folder: change either and the SDK is
# built anew.
#
# Functions get: $SRC (unpacked sources), $WORK (build folders), $SDK (the
# prefix being filled), $TOOLCHAIN (the toolchain file inside $SDK), $JOBS.

SDK_SOURCE_PACKAGES="qt6-base curl"

# Qt 6.4.2 (the version Debian's Linux build uses), only what the program,
# its tests and its tools link: Core, Gui, Widgets, Test, with the Windows
# and offscreen platform plugins, the Windows styles and the image plugins.
# Debian's moc/rcc/uic serve as the host tools. The +dfsg tarball has no
# wintab headers (tablet events off); with OpenGL off the Windows platform
# plugin must not ask for dynamic GL either.
sdk_build_qt() {
    cmake -S "$SRC/qt6-base" -B "$WORK/qt" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$SDK" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_pkg_config=OFF -DFEATURE_icu=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_zstd=OFF
    cmake --build "$WORK/qt" --parallel "$JOBS"
    cmake --install "$WORK/qt"
}

# libcurl 7.88.1 with Debian's patches, TLS through Schannel (the Windows
# certificate store), HTTP(S) only.
sdk_build_curl() {
    cmake -S "$SRC/curl" -B "$WORK/curl" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$SDK" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
        -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF \
        -DUSE_NGHTTP2=OFF -DHTTP_ONLY=ON -DENABLE_MANUAL=OFF
    cmake --build "$WORK/curl" --parallel "$JOBS"
    cmake --install "$WORK/curl"
}

# Header-only; its CMake package files find the headers relative to
# themselves. Never /usr/include on a MinGW include path.
sdk_add_nlohmann() {
    mkdir -p "$SDK/include" "$SDK/share/cmake"
    cp -r /usr/include/nlohmann "$SDK/include/"
    cp -r /usr/share/cmake/nlohmann_json "$SDK/share/cmake/"
}
