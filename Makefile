# Quick start: `make run` and `make test`. Both install what is missing
# (as root, with apt-get), configure and build first.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

DEBIAN_PACKAGES = cmake make g++ pkg-config \
	qt6-base-dev qt6-qpa-plugins libxcb1-dev nlohmann-json3-dev \
	libcurl4-openssl-dev libbenchmark-dev \
	xvfb xauth openbox x11-utils x11-xserver-utils xdotool fonts-dejavu-core \
	python3 openssl ca-certificates

.PHONY: all deps configure build run test bench images clean

all: build

deps:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES); do \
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
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-dock.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	scripts/run-benchmarks.sh $(BUILD)

images: configure
	cmake --build $(BUILD) --target zorvane_images
	$(BUILD)/tools/zorvane_images assets

clean:
	rm -rf $(BUILD)
