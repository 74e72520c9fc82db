#!/usr/bin/env bash
# Killing the editor in the middle of Save never leaves a cut message: the file holds either
# the old or the new message, whole. The editor's save path runs offscreen in a helper that
# saves a 1 MB message and is killed with SIGKILL at a moment drawn from the time between the
# end of composing the message and a little after the end of writing it, 40 times.
set -u
build=$1
helper=$build/tests/ui/ui_save_helper
if [ ! -x "$helper" ]; then
    echo "SKIP: no UI helper in $build"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
size=1048576
msg=$work/msg.txt
printf 'To: \r\n\r\nold\r\n' >"$msg"
cp "$msg" "$work/old"
read -r compose took < <("$helper" time "$msg" "$size" 2>/dev/null)
new_size=$(stat -c %s "$msg")
failures=0
for run in $(seq 40); do
    cp "$work/old" "$msg"
    delay=$(( compose + RANDOM * (took * 5 / 4) / 32768 ))
    ("$helper" kill "$msg" "$size" "$delay" >/dev/null 2>&1; true) 2>/dev/null
    cmp -s "$msg" "$work/old" && continue  # the old file, whole
    bytes=$(stat -c %s "$msg")
    if [ "$bytes" -ne "$new_size" ]; then
        echo "FAIL: run $run left $bytes bytes, neither the old message nor a whole new one"
        failures=$((failures + 1))
        continue
    fi
    # A whole new message holds one letter throughout its body.
    letters=$(tail -c +9 "$msg" | tr -d '\r\n' | fold -w1 | sort -u | tr -d '\n')
    if [ "$letters" != a ] && [ "$letters" != b ]; then
        echo "FAIL: run $run left a message of mixed content ($letters)"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "PASS: 40 kills during Save (${compose} us composing, ${took} us saving) left whole messages"
exit $((failures > 0))
