#!/usr/bin/env bash
# Send to Al-Mail32 under Wine, timed from the click to the file handed over (the fake
# AlMail.exe has recorded the command line it got), against starting the same fake by hand
# with "wine AlMail.exe /file:..." from a shell. Both with the Wine server of the prefix up.
#   bench/wine_send.sh LINUX_BUILD WINDOWS_BUILD [RUNS]
# Prints both medians and their ratio. Needs xdotool, Xvfb and wine.
set -euo pipefail
build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
runs=${3:-5}
source "$(dirname "$0")/lib.sh"
export WINEDEBUG=-all WINEPREFIX=$windows_build/wine-prefix-bench
export TESSORA_WINWIN=$windows_build/bin/tessora-winwin.exe TESSORA_FAKE_STAY_MS=1500
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
almail=$WINEPREFIX/drive_c/Al-Mail/AlMail.exe
mkdir -p "$(dirname "$almail")"
cp "$windows_build/bin/AlMail.exe" "$almail"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n"MailerType"=dword:00000002\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\AlMail32]\r\n"MailerPath"="%s"\r\n' "$almail" >"$work/w.reg"
"$build/tools/tessora-reg/tessora-reg" import "$work/w.reg" >/dev/null
record=$TESSORA_FAKE_RECORD/almail32.cmdline
now_ms() { date +%s%3N; }
wait_record() { while [ ! -e "$record" ]; do sleep 0.005; done; }
# Keeps the prefix's Wine server up between the runs, as it is while a mailer runs.
sleep 100000 | wine "$TESSORA_WINWIN" --windows >/dev/null 2>&1 &
keeper=$!
trap 'kill $keeper 2>/dev/null; wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
wine "$TESSORA_WINWIN" --bogus 2>/dev/null || true  # the server is up once this has run
printf 'Subject: x\r\n\r\nbody\r\n' >"$TMPDIR/m.txt"

by_hand=()
for _ in $(seq "$runs"); do
    rm -f "$record"
    start=$(now_ms)
    wine "$almail" "/file:Z:${TMPDIR//\//\\}\\m.txt" &
    started=$!
    wait_record
    by_hand+=($(( $(now_ms) - start )))
    wait "$started"
done

sends=()
for _ in $(seq "$runs"); do
    rm -f "$record"
    "$tessora" >/dev/null 2>&1 &
    editor=$!
    win=$(xdotool search --sync --onlyvisible --name 'Tessora$' | head -n1)
    xdotool windowfocus --sync "$win"
    xdotool type "bench"
    start=$(now_ms)
    xdotool key alt+m s
    wait_record
    sends+=($(( $(now_ms) - start )))
    wait "$editor" 2>/dev/null || true
done

hand=$(printf '%s\n' "${by_hand[@]}" | median)
send=$(printf '%s\n' "${sends[@]}" | median)
echo "wine AlMail.exe by hand: median ${hand} ms (${by_hand[*]})"
echo "Send to Al-Mail32:       median ${send} ms (${sends[*]})"
awk -v s="$send" -v h="$hand" 'BEGIN {printf "ratio Send / by hand: %.2f\n", s / h}'
