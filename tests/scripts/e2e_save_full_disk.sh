#!/usr/bin/env bash
# Saving onto a full file system keeps the old message whole and tells the user the system's
# own reason. Needs a small tmpfs (mounting needs root); skipped with a message otherwise.
set -u
build=$1
helper=$build/tests/ui/ui_save_helper
if [ ! -x "$helper" ]; then
    echo "SKIP: no UI helper in $build"
    exit 0
fi
work=$(mktemp -d)
mnt=$work/mnt
mkdir -p "$mnt"
cleanup() {
    mountpoint -q "$mnt" && umount "$mnt"
    rm -rf "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null; then
    echo "SKIP: cannot mount a small tmpfs here (needs root)"
    exit 0
fi
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
msg=$mnt/msg.txt
printf 'To: \r\n\r\n' >"$msg"
head -c 20000 /dev/zero | tr '\0' 'o' >>"$msg"
cp "$msg" "$work/old"
# Fill what is left, so that a second copy of the message cannot be written.
head -c 65536 /dev/zero >"$mnt/filler" 2>/dev/null
failures=0
if "$helper" once "$msg" 30000 >"$work/out" 2>&1; then
    echo "FAIL: the save onto a full disk reported success"
    failures=$((failures + 1))
fi
if ! cmp -s "$msg" "$work/old"; then
    echo "FAIL: the old message was not kept whole ($(stat -c %s "$msg") bytes)"
    failures=$((failures + 1))
fi
if ! grep -q "No space left on device" "$work/out"; then
    echo "FAIL: the error does not name the reason:"
    cat "$work/out"
    failures=$((failures + 1))
fi
if [ "$(find "$mnt" -maxdepth 1 | wc -l)" -ne 3 ]; then
    echo "FAIL: files left behind: $(ls -A "$mnt")"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "PASS: full disk kept the old message and said why"
exit $((failures > 0))
