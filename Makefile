# The two everyday commands: `make test` builds and runs every test, `make run` calculates the
# bundled sample project in a fresh work folder.
BUILD ?= build
SAMPLE ?= tree
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Checks (and installs when it may) the Debian packages of tools/debian-packages.txt.
DEPS ?= bash tools/deps.sh

.PHONY: all configure build test run package bench fuzz clean

all: build

# Configures whenever the build folder lacks its build files: a configure that failed (a package
# missing, say) leaves a cache behind but no build files, and its cache is not kept. The
# generator is chosen after the packages are in, so a ninja installed just now is used.
configure:
	@if [ ! -f $(BUILD)/build.ninja ] && [ ! -f $(BUILD)/Makefile ]; then \
	  $(DEPS) && \
	  rm -rf $(BUILD)/CMakeCache.txt $(BUILD)/CMakeFiles && \
	  cmake -S . -B $(BUILD) $$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja") $(CMAKE_ARGS); \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The stand-in menu program prepares and starts the calculation; it needs only itself and the
# calculation stage, so only those two are built (the target vork-run; the tests, fuzz targets
# and benchmarks wait for `make test`). The outcome is said in words at the end; a calculation
# that ran to its results ends make without an error whatever it found, one refused or failed
# with the menu program's exit status.
# PROJECT=dir calculates the project in folder dir instead of a sample. The folder's name reaches
# the recipe through the environment, unexpanded, and is never pasted into it: a name with $, a
# backtick, a quote or a line end calculates that folder or is refused.
VORK_RUN_PROJECT := $(value PROJECT)
export VORK_RUN_PROJECT
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vork-run
	@status=0; \
	if [ -n "$$VORK_RUN_PROJECT" ]; then \
	  bash menu/run-sample.sh $(BUILD) --project "$$VORK_RUN_PROJECT" || status=$$?; \
	else \
	  bash menu/run-sample.sh $(BUILD) $(SAMPLE) || status=$$?; \
	fi; \
	$(BUILD)/vork-menu --exit-status $$status

# The Debian package of the programs, their manual pages, the guide and the samples, made with
# CPack: BUILD/vork9_VERSION_ARCH.deb (install it with apt-get install ./BUILD/vork9_*.deb).
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target vork-package
	cd $(BUILD) && cpack -G DEB

# The Google benchmarks, then vork9 and EPANET side by side on generated networks, then the
# engineer's whole cycle (description to page) beside EPANET's whole process, in three
# numberings (the scripts install epanet-js from the npm registry into the build folder).
bench: build
	$(BUILD)/vork_bench
	bash bench/side_by_side.sh $(BUILD)
	bash bench/whole_cycle.sh $(BUILD)

# Each fuzz target for FUZZ_SECONDS in a clang build of its own; failing inputs are kept in
# fuzz/regressions for the ordinary tests to replay.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
fuzz:
	CMAKE_ARGS="$(CMAKE_ARGS)" bash fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
