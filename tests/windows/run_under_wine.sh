#!/usr/bin/env bash
# Runs the Windows tests of a cross-built folder under Wine:
#   tests/windows/run_under_wine.sh [BUILD]   (default build/windows)
# One private prefix (BUILD/wine-prefix, made once with wineboot) is shared by every test
# program; Wine's windows go to an Xvfb display of their own. TMPDIR is left as it is: Wine
# keeps its server's socket under it, and programs with another TMPDIR would get another Wine
# server and never see each other's windows.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build/windows}" && pwd)
export WINEPREFIX=$build/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installers in a test prefix
unset WINEARCH

xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$display_file" ] && break
    sleep 0.05
done
export DISPLAY=:$(head -n1 "$display_file")
rm -f "$display_file"

start=$(date +%s)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX (once)"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
echo "Wine prefix ready after $(( $(date +%s) - start )) s"
cd "$build"
status=0
ctest --verbose --timeout 600 -R '^windows\.' || status=1

# The hand-over from the Linux editor to Al-Mail under Wine, when a Linux build is given
# (TESSORA_LINUX_BUILD, as scripts/test.sh does): the prefix is free once this Wine server ends.
linux_build=${TESSORA_LINUX_BUILD:-}
if [ -n "$linux_build" ] && [ -x "$linux_build/src/app/tessora" ]; then
    wineserver -w
    echo "== End to end: Tessora on Linux to Al-Mail under Wine =="
    e2e_start=$(date +%s)
    bash "$top/tests/windows/e2e_wine_handover.sh" "$linux_build" "$build" || status=1
    echo "== took $(( $(date +%s) - e2e_start )) s =="
else
    echo "SKIPPED: the Linux-to-Wine hand-over (no Linux editor; set TESSORA_LINUX_BUILD)"
fi
exit $status
