BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
DEV_BUILD ?= OFF
JOBS ?= $(shell nproc)
# ccache (when installed) shares objects between checkouts of this tree.
export CCACHE_BASEDIR ?= $(CURDIR)

SANITIZE_DIR ?= build-sanitize
# Every finding (leaks included) fails the test that made it, except leaks inside the
# machine's sound libraries (lsan.supp): those are theirs to fix, not ours.
SANITIZER_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/lsan.supp:print_suppressions=0

.PHONY: all deps configure build run test sanitize bench bench-quick clean

all: build

# What the packages are for: "run" is the program alone, "test" that and what the tests
# and benchmarks need besides. `make run` asks only for the first.
DEPS_MODE ?= test

deps:
	@bash scripts/deps.sh $(DEPS_MODE)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DRESTBEACON_DEV_BUILD=$(DEV_BUILD) \
		-DRESTBEACON_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program: the tests and benchmarks are built by `make test` and `make bench`.
run: DEPS_MODE = run
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target restbeacon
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

# Every benchmark runs, even after one failed; a benchmark that crashes or fails makes the
# whole run fail, naming it.
RUN_BENCHES = failed=""; for program in $(BUILD_DIR)/bench/bench_*; do \
		if [ -f "$$program" ] && [ -x "$$program" ]; then \
			"$$program" || failed="$$failed $$(basename "$$program")"; \
		fi; \
	done; \
	if [ -n "$$failed" ]; then echo "Benchmarks failed:$$failed" >&2; exit 1; fi

bench: build
	@$(RUN_BENCHES)

# Each benchmark once, short and without targets (CI): shows that every one still runs.
bench-quick: build
	@export RESTBEACON_BENCH_QUICK=1; $(RUN_BENCHES)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
