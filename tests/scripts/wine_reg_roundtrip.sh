#!/usr/bin/env bash
# The settings through a real registry editor and back: our store -> tessora-reg export
# (REGEDIT4) -> Wine's `regedit /S` -> `regedit /E` (a version 5.00 script, UTF-16, with
# multi-line strings written as \r\n escapes) -> tessora-reg import into a fresh store ->
# export gives the first script back byte for byte. Japanese texts (with second bytes 0x5C),
# multi-line signatures, quotes, backslashes and DWORDs come from the full export fixture;
# binary, multi-string and expandable values that only a registry editor writes go into Wine
# beside them and must be read back. Runs only where wine is installed.
set -uo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
reg=$build/tools/tessora-reg/tessora-reg
for tool in wine wineboot wineserver iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing, no registry editor to talk to"; exit 0; }
done
# Wine reads a REGEDIT4 script in its ANSI code page, which follows the locale: Japanese for
# code page 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "SKIP: no ja_JP.UTF-8 locale for Wine's code page 932 (scripts/deps.sh test makes it)"
    exit 0
fi
work=$(mktemp -d "$build/wine-reg.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() {
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
# tessora-reg prints the stored Shift_JIS texts in the locale's character set.
export LC_ALL=C.UTF-8
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# wine_ja ARGS...: a Wine program under the Japanese locale, in the work folder (regedit takes
# a file name starting with "/" for a switch, so names are given relative to it).
wine_ja() { (cd "$work" && LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$@"); }

start=$(date +%s%N)
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; echo "FAIL: wineboot failed"; exit 1; }
# regedit talks to the same running wineserver: no need to wait for it to settle.
booted=$(date +%s%N)

# 1. The first script: a full store, exported by us.
TESSORA_SETTINGS=$work/first.db "$reg" import "$top/tests/data/reg/populated.reg" ||
    fail "tessora-reg import of the fixture failed"
TESSORA_SETTINGS=$work/first.db "$reg" export "$work/first.reg" || fail "first export failed"

# Values only a registry editor writes, under a key our export leaves out: binary, a
# multi-string and an expandable string with Japanese text, a DWORD.
{
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Extra]\r\n'
    printf '"Blob"=hex:00,01,ff,5c,0d,0a\r\n'
    # 一 and 表 (second byte 0x5C) as a multi-string, %TEMP%\表 as an expandable string
    printf '"Multi"=hex(7):88,ea,00,95,5c,00,00\r\n'
    printf '"Expand"=hex(2):25,54,45,4d,50,25,5c,95,5c,00\r\n'
    printf '"Count"=dword:0001e240\r\n\r\n'
} >"$work/extra.reg"

# 2. Into Wine's registry with its regedit, and out again as its own export.
wine_ja regedit /S first.reg || fail "wine regedit /S first.reg failed"
wine_ja regedit /S extra.reg || fail "wine regedit /S extra.reg failed"
wine_ja regedit /E wine.reg 'HKEY_CURRENT_USER\Software\Vask\Tessora' || fail "wine regedit /E failed"
[ -s "$work/wine.reg" ] || { echo "FAIL: Wine exported nothing"; exit 1; }
iconv -f UTF-16 -t UTF-8 "$work/wine.reg" >"$work/wine.txt" || fail "Wine's export is not UTF-16"
head -n1 "$work/wine.txt" | grep -q '^Windows Registry Editor Version 5\.00' ||
    fail "Wine's export is no version 5.00 script: $(head -n1 "$work/wine.txt")"
# What this test is about: Wine writes the multi-line signature as one string with escapes.
grep -qF '"Signature"="-- \r\n' "$work/wine.txt" ||
    fail "Wine's export writes the signature otherwise: $(grep -a Signature "$work/wine.txt" | head -n2)"

# 3. Wine's script into a fresh store, and our export of it.
export TESSORA_SETTINGS=$work/second.db
"$reg" import "$work/wine.reg" >"$work/import.log" 2>&1 ||
    fail "tessora-reg import of Wine's export failed: $(cat "$work/import.log")"
"$reg" export "$work/second.reg" || fail "second export failed"
cmp -s "$work/first.reg" "$work/second.reg" || {
    fail "the round trip through Wine changed the script"
    diff <(iconv -f CP932 -t UTF-8 "$work/first.reg") <(iconv -f CP932 -t UTF-8 "$work/second.reg") | head -n 20
}

# 4. The values only the registry editor wrote came through with their types and bytes.
check_value() {
    local got
    got=$("$reg" query Extra "$1" 2>&1)
    [ "$got" = "$2" ] || fail "Extra\\$1 read back as \"$got\", expected \"$2\""
}
check_value Blob $'Blob\tREG_BINARY\t00,01,ff,5c,0d,0a'
check_value Multi $'Multi\tREG_MULTI_SZ\t88,ea,00,95,5c,00,00'
check_value Expand $'Expand\tREG_EXPAND_SZ\t%TEMP%\\表'
check_value Count $'Count\tREG_DWORD\t0x0001e240 (123456)'

end=$(date +%s%N)
echo "wineboot $(((booted - start) / 1000000)) ms, round trip $(((end - booted) / 1000000)) ms"
[ "$failures" -eq 0 ] && echo "wine registry round trip: all passed"
exit $((failures > 0))
