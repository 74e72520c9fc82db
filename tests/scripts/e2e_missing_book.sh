#!/usr/bin/env bash
# An Al-Mail32 profile whose mailbox folder is missing, as after a move of the mailer's data:
# the address button ("宛先") says the address book cannot be read, and closing that message
# lands in the settings sheet, where the folder can be set again.
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
start_display

rm -f "$TESSORA_SETTINGS"*
{
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n'
    printf '"MailerType"=dword:00000002\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\AlMail32]\r\n'
    printf '"AddressPath"="%s"\r\n' "$work/no-mailbox"
    printf '"AddressType"=dword:00000001\r\n\r\n'
} >"$work/settings.reg"
"$reg" import "$work/settings.reg" >/dev/null || fail "tessora-reg import failed"

start_editor && {
    # The "宛先" button heads the second row of the header bar in the default layout.
    xdotool mousemove --window "$win" 48 89 click 1
    if box=$(wait_box); then
        xdotool windowfocus --sync "$box" 2>/dev/null
        keys Return
        sheet=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tessoraの設定$' | head -n1)
        [ -n "$sheet" ] || fail "closing the message opened no settings sheet"
    else
        fail "the address button with a missing mailbox said nothing"
    fi
}
stop_editor

[ "$failures" -eq 0 ] && echo "e2e missing address book: all passed"
exit $((failures > 0))
