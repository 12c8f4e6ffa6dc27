#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# first the engine tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the task tests under ThreadSanitizer, then the whole suite in the normal build (its summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DQV_SANITIZE=ON -DQV_ENGINE_ONLY=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest -L engine --output-on-failure -j "$jobs")

# The task framework and the tasks on it under ThreadSanitizer (tests labelled "tsan").
cmake -S . -B build-tsan -G Ninja -DQV_TSAN=ON -DQV_ENGINE_ONLY=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-tsan -j "$jobs" --target qv_tsan_tests
(cd build-tsan && TSAN_OPTIONS="suppressions=$PWD/../scripts/tsan-suppressions.txt" \
    ctest -L tsan --output-on-failure -j "$jobs")

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
cd build && ctest --output-on-failure -j "$jobs"
