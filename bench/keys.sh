#!/usr/bin/env bash
# A burst of 20 keys typed into the editor against the same burst typed into the bare Qt window
# (bench/floor_window), each holding a 10 KB message: time from the first key until the program
# has handled the last one (bench/floor_window/ping_wait), median of RUNS bursts, as a ratio.
# bench/keys.sh [BUILD]   (default build/release; RUNS=15; KEYS=20)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${RUNS:-15}
source "$top/bench/lib.sh"
[ -x "$pingwait" ] || { echo "missing $pingwait" >&2; exit 1; }
keys=$(printf 'abcdefghijklmnopqrstuvwxyz%.0s' $(seq 10) | head -c "${KEYS:-20}")
message 10000 "$work/m.txt"

# burst NAME CMD...: the median burst time (ms) in a window of CMD.
burst() {
    local name=$1
    shift
    cp "$work/m.txt" "$work/$name.txt"
    start_window "$@" "$work/$name.txt"
    xdotool type --delay 0 "$keys"  # warm the key map and the glyph caches
    "$pingwait" "$win"
    : >"$work/k"
    for _ in $(seq "$runs"); do
        local t0
        t0=$(date +%s%N)
        xdotool type --delay 0 "$keys"
        "$pingwait" "$win"
        echo "$((($(date +%s%N) - t0) / 1000))" >>"$work/k"
    done
    stop_window
    awk -v us="$(median <"$work/k")" -v n="$name" 'BEGIN {printf "%s %.1f\n", n, us / 1000}'
}

echo "# ${#keys}-key burst until handled (median of $runs, ms)"
read -r _ floor_ms < <(burst floor "$floor")
read -r _ ed_ms < <(burst tessora "$tessora")
echo "floor=${floor_ms}ms tessora=${ed_ms}ms ($(ratio "$ed_ms" "$floor_ms")x)"
