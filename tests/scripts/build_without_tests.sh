#!/usr/bin/env bash
# A packager's build: `cmake -DBUILD_TESTING=OFF` configures the editor and its tools on a
# machine without GoogleTest, Google Benchmark and Qt Test (their CMake packages hidden, so any
# find_package of them fails the configure), builds no test and no benchmark, links nothing of
# them into the programs, and builds tessora-reg. The folder stays in the build folder, so later
# runs only check what changed.
set -uo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
# Checked once, in the full build; a build without the editor (the sanitizer build) skips it.
if [ ! -x "$build/src/app/tessora" ]; then
    echo "SKIP: checked in the build with the editor"
    exit 0
fi
folder=$build/without-tests
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake -S "$top" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GMock=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    >"$folder.log" 2>&1 || { cat "$folder.log"; echo "FAIL: the configure without tests failed"; exit 1; }

targets=$(ninja -C "$folder" -t targets all 2>/dev/null | cut -d: -f1)
for program in src/app/tessora tools/tessora-reg/tessora-reg; do
    grep -qx "$program" <<<"$targets" || fail "no build target $program"
done
stray=$(grep -E '^(tests|bench)/' <<<"$targets" | grep -v '/CMakeFiles/' | head -n5)
[ -z "$stray" ] || fail "tests or benchmarks are still built: $stray"
tests=$(cd "$folder" && ctest -N 2>/dev/null | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" -eq 0 ] || fail "ctest lists $tests tests"
# Every compile and link step of the programs, free of the test libraries.
for program in src/app/tessora tools/tessora-reg/tessora-reg; do
    uses=$(ninja -C "$folder" -t commands "$program" 2>/dev/null |
        grep -oiE 'gtest|gmock|libbenchmark|benchmark::|tessora-test-fakes|QtTest|Qt6Test' | sort -u)
    [ -z "$uses" ] || fail "$program is built with: $(tr '\n' ' ' <<<"$uses")"
done

# The settings tool builds there (core and platform without any test package), on one job
# beside the other tests.
ninja -C "$folder" -j 1 tools/tessora-reg/tessora-reg >"$folder.build.log" 2>&1 ||
    { tail -n 30 "$folder.build.log"; fail "tessora-reg did not build without the tests"; }
out=$("$folder/tools/tessora-reg/tessora-reg" --version 2>&1)
grep -q '^tessora-reg ' <<<"$out" || fail "the tool built without tests printed: $out"

[ "$failures" -eq 0 ] && echo "build without tests: all passed"
exit $((failures > 0))
