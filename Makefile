# The two commands of the README, plus bench and clean.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan

.PHONY: deps build run test bench clean

deps:
	@bash scripts/install-deps.sh

$(RELEASE)/build.ninja: | deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(ASAN)/build.ninja: | deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIDELARK_SANITIZE=ON

build: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	@mkdir -p out
	$(RELEASE)/hosts/cli/tidelark render --demo --preset "LUFS: -18 In -14 Out" --save-input out/demo-in.wav out/demo-out.wav

test: deps $(RELEASE)/build.ninja $(ASAN)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(RELEASE)/bench/tidelark_bench

clean:
	rm -rf build
