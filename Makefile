# The two everyday commands: `make test` builds and runs every test, `make run` calculates the
# bundled sample project in a fresh work folder.
BUILD ?= build
SAMPLE ?= tree
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build test run bench fuzz clean

all: build

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The stand-in menu program prepares and starts the calculation when it is there; until then the
# bundled hand-off files are calculated directly.
run: build
	@if [ -f tools/vork-menu/run-sample.sh ]; then \
	  bash tools/vork-menu/run-sample.sh $(BUILD) $(SAMPLE); \
	else \
	  bash tools/run-handoff.sh $(BUILD) examples/handoff; \
	fi

bench: build
	$(BUILD)/vork_bench

# Each fuzz target for FUZZ_SECONDS in a clang build of its own; failing inputs are kept in
# fuzz/regressions for the ordinary tests to replay.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
fuzz:
	bash fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
