#!/usr/bin/env bash
# tessora-reg end to end on a real store file: commands, output forms, exit codes, scripts in
# both formats, refusal of bad scripts and of files that are not settings stores.
set -uo pipefail
build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
data=$top/tests/data/reg
reg=$build/tools/tessora-reg/tessora-reg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSORA_SETTINGS=$work/settings.db
export LC_ALL=C.UTF-8
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS COMMAND...: runs tessora-reg, keeps its output in $out and $err.
expect() {
    local want=$1
    shift
    "$reg" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    [ "$got" -eq "$want" ] || fail "tessora-reg $* exited $got, expected $want (stderr: $err)"
}

# Usage.
expect 0 --help
grep -q '^Usage: tessora-reg' "$work/out" || fail "--help prints no usage"
grep -q 'Exit status' "$work/out" || fail "--help does not document the exit status"
for cmd in export import query delete; do
    (cd "$work" && "$reg" "$cmd" --help >"$work/out" 2>"$work/err") ||
        fail "$cmd --help exited $?"
    grep -q '^Usage: tessora-reg' "$work/out" || fail "$cmd --help prints no usage"
    [ ! -e "$work/--help" ] || fail "$cmd --help was taken as a name: $work/--help made"
done
expect 2
expect 2 frobnicate
expect 2 export
expect 2 query
expect 2 add Reply AddRe REG_DWORD
expect 2 add Reply AddRe REG_BINARY 01
expect 2 delete a b c
[ ! -e "$TESSORA_SETTINGS" ] || fail "a usage error created the store file"

# A fresh profile exports exactly as the golden file, to a file and to standard output.
expect 0 export "$work/fresh.reg"
cmp -s "$work/fresh.reg" "$data/fresh.reg" || fail "fresh export differs from the golden file"
"$reg" export - >"$work/stdout.reg" || fail "export - failed"
cmp -s "$work/stdout.reg" "$data/fresh.reg" || fail "export to standard output differs"

# add, query and delete, relative and full key paths.
expect 0 add Reply AddRe REG_DWORD 0
expect 0 add 'HKEY_CURRENT_USER\Software\Vask\Tessora\Reply' QuoteMark REG_SZ '| '
expect 0 add Formats BackColor REG_DWORD 0xffffff
expect 0 add 'Signature\Sig0' Title REG_SZ '仕事'
expect 0 add 'Signature\Sig0' Signature REG_SZ $'-- \r\n山田\r\n'
expect 0 add 'Mailer\AlMail32' @ REG_SZ 'default'
expect 0 query Reply AddRe
[ "$out" = $'AddRe\tREG_DWORD\t0x00000000 (0)' ] || fail "query Reply AddRe printed '$out'"
expect 0 query reply QUOTEMARK
[ "$out" = $'QuoteMark\tREG_SZ\t| ' ] || fail "query reply QUOTEMARK printed '$out'"
expect 0 query Formats BackColor
[ "$out" = $'BackColor\tREG_DWORD\t0x00ffffff (16777215)' ] || fail "BackColor printed '$out'"
expect 0 query 'Signature\Sig0' Title
[ "$out" = $'Title\tREG_SZ\t仕事' ] || fail "Shift_JIS title printed '$out'"
expect 0 query 'Mailer\AlMail32'
[ "$out" = $'@\tREG_SZ\tdefault' ] || fail "default value printed '$out'"
expect 0 query ''
printf '%s\n' "$out" | grep -qx 'Signature\\' || fail "root listing lacks the Signature subkey: $out"
printf '%s\n' "$out" | grep -qx 'Reply\\' || fail "root listing lacks the Reply subkey: $out"
"$reg" export "$work/sig.reg"
grep -qa "$(printf '"Title"="\x8e\x64\x8e\x96"')" "$work/sig.reg" || fail "title not stored as Shift_JIS"
grep -qa '"Signature"=hex(1):2d,2d,20,0d,0a,' "$work/sig.reg" || fail "multi-line signature not in hex(1) form"

expect 1 query Missing
expect 1 query Reply Missing
expect 1 delete Missing
expect 1 delete Reply Missing
expect 1 query 'HKEY_CURRENT_USER\Software\Other'
expect 1 add 'HKEY_LOCAL_MACHINE\Software\Vask\Tessora' X REG_SZ x
expect 1 add 'Reply\\Deep' X REG_SZ x
for bad in abc -1 4294967296 0x100000000 0x '' 1.5; do
    expect 1 add Reply AddRe REG_DWORD "$bad"
done
expect 1 add Reply Title REG_SZ 'Café'
echo "$err" | grep -q 'Shift_JIS' || fail "unmappable text not explained: $err"
expect 0 add Reply AddRe REG_DWORD 4294967295
expect 0 query Reply AddRe
[ "$out" = $'AddRe\tREG_DWORD\t0xffffffff (4294967295)' ] || fail "max DWORD printed '$out'"
expect 0 delete Reply QuoteMark
expect 1 query Reply QuoteMark
expect 0 delete Signature
expect 1 query 'Signature\Sig0'

# Import of a full export, then export again: byte for byte the same script.
rm -f "$TESSORA_SETTINGS"
expect 0 import "$data/populated.reg"
expect 0 export "$work/again.reg"
cmp -s "$work/again.reg" "$data/populated.reg" || fail "import then export changed the script"
expect 0 query 'Signature\Sig0' Signature
[ "$(printf '%s' "$out" | head -c 4)" = $'Sign' ] || fail "signature query: $out"

