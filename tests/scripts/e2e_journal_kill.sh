#!/usr/bin/env bash
# A kill -9 while the user types costs at most 200 characters or 4 s of typing: the real
# editor under Xvfb gets steady ASCII typing from xdotool and is killed at a random moment; the
# next start on the same message offers the journal, Recover (by keyboard) brings the text
# back, Save writes it and removes the journal, and the exit leaves none. Then a new message,
# and the clean ends: Save, Send and closing without saving leave no journal.
#
# Usage: e2e_journal_kill.sh BUILD [RUNS]   (RUNS kills, 5 by default; 50 for the full check)
set -uo pipefail
build=$1
runs=${2:-5}
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
start_display
mailer_path=$fake
mailer_charset=auto
settings

chunk=10           # characters per xdotool call
delay=8            # ms between characters
text=$(printf 'k%04d ' $(seq 1 3000))
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Types $text in chunks until $work/stop exists; before each chunk it logs "ms count", the
# count including that chunk, so the log bounds from above what had been typed at any time.
typer() {
    local count=0
    : >"$work/typed.log"
    while [ ! -e "$work/stop" ] && [ "$count" -lt "${#text}" ]; do
        count=$((count + chunk))
        echo "$(now_ms) $count" >>"$work/typed.log"
        xdotool type --delay "$delay" "${text:count-chunk:chunk}"
    done
}

alive() { kill -0 "$editor_pid" 2>/dev/null; }
dead() { ! alive; }
frame_up() {
    win=$(xdotool search --onlyvisible --name ' - Tessora$' 2>/dev/null | head -n1)
    [ -n "$win" ]
}
box_up() {
    box=$(xdotool search --onlyvisible --name '^Tessora$' 2>/dev/null | head -n1)
    [ -n "$box" ]
}
# The body of a message file (everything after the first empty line).
body_of() { sed '1,/^$/d' "$1" | tr -d '\n'; }

