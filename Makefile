BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
DEV_BUILD ?= OFF
JOBS ?= $(shell nproc)
# ccache (when installed) shares objects between checkouts of this tree.
export CCACHE_BASEDIR ?= $(CURDIR)

SANITIZE_DIR ?= build-sanitize
# Every finding (leaks included) fails the test that made it.
SANITIZER_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test sanitize bench clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DRESTBEACON_DEV_BUILD=$(DEV_BUILD) \
		-DRESTBEACON_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/shell/restbeacon

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite once more, built in its own folder with AddressSanitizer and
# UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRESTBEACON_DEV_BUILD=$(DEV_BUILD) \
		-DRESTBEACON_WERROR=ON -DRESTBEACON_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: build
	@set -e; for program in $(BUILD_DIR)/bench/bench_*; do \
		if [ -f "$$program" ] && [ -x "$$program" ]; then "$$program"; fi; \
	done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
