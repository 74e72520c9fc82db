#!/usr/bin/env bash
# Two processes writing to one settings file at the same time, 1000 units of work each, lose
# no write: every unit of work waits for the other process's one instead of failing.
set -euo pipefail
build=${1:?build folder}
helper=$build/tests/store_list_rewriter
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/settings.db

"$helper" add "$db" 1000 A &
a=$!
"$helper" add "$db" 1000 B &
b=$!
status=0
wait "$a" || status=1
wait "$b" || status=1
[ "$status" -eq 0 ] || { echo "a writer failed" >&2; exit 1; }
count=$("$helper" count "$db")
if [ "$count" != 2000 ]; then
    echo "expected 2000 values, found $count" >&2
    exit 1
fi
echo "2 x 1000 concurrent writes: all $count kept"
