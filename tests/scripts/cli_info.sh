#!/usr/bin/env bash
# --help and --version of both programs answer on standard output with status 0, without a
# display and without touching the settings.
set -uo pipefail
build=$1
tessora=$build/src/app/tessora
reg=$build/tools/tessora-reg/tessora-reg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSORA_SETTINGS=$work/settings.db
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check PROGRAM ARG PATTERN: PROGRAM ARG exits 0 and prints a line matching PATTERN.
check() {
    local out status
    out=$(timeout 10 "$1" "$2" 2>"$work/err")
    status=$?
    [ "$status" -eq 0 ] || fail "$(basename "$1") $2 exited $status: $(cat "$work/err")"
    grep -qE "$3" <<<"$out" || fail "$(basename "$1") $2 printed: $out"
}

if [ -x "$tessora" ]; then
    check "$tessora" --help '^Usage: tessora '
    check "$tessora" --version '^tessora [0-9]+\.[0-9]+'
fi
pgptray=$build/tools/tessora-pgptray/tessora-pgptray
if [ -x "$pgptray" ]; then
    check "$pgptray" --help '^Usage: tessora-pgptray '
    check "$pgptray" --version '^tessora-pgptray [0-9]+\.[0-9]+'
    timeout 10 "$pgptray" --no-such-option >/dev/null 2>&1
    [ $? -eq 2 ] || fail "tessora-pgptray took an unknown option"
fi
check "$reg" --version '^tessora-reg [0-9]+\.[0-9]+'
check "$reg" --help '--version'
[ -e "$TESSORA_SETTINGS" ] && fail "the settings file was created"

[ "$failures" -eq 0 ] && echo "cli info: all passed"
exit $((failures > 0))
