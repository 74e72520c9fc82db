#!/usr/bin/env bash
# Two processes writing the settings store at once through tessora-reg: 2 x 1000 adds in
# parallel must lose no write and leave a store that opens and exports.
set -euo pipefail
build=$1
reg=$build/tools/tessora-reg/tessora-reg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSORA_SETTINGS=$work/settings.db
n=1000

"$reg" add Concurrent Start REG_DWORD 1

writer() {
    local who=$1 i
    for ((i = 0; i < n; i++)); do
        if ! "$reg" add "Concurrent\\$who" "V$i" REG_DWORD "$i" 2>>"$work/$who.err"; then
            echo "$who: add $i failed" >>"$work/$who.err"
        fi
    done
}
writer A &
pa=$!
writer B &
pb=$!
wait "$pa"
wait "$pb"

status=0
for who in A B; do
    if [ -s "$work/$who.err" ]; then
        echo "writer $who reported failures:"
        head -5 "$work/$who.err"
        status=1
    fi
    count=$("$reg" query "Concurrent\\$who" | grep -c $'\tREG_DWORD\t' || true)
    if [ "$count" -ne "$n" ]; then
        echo "writer $who: $count of $n values stored"
        status=1
    fi
    # Spot checks: the first, a middle and the last value hold what was written.
    for i in 0 517 $((n - 1)); do
        line=$("$reg" query "Concurrent\\$who" "V$i")
        expected=$(printf 'V%d\tREG_DWORD\t0x%08x (%d)' "$i" "$i" "$i")
        if [ "$line" != "$expected" ]; then
            echo "writer $who: V$i reads back as '$line'"
            status=1
        fi
    done
done
"$reg" export "$work/after.reg"
grep -q '^REGEDIT4' "$work/after.reg" || { echo "export after the run failed"; status=1; }
exit $status
