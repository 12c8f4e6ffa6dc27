#!/usr/bin/env bash
# Runs a storage test program many times while the machine is busy, to bring
# out lock conflicts that an idle machine hides: CPU-bound loops and a writer
# that keeps the disk flushing run beside it for the whole run.
#
#   tests/engine/storage/under_load.sh BUILD_DIR/tests/engine/storage/test_storage_concurrency \
#       [repeats=200] [busy loops=8] [gtest filter]
#
# Prints one line per failed repeat and a count at the end; exits 1 when any failed.
set -u
program=${1:?test program}
repeats=${2:-200}
loops=${3:-8}
filter=${4:-*}

scratch=$(mktemp -d)
pids=()
stop_load() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap stop_load EXIT

for ((i = 0; i < loops; i++)); do
    ( while :; do :; done ) &
    pids+=($!)
done
( while :; do dd if=/dev/zero of="$scratch/disk" bs=1M count=256 conv=fsync status=none; done ) &
pids+=($!)

failed=0
for ((run = 1; run <= repeats; run++)); do
    if ! out=$("$program" --gtest_filter="$filter" 2>&1); then
        failed=$((failed + 1))
        echo "run $run failed:"
        grep -E "Failure|Which is|Expected|locked|busy" <<<"$out" | head -20
    fi
    grep -h "longest wait" <<<"$out" | sed "s/^/run $run: /"
done
echo "$failed of $repeats runs failed"
[ "$failed" -eq 0 ]
