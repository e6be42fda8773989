# The newcomer's commands. `make run` and `make test` set up what is missing first.
MAKEFLAGS += --no-print-directory
PRESET ?= dev
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
BUILD   = build/$(PRESET)

.PHONY: all setup configure build run test bench asan package screenshot clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Builds the program alone, not the suite, then opens the window.
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target filterdemo
	$(BUILD)/app/filterdemo

test: build
	@QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target benchmarks
	@for b in build/release/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	    echo "== $$b"; "$$b" || exit 1; \
	done

# A Debian package of the installed program, from an optimised build of its own.
PACKAGE_BUILD = build/package
package: setup
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DFILTERDEMO_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package
	@ls $(PACKAGE_BUILD)/*.deb

# Runs the program on a virtual screen, types a filter in each method and
# saves the pictures the README shows under docs/.
screenshot: configure
	@WITH_XVFB=1 scripts/setup.sh
	@cmake --build --preset $(PRESET) -j $(JOBS) --target filterdemo
	@scripts/screenshot.sh $(BUILD)/app/filterdemo docs

clean:
	rm -rf build
