#!/usr/bin/env bash
# Two editors on the same message (two mailto: starts, two starts on one file): the second is
# not offered the first one's journal, which is a live editor's, and journals elsewhere; once
# the first is killed (kill -9), a third start is offered its journal, and only that one. The
# clean exits leave no journal and no lock file.
#
# Usage: e2e_journal_two_editors.sh BUILD
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
start_display
mailer_path=$fake
mailer_charset=auto
settings

# The frame and the message boxes of the editor with process id $1.
frame_of() { xdotool search --all --onlyvisible --pid "$1" --name ' - Tessora$' 2>/dev/null | head -n1; }
box_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Tessora$' 2>/dev/null | head -n1; }
frame_up() { [ -n "$(frame_of "$1")" ]; }
box_up() { [ -n "$(box_of "$1")" ]; }
dead() { ! kill -0 "$1" 2>/dev/null; }
start() {
    "$tessora" "$msg" >>"$work/editor.log" 2>&1 &
    pid=$!
}
focus() { xdotool windowfocus --sync "$1" 2>/dev/null; }
# Exits editor $1 by its menu without saving (the question about the changes is answered No).
quit_unsaved() {
    focus "$(frame_of "$1")"
    keys alt+f x
    wait_until 10 box_up "$1" || { fail "no question about the changes"; return; }
    focus "$(box_of "$1")"
    keys alt+n
    wait_until 10 dead "$1" || fail "editor $1 did not exit"
}

msg=$work/msgs/msg.txt
journal=$work/msgs/.msg.txt.tessora-journal
state=$XDG_STATE_HOME/tessora
mkdir -p "$work/msgs"
printf 'To: a@example.com\n\n' >"$msg"

start
first=$pid
if ! wait_until 20 frame_up "$first"; then
    fail "no window for the first editor: $(tail -n3 "$work/editor.log")"
    exit 1
fi
focus "$(frame_of "$first")"
keys ctrl+End
type_text "first editor text"
wait_until 10 test -e "$journal" || fail "no journal of the first editor after 4 s idle"
first_journal=$(cat "$journal" 2>/dev/null)

# The second start shows its window without asking: the offer would come first.
start
second=$pid
if wait_until 20 frame_up "$second"; then
    box_up "$second" && fail "the second editor asked about a journal"
    focus "$(frame_of "$second")"
    keys ctrl+End
    type_text "second editor text"
    in_state() { compgen -G "$state/m-*.tessora-journal" >/dev/null; }
    wait_until 10 in_state || fail "no journal of the second editor in the state folder"
    [ "$(cat "$journal")" = "$first_journal" ] || fail "the second editor wrote over the first's journal"
else
    box_up "$second" && fail "the second editor was offered the first one's journal"
fi

# A kill leaves the first one's journal; a third start is offered it, and not the second's.
kill -9 "$first"
wait "$first" 2>/dev/null
[ -e "$journal" ] || fail "the kill took the journal"
start
third=$pid
if wait_until 20 box_up "$third"; then
    focus "$(box_of "$third")"
    keys alt+r
    if wait_until 20 frame_up "$third"; then
        box_up "$third" && fail "the third editor was offered a second journal"
    else
        fail "no window after recovering"
    fi
else
    fail "the journal of the killed editor was not offered"
fi

frame_up "$second" && quit_unsaved "$second"
frame_up "$third" && quit_unsaved "$third"
for p in "$first" "$second" "$third"; do kill -9 "$p" 2>/dev/null; done
left=$(ls -A "$work/msgs" "$state" 2>/dev/null | grep -v -e '^msg.txt$' -e '^$' -e ':$')
[ -z "$left" ] || fail "left after the clean exits: $left"

[ "$failures" -eq 0 ] && echo "PASS: a live editor's journal was not offered; the killed one's was"
exit $((failures > 0))
