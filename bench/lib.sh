#!/usr/bin/env bash
# What the editor benchmarks share (sourced, not run): a private Xvfb display, a settings store
# that sends to the fake mailer, Shift_JIS test messages, the map timer and the arithmetic.
# Before sourcing set `build` (the build folder) and `runs`; afterwards $work is a scratch folder
# removed on exit, and $tessora, $floor, $mapwait, $fake name the programs.
tessora=$build/src/app/tessora
floor=$build/bench/floor_window
mapwait=$build/bench/map_wait
pingwait=$build/bench/ping_wait
fake=$build/tests/fake_mailer
for program in "$tessora" "$floor" "$mapwait"; do
    [ -x "$program" ] || { echo "missing $program: build $build with the editor and X11" >&2; exit 1; }
done
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb LC_ALL=${LOCALE:-C.UTF-8}
export TESSORA_SETTINGS=$work/settings.db TESSORA_FAKE_RECORD=$work/record TMPDIR=$work/tmp XDG_STATE_HOME=$work/state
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

# start_window CMD...: starts a program, waits for its window and gives it the keyboard focus;
# sets $pid and $win. The caller ends it with stop_window.
start_window() {
    local _ms _kb
    read -r _ms _kb pid < <("$mapwait" -k "$@")
    win=""
    for _ in $(seq 200); do
        win=$(xdotool search --pid "$pid" --onlyvisible --name '.' 2>/dev/null | head -n1) || true
        [ -n "$win" ] && break
        sleep 0.02
    done
    [ -n "$win" ] || { echo "no window of $*" >&2; exit 1; }
    xdotool windowfocus --sync "$win" 2>/dev/null || true
}

# running PID: whether the process still runs. The programs are started through map_wait, which
# ends before them, so they are reaped by the system's first process; where that reaps late a
# program that has ended stays a zombie, which kill -0 still finds.
running() {
    kill -0 "$1" 2>/dev/null && [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" != Z ]
}

stop_window() {
    kill "$pid" 2>/dev/null || true
    while running "$pid"; do sleep 0.01; done
}
