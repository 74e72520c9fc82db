#!/usr/bin/env bash
# Time from start until the window is mapped, side by side in one run: the editor against the
# bare Qt window (bench/floor_window) and the desktop's small editors where installed, on a
# typical 10 KB message and a 1 MB one; then the 10 MB case (open, reply-quote, Send) against
# the floor's load, with peak memory. Results are medians of RUNS runs, reported as ratios.
# bench/startup.sh [BUILD]   (default build/release; RUNS=7; SIZES="10000 1000000 10000000";
# LOCALE=C.UTF-8, e.g. LOCALE=ja_JP.UTF-8 to include loading Qt's Japanese texts)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${RUNS:-7}
source "$top/bench/lib.sh"

sizes=${SIZES:-10000 1000000 10000000}
for size in $sizes 1000000 10000000; do
    [ -e "$work/m$size.txt" ] || message "$size" "$work/m$size.txt"
done

echo "# start until the window is mapped (median of $runs, ms; peak memory kB)"
for size in $sizes; do
    f=$work/m$size.txt
    read -r _ floor_ms floor_kb < <(measure floor "$floor" "$f")
    read -r _ ed_ms ed_kb < <(measure tessora "$tessora" "$f")
    read -r _ re_ms re_kb < <(measure reply "$tessora" -re "$f")
    line="size=$size floor=${floor_ms}ms/${floor_kb}kB tessora=${ed_ms}ms/${ed_kb}kB ($(ratio "$ed_ms" "$floor_ms")x) reply=${re_ms}ms/${re_kb}kB ($(ratio "$re_ms" "$floor_ms")x)"
    for other in mousepad featherpad; do
        if command -v "$other" >/dev/null; then
            read -r _ o_ms _ < <(measure "$other" "$other" "$f")
            line="$line $other=${o_ms}ms (tessora/$other $(ratio "$ed_ms" "$o_ms")x)"
        fi
    done
    echo "$line"
done

# Send of a 10 MB message: from the keystroke until the editor has ended (the fake mailer
# records the file), against the floor's load of the same file.
echo "# Send (ms from the keystroke to the end of the process)"
for size in 1000000 10000000; do
    f=$work/m$size.txt
    : >"$work/s"
    for _ in $(seq "$runs"); do
        cp "$f" "$work/send.txt"
        read -r _ _ pid < <("$mapwait" -k "$tessora" "$work/send.txt")
        sleep 0.3
        win=$(xdotool search --pid "$pid" --onlyvisible --name 'Tessora$' | head -n1)
        xdotool windowfocus --sync "$win" 2>/dev/null || true
        t0=$(date +%s%N)
        xdotool key alt+m s
        while running "$pid"; do sleep 0.01; done
        echo $((($(date +%s%N) - t0) / 1000000)) >>"$work/s"
    done
    echo "size=$size send=$(median <"$work/s")ms"
done
