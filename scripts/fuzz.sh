#!/usr/bin/env bash
# Long fuzzing of one target with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# beyond the short runs of the tests:
#
#   scripts/fuzz.sh TARGET MINUTES [--merge]
#   scripts/fuzz.sh --list
#
# TARGET is a name of tests/fuzz/*_fuzz.cpp without "_fuzz" (mailto, message, reg_import, ...).
# The targets are built with clang into build/fuzz. A run starts from the seeds in
# tests/fuzz/corpus/TARGET and what earlier runs found (build/fuzz/found/TARGET, kept between
# runs, never in the sources), with the dictionary tests/fuzz/dict/TARGET.dict when there is
# one, and ends with the executions per second and the coverage reached. --merge afterwards
# adds to tests/fuzz/corpus/TARGET the few found inputs that reach edges the seeds do not
# (libFuzzer's -merge=1 without hit counts), so that the committed corpus stays small. A crash leaves its input in
# build/fuzz/crashes/TARGET/ and makes the script fail.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/fuzz
fuzzdir=$top/tests/fuzz

targets() {
    for source in "$fuzzdir"/*_fuzz.cpp; do
        basename "$source" _fuzz.cpp
    done
}

usage() {
    echo "usage: scripts/fuzz.sh TARGET MINUTES [--merge]   (targets: $(targets | tr '\n' ' '))" >&2
    exit 2
}

if [ "${1:-}" = "--list" ]; then
    targets
    exit 0
fi
[ $# -ge 2 ] && [ $# -le 3 ] || usage
target=$1
minutes=$2
merge=${3:-}
[ -f "$fuzzdir/${target}_fuzz.cpp" ] || { echo "fuzz.sh: no target \"$target\"" >&2; usage; }
[[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "fuzz.sh: MINUTES must be a number" >&2; usage; }
[ -z "$merge" ] || [ "$merge" = "--merge" ] || usage
for tool in clang clang++; do
    command -v "$tool" >/dev/null || {
        echo "fuzz.sh: $tool is missing (scripts/deps.sh test installs clang and libclang-rt-14-dev)" >&2
        exit 1
    }
done

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSORA_LIBFUZZER=ON -DTESSORA_SANITIZE=ON -DTESSORA_BUILD_UI=OFF \
        -DTESSORA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target "${target}_fuzz" >/dev/null
program=$build/tests/fuzz/${target}_fuzz

seeds=$fuzzdir/corpus/$target
found=$build/found/$target
crashes=$build/crashes/$target
mkdir -p "$seeds" "$found" "$crashes"
options=(-max_len=4096 -print_final_stats=1 -artifact_prefix="$crashes/")
options+=(-max_total_time="$(awk -v m="$minutes" 'BEGIN {printf "%d", m * 60 + 0.5}')")
dict=$fuzzdir/dict/$target.dict
[ -f "$dict" ] && options+=(-dict="$dict")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
log=$build/$target.log
echo "fuzz.sh: $target for $minutes min (log: $log)"
status=0
"$program" "${options[@]}" "$found" "$seeds" >"$log" 2>&1 || status=$?

# The last status line carries the coverage ("#N DONE cov: C ft: F corp: ..."), the final
# statistics the executions per second.
last=$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)
cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
corpus=$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$last")
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
echo "$target: ${runs:-?} executions, ${rate:-?} exec/s, coverage ${cov:-?} edges," \
    "${features:-?} features, corpus ${corpus:-?}"
if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: $target failed (exit $status); the input is in $crashes/, the report in $log" >&2
    grep -E 'ERROR: |SUMMARY: |^==[0-9]+==' "$log" | head -n 5 >&2 || true
    exit 1
fi

if [ "$merge" = "--merge" ]; then
    before=$(find "$seeds" -type f | wc -l)
    # Edges only (no hit counts): the few inputs that reach code the seeds do not.
    "$program" -merge=1 -use_counters=0 -max_len=4096 "$seeds" "$found" \
        >"$build/$target.merge.log" 2>&1
    after=$(find "$seeds" -type f | wc -l)
    echo "$target: corpus $before -> $after files in tests/fuzz/corpus/$target"
fi
