#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests with MinGW-w64 into a build folder:
# scripts/build-windows.sh [FOLDER] [extra cmake options...]   (default build/windows)
# Builds tessora-core, tessora-platform, tessora-reg.exe, tessora-winwin.exe, the core and
# Windows test programs and the Win32 fake mailers; not the Qt editor (no Qt for Windows here).
# Warnings are errors, as in scripts/build.sh. Run the tests with tests/windows/run_under_wine.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/windows}
shift || true
gtest_source=${TESSORA_GTEST_SOURCE:-/usr/src/googletest}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DTESSORA_GTEST_SOURCE="$gtest_source" \
    -DTESSORA_BUILD_UI=OFF -DTESSORA_BUILD_BENCH=OFF -DTESSORA_WERROR=ON "$@" >/dev/null
cmake --build "$build" --target tessora-reg tessora-winwin tessora-core-tests \
    tessora-windows-tests
