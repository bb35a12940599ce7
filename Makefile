# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
PACKAGE_BUILD := build-package
FUZZ_SECONDS ?= 600
# The tests' builds ask for the tests and treat warnings as errors, and build
# the benchmarks too, so that none of them stops building.
TEST_FLAGS := -DMENU_TESTS=ON -DMENU_WERROR=ON -DMENU_BENCH=ON

.PHONY: all run test test-normal test-asan test-light program build asan fuzz fuzz-build bench package install clean

all: program

# Debian packages of each part, installed when missing (as root), otherwise
# named, and the run fails: sh tools/ensure-packages.sh PART...
ENSURE := sh tools/ensure-packages.sh

# The program alone: a compiler is all it needs.
program:
	@$(ENSURE) build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target menu manual

# The program and its tests, warnings as errors: the build to work in
# (then `cd build && ctest -R GROUP`).
build:
	@$(ENSURE) build test bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

asan:
	@$(ENSURE) build test bench
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMENU_SANITIZE=ON $(TEST_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# The virtual machine of the Linux console test and the terminal emulators of
# tests/terminals are for this run alone.
test-normal: build
	@$(ENSURE) vm terminals
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j$(JOBS)

# Every test in the normal build, then again under the sanitizers.
test: test-normal test-asan

# The tests that need neither the X terminals nor the virtual machine, in the
# normal build alone: for a machine without the room (or the root) for those.
LIGHT_SKIPS := ^(terminals|linux_console)\.
test-light: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -E '$(LIGHT_SKIPS)'

run: program
	@sh tools/run-demo.sh $(BUILD)

fuzz-build:
	@$(ENSURE) build fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENU_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

# make fuzz FUZZ_TARGET=key_decoder FUZZ_SECONDS=600
fuzz: fuzz-build
	@test -n "$(FUZZ_TARGET)" || { echo "name a target: make fuzz FUZZ_TARGET=<one of: $$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp//' | tr '\n' ' ')>"; exit 2; }
	mkdir -p fuzz/findings/$(FUZZ_TARGET) $(FUZZ_BUILD)/corpus/$(FUZZ_TARGET)
	# Absolute paths: the whole-program targets change the working directory, as the menu does.
	$(FUZZ_BUILD)/fuzz_$(FUZZ_TARGET) -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(CURDIR)/fuzz/findings/$(FUZZ_TARGET)/ \
		$(CURDIR)/$(FUZZ_BUILD)/corpus/$(FUZZ_TARGET) $(CURDIR)/fuzz/corpus/$(FUZZ_TARGET)

# Every benchmark; the figures go into the tables of bench/README.md, beside
# their floors and dialog's and whiptail's (installed as root, where missing).
# QUICK=1: each once and briefly, the README left alone (as the tests run it).
bench:
	@$(ENSURE) build bench peers
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DMENU_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	python3 bench/run.py $(if $(QUICK),--quick) $(BENCH_BUILD)

# zelmenu_VERSION-1_ARCH.deb and zelmenu-VERSION-Linux.tar.gz in build-package/.
package:
	@$(ENSURE) build package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	@ls $(PACKAGE_BUILD)/*.deb $(PACKAGE_BUILD)/*.tar.gz

install: program
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD)
