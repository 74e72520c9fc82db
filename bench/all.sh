#!/usr/bin/env bash
# Every benchmark of the editor's speed and memory in one run, one after the other on the same
# build: opening 1, 10 and 100 MB against the bare window (open.sh, with peak memory), start-up
# of a 10 KB and a 1 MB message against the bare window (startup.sh), the settings store's open
# and one lookup against plain SQLite, the export against a plain select of the same rows, and
# the kanji converters against iconv in memory. Each part prints its own ratios.
# bench/all.sh [BUILD]   (default build/release; RUNS is passed on to the scripts)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}

section() { printf '\n## %s\n' "$1"; }

section "open (bench/open.sh)"
RUNS=${RUNS:-5} bash "$top/bench/open.sh" "$build"
section "start-up (bench/startup.sh)"
RUNS=${RUNS:-15} SIZES="10000 1000000" bash "$top/bench/startup.sh" "$build"
section "settings store (settings_store_bench)"
"$build/bench/settings_store_bench" 2>&1 | grep ' x ' | sed 's/\x1b\[[0-9;]*m//g'
section "export (reg_export_bench)"
"$build/bench/reg_export_bench" 2>&1 | grep -o 'BM_ExportAddressBook .*' | sed 's/\x1b\[[0-9;]*m//g'
section "kanji converters (kanji_bench)"
"$build/bench/kanji_bench" 2>&1 | tail -n 3 | sed 's/\x1b\[[0-9;]*m//g'
