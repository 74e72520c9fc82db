#!/usr/bin/env bash
# The hand-over from Tessora on Linux to Al-Mail under Wine, end to end: the real editor, the
# fake AlMail.exe and AlSend.exe installed in a Wine prefix, Send from the Mail menu.
#   tests/windows/e2e_wine_handover.sh LINUX_BUILD WINDOWS_BUILD
# Run by run_under_wine.sh with WINEPREFIX set to a prefix no Wine server is using.
set -uo pipefail
build=$1
windows_build=$2
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool wine; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
prefix=${WINEPREFIX:?the Wine prefix to install the fakes in}
source "$(dirname "$0")/../e2e/lib.sh"
start_display
export TESSORA_WINWIN=$windows_build/bin/tessora-winwin.exe
# The editor names the prefix through the setting; Wine's programs get it from the editor.
unset WINEPREFIX
export WINEDEBUG=-all
almail_dir=$prefix/drive_c/Al-Mail
mkdir -p "$almail_dir"
cp "$windows_build/bin/AlMail.exe" "$windows_build/bin/AlSend.exe" "$almail_dir/"

# al_settings KIND MAILER_PATH [EXEC_PATH]: a fresh store for an Al-Mail adapter in the prefix.
al_settings() {
    local key=AlMail32
    [ "$1" = 1 ] && key=AlMail16
    rm -f "$TESSORA_SETTINGS"*
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n'
        printf '"MailerType"=dword:%08x\r\n\r\n' "$1"
        printf '[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\%s]\r\n' "$key"
        printf '"MailerPath"="%s"\r\n' "$2"
        printf '"ExecPath"="%s"\r\n' "${3:-}"
        printf '"WinePrefix"="%s"\r\n\r\n' "$prefix"
    } >"$work/settings.reg"
    "$reg" import "$work/settings.reg" >/dev/null || fail "tessora-reg import failed"
}

# wait_for FILE [SECONDS]: waits until FILE exists.
wait_for() {
    for _ in $(seq $((${2:-30} * 10))); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_gone PATTERN [SECONDS]: waits until no file matches PATTERN.
wait_gone() {
    for _ in $(seq $((${2:-30} * 10))); do
        compgen -G "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# 1. Al-Mail32: AlMail.exe gets /file:"Z:\...\tsr....TMP" exactly, its window comes up, and the
#    temporary file goes once Al-Mail has ended.
export TESSORA_FAKE_STAY_MS=3000
al_settings 2 "$almail_dir/AlMail.exe"
start_editor && {
    type_text "to Al-Mail32"
    send_keys
    wait_for "$TESSORA_FAKE_RECORD/almail32.cmdline" 40 || fail "AlMail.exe was not started"
    cmdline=$(cat "$TESSORA_FAKE_RECORD/almail32.cmdline" 2>/dev/null)
    echo "AlMail.exe got: $cmdline"
    want_program="\"Z:${almail_dir//\//\\}\\AlMail.exe\""
    case $cmdline in
        "$want_program /file:\"Z:\\"*"\\tsr"*".TMP\"") ;;
        *) fail "Al-Mail32 got the command line: $cmdline" ;;
    esac
    grep -q "to Al-Mail32" "$TESSORA_FAKE_RECORD/almail32.file" 2>/dev/null ||
        fail "AlMail.exe could not read the message"
    wait_for "$TESSORA_FAKE_RECORD/almail32.window" 10 || fail "no ALMail32Class window"
    wait_exit || fail "editor still running after Send to Al-Mail32"
    wait_gone "$TMPDIR/tsr*.TMP" 20 || fail "the temporary file was not removed"
}

# 2. Al-Mail16: AlMail.exe is started, its window accepts files, then AlSend.exe gets
#    /H=Z:\...\tsr....TMP.
export TESSORA_FAKE_ALMAIL=16 TESSORA_FAKE_ACCEPT_AFTER_MS=500 TESSORA_FAKE_STAY_MS=4000
al_settings 1 "$almail_dir/AlSend.exe" "$almail_dir/AlMail.exe"
start_editor && {
    type_text "to Al-Mail16"
    send_keys
    wait_for "$TESSORA_FAKE_RECORD/alsend.cmdline" 40 || fail "AlSend.exe was not started"
    cmdline=$(cat "$TESSORA_FAKE_RECORD/alsend.cmdline" 2>/dev/null)
    echo "AlSend.exe got: $cmdline"
    case $cmdline in
        "\"Z:${almail_dir//\//\\}\\AlSend.exe\" /H=Z:\\"*"\\tsr"*".TMP") ;;
        *) fail "AlSend.exe got the command line: $cmdline" ;;
    esac
    [ "$(cat "$TESSORA_FAKE_RECORD/log" 2>/dev/null)" = "$(printf 'almail16\nalsend')" ] ||
        fail "start order: $(cat "$TESSORA_FAKE_RECORD/log" 2>/dev/null)"
    grep -q "to Al-Mail16" "$TESSORA_FAKE_RECORD/alsend.file" 2>/dev/null ||
        fail "AlSend.exe could not read the message"
    wait_exit || fail "editor still running after Send to Al-Mail16"
    wait_gone "$TMPDIR/tsr*.TMP" 20 || fail "the temporary file was not removed"
}
unset TESSORA_FAKE_ALMAIL TESSORA_FAKE_ACCEPT_AFTER_MS

# 3. A prefix without Al-Mail: Send says so, the editor stays, the message is kept.
al_settings 2 "$prefix/drive_c/No Al-Mail/AlMail.exe"
printf 'To: a@example.jp\r\n\r\nbody\r\n' >"$work/stay.txt"
start_editor "$work/stay.txt" && {
    type_text "typed "
    send_keys
    box=$(wait_box) || fail "no message box after Send to a missing Al-Mail"
    screenshot "$work/missing-almail.png"
    [ -n "${TESSORA_E2E_SHOTS:-}" ] && cp "$work/missing-almail.png" "$TESSORA_E2E_SHOTS/"
    kill -0 "$editor_pid" 2>/dev/null || fail "editor ended after a failed Send"
    grep -q "typed body" "$work/stay.txt" || fail "the message was not kept in its file"
    stop_editor
}

wineserver -k 2>/dev/null
[ "$failures" -eq 0 ] && echo "PASS: the hand-over to Al-Mail under Wine" || exit 1
