# Front door: `make demo` builds and runs the main job, `make check` runs every test.
BUILD ?= build
SAN_BUILD ?= build-san
JOBS ?= $(shell nproc 2>/dev/null || echo 4)

.PHONY: all setup configure build demo check check-san bench clean

all: build

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/bin/kal-demo examples/shapes lib/kal

check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

check-san: setup
	cmake -S . -B $(SAN_BUILD) -G Ninja -DKAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD)-bench -G Ninja -DKAL_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-bench -j $(JOBS) --target kal_bench
	$(BUILD)-bench/bin/kal_bench

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BUILD)-bench
