#!/usr/bin/env bash
# Builds the core and platform with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# their tests under them, with the fuzz targets' seed corpora.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build=$top/build/asan
"$top/scripts/build.sh" "$build" -DTESSORA_WERROR=ON -DTESSORA_SANITIZE=ON -DTESSORA_BUILD_UI=OFF \
    -DTESSORA_BUILD_BENCH=OFF
cd "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'core|platform|fuzz|script'
