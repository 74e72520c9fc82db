#!/usr/bin/env bash
# Opening large messages: time from start until the window is mapped with the message loaded,
# the editor against the bare Qt window (bench/floor_window) loading the same bytes, for 1, 10
# and 100 MB; medians of RUNS runs, the ratio and the editor's time per MB (which should stay
# flat as the size grows).
# bench/open.sh [BUILD]   (default build/release; RUNS=5; SIZES="1000000 10000000 100000000")
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${RUNS:-5}
source "$top/bench/lib.sh"

echo "# open until the window is mapped (median of $runs, ms; peak memory kB)"
for size in ${SIZES:-1000000 10000000 100000000}; do
    f=$work/m$size.txt
    message "$size" "$f"
    read -r _ floor_ms floor_kb < <(measure floor "$floor" "$f")
    read -r _ ed_ms ed_kb < <(measure tessora "$tessora" "$f")
    per_mb=$(awk -v ms="$ed_ms" -v s="$size" 'BEGIN {printf "%.1f", ms / (s / 1e6)}')
    echo "size=$size floor=${floor_ms}ms/${floor_kb}kB tessora=${ed_ms}ms/${ed_kb}kB" \
        "($(ratio "$ed_ms" "$floor_ms")x, ${per_mb}ms/MB)"
    rm -f "$f"
done
