# Quick start: `make run` and `make test`. Both install what is missing
# (as root, with apt-get), configure and build first.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# What every build needs.
BUILD_PACKAGES = cmake make g++ pkg-config ccache \
	qt6-base-dev qt6-qpa-plugins libxcb1-dev nlohmann-json3-dev \
	libcurl4-openssl-dev
# What the tests, benchmarks and the Windows layer need besides.
# fonts-noto-core: the Hindi and Bengali language names, which the settings
# window must show without Qt's font warnings. at-spi2-core, dbus-x11 and
# python3-pyatspi: the accessibility bus, on which a test reads the dock as
# a screen reader does.
TEST_PACKAGES = libbenchmark-dev \
	xvfb xauth openbox x11-utils x11-xserver-utils xdotool xcompmgr fonts-dejavu-core fonts-noto-core \
	python3 openssl ca-certificates at-spi2-core dbus-x11 python3-pyatspi \
	mingw-w64 wine64 dpkg-dev file
DEBIAN_PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
# What `make run` needs besides the build: a virtual display with a window
# manager, a compositor (so the translucent dock shows as it does on a
# desktop), a desktop picture under it, and fonts for all nine languages
# (Hindi, Bengali, CJK).
RUN_PACKAGES = xvfb xauth openbox x11-xserver-utils xcompmgr hsetroot \
	fonts-dejavu-core fonts-noto-core fonts-noto-cjk
# `make run` builds only the program, its data and the screenshot helper.
RUN_TARGETS = zorvane zorvane_data zorvane_screenshot

# Every tree compiles through ccache, so a rebuild, a second tree (sanitizer,
# fuzz, Windows) or a fresh clone elsewhere reuses what was compiled before.
# Paths are taken relative to this checkout, so that a clone in another
# folder hits the same cache.
CACHE_FLAGS = -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR = $(CURDIR)
export CCACHE_NOHASHDIR = 1

.PHONY: all deps run-deps install-packages configure build run test screenshots test-sanitize fuzz-deps fuzz-build fuzz fuzz-smoke bench images package clean windows-deps windows test-windows

all: build

deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(DEBIAN_PACKAGES)"

run-deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(BUILD_PACKAGES) $(RUN_PACKAGES)"

install-packages:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		if [ "$$(id -u)" -ne 0 ]; then \
			echo "Missing Debian packages:$$missing"; \
			echo "Install them with: sudo apt-get install$$missing"; exit 1; \
		fi; \
		echo "Installing:$$missing"; \
		apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CACHE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: run-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CACHE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	scripts/run-dock.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UBSan in a tree of its own;
# any finding, a leak included, fails the test that made it.
SANITIZE_BUILD ?= build-asan
SANITIZER_DIR = $(CURDIR)/tests/sanitizer
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CACHE_FLAGS) -DZORVANE_SANITIZE=ON -DZORVANE_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, one per outside input, built with clang in a tree of
# their own and run FUZZ_SECONDS each from a fresh copy of fuzz/corpus/.
# libclang-rt-14-dev carries libFuzzer's runtime.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PACKAGES = clang-14 libclang-rt-14-dev
fuzz-deps: deps
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(FUZZ_PACKAGES)"

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CACHE_FLAGS) -DCMAKE_CXX_COMPILER=clang++-14 \
		-DZORVANE_FUZZ=ON -DBUILD_TESTING=OFF -DZORVANE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target zorvane_fuzzers -j $(JOBS)

fuzz: fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A few seconds per target: the corpus as regression cases, then a short run.
fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=5

# The .deb (Linux) or the NSIS installer (Windows), in $(BUILD)/packages.
package: build
	cmake --build $(BUILD) --target package

# The README's pictures: the e2e_screenshots test takes them on Xvfb with a
# compositor into $(BUILD)/screenshots/, and they are copied to docs/.
screenshots: configure run-deps
	cmake --build $(BUILD) --target e2e_screenshots -j $(JOBS)
	rm -rf $(BUILD)/screenshots
	cd $(BUILD) && ctest -R '^e2e_screenshots$$' --output-on-failure
	mkdir -p docs/screenshots
	cp $(BUILD)/screenshots/*.png docs/screenshots/

bench: build
	scripts/run-benchmarks.sh $(BUILD)

images: configure
	cmake --build $(BUILD) --target zorvane_images
	$(BUILD)/tools/zorvane_images assets

clean:
	rm -rf $(BUILD)

# The Windows program, cross-built with MinGW-w64 against a Windows SDK (Qt
# and libcurl from Debian's sources) that is built once per machine into
# ~/.cache/zorvane (scripts/windows-sdk.sh), and its two packages in
# $(WINDOWS_BUILD)/packages. test-windows runs its tests under Wine.
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES = cmake make ninja-build perl dpkg-dev mingw-w64 nsis \
	wine64 fonts-dejavu-core xvfb xauth openbox x11-utils xdotool python3 \
	$(BUILD_PACKAGES)
windows-deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(WINDOWS_PACKAGES)"

windows: windows-deps
	@sdk=$$(scripts/windows-sdk.sh) && \
	ZORVANE_WINDOWS_SDK=$$sdk cmake -S . -B $(WINDOWS_BUILD) -G Ninja $(CACHE_FLAGS) \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake -DZORVANE_WINDOWS_SDK=$$sdk \
		-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
		-DCMAKE_BUILD_TYPE=Release -DZORVANE_BENCH=OFF && \
	ZORVANE_WINDOWS_SDK=$$sdk cmake --build $(WINDOWS_BUILD) -j $(JOBS) && \
	cmake --build $(WINDOWS_BUILD) --target windows_packages
	@ls -l $(WINDOWS_BUILD)/packages

test-windows: windows
	scripts/wine-session.sh ctest --test-dir $(WINDOWS_BUILD) --output-on-failure
