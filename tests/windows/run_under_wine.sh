#!/usr/bin/env bash
# Runs the Windows tests of a cross-built folder under Wine:
#   [TESSORA_LINUX_BUILD=build/release] tests/windows/run_under_wine.sh [BUILD]
# (BUILD defaults to build/windows): the core and Windows platform test programs (their output
# goes into the log), tessora-reg.exe on the Wine registry, and, with a Linux build named, the
# end-to-end hand-over from the Linux editor to Al-Mail under Wine (e2e_wine_handover.sh).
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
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

# tessora-reg.exe on the real registry: a script imported is what the system's reg tool sees,
# and what the export writes back.
echo "== tessora-reg.exe under Wine =="
scratch=$(mktemp -d)
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n"MailerType"=dword:00000064\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\Normal]\r\n"MailerPath"="C:/Mail Tool/mailer.exe"\r\n\r\n' \
    >"$scratch/in.reg"
win_path() { printf 'Z:%s' "${1//\//\\}"; }
reg_ok=1
wine bin/tessora-reg.exe import "$(win_path "$scratch/in.reg")" || reg_ok=0
query=$(wine reg query 'HKCU\Software\Vask\Tessora\Mailer\Normal' 2>/dev/null | tr -d '\r')
grep -q 'MailerPath    REG_SZ    C:/Mail Tool/mailer.exe' <<<"$query" || reg_ok=0
query+=$(wine reg query 'HKCU\Software\Vask\Tessora' /v MailerType 2>/dev/null | tr -d '\r')
grep -q 'MailerType    REG_DWORD    0x64' <<<"$query" || reg_ok=0
wine bin/tessora-reg.exe export "$(win_path "$scratch/out.reg")" || reg_ok=0
grep -q '"MailerType"=dword:00000064' "$scratch/out.reg" || reg_ok=0
grep -q '"MailerPath"="C:/Mail Tool/mailer.exe"' "$scratch/out.reg" || reg_ok=0
wine bin/tessora-reg.exe delete 'HKEY_CURRENT_USER\Software\Vask\Tessora' || reg_ok=0
rm -rf "$scratch"
if [ "$reg_ok" -eq 1 ]; then
    echo "PASS: tessora-reg.exe import, query by reg.exe, export, delete"
else
    echo "FAIL: tessora-reg.exe on the Wine registry"
    echo "$query"
    status=1
fi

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
