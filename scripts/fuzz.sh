#!/bin/sh
# Runs every fuzz target of a KAL_FUZZ build (BUILD/fuzz/targets) for
# FUZZ_TIME seconds, all targets at once, each on its own corpus (kept in
# BUILD/fuzz/corpus between runs) with its seeds, its regression inputs and
# its dictionary. Prints each target's executions; a crash, a hang (an input
# taking more than 10 s), an out-of-memory or a sanitizer report fails the
# run and leaves the input in BUILD/fuzz/artifacts and the log in
# BUILD/fuzz/logs.
set -e
build=${1:-build-fuzz}
time=${FUZZ_TIME:-60}
list="$build/fuzz/targets"
[ -s "$list" ] || { echo "fuzz: no targets in $list" >&2; exit 1; }
mkdir -p "$build/fuzz/logs" "$build/fuzz/artifacts"
# The collector keeps its heap between inputs, so per-input leak checks
# would only slow the fuzzer down; leaks are the sanitizer build's concern.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
while read -r name bin dict seeds regressions; do
    corpus="$build/fuzz/corpus/$name"
    log="$build/fuzz/logs/$name.log"
    mkdir -p "$corpus"
    rm -f "$log.status"
    (
        status=0
        "$bin" -max_total_time="$time" -timeout=10 -max_len=8192 -detect_leaks=0 \
            -print_final_stats=1 -dict="$dict" -artifact_prefix="$build/fuzz/artifacts/$name-" \
            "$corpus" "$seeds" $regressions >"$log" 2>&1 || status=$?
        echo "$status" >"$log.status"
    ) &
done <"$list"
wait
failed=0
while read -r name bin dict seeds regressions; do
    log="$build/fuzz/logs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    corpus=$(find "$build/fuzz/corpus/$name" -type f | wc -l)
    if [ "$(cat "$log.status")" = 0 ]; then
        echo "fuzz $name: ${runs:-?} executions in ${time} s, corpus $corpus inputs"
    else
        failed=1
        echo "fuzz $name: FAILED after ${runs:-?} executions; see $log"
        grep -E "^(SUMMARY|==[0-9]+==ERROR|artifact_prefix)|runtime error|the heap grows|grammatical|outside the grammar|malformed" "$log" | head -5
    fi
done <"$list"
exit $failed