msg=$work/msgs/msg.txt
journal=$work/msgs/.msg.txt.tessora-journal
mkdir -p "$work/msgs"
lost_max=0
for run in $(seq "$runs"); do
    printf 'To: a@example.com\n\n' >"$msg"
    rm -f "$journal" "$work/stop"
    "$tessora" "$msg" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    wait_until 20 frame_up || {
        fail "run $run: no editor window: $(tail -n3 "$work/editor.log")"
        kill -9 "$editor_pid"
        continue
    }
    xdotool windowfocus --sync "$win" 2>/dev/null
    keys ctrl+End
    typer &
    typer_pid=$!
    # Between 2.2 s and 5 s of typing: past the first 200 characters, so a journal is due.
    wait_ms=$((2200 + RANDOM % 2800))
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    kill_ms=$(now_ms)
    kill -9 "$editor_pid"
    touch "$work/stop"
    wait "$typer_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null
    # What had been typed at the kill (at most), and 4 s before it (at least: the chunk
    # started then may not have been sent whole).
    # xdotool sends the i-th character of a chunk no earlier than i * delay after its start.
    typed=$(awk -v t="$kill_ms" -v n="$chunk" -v d="$delay" '
        $1 <= t { c = $2; s = $1 }
        END { sent = int((t - s) / d) + 1; print (sent < n ? c - n + sent : c) + 0 }' \
        "$work/typed.log")
    before=$(awk -v t=$((kill_ms - 4000)) -v n="$chunk" \
        '$1 <= t { c = $2 - n } END { print (c > 0 ? c : 0) }' "$work/typed.log")
    [ -e "$journal" ] || { fail "run $run: no journal after $typed characters"; continue; }
    [ "$(stat -c %a "$journal")" = 600 ] || fail "run $run: journal mode $(stat -c %a "$journal")"

    "$tessora" "$msg" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    wait_until 20 box_up || {
        fail "run $run: the journal was not offered: $(tail -n3 "$work/editor.log")"
        kill -9 "$editor_pid"
        continue
    }
    xdotool windowfocus --sync "$box" 2>/dev/null
    keys alt+r
    wait_until 20 frame_up || { fail "run $run: no window after recovering"; kill -9 "$editor_pid"; continue; }
    xdotool windowfocus --sync "$win" 2>/dev/null
    keys ctrl+s
    wait_until 10 test ! -e "$journal" || fail "run $run: Save left the journal"
    got=$(body_of "$msg")
    keys alt+f x
    wait_until 10 dead || { fail "run $run: the editor did not exit"; kill -9 "$editor_pid"; }
    n=${#got}
    if [ "${text:0:n}" != "$got" ]; then
        fail "run $run: the recovered text is no prefix of the typed text: ${got:0:40}..."
    elif [ "$n" -gt "$typed" ]; then
        fail "run $run: recovered $n characters, more than the $typed typed"
    elif [ "$n" -lt $((typed - 200)) ] && [ "$n" -lt "$before" ]; then
        fail "run $run: recovered $n of $typed characters ($before typed 4 s before the kill)"
    fi
    lost=$((typed - n))
    [ -n "${TESSORA_JOURNAL_VERBOSE:-}" ] && echo "run $run: typed <= $typed, recovered $n, lost <= $lost"
    [ "$lost" -gt "$lost_max" ] && lost_max=$lost
    [ -e "$journal" ] && fail "run $run: a journal after the clean exit"
done
echo "kills: $runs, most characters lost: $lost_max (typed at up to $((1000 / delay)) per second)"

# A new message: its journal goes to the state folder; a start without a message offers it.
state=$XDG_STATE_HOME/tessora
rm -rf "$state"
start_new() {
    "$tessora" "$@" >"$work/editor.log" 2>&1 &
    editor_pid=$!
}
start_new
if wait_until 20 frame_up; then
    xdotool windowfocus --sync "$win" 2>/dev/null
    type_text "new message text"
    new_journal() { compgen -G "$state/new-*.tessora-journal" >/dev/null; }
    wait_until 10 new_journal || fail "no journal of the new message after 4 s idle"
    [ "$(stat -c %a "$state")" = 700 ] || fail "state folder mode $(stat -c %a "$state")"
    kill -9 "$editor_pid"
    wait "$editor_pid" 2>/dev/null
    start_new
    if wait_until 20 box_up; then
        screenshot "$work/offer.png" "$box"
        [ -n "${TESSORA_E2E_SHOTS:-}" ] && cp "$work/offer.png" "$TESSORA_E2E_SHOTS/"
        xdotool windowfocus --sync "$box" 2>/dev/null
        keys alt+o  # open without it: the journal stays
        wait_until 20 frame_up || fail "no window after opening without the journal"
        xdotool windowfocus --sync "$win" 2>/dev/null
        keys alt+f x
        wait_until 10 dead || fail "the editor did not exit"
        new_journal || fail "opening without the journal removed it"
        start_new
        if wait_until 20 box_up; then
            xdotool windowfocus --sync "$box" 2>/dev/null
            keys alt+d  # discard
            wait_until 20 frame_up || fail "no window after discarding"
            new_journal && fail "discarding left the journal"
            xdotool windowfocus --sync "$win" 2>/dev/null
            keys alt+f x
            wait_until 10 dead || fail "the editor did not exit"
        else
            fail "the kept journal was not offered again"
        fi
    else
        fail "the journal of the new message was not offered"
    fi
else
    fail "no window for a new message"
fi
alive && kill -9 "$editor_pid"

# Clean ends: Send, and closing without saving, leave no journal.
printf 'To: a@example.com\n\n' >"$msg"
rm -f "$journal"
start_new "$msg"
if wait_until 20 frame_up; then
    xdotool windowfocus --sync "$win" 2>/dev/null
    type_text "to be sent"
    wait_until 10 test -e "$journal" || fail "no journal after 4 s idle"
    send_keys
    wait_until 15 dead || fail "the editor did not exit after Send"
    [ -e "$journal" ] && fail "Send left the journal"
fi
alive && kill -9 "$editor_pid"
start_new "$msg"
if wait_until 20 frame_up; then
    xdotool windowfocus --sync "$win" 2>/dev/null
    keys ctrl+End
    type_text "dropped"
    wait_until 10 test -e "$journal" || fail "no journal after 4 s idle"
    keys alt+f x
    wait_until 10 box_up || fail "no question about the changes"
    xdotool windowfocus --sync "$box" 2>/dev/null
    keys alt+n
    wait_until 10 dead || fail "the editor did not exit without saving"
    [ -e "$journal" ] && fail "closing without saving left the journal"
fi
alive && kill -9 "$editor_pid"

[ "$failures" -eq 0 ] && echo "PASS: $runs kills while typing recovered; clean ends left no journal"
exit $((failures > 0))
