#!/usr/bin/env bash
# The include graph of src/ui reads top-down: every #include "ui/..." goes to a file of the same
# layer or a lower one, and no two files (a header and its .cpp count as one unit) include each
# other. Every offending line is printed with its file and line number.
#
# Usage: ui_layers.sh [BUILD_FOLDER]   (the folder is not used; the sources are found relative
# to this script). Until the tree is layered, the check runs only with TESSORA_CHECK_UI_LAYERS=1
# (otherwise it prints what it would find and exits 77, which CTest reports as skipped).
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
src=$top/src

# The layers, top first: rank, name, extended regular expression on the path below src/.
# A file takes the first row that matches; rows may share a rank. Files of ui/editor that no
# earlier row names belong to the view layer (the last row).
layers=(
    "1 app        ^ui/app/"
    "2 frame      ^ui/editor/(main_frame|frame_tables|bar_layout|about_box|lock_keys|tool_images)[._]"
    "3 view       ^ui/editor/(tessora_view|header_bar|mail_send)[._]"
    "4 document   ^ui/editor/(tessora_doc|temp_message_folder|qt_user_prompts)[._]"
    "5 settings_ui ^ui/settings_ui/"
    "6 dialogs    ^ui/dialogs/|^ui/editor/find_replace_dlg[._]"
    "7 interfaces ^ui/editor/(command_ids|menu_ids|user_prompts|settings_dialog_factory)\\.h$"
    "8 ground     ^ui/(text|images)/"
    "3 view       ^ui/editor/"
)

# layer_of PATH: prints "rank name" of the path's layer, nothing when no row matches.
layer_of() {
    local row rank name pattern
    for row in "${layers[@]}"; do
        read -r rank name pattern <<<"$row"
        if [[ $1 =~ $pattern ]]; then
            echo "$rank $name"
            return
        fi
    done
}

# unit_of PATH: the file without its extension, so foo.h and foo.cpp are one unit.
unit_of() {
    echo "${1%.*}"
}

failures=0
report() {
    echo "$*"
    failures=$((failures + 1))
}

declare -A edge_line  # "from-unit to-unit" -> "file:line" of the first such include
mapfile -t files < <(cd "$src" && find ui -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if [ "${#files[@]}" -eq 0 ]; then
    echo "no sources found below $src/ui"
    exit 1
fi

for file in "${files[@]}"; do
    from=$(layer_of "$file")
    if [ -z "$from" ]; then
        report "src/$file: no layer in the table at the top of $0 matches this file"
        continue
    fi
    read -r from_rank from_name <<<"$from"
    while IFS=: read -r number target; do
        to=$(layer_of "$target")
        if [ -z "$to" ]; then
            report "src/$file:$number: includes $target, which no layer matches"
            continue
        fi
        read -r to_rank to_name <<<"$to"
        if [ "$to_rank" -lt "$from_rank" ]; then
            report "src/$file:$number: includes $target: the $from_name layer may not include" \
                "the $to_name layer above it"
        fi
        from_unit=$(unit_of "$file")
        to_unit=$(unit_of "$target")
        key="$from_unit $to_unit"
        if [ "$from_unit" != "$to_unit" ] && [ -z "${edge_line[$key]:-}" ]; then
            edge_line[$key]="src/$file:$number"
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"ui/' "$src/$file" |
        sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done

# Two units that include each other: reported once, with a line from each side.
cycles=()
for key in "${!edge_line[@]}"; do
    read -r a b <<<"$key"
    if [[ "$a" < "$b" ]] && [ -n "${edge_line["$b $a"]:-}" ]; then
        cycles+=("cycle: $a and $b include each other (${edge_line[$key]} and ${edge_line["$b $a"]})")
    fi
done
if [ "${#cycles[@]}" -gt 0 ]; then
    mapfile -t cycles < <(printf '%s\n' "${cycles[@]}" | sort)
    for line in "${cycles[@]}"; do
        report "$line"
    done
fi

if [ "$failures" -eq 0 ]; then
    echo "src/ui: every include goes down or stays in its layer; no two units include each other"
    exit 0
fi
echo "src/ui: $failures violation(s) of the layers"
if [ "${TESSORA_CHECK_UI_LAYERS:-0}" != 1 ]; then
    echo "SKIP: not enforced yet (set TESSORA_CHECK_UI_LAYERS=1 to make these fail)"
    exit 77
fi
exit 1
