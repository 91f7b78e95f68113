# Quillon's two everyday commands: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build test demo bench fuzz clean

all: build

bootstrap:
	@./scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The tests also print the report page with a real browser: Chromium and
# poppler-utils are installed for them only, never for the demo.
test: build
	@./scripts/bootstrap.sh test
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo needs only the program and its string-table libraries.
demo: configure
	@cmake --build $(BUILD) --target quillon -j $(JOBS)
	@./scripts/demo.sh $(BUILD)

bench: build
	@./scripts/bench.sh $(BUILD)

# libFuzzer targets, built with clang into their own folder and run
# FUZZ_SECONDS each (skipped where clang or its libFuzzer is missing).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
fuzz:
	@./scripts/bootstrap.sh fuzz
	@./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf $(BUILD)

# --- Windows: the mingw-w64 cross build, its tests and the demo under Wine ----
# `make windows` builds into build-windows/; `make test-windows` runs every
# test program under Wine (a prefix of its own inside the build folder, no
# display); `make demo-windows` runs the demo there and compares it with the
# Linux run; `make bench-windows` builds and runs the automation benchmark
# there (not part of test-windows). scripts/windows.sh does the work.
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE_FLAGS ?=

.PHONY: windows test-windows demo-windows bench-windows

windows:
	@JOBS=$(JOBS) CMAKE_FLAGS="$(WINDOWS_CMAKE_FLAGS)" ./scripts/windows.sh build $(WINDOWS_BUILD)

test-windows: windows
	@JOBS=$(JOBS) ./scripts/windows.sh test $(WINDOWS_BUILD)

demo-windows: windows
	@./scripts/windows.sh demo $(WINDOWS_BUILD) $(BUILD)

bench-windows:
	@JOBS=$(JOBS) CMAKE_FLAGS="$(WINDOWS_CMAKE_FLAGS)" ./scripts/windows.sh bench $(WINDOWS_BUILD)
# ------------------------------------------------------------------------------