# A malformed script names every bad line and changes nothing.
cp "$TESSORA_SETTINGS" "$work/before.db"
"$reg" export "$work/before.reg"
expect 1 import "$data/malformed.reg"
for line in 5 6 9; do
    echo "$err" | grep -q "malformed.reg:$line: " || fail "no message for line $line: $err"
done
echo "$err" | grep -q 'malformed.reg:6: key outside' || fail "outside key not named: $err"
"$reg" export "$work/after.reg"
cmp -s "$work/before.reg" "$work/after.reg" || fail "a refused script changed the store"
expect 1 import "$work/no-such-file.reg"
expect 1 import "$work"
echo "$err" | grep -q 'cannot read: Is a directory' || fail "unreadable script not explained: $err"
expect 1 import "$data/unicode5_unmappable.reg"
echo "$err" | grep -q 'unicode5_unmappable.reg:5: .*Shift_JIS' || fail "unmappable line not named: $err"

# A version 5.00 script (UTF-16LE) is converted to Shift_JIS.
expect 0 import "$data/unicode5.reg"
expect 0 query 'Signature\Sig0' Title
[ "$out" = $'Title\tREG_SZ\t仕事' ] || fail "UTF-16 title read as '$out'"
expect 0 query 'Signature\Sig0' @
[ "$out" = $'@\tREG_SZ\t既定' ] || fail "UTF-16 default value read as '$out'"
expect 0 query Formats FaceName
[ "$out" = $'FaceName\tREG_SZ\tＭＳ 明朝' ] || fail "UTF-16 face name read as '$out'"
"$reg" export "$work/v5.reg"
grep -qa "$(printf '"Signature"=hex(1):95,5c,0d,0a,83,5c,00')" "$work/v5.reg" ||
    fail "UTF-16 hex(1) text not converted to Shift_JIS"

# Standard input works for import.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Piped]\r\n"A"="b"\r\n' |
    "$reg" import - || fail "import - failed"
expect 0 query Piped A

# The script never replaces the settings file itself.
cp "$TESSORA_SETTINGS" "$work/store-copy.db"
expect 1 export "$TESSORA_SETTINGS"
cmp -s "$TESSORA_SETTINGS" "$work/store-copy.db" || fail "export overwrote the settings file"

# Nor onto the files SQLite keeps beside the store, nor through another name of it.
ln -s "$TESSORA_SETTINGS" "$work/store-link.db"
for target in "$TESSORA_SETTINGS-wal" "$TESSORA_SETTINGS-shm" "$TESSORA_SETTINGS-journal" \
              "$work/store-link.db" "$work/./settings.db"; do
    expect 1 export "$target"
    echo "$err" | grep -q "$(basename "$target")" || fail "refusal of $target does not name it: $err"
    [ -L "$work/store-link.db" ] || fail "the link to the store was replaced"
done
[ ! -e "$TESSORA_SETTINGS-journal" ] || fail "export wrote a -journal file beside the store"
cmp -s "$TESSORA_SETTINGS" "$work/store-copy.db" || fail "a refused export changed the settings file"
expect 0 query Piped A  # the store still reads

# An export replaces an old script only once the new one is whole, and keeps its mode.
printf 'old script' >"$work/kept.reg"
chmod 640 "$work/kept.reg"
expect 0 export "$work/kept.reg"
head -c 8 "$work/kept.reg" | grep -q REGEDIT4 || fail "export did not replace the old script"
[ "$(stat -c %a "$work/kept.reg")" = 640 ] || fail "export changed the script's mode"
ls -a "$work" | grep -q '^\.kept\.reg\.' && fail "export left its temporary file behind"

# A script name in Japanese, as the terminal gives it.
expect 0 export "$work/設定.reg"
head -c 8 "$work/設定.reg" | grep -q REGEDIT4 || fail "export to a Japanese name failed"

# Not on a fresh profile either, where the export itself creates the settings file.
rm -f "$work/fresh-store.db"
TESSORA_SETTINGS=$work/fresh-store.db expect 1 export "$work/fresh-store.db"
TESSORA_SETTINGS=$work/fresh-store.db expect 0 query ''  # still a settings store

# Export to a place that cannot be written.
expect 1 export "$work/no/such/dir/x.reg"

# Files that are not settings stores are reported and never overwritten.
printf 'this is not a database\n%.0s' {1..100} >"$work/text.db"
head -c 8192 /dev/urandom >"$work/random.db"
{ printf 'SQLite format 3\0'; head -c 4080 /dev/zero; } >"$work/damaged.db"
for f in text.db random.db damaged.db; do
    cp "$work/$f" "$work/$f.orig"
    for cmd in "export $work/x.reg" "query Reply" "add Reply AddRe REG_DWORD 1" "delete Reply" \
               "import $data/fresh.reg"; do
        # shellcheck disable=SC2086
        TESSORA_SETTINGS=$work/$f expect 1 $cmd
        echo "$err" | grep -q "$f" || fail "$cmd on $f: message does not name the file: $err"
    done
    cmp -s "$work/$f" "$work/$f.orig" || fail "$f was changed"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all passed"
