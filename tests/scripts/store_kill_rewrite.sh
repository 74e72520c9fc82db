#!/usr/bin/env bash
# A process killed (SIGKILL) at a random moment while it rewrites the address book in one unit
# of work leaves either the previous book or the new one, never a mixture, and the file stays a
# usable store. 200 kills, with delays spread over the whole run of the rewrite.
set -euo pipefail
build=${1:?build folder}
helper=$build/tests/store_list_rewriter
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/settings.db
entries=3000
kills=${STORE_KILLS:-200}

"$helper" rewrite "$db" g0 "$entries"
# How long one rewrite takes here, in milliseconds; the kill delays cover 0 to 1.3 times that.
start=$(date +%s%N)
"$helper" rewrite "$db" g0 "$entries"
span=$((($(date +%s%N) - start) / 1000000 * 13 / 10 + 1))

current=g0
old=0 new=0
for ((i = 1; i <= kills; i++)); do
    "$helper" rewrite "$db" "g$i" "$entries" &
    pid=$!
    delay=$((RANDOM % span))
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! got=$("$helper" check "$db" "$entries"); then
        echo "kill $i after ${delay} ms: $got" >&2
        exit 1
    fi
    case $got in
    "$current") old=$((old + 1)) ;;
    "g$i") new=$((new + 1)); current=g$i ;;
    *) echo "kill $i: book of generation $got, expected $current or g$i" >&2; exit 1 ;;
    esac
done
echo "$kills kills over 0-${span} ms: $old left the previous book, $new the new one"
