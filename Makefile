# Thin wrapper over CMake: `make run` starts the program, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: run test build program setup configure clean bench install deb

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: setup $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests and benchmarks: the quick way to a first run.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target vesk

run: program
	./$(BUILD)/vesk $(ARGS)

install: program
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

deb: configure
	cmake --build $(BUILD) -j $(JOBS) --target vesk vesk_debian_files
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	bash bench/report_bench.sh $(BUILD)/vesk
	bash bench/cache_bench.sh $(BUILD)/vesk

clean:
	rm -rf $(BUILD)
