# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README, plus bench, install, deb and clean.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
PLAIN := build/plain
WINDOWS := build/windows
MINGW_CXX := x86_64-w64-mingw32-g++-posix
CONFIGURE = cmake -S . -G Ninja -B

.PHONY: deps deps-test deps-dev deps-deb build run test bench install deb clean install-lv2 install-vst3 install-clap windows windows-test

# What building needs; --test adds what the tests need, --dev the benchmarks' tools, --deb the
# Debian package's (scripts/install-deps.sh).
deps:
	@bash scripts/install-deps.sh
deps-test:
	@bash scripts/install-deps.sh --test
deps-dev:
	@bash scripts/install-deps.sh --dev
deps-deb:
	@bash scripts/install-deps.sh --deb

# Configured without the tests when new (`make run` needs only the build's packages); `make test`
# configures it again with them, and it keeps them from then on.
$(RELEASE)/build.ninja: | deps
	$(CONFIGURE) $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DTIDELARK_TESTS=OFF

# The Windows build, cross-compiled with MinGW-w64 (cmake/MinGW-w64-x86_64.cmake, what it holds in
# cmake/WindowsBuild.cmake). Configured again when this file changes.
$(WINDOWS)/build.ninja: Makefile | deps
	cmake -S . -B $(WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64-x86_64.cmake \
	  -DTIDELARK_LINUX_BUILD=$(CURDIR)/$(RELEASE)
	touch $@

build: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	@mkdir -p out
	$(RELEASE)/hosts/cli/tidelark render --demo --preset "LUFS: -18 In -14 Out" --save-input out/demo-in.wav --plot out/demo-plot.png out/demo-out.wav
	$(RELEASE)/hosts/cli/tidelark snapshot --set "L Threshold=24" --at 6 out/editor.png

# Every build folder is configured again, so that it takes the tests and the packages just
# installed. The third build is the engine with plain arithmetic in place of its SSE2 forms, for
# the processors without SSE2, configured as the core alone (engine, plug-in core, their tests):
# it finds no package but GoogleTest, which proves that the core builds without the tool's, the
# hosts' and the bench's.
test: deps-test
	$(CONFIGURE) $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DTIDELARK_TESTS=ON
	$(CONFIGURE) $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DTIDELARK_SANITIZE=ON
	$(CONFIGURE) $(PLAIN) -DCMAKE_BUILD_TYPE=Release -DTIDELARK_NO_SIMD=ON -DTIDELARK_BENCH=OFF -DTIDELARK_CORE_ONLY=ON
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
	cmake --build $(PLAIN) -j $(JOBS) --target tidelark_dsp_tests tidelark_reference_tests
	$(PLAIN)/tests/dsp/tidelark_dsp_tests --gtest_brief=1 && $(PLAIN)/tests/reference/tidelark_reference_tests --gtest_brief=1
	@$(MAKE) --no-print-directory windows-test

# The Windows plug-ins with the manual, which the Linux build makes (its pictures and tables come
# from the tool): build/windows/vst3/Tidelark.vst3, build/windows/clap/Tidelark.clap. The cross
# compiler is among the test packages (install-deps.sh --test).
windows: deps-test $(RELEASE)/build.ninja $(WINDOWS)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target tidelark_docs
	cmake --build $(WINDOWS) -j $(JOBS)

# The Windows build and its tests under wine (after `make test` has configured the Linux build with
# its tests: the Linux render of the demo is what a test compares the Windows render with), where
# the cross compiler is installed (install-deps.sh --test installs it, and wine); skipped with a
# note where it is not.
windows-test: deps-test
	@if command -v $(MINGW_CXX) >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory windows && cmake --build $(RELEASE) -j $(JOBS) --target tidelark_render_dump && \
	    cd $(WINDOWS) && ctest --output-on-failure -j $(JOBS); \
	else \
	  echo "Windows build skipped: $(MINGW_CXX) is not installed (scripts/install-deps.sh --test installs it)"; \
	fi

# The tool, the plug-ins, the manual, the man page and the bash completion under $(PREFIX)
# (bin/, lib/lv2, lib/vst3, lib/clap, share/doc/tidelark, share/man, share/bash-completion), with
# sudo when not root; DESTDIR=DIR installs into DIR$(PREFIX) instead, without sudo.
PREFIX ?= /usr/local
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
install: build
	$(if $(DESTDIR),DESTDIR="$(DESTDIR)",$(SUDO)) cmake --install $(RELEASE) --prefix "$(PREFIX)"

# The Debian packages (tidelark, tidelark-lv2, tidelark-vst3, tidelark-clap), built from a copy
# of the source tree and checked by lintian, into build/deb/.
deb: deps-deb
	bash scripts/build-deb.sh build/deb

# The LV2 bundle with its manual (docs/), built and copied to $(LV2_INSTALL_DIR) (default ~/.lv2),
# replacing an earlier copy.
LV2_INSTALL_DIR ?= $(HOME)/.lv2
install-lv2: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target tidelark_lv2_bundle tidelark_docs
	mkdir -p "$(LV2_INSTALL_DIR)"
	rm -rf "$(LV2_INSTALL_DIR)/tidelark.lv2"
	cp -R $(RELEASE)/lv2/tidelark.lv2 "$(LV2_INSTALL_DIR)/"

# The CLAP plug-in, built and copied to $(CLAP_INSTALL_DIR) (default ~/.clap), replacing an earlier copy.
CLAP_INSTALL_DIR ?= $(HOME)/.clap
install-clap: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target tidelark_clap
	mkdir -p "$(CLAP_INSTALL_DIR)"
	cp $(RELEASE)/clap/Tidelark.clap "$(CLAP_INSTALL_DIR)/Tidelark.clap.tmp"
	mv -f "$(CLAP_INSTALL_DIR)/Tidelark.clap.tmp" "$(CLAP_INSTALL_DIR)/Tidelark.clap"

# The VST3 bundle with its manual (Contents/Resources/), built and copied to $(VST3_INSTALL_DIR)
# (default ~/.vst3), replacing an earlier copy.
VST3_INSTALL_DIR ?= $(HOME)/.vst3
install-vst3: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target tidelark_vst3_bundle tidelark_vst3_docs
	mkdir -p "$(VST3_INSTALL_DIR)"
	rm -rf "$(VST3_INSTALL_DIR)/Tidelark.vst3"
	cp -R $(RELEASE)/vst3/Tidelark.vst3 "$(VST3_INSTALL_DIR)/"

bench: deps-dev
	$(CONFIGURE) $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DTIDELARK_TESTS=ON -DTIDELARK_BENCH=ON
	cmake --build $(RELEASE) -j $(JOBS)
	$(RELEASE)/bench/tidelark_bench
	$(RELEASE)/bench/tidelark_lv2_bench
	$(RELEASE)/bench/tidelark_clap_bench
	$(RELEASE)/bench/tidelark_vst3_bench
	$(RELEASE)/bench/tidelark_graphics_bench

clean:
	rm -rf build
