#!/bin/sh
# Runs every fuzz target of a KAL_FUZZ build (BUILD/fuzz/targets) for
# FUZZ_TIME seconds, all targets at once, each on its own corpus (kept in
# BUILD/fuzz/corpus between runs) with its seeds, its regression inputs and
# its dictionary. Prints each target's executions; a crash, a hang (an input
# taking more than 10 s), an out-of-memory or a sanitizer report fails the
# run and leaves the input in BUILD/fuzz/artifacts and the log in
# BUILD/fuzz/logs. A target with pending inputs (faults known and not mended
# yet) runs on past its crashes; only a crash at another place than theirs
# fails the run.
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
# Where a report of the input's run alone points: its first two places in
# the sources.
signature() {
    "$1" "$2" 2>&1 | grep -oE '[A-Za-z_0-9]+\.(cpp|h|y|l):[0-9]+' | head -2 | tr '\n' ' '
    echo
}
touch "$build/fuzz/start"
while read -r name bin dict seeds pending regressions; do
    corpus="$build/fuzz/corpus/$name"
    log="$build/fuzz/logs/$name.log"
    mkdir -p "$corpus"
    rm -f "$log.status"
    mode=""
    [ "$pending" = - ] || mode="-fork=1 -ignore_crashes=1 -ignore_timeouts=0 -ignore_ooms=0"
    (
        status=0
        "$bin" $mode -max_total_time="$time" -timeout=10 -max_len=8192 -detect_leaks=0 \
            -print_final_stats=1 -dict="$dict" -artifact_prefix="$build/fuzz/artifacts/$name-" \
            "$corpus" "$seeds" $regressions >"$log" 2>&1 || status=$?
        echo "$status" >"$log.status"
    ) &
done <"$list"
wait
failed=0
while read -r name bin dict seeds pending regressions; do
    log="$build/fuzz/logs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -1)
    corpus=$(find "$build/fuzz/corpus/$name" -type f | wc -l)
    known=0
    if [ "$pending" != - ]; then
        # Every input's place at once, then the new ones compared.
        places="$build/fuzz/places/$name"
        rm -rf "$places"
        mkdir -p "$places/known" "$places/found"
        for p in "$pending"/*; do signature "$bin" "$p" >"$places/known/${p##*/}" & done
        for a in $(find "$build/fuzz/artifacts" -name "$name-*" -newer "$build/fuzz/start"); do
            signature "$bin" "$a" >"$places/found/${a##*/}" &
        done
        wait
        for f in "$places"/found/*; do
            [ -e "$f" ] || continue
            if cat "$places"/known/* | grep -qxF "$(cat "$f")"; then
                known=$((known + 1))
            else
                echo "$build/fuzz/artifacts/${f##*/}: a new fault at $(cat "$f")" >>"$log"
                echo 1 >"$log.status"
            fi
        done
    fi
    if [ "$(cat "$log.status")" = 0 ]; then
        echo "fuzz $name: ${runs:-?} executions in ${time} s, corpus $corpus inputs"
        [ "$known" = 0 ] || echo "fuzz $name: $known inputs met the known faults of $pending"
    else
        failed=1
        echo "fuzz $name: FAILED after ${runs:-?} executions; see $log"
        grep -E "^(SUMMARY|==[0-9]+==ERROR|artifact_prefix)|runtime error|the heap grows|grammatical|outside the grammar|malformed|a new fault|kelc ended" "$log" | head -5
    fi
done <"$list"
exit $failed
