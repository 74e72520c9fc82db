#!/usr/bin/env bash
# The include-graph checker (ui_layers.sh) on small made-up trees: a layered tree passes, an
# include up, two files of one layer including each other and a file no layer names fail with
# the offending line, and without TESSORA_CHECK_UI_LAYERS=1 a failing tree is skipped (77).
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# tree NAME: a copy of the checker in $work/NAME with a layered src/ui below it.
tree() {
    local root=$work/$1
    mkdir -p "$root/tests/scripts" "$root/src/ui/app" "$root/src/ui/editor" \
        "$root/src/ui/dialogs" "$root/src/ui/text"
    cp "$top/tests/scripts/ui_layers.sh" "$root/tests/scripts/"
    printf '#include "ui/app/app_main.h"\n#include "ui/editor/main_frame.h"\n' \
        >"$root/src/ui/app/app_main.cpp"
    : >"$root/src/ui/app/app_main.h"
    printf '#include "ui/editor/main_frame.h"\n#include "ui/editor/tessora_view.h"\n' \
        >"$root/src/ui/editor/main_frame.cpp"
    : >"$root/src/ui/editor/main_frame.h"
    printf '#include "ui/editor/tessora_doc.h"\n' >"$root/src/ui/editor/tessora_view.h"
    printf '#include "ui/dialogs/detail_sheet.h"\n' >"$root/src/ui/editor/tessora_doc.cpp"
    : >"$root/src/ui/editor/tessora_doc.h"
    printf '  # include "ui/text/sjis_codec.h"\n' >"$root/src/ui/dialogs/detail_sheet.h"
    : >"$root/src/ui/text/sjis_codec.h"
    echo "$root"
}

# run ROOT ENFORCE: runs the checker of ROOT, keeps its output in $out and status in $status.
run() {
    out=$(TESSORA_CHECK_UI_LAYERS=$2 bash "$1/tests/scripts/ui_layers.sh" "$work" 2>&1)
    status=$?
}

root=$(tree clean)
run "$root" 1
[ "$status" -eq 0 ] || fail "a layered tree failed ($status): $out"

root=$(tree up)
printf '// the view\n#include "ui/editor/main_frame.h"\n' >>"$root/src/ui/editor/tessora_view.h"
run "$root" 1
[ "$status" -eq 1 ] || fail "an include up passed ($status)"
grep -q '^src/ui/editor/tessora_view.h:3: includes ui/editor/main_frame.h' <<<"$out" ||
    fail "the include up is not named with its line: $out"
run "$root" 0
[ "$status" -eq 77 ] || fail "not enforced, a failing tree gave $status instead of 77"

root=$(tree cycle)
printf '#include "ui/editor/header_edit.h"\n' >"$root/src/ui/editor/address_edit.cpp"
printf '#include "ui/editor/address_edit.h"\n' >"$root/src/ui/editor/header_edit.h"
: >"$root/src/ui/editor/address_edit.h"
run "$root" 1
[ "$status" -eq 1 ] || fail "two units including each other passed ($status)"
grep -q 'cycle: ui/editor/address_edit and ui/editor/header_edit' <<<"$out" ||
    fail "the cycle is not named: $out"
grep -q 'src/ui/editor/address_edit.cpp:1 and src/ui/editor/header_edit.h:1' <<<"$out" ||
    fail "the cycle's lines are not named: $out"

root=$(tree unknown)
mkdir -p "$root/src/ui/settings"
: >"$root/src/ui/settings/page.h"
run "$root" 1
[ "$status" -eq 1 ] || fail "a file no layer names passed ($status)"
grep -q '^src/ui/settings/page.h: no layer' <<<"$out" || fail "the unknown file is not named: $out"

[ "$failures" -eq 0 ] && echo "ui_layers checker: all cases pass"
exit $((failures > 0))
