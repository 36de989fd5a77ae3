# The two everyday commands: `make test` builds and runs every test, `make run` calculates the
# bundled sample project in a fresh work folder.
BUILD ?= build
SAMPLE ?= tree
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Checks (and installs when it may) the Debian packages of tools/debian-packages.txt.
DEPS ?= bash tools/deps.sh

.PHONY: all configure build test run bench clean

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

# The stand-in menu program prepares and starts the calculation when it is there; until then the
# bundled hand-off files are calculated directly.
# PROJECT=dir calculates the project in folder dir instead of a sample.
run: build
	@if [ -n "$(PROJECT)" ]; then \
	  bash tools/vork-menu/run-sample.sh $(BUILD) --project "$(PROJECT)"; \
	elif [ -f tools/vork-menu/run-sample.sh ]; then \
	  bash tools/vork-menu/run-sample.sh $(BUILD) $(SAMPLE); \
	else \
	  bash tools/run-handoff.sh $(BUILD) examples/handoff; \
	fi

bench: build
	$(BUILD)/vork_bench

clean:
	rm -rf $(BUILD)
