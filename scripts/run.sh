#!/usr/bin/env bash
# Installs what is missing, builds the Quorvane program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

source scripts/build-flags.sh
cmake -S . -B build -G Ninja "${normal_flags[@]}" >/dev/null
cmake --build build -j "$(nproc)" --target Quorvane
exec build/ui/Quorvane
