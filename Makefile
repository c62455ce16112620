# Thin wrapper: the real build is CMake. `make run` and `make test` are the README's commands.
JOBS ?= 2
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
export QT_QPA_PLATFORM ?= offscreen

.PHONY: deps configure build build-programs test test-normal test-sanitize run fuzz bench install format clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=Release -DKOLVANE_WERROR=ON

build: configure
	cmake --build build -j $(JOBS)

# Only what the demo runs: the programs and kvmine, not the tests and benchmarks.
PROGRAMS := Kolvane KvBuilder KvProfile KvTrainer KvViewer Setup kvmine

build-programs: configure
	cmake --build build -j $(JOBS) --target $(PROGRAMS)

test-normal: build
	ctest --test-dir build --output-on-failure -j $(JOBS) --timeout 600

build-asan: deps
	cmake -S . -B build-asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DKOLVANE_SANITIZE=ON -DKOLVANE_WERROR=ON -DKOLVANE_BENCH=OFF
	cmake --build build-asan -j $(JOBS)

test-sanitize: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900

# Everything: the normal build and the sanitizer build, every test in both.
test: test-normal test-sanitize

# With a display, Kolvane on the demo data; without one (CI), the headless road into demo-out/.
# The offscreen default above is for the tests: a window is meant to be seen here.
run: build-programs
	$(if $(filter file,$(origin QT_QPA_PLATFORM)),env -u QT_QPA_PLATFORM) bash scripts/run.sh build

fuzz: deps
	CXX=clang++-14 cmake -S . -B build-fuzz $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVANE_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	bash scripts/run-fuzz.sh build-fuzz $${FUZZ_SECONDS:-60}

bench: build
	bash scripts/run-bench.sh build

# A release tree for Setup: make install DESTDIR=/tmp/rel
install: build
	cmake --install build

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz
