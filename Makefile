# The newcomer's commands. `make run` and `make test` set up what is missing first.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
PRESET ?= dev
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
BUILD   = build/$(PRESET)

.PHONY: all setup configure build run test test-nomerge bench asan tsan asan-recycled asan-nomerge tsan-nomerge package screenshot fuzz valgrind format format-check clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Builds the program alone, optimised as users run it (the release preset,
# not the suite's Debug one), then opens the window; ARGS go to the program:
# `make run ARGS="--generate 1000000"`, `make run ARGS=people.csv`.
RUN_PRESET ?= release
run: setup
	@cmake --preset $(RUN_PRESET) >/dev/null
	@cmake --build --preset $(RUN_PRESET) -j $(JOBS) --target filterdemo
	build/$(RUN_PRESET)/app/filterdemo $(ARGS)

test: build
	@QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

# The parts that use threads (the reader, the loader, the row collector, the comparison and
# the scale tests) under ThreadSanitizer; any report fails.
tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

# The same three without the key-release merge, as a build on a system
# without Qt's private headers makes them: every key release is delivered at
# once, and the tests of the merge are skipped.
test-nomerge:
	@$(MAKE) --no-print-directory test PRESET=dev-nomerge
asan-nomerge:
	@$(MAKE) --no-print-directory test PRESET=asan-nomerge
tsan-nomerge:
	@$(MAKE) --no-print-directory test PRESET=tsan-nomerge

# The whole suite under ASan and UBSan with the grid's handles recycled, as
# in the other builds, and each recycled slot poisoned while it waits.
asan-recycled:
	@$(MAKE) --no-print-directory test PRESET=asan-recycled

# Every benchmark program, each against its peers in one run; the goal lines
# they print are gathered at the end. Only these run, not whatever else an
# older build left in the folder.
BENCHES = bench_like bench_rebuild_rows bench_view_rebuild bench_keystroke bench_typing bench_startup bench_load_csv bench_load_gzip \
    bench_sort bench_save bench_long_cells bench_columns bench_column_memory bench_huge_value bench_long_patterns bench_scale
# bench_scale also leaves the keystroke times by size, which gnuplot draws
# as docs/scaling.svg, with the date and the machine they were measured on.
bench: setup
	@WITH_PLOT=1 scripts/setup.sh
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target benchmarks
	@rm -f build/release/bench/output.txt build/release/bench/scaling.dat
	@set -o pipefail; for b in $(BENCHES); do \
	    echo "== $$b"; \
	    BENCH_SCALING_DATA=build/release/bench/scaling.dat build/release/bench/$$b \
	        | tee -a build/release/bench/output.txt || exit 1; \
	done
	@gnuplot -e "datafile='build/release/bench/scaling.dat'; measured='$$(date -u +%F), $$(nproc) cores, $$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)'" \
	    bench/scaling.gp > docs/scaling.svg
	@echo "== goals"
	@grep '^goal ' build/release/bench/output.txt; rm -f build/release/bench/output.txt

# A Debian package of the installed program, from an optimised build of its own.
PACKAGE_BUILD = build/package
# Fails on anything lintian reports at its default level, warnings included.
package:
	@WITH_LINTIAN=1 scripts/setup.sh
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DFILTERDEMO_BUILD_TESTS=OFF >/dev/null
	@rm -f $(PACKAGE_BUILD)/*.deb
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package
	@lintian --fail-on error,warning $(PACKAGE_BUILD)/*.deb
	@ls $(PACKAGE_BUILD)/*.deb

# Runs the program on a virtual screen, types a filter in each method and
# saves the pictures the README shows under docs/.
screenshot: configure
	@WITH_XVFB=1 scripts/setup.sh
	@cmake --build --preset $(PRESET) -j $(JOBS) --target filterdemo
	@scripts/screenshot.sh $(BUILD)/app/filterdemo docs

# Fuzzes Like, then the CSV reader against its reference, for FUZZ_SECONDS
# each with libFuzzer (clang, a build of its own). Fails on any finding; the
# input that found it is left in build/fuzz/.
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/
fuzz:
	@WITH_FUZZ=1 scripts/setup.sh
	@cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@mkdir -p build/fuzz/corpus build/fuzz/csv_corpus
	build/fuzz/fuzz_like $(FUZZ_FLAGS) build/fuzz/corpus fuzz/corpus
	build/fuzz/fuzz_csv $(FUZZ_FLAGS) build/fuzz/csv_corpus fuzz/csv_corpus

# One memcheck over the window's end-to-end scenarios, driven through real
# input offscreen: no memory error, nothing definitely lost. Not under ASan,
# which cannot run inside valgrind.
valgrind:
	@WITH_VALGRIND=1 scripts/setup.sh
	@$(MAKE) --no-print-directory build PRESET=dev
	QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite \
	    --show-leak-kinds=definite --error-exitcode=1 --num-callers=30 \
	    build/dev/tests/form1/form1_tests --gtest_filter='Form1Window.Scenarios*'

# Applies the repository's .clang-format to every C++ file git knows of;
# format-check fails, listing them, where a file differs from it.
FORMAT_FILES = git ls-files '*.cpp' '*.h'
format:
	@WITH_FORMAT=1 scripts/setup.sh
	@$(FORMAT_FILES) | xargs clang-format -i

format-check:
	@WITH_FORMAT=1 scripts/setup.sh
	@$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
