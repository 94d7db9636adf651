# Front door: `make demo` builds and runs the main job, `make check` runs every test.
BUILD ?= build
SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 4)

.PHONY: all setup configure build demo demo-units check check-san bench fuzz fuzz-ci stress clean

all: build

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The example kal program compiled, resolved, linked and run, step by step:
# only the tools and the run-time library are built for it.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target kelc zv kalrt
	scripts/demo-program.sh $(BUILD)

# The classes of an example unit with their generated C names.
demo-units: configure
	cmake --build $(BUILD) -j $(JOBS) --target kal-demo
	$(BUILD)/bin/kal-demo examples/shapes lib/kal

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

check-san: setup
	cmake -S . -B $(SAN_BUILD) -G Ninja -DKAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SAN_BUILD) -j $(JOBS)
	@# Leak checks need the tracing that some containers forbid: probe first.
	@cd $(SAN_BUILD) && leaks=1; \
	  if ! ASAN_OPTIONS=detect_leaks=1 bin/foundation_tests --gtest_filter=Gc.SlotSizes \
	       >/dev/null 2>lsan-probe.txt && grep -q "LeakSanitizer has encountered a fatal error" lsan-probe.txt; then \
	    echo "check-san: leak checks cannot run on this machine; running without them"; leaks=0; \
	  fi; \
	  ASAN_OPTIONS=detect_leaks=$$leaks ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD)-bench -G Ninja -DKAL_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-bench -j $(JOBS) --target kal_bench
	$(BUILD)-bench/bin/kal_bench

# Coverage-guided fuzzing of the readers (clang's libFuzzer, address and
# undefined-behaviour sanitizers): every target FUZZ_TIME seconds, at once.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKAL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_TIME=$(FUZZ_TIME) scripts/fuzz.sh $(FUZZ_BUILD)

# Generated programs with the output a model computes: SEEDS of them from a
# random start, in every variant; each failing one is kept, reduced, in
# tests/e2e/pending/gSEED (with its seed and options in its README).
# STRESS_OPTS keeps out the combinations already waiting there.
SEEDS ?= 20
STRESS_OPTS ?= --loops-in-conditions
stress: build
	python3 tools/kalgen/kalgen.py stress $(SEEDS) $(STRESS_OPTS) --jobs $(JOBS) --build $(BUILD) \
	  --src . --work $(BUILD)/kalgen-stress --pending tests/e2e/pending

# The short run CI makes.
fuzz-ci:
	$(MAKE) fuzz FUZZ_TIME=25

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BUILD)-bench $(FUZZ_BUILD)
