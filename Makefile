# Thin wrapper over CMake: `make run` starts the program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: run test build program setup configure clean bench install deb test-sanitize
.PHONY: setup-test configure-test uninstall lint

# Two sets of packages: what the program needs (make run, make install), and
# on top the tools of the tests, benchmarks and package (make test, make deb).
setup:
	@bash scripts/setup build

setup-test:
	@bash scripts/setup test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/CMakeCache.txt

# Configured again every time: the test libraries may have arrived since a
# `make run` configured the folder without them.
configure-test: setup-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure-test
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests and benchmarks: the quick way to a first run.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target vesk

run: program
	"$(BUILD)/vesk" $(ARGS)

install: program
	@bash scripts/install "$(BUILD)" "$(PREFIX)"

# What the last `make install` from this build folder put in place, and the
# folders it made; the garden in the data folder stays.
uninstall:
	@bash scripts/uninstall "$(BUILD)"

deb: configure-test
	cmake --build $(BUILD) -j $(JOBS) --target vesk vesk_debian_files
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The unit tests once more under AddressSanitizer and UBSan, in a folder of
# their own; undefined behaviour fails the test that meets it. The tmux and
# kill tests stay out (they drive the real binary and gain little from the
# sanitizers for their run time), and so does the deliberate crash, which
# UBSan reports before it can happen.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_TARGETS = vesk test_model test_i18n test_weather test_db test_settings test_term \
	test_term_runtime term_runtime_demo test_reports test_tui test_cli

test-sanitize: setup-test
	cmake -S . -B $(SANITIZE_BUILD) -DVESK_SANITIZE=ON -DVESK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target $(SANITIZE_TARGETS)
	cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300 -E '_NOT_BUILT|ACrashGivesTheTerminalBack|^install_'

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	bash bench/report_bench.sh $(BUILD)/vesk
	bash bench/cache_bench.sh $(BUILD)/vesk
	bash bench/notify_bench.sh $(BUILD)/vesk
	bash bench/about_cpu.sh $(BUILD)/vesk
	bash bench/garden_bench.sh $(BUILD)/vesk
	bash bench/floor_bench.sh $(BUILD)/vesk $(BUILD)/bench/bench_plants

# clang-format's layout and clang-tidy's findings (.clang-format, .clang-tidy).
lint: configure-test
	cmake --build $(BUILD) --target vesk_char_table
	bash scripts/lint $(BUILD)

clean:
	rm -rf $(BUILD)
