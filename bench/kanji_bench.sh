#!/usr/bin/env bash
# Times whole commands converting a 50 MB mixed Japanese and ASCII text, Shift_JIS to JIS and
# back: Tessora's converters (the sjis2jis and jis2sjis filters), glibc's iconv, nkf, and cat
# as the cost of only moving the bytes. Prints the median wall time of several runs of each and
# the ratios the converters are held to.
#
#   bench/kanji_bench.sh [BUILD_FOLDER] [RUNS] [MEGABYTES]
#
# The input is generated into BUILD_FOLDER/kanji-bench/ (never committed); outputs go there too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
runs=${2:-7}
megabytes=${3:-50}
tools=$build/bench
for tool in kanji_gen sjis2jis jis2sjis; do
    if [ ! -x "$tools/$tool" ]; then
        echo "kanji_bench: $tools/$tool is missing; build with scripts/build.sh $build" >&2
        exit 1
    fi
done
for command in iconv nkf; do
    if ! command -v "$command" >/dev/null; then
        echo "kanji_bench: $command is not installed (scripts/deps.sh installs it)" >&2
        exit 1
    fi
done

data=$build/kanji-bench
mkdir -p "$data"
sjis=$data/input-${megabytes}m.sjis
jis=$data/input-${megabytes}m.jis
if [ ! -s "$sjis" ]; then
    echo "Generating $megabytes MB of Shift_JIS text into $sjis"
    "$tools/kanji_gen" "$megabytes" >"$sjis.part" && mv "$sjis.part" "$sjis"
fi
"$tools/sjis2jis" <"$sjis" >"$jis"

# The converters must agree on this text before their times mean anything.
check() {
    local what=$1 expected=$2
    shift 2
    "$@" >"$data/check.out"
    if ! cmp -s "$data/check.out" "$expected"; then
        echo "kanji_bench: $what differs from Tessora's output" >&2
        exit 1
    fi
}
check "iconv CP932 to ISO-2022-JP" "$jis" iconv -f CP932 -t ISO-2022-JP "$sjis"
check "nkf -Sj" "$jis" nkf -Sj "$sjis"
check "jis2sjis" "$sjis" "$tools/jis2sjis" <"$jis"
check "iconv ISO-2022-JP to CP932" "$sjis" iconv -f ISO-2022-JP -t CP932 "$jis"
check "nkf -Js" "$sjis" nkf -Js "$jis"
rm -f "$data/check.out"

# Median wall time in milliseconds of running "$@" with stdin from $input into a new file.
median_ms() {
    local input=$1
    shift
    local times=() start end
    for ((i = 0; i < runs; i++)); do
        rm -f "$data/out"  # truncating a large file would be timed too
        start=$(date +%s%N)
        "$@" <"$input" >"$data/out"
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    rm -f "$data/out"
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", a / b}'; }

report() {
    local direction=$1 input=$2 ours=$3 iconv_from=$4 iconv_to=$5 nkf_flag=$6
    local t_ours t_iconv t_nkf t_cat
    t_ours=$(median_ms "$input" "$tools/$ours")
    t_iconv=$(median_ms "$input" iconv -f "$iconv_from" -t "$iconv_to")
    t_nkf=$(median_ms "$input" nkf "$nkf_flag")
    t_cat=$(median_ms "$input" cat)
    echo "$direction ($(du -m "$input" | cut -f1) MB, median of $runs runs)"
    printf '  %-34s %8s ms\n' "$ours" "$t_ours" "iconv -f $iconv_from -t $iconv_to" "$t_iconv" \
        "nkf $nkf_flag" "$t_nkf" "cat" "$t_cat"
    echo "  iconv / $ours = $(ratio "$t_iconv" "$t_ours")  (target at least 5)"
    echo "  nkf / $ours   = $(ratio "$t_nkf" "$t_ours")  (target at least 8)"
    echo "  $ours / cat   = $(ratio "$t_ours" "$t_cat")  (target at most 10)"
}

report "Shift_JIS to JIS" "$sjis" sjis2jis CP932 ISO-2022-JP -Sj
report "JIS to Shift_JIS" "$jis" jis2sjis ISO-2022-JP CP932 -Js
