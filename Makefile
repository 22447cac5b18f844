# make run : install packages, build, lay out the program folder, start vertan
# make test: install packages, build, run every test (offscreen)
# make samples: sample received Pension Fund files in the program's import folder
BUILD   ?= build
PROG    := $(BUILD)/vertan
JOBS    ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean progdir dist samples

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

# The distribution folder build/dist/: setup, setup.ini and vertan/ (README: "Installing").
dist: build
	@bash scripts/layout-dist $(BUILD) $(BUILD)/dist

run: progdir
	cd $(PROG) && ./vertan

# Sample received Pension Fund files in the program's import folder (README: loading).
samples: progdir
	$(BUILD)/tests/samples/vertan-samples $(PROG)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every benchmark executable (not the *_autogen folders beside them); fails when one fails.
bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

clean:
	rm -rf $(BUILD)
