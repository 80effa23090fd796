# Top-level entry points. `make test` builds both builds and runs every test; `make run` opens the panel.
# Room is left for bench, fuzz, stress and screenshots targets beside these.

NPROC := $(shell nproc)
WIN_BUILD := $(CURDIR)/build/win
HOST_BUILD := $(CURDIR)/build/host

# Quiet by default: the build's progress and what it built, ctest's failures and its summary. V=1
# shows everything: the configure output, make's directories, every command, each test's result.
V ?= 0
ifeq ($(V),0)
Q := @
MAKEFLAGS += --no-print-directory
CTEST_FILTER := | bash $(CURDIR)/tools/ctest-summary.sh
else
Q :=
CTEST_FILTER :=
export VERBOSE := 1
endif
export V NPROC
SHELL := /bin/bash

.PHONY: all deps win host test run screenshots fuzz stress bench soak mutate

all: test

# The Debian packages that building, running and testing need.
deps:
	$(Q)bash tools/install-deps.sh

# The Windows build: QVBOX.EXE, the product's other programs and the end-to-end test program.
win: deps
	@echo "win: QVBOX.EXE, the product's other programs and the end-to-end tests in $(WIN_BUILD)"
	$(Q)bash tools/configure.sh win $(WIN_BUILD)
	$(Q)cmake --build $(WIN_BUILD) -j$(NPROC)

# The host build: the logic with the in-memory platform, the unit tests and the end-to-end test entries.
host: win
	@echo "host: the logic on the in-memory platform and the unit tests in $(HOST_BUILD)"
	$(Q)bash tools/configure.sh host $(HOST_BUILD) -DQV_WIN_BUILD_DIR=$(WIN_BUILD)
	$(Q)cmake --build $(HOST_BUILD) -j$(NPROC)

test: host
	@[ "$(V)" != 0 ] || echo "test: every test in $(HOST_BUILD); each failure and the summary follow (V=1 lists each test)"
	$(Q)set -o pipefail; ctest --test-dir $(HOST_BUILD) --output-on-failure -j$(NPROC) $(CTEST_FILTER)

run: deps
	$(Q)bash tools/run.sh

# Pictures of the panel in its four layouts, under docs/images/.
screenshots: deps
	$(Q)bash tools/screenshots.sh

# The libFuzzer targets, a minute each (QV_FUZZ_SECONDS for longer); the figures go into docs/reliability.md.
fuzz: deps
	$(Q)bash tools/fuzz.sh

# The kill, race, slow-saver race, hand-over, dying-copy, hung-panel and accessibility flood tests with
# their long counts (QV_KILL_ROUNDS, QV_RACE_COPIES, QV_RACE_ROUNDS, QV_SLOW_RACE_ROUNDS,
# QV_HANDOVER_ROUNDS, QV_DYING_ROUNDS, QV_ACCESSIBILITY_REQUESTS); the figures go into docs/reliability.md.
stress: win
	$(Q)bash tools/stress.sh $(WIN_BUILD)

# Idle cost, the boxes a click opens, start-up and handover to the painted and idle panel, a large
# settings file and many other windows, layout change, memory and growth against a bare and a
# busy-polling window, the floor of what the panel shows and bare boxes under Wine, three whole runs
# (QV_BENCH_RUNS); the table goes to docs/performance.md.
bench: deps
	$(Q)bash tools/bench.sh

# The whole `make test` 20 times (QV_SOAK_RUNS), five from a fresh clone and ten pinned to two cores
# beside busy loops; the summary goes to docs/reliability.md.
soak: deps
	$(Q)bash tools/soak.sh

# Each change of tools/mutations.txt applied to a copy of the tree must make a unit test fail; the
# table goes to docs/reliability.md.
mutate: deps
	$(Q)python3 tools/mutate.py
