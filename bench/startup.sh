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
tessora=$build/src/app/tessora
floor=$build/bench/floor_window
mapwait=$build/bench/map_wait
fake=$build/tests/fake_mailer
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb LC_ALL=${LOCALE:-C.UTF-8}
export TESSORA_SETTINGS=$work/settings.db TESSORA_FAKE_RECORD=$work/record TMPDIR=$work/tmp
mkdir -p "$TESSORA_FAKE_RECORD" "$TMPDIR"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n"MailerType"=dword:00000064\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\Normal]\r\n"MailerPath"="%s"\r\n' "$fake" >"$work/s.reg"
"$build/tools/tessora-reg/tessora-reg" import "$work/s.reg" >/dev/null

# message SIZE FILE: a Shift_JIS message of about SIZE bytes, lines of Japanese and ASCII.
message() {
    python3 - "$1" "$2" <<'PY'
import sys
size, path = int(sys.argv[1]), sys.argv[2]
line = "日本語のメール本文です。Tessora の起動時間を測ります。0123456789\r\n".encode("cp932")
head = "From: bench@example.jp\r\nTo: you@example.jp\r\nSubject: 測定\r\n\r\n".encode("cp932")
with open(path, "wb") as f:
    f.write(head + line * max(1, (size - len(head)) // len(line)))
PY
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# measure NAME CMD...: median map time (ms) and median peak memory (kB) of RUNS runs.
measure() {
    local name=$1
    shift
    : >"$work/t" && : >"$work/m"
    "$mapwait" "$@" >/dev/null 2>&1 || true  # warm the caches
    for _ in $(seq "$runs"); do
        read -r ms kb < <("$mapwait" -s 300 "$@" 2>/dev/null)
        echo "$ms" >>"$work/t"
        echo "$kb" >>"$work/m"
    done
    printf '%s %s %s\n' "$name" "$(median <"$work/t")" "$(median <"$work/m")"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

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
        while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
        echo $((($(date +%s%N) - t0) / 1000000)) >>"$work/s"
    done
    echo "size=$size send=$(median <"$work/s")ms"
done
