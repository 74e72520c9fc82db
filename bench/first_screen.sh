#!/usr/bin/env bash
# The first screen of messages whose body is one long line: time from start until the window
# is mapped and has answered two _NET_WM_PINGs (bench/floor_window/ping_wait.c: the answers
# come only once the program is back in its event loop, so the map's first paint is done),
# the editor against the bare Qt window (bench/floor_window), with the peak memory then.
# Medians of RUNS runs. The floor is skipped above FLOOR_MAX bytes (it takes minutes there).
# bench/first_screen.sh [BUILD]   (default build/release; RUNS=3; SIZES="1000000 10000000";
# FLOOR_MAX=1000000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
runs=${RUNS:-3}
source "$top/bench/lib.sh"

# long_line SIZE FILE: a Shift_JIS message whose body is one line of about SIZE bytes.
long_line() {
    python3 - "$1" "$2" <<'PY'
import sys
size, path = int(sys.argv[1]), sys.argv[2]
unit = "日本語のメール本文です。Tessora の起動時間を測ります。0123456789".encode("cp932")
head = "To: you@example.jp\r\nSubject: 長い行\r\n\r\n".encode("cp932")
with open(path, "wb") as f:
    f.write(head + unit * max(1, (size - len(head)) // len(unit)) + b"\r\n")
PY
}

# screen CMD...: prints "<ms until the first screen> <peak kB>".
screen() {
    local t0 pid win
    t0=$(date +%s%N)
    read -r _ _ pid < <("$mapwait" -k "$@" 2>/dev/null)
    win=""
    until [ -n "$win" ]; do
        win=$(xdotool search --pid "$pid" --onlyvisible --name '.' 2>/dev/null | head -n1) || true
    done
    until "$pingwait" "$win"; do :; done
    echo "$((($(date +%s%N) - t0) / 1000000)) $(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    while running "$pid"; do sleep 0.01; done
}

echo "# first screen of a one-line body (median of $runs, ms; peak memory kB)"
for size in ${SIZES:-1000000 10000000}; do
    f=$work/line$size.txt
    long_line "$size" "$f"
    : >"$work/t" && : >"$work/m"
    for _ in $(seq "$runs"); do
        read -r ms kb < <(screen "$tessora" "$f") || { echo "no first screen for $size" >&2; exit 1; }
        echo "$ms" >>"$work/t"
        echo "$kb" >>"$work/m"
    done
    line="size=$size tessora=$(median <"$work/t")ms/$(median <"$work/m")kB"
    if [ "$size" -le "${FLOOR_MAX:-1000000}" ]; then
        read -r fms fkb < <(screen "$floor" "$f")
        line="$line floor=${fms}ms/${fkb}kB ($(ratio "$(median <"$work/t")" "$fms")x)"
    fi
    echo "$line"
    rm -f "$f"
done
