#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first every test
# program (engine, windows, Stowmere) under AddressSanitizer +
# UndefinedBehaviorSanitizer, then the task tests under ThreadSanitizer, then
# the whole suite in the normal build (its summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

bash scripts/install-deps.sh

jobs=$(nproc)
# Every wait of a test guards against a hang under one limit of two minutes;
# QV_TEST_WAIT_FACTOR=3 bash scripts/test.sh triples it on a machine slower still.
export QV_TEST_WAIT_FACTOR="${QV_TEST_WAIT_FACTOR:-1}"
source scripts/build-flags.sh

# The sanitized trees build only the test programs they run (no program, no
# benchmark). Options are given in full so that a tree configured otherwise
# before is brought back to this set.
cmake -S . -B build-asan -G Ninja -DQV_SANITIZE=ON -DQV_TSAN=OFF -DQV_ENGINE_ONLY=OFF -DQV_BUILD_BENCH=OFF \
    "${sanitized_flags[@]}" >/dev/null
cmake --build build-asan -j "$jobs" --target qv_asan_tests
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -L 'engine|ui|backup' --output-on-failure -j "$jobs")

# The task framework and the tasks on it under ThreadSanitizer (tests labelled "tsan").
cmake -S . -B build-tsan -G Ninja -DQV_TSAN=ON -DQV_SANITIZE=OFF -DQV_ENGINE_ONLY=ON "${sanitized_flags[@]}" >/dev/null
cmake --build build-tsan -j "$jobs" --target qv_tsan_tests
(cd build-tsan && TSAN_OPTIONS="suppressions=$here/scripts/tsan-suppressions.txt" \
    ctest -L tsan --output-on-failure -j "$jobs")

cmake -S . -B build -G Ninja "${normal_flags[@]}" >/dev/null
cmake --build build -j "$jobs"
cd build && ctest --output-on-failure -j "$jobs"
