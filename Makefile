BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
DEV_BUILD ?= OFF
JOBS ?= $(shell nproc)
# ccache (when installed) shares objects between checkouts of this tree.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DRESTBEACON_DEV_BUILD=$(DEV_BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/shell/restbeacon

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@set -e; for program in $(BUILD_DIR)/bench/bench_*; do \
		if [ -f "$$program" ] && [ -x "$$program" ]; then "$$program"; fi; \
	done

clean:
	rm -rf $(BUILD_DIR)
