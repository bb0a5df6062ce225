# Thin wrapper over CMake: `make run` starts the program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test build setup configure clean bench test-sanitize

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vesk $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The unit tests once more under AddressSanitizer and UBSan, in a folder of
# their own; undefined behaviour fails the test that meets it. The tmux and
# kill tests stay out (they drive the real binary and gain little from the
# sanitizers for their run time), and so does the deliberate crash, which
# UBSan reports before it can happen.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_TARGETS = vesk test_model test_i18n test_weather test_db test_settings test_term \
	test_term_runtime term_runtime_demo test_statuscli test_tui test_cli

test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -DVESK_SANITIZE=ON -DVESK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target $(SANITIZE_TARGETS)
	cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300 -E '_NOT_BUILT|ACrashGivesTheTerminalBack'

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	bash bench/report_bench.sh $(BUILD)/vesk

clean:
	rm -rf $(BUILD)
