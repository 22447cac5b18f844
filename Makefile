# make run : install packages, build, lay out the program folder, start vertan
# make test: install packages, build, run every test (offscreen)
# make samples: sample received Pension Fund files in the program's import folder
BUILD   ?= build
PROG    := $(BUILD)/vertan
JOBS    ?= $(shell nproc)

.PHONY: all deps configure build run test test-asan bench clean progdir dist samples

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program folder: the executable with its settings, data, templates and work folders.
progdir: build
	@bash scripts/layout-progdir $(BUILD) $(PROG)

# The distribution folder build/dist/: setup, setup.ini and vertan/ (docs/install.md).
dist: build
	@bash scripts/layout-dist $(BUILD) $(BUILD)/dist

run: progdir
	cd $(PROG) && ./vertan

# Sample received Pension Fund files in the program's import folder (docs/reports.md: loading).
samples: progdir
	$(BUILD)/tests/samples/vertan-samples $(PROG)

# The embedded engine's lock files of a test run stay in the build folder, away from
# /tmp/firebird, where a local Firebird server keeps its own.
test: build
	mkdir -p $(BUILD)/fblock
	cd $(BUILD) && FIREBIRD_LOCK=$(abspath $(BUILD))/fblock QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (a build of its own: about twice the time of `make test`).
ASAN_BUILD ?= build-asan
test-asan: deps
	@if [ ! -f $(ASAN_BUILD)/build.ninja ]; then cmake -S . -B $(ASAN_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -fno-omit-frame-pointer" \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DVERTAN_BENCH=OFF; fi
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	mkdir -p $(ASAN_BUILD)/fblock
	cd $(ASAN_BUILD) && FIREBIRD_LOCK=$(abspath $(ASAN_BUILD))/fblock QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Every benchmark executable, offscreen as the tests (bench/run); fails when one fails.
# BENCH=<family> runs one: `make bench BENCH=szvm`. "make build" and "make test" do
# not build them.
BENCH ?=
bench: build
	@cmake --build $(BUILD) --target vertan_benches -j $(JOBS)
	@bash bench/run $(BUILD) $(BENCH)

clean:
	rm -rf $(BUILD)
