# Thin wrapper over the CMake presets. `make run` and `make test` are what a newcomer needs.
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: all setup run test test-slow asan tsan fuzz win win-test bench soak soak-asan format naming clean

# The release build trains its optimiser on `zuva bench` in a nested build (cmake/pgo.cmake),
# which takes its parallel level from CMAKE_BUILD_PARALLEL_LEVEL. A tree configured with another
# compiler starts afresh: CMake would keep the new compiler but drop the preset's other settings.
all: setup
	cmake --preset release $$(grep -qs '^CMAKE_CXX_COMPILER:.*clang++' build/release/CMakeCache.txt || echo --fresh) >/dev/null
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --build --preset release -j $(JOBS)

setup:
	@bash scripts/setup

run: all
	./build/release/bin/zuva analyse

test: all
	ctest --test-dir build/release -j $(JOBS) --output-on-failure --timeout 600 -LE 'slow|win32' $(CTEST_ARGS)

test-slow: all
	ctest --test-dir build/release -j $(JOBS) --output-on-failure --timeout 3600 -L slow $(CTEST_ARGS)

asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan -j $(JOBS) --output-on-failure --timeout 900 -LE 'slow|win32|nosan' $(CTEST_ARGS)

tsan: setup
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 \
	  ctest --test-dir build/tsan -j $(JOBS) --output-on-failure --timeout 900 -L 'threads' -LE 'slow' $(CTEST_ARGS)

fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzzers build/fuzz $${FUZZ_SECONDS:-60}

win: setup
	bash scripts/setup win32
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 -j $(JOBS)

win-test: win
	bash scripts/win32-tests build/win32 $(JOBS)

bench: all
	./build/release/bin/zuva bench

# Whole matches through ../shared/tools/fastchess; SOAK_GAMES, SOAK_CONCURRENCY etc. in scripts/soak.
soak: all
	python3 scripts/soak

soak-asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	SOAK_ZUVA=build/asan/bin/zuva SOAK_OUT=build/soak-asan SOAK_GAMES=$${SOAK_GAMES:-6} \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 python3 scripts/soak

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The naming convention of .clang-tidy over every tracked .cpp; scripts/apply-naming renames to it.
naming: setup
	JOBS=$(JOBS) python3 scripts/check-naming

clean:
	rm -rf build
