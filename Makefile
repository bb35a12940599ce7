# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
FUZZ_SECONDS ?= 600

.PHONY: all run test test-normal test-asan deps build asan fuzz fuzz-build bench install clean

all: build

# Debian packages the build and the tests need; installed when missing (as root),
# otherwise named, and the run fails.
deps:
	@sh tools/ensure-packages.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMENU_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-asan: asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j$(JOBS)

# Every test in the normal build, then again under the sanitizers.
test: test-normal test-asan

run: build
	sh tools/prepare-demo.sh $(BUILD)/demo
	cd $(BUILD)/demo && exec ../menu

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENU_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

# make fuzz FUZZ_TARGET=key_decoder FUZZ_SECONDS=600
fuzz: fuzz-build
	@test -n "$(FUZZ_TARGET)" || { echo "name a target: make fuzz FUZZ_TARGET=<one of: $$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp//' | tr '\n' ' ')>"; exit 2; }
	mkdir -p fuzz/findings/$(FUZZ_TARGET) $(FUZZ_BUILD)/corpus/$(FUZZ_TARGET)
	# Absolute paths: the whole-program targets change the working directory, as the menu does.
	$(FUZZ_BUILD)/fuzz_$(FUZZ_TARGET) -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(CURDIR)/fuzz/findings/$(FUZZ_TARGET)/ \
		$(CURDIR)/$(FUZZ_BUILD)/corpus/$(FUZZ_TARGET) $(CURDIR)/fuzz/corpus/$(FUZZ_TARGET)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DMENU_BENCH=ON -DMENU_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	sh bench/run.sh $(BENCH_BUILD)

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
