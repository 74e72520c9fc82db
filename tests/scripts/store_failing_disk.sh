#!/usr/bin/env bash
# The settings store on a failing disk. On a full tmpfs (with the file closed, and with a
# running program holding it open) and on a read-only bind mount the settings are read and
# every message says what happened - the disk is full, the medium is read-only - and never
# that the file is damaged. tessora-reg check tells a whole file from a damaged one. Mounting
# needs root: skipped with a message otherwise; every mount is undone on every way out.
set -u
build=${1:?build folder}
reg=$build/tools/tessora-reg/tessora-reg
probe=$build/tests/store_probe
for program in "$reg" "$probe"; do
    [ -x "$program" ] || { echo "SKIP: $program is not built"; exit 0; }
done
work=$(mktemp -d)
full=$work/full
data=$work/data
ro=$work/ro
mkdir -p "$full" "$data" "$ro"
holder=
cleanup() {
    if [ -n "$holder" ]; then
        exec 7>&-
        wait "$holder" 2>/dev/null
    fi
    mountpoint -q "$ro" && umount "$ro"
    mountpoint -q "$full" && umount "$full"
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# expect NAME FILE PATTERN: FILE holds PATTERN (extended regex) and never "damaged".
expect() {
    if ! grep -Eq "$3" "$2"; then
        fail "$1: no \"$3\" in:"
        cat "$2"
    fi
    if grep -qi "damaged" "$2"; then
        fail "$1: called damaged:"
        cat "$2"
    fi
}
# The Shift_JIS headline the editor shows, in UTF-8.
headline() { sed -n 's/^headline: //p' "$1" | iconv -f CP932 -t UTF-8; }

# tessora-reg check, on any disk: a whole file, then one with a key's values overwritten.
export TESSORA_SETTINGS=$work/check.db
"$reg" add Reply QuoteMark REG_SZ '|' || fail "cannot write the store"
"$reg" check >"$work/out" 2>&1 || fail "check of a whole file failed: $(cat "$work/out")"
grep -q "no damage found" "$work/out" || fail "check says: $(cat "$work/out")"
python3 - "$work/check.db" <<'PY' || fail "cannot damage the test file"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE keys SET vals = x'ff0000' WHERE name = CAST('Reply' AS BLOB)")
db.commit()
PY
if "$reg" check >"$work/out" 2>&1; then
    fail "check of a damaged file passed: $(cat "$work/out")"
fi
grep -q "damaged.*Reply" "$work/out" || fail "check does not name the damage: $(cat "$work/out")"

if ! mount -t tmpfs -o size=256k tmpfs "$full" 2>/dev/null; then
    echo "SKIP: cannot mount a small tmpfs here (needs root); only the check was tested"
    exit $((failures > 0))
fi
if ! mount --bind "$data" "$ro" 2>/dev/null || ! mount -o remount,ro,bind "$ro" 2>/dev/null; then
    echo "SKIP: cannot make a read-only bind mount here (needs root); only the check was tested"
    exit $((failures > 0))
fi

settings() {
    export TESSORA_SETTINGS=$1
    "$reg" add '' MailerType REG_DWORD 100 && "$reg" add Reply QuoteMark REG_SZ '|'
}

# 1. A full disk, the file closed: read, and refused changes say the disk is full.
settings "$full/settings.db" || fail "cannot write the store on the tmpfs"
head -c 1000000 /dev/zero >"$full/filler" 2>/dev/null
"$reg" query Reply >"$work/out" 2>&1 || fail "full disk: query failed: $(cat "$work/out")"
grep -q "QuoteMark.*|" "$work/out" || fail "full disk: the settings were not read: $(cat "$work/out")"
if "$reg" add Reply AddRe REG_DWORD 0 >"$work/out" 2>&1; then
    fail "full disk: a change was reported as saved"
fi
expect "full disk, change" "$work/out" "disk is full"
"$probe" "$full/settings.db" >"$work/probe" 2>&1
grep -q "^MailerType: 100$" "$work/probe" || fail "full disk: the editor would not read: $(cat "$work/probe")"
grep -q "^read-only: yes$" "$work/probe" || fail "full disk: not opened for reading: $(cat "$work/probe")"
expect "full disk, editor" "$work/probe" "disk is full"
case "$(headline "$work/probe")" in
    "ﾃﾞｨｽｸがいっぱいのため、設定を保存できません ($full/settings.db)") ;;
    *) fail "full disk: the editor's headline is \"$(headline "$work/probe")\"" ;;
esac

# 2. A full disk while a program holds the file open (its files beside it exist).
rm -f "$full/filler"
exec 7> >("$probe" --hold "$full/settings.db" >"$work/held")
holder=$!
for _ in $(seq 200); do grep -q ready "$work/held" 2>/dev/null && break; sleep 0.02; done
grep -q ready "$work/held" || fail "the holder did not open the store"
head -c 1000000 /dev/zero >"$full/filler" 2>/dev/null
"$reg" query Reply >"$work/out" 2>&1 || fail "held, full: query failed: $(cat "$work/out")"
grep -q "QuoteMark.*|" "$work/out" || fail "held, full: not read: $(cat "$work/out")"
if "$reg" add Reply AddRe REG_DWORD 0 >"$work/out" 2>&1; then
    fail "held, full: a change was reported as saved"
fi
expect "held, full disk, change" "$work/out" "disk is full"
exec 7>&-
wait "$holder" 2>/dev/null
holder=
rm -f "$full/filler"
"$reg" query Reply AddRe >"$work/out" 2>&1 && fail "held, full: the refused change was stored"

# 3. A read-only medium: read, and changes refused as read-only.
settings "$data/settings.db" || fail "cannot write the store"
export TESSORA_SETTINGS=$ro/settings.db
"$reg" query Reply >"$work/out" 2>&1 || fail "read-only: query failed: $(cat "$work/out")"
grep -q "QuoteMark.*|" "$work/out" || fail "read-only: not read: $(cat "$work/out")"
if "$reg" add Reply AddRe REG_DWORD 0 >"$work/out" 2>&1; then
    fail "read-only: a change was reported as saved"
fi
expect "read-only, change" "$work/out" "read-only"
"$probe" "$ro/settings.db" >"$work/probe" 2>&1
grep -q "^MailerType: 100$" "$work/probe" || fail "read-only: the editor would not read: $(cat "$work/probe")"
expect "read-only, editor" "$work/probe" "read-only"

[ "$failures" -eq 0 ] && echo "PASS: full and read-only disks read the settings and said why"
exit $((failures > 0))
