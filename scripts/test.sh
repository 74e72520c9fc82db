#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build=$top/build/release
"$top/scripts/build.sh" "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600

# --- Windows: the cross-built platform and its tests under Wine ---------------------------
# Needs the MinGW-w64 compiler and Wine (scripts/deps.sh windows); said plainly when skipped.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
    [ -f /usr/src/googletest/CMakeLists.txt ]; then
    echo "== Windows build (MinGW-w64) and tests under Wine =="
    windows_start=$(date +%s)
    "$top/scripts/build-windows.sh" "$top/build/windows"
    TESSORA_LINUX_BUILD=$build "$top/tests/windows/run_under_wine.sh" "$top/build/windows"
    echo "== Windows step took $(( $(date +%s) - windows_start )) s =="
else
    echo "SKIPPED: Windows tests (no x86_64-w64-mingw32-g++-posix, wine or GoogleTest source;" \
        "scripts/deps.sh windows installs them)"
fi
