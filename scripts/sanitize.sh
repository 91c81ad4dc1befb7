#!/usr/bin/env bash
# Builds the tree with clang under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer into build-asan/ and runs the whole test suite
# there. Any sanitizer report ends its test program and so fails the run.
# The benchmarks are not built here: the plain stage builds them with the
# default compiler, warnings as errors. The test servers must be running
# (scripts/test.sh starts them).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${QEL_JOBS:-$(nproc)}
FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Line tables are all a sanitizer report needs (functions, files and lines
# of every frame); full debug information made the build a sixth slower and
# its objects three times larger.
DEBUG_INFO=-gline-tables-only

CMAKE_BUILD_PARALLEL_LEVEL=$JOBS BUILD_DIR=build-asan BUILD_TYPE=Debug bash scripts/build.sh \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQEL_BUILD_BENCH=OFF -DQEL_UNITY_BUILD=ON \
  "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" \
  "-DCMAKE_C_FLAGS_DEBUG=$DEBUG_INFO" "-DCMAKE_CXX_FLAGS_DEBUG=$DEBUG_INFO" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Most test cases spend much of their time waiting for a database server, a
# loopback peer or a timer, so twice as many run at once as there are cores:
# on 2 cores the suite took 584 s that way, against about 890 s with one
# per core.
TEST_JOBS=${QEL_TEST_JOBS:-$((2 * JOBS))}
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$TEST_JOBS" --timeout 1200
