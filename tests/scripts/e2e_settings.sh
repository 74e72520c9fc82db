#!/usr/bin/env bash
# The real editor as a new user meets it: no settings at all, so the first start says that the
# default mailer cannot work here and offers the mailer page (said once); the settings sheet
# opened from the tool bar, the general mailer chosen and its program typed, OK; the next Send
# hands the file to that program. A sheet cancelled after typing stores nothing.
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
start_display

# open_sheet: clicks the settings button of the main tool bar (its fifth slot, after New, Open,
# Save and a separator, in the default layout of a fresh profile) and waits for the sheet.
open_sheet() {
    xdotool mousemove --window "$win" 105 33 click 1
    sheet=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tessoraの設定$' | head -n1)
    [ -n "$sheet" ] || return 1
    xdotool windowfocus --sync "$sheet" 2>/dev/null
    sleep 0.3
}

# wait_sheet_closed: up to 10 s for the sheet to go.
wait_sheet_closed() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Tessoraの設定$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# 0. The first start on a fresh profile: the notice over the editor's window; Yes (the key y)
# opens the settings sheet; Cancel there chooses nothing, and the notice is remembered; Send
# then tells why it cannot hand the message over.
rm -f "$TESSORA_SETTINGS"*
"$tessora" >"$work/editor.log" 2>&1 &
editor_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name ' - Tessora$' | head -n1)
if [ -z "$win" ] || ! box=$(wait_box); then
    fail "no notice about the mailer on a fresh profile"
else
    xdotool windowfocus --sync "$box" 2>/dev/null
    keys y
    if sheet=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tessoraの設定$' | head -n1) &&
        [ -n "$sheet" ]; then
        xdotool windowfocus --sync "$sheet" 2>/dev/null
        keys Escape
        wait_sheet_closed || fail "the sheet opened from the notice did not close on Escape"
    else
        fail "Yes to the notice opened no settings sheet"
    fi
    [ "$("$reg" query '' MailerNoticeGiven 2>/dev/null | cut -f3)" = "0x00000001 (1)" ] ||
        fail "the notice was not remembered"
    "$reg" query '' MailerType >/dev/null 2>&1 && fail "the notice chose a mailer"
    # Still no mailer chosen: Send is no dead end, it says why and keeps the editor open.
    xdotool windowfocus --sync "$win" 2>/dev/null
    send_keys
    if box=$(wait_box); then
        xdotool windowfocus --sync "$box" 2>/dev/null
        keys Return
    else
        fail "Send without a chosen mailer said nothing"
    fi
    kill -0 "$editor_pid" 2>/dev/null || fail "Send without a chosen mailer ended the editor"
fi
stop_editor

# The same profile from here on: the notice is not given again (the steps below would meet it).
start_editor && {
    type_text "hello"
    # 1. Cancel after choosing and typing: nothing stored, the editor keeps its mailer.
    if open_sheet; then
        # The tree has the focus; Tab goes to the mailer list, End chooses the last mailer.
        keys Tab End Tab ctrl+a
        type_text "/nonexistent/mailer"
        keys Escape
        wait_sheet_closed || fail "the sheet did not close on Escape"
        [ "$("$reg" query 'HKEY_CURRENT_USER\Software\Vask\Tessora' MailerType 2>/dev/null)" = "" ] ||
            fail "Cancel stored MailerType"
    else
        fail "the settings button opened no sheet"
    fi
    box=$(xdotool search --onlyvisible --name '^Tessora$' 2>/dev/null | grep -v "^$win\$" | head -n1)
    [ -n "$box" ] && fail "the notice came again on the second start"
    # 2. The general mailer with its program, OK.
    if open_sheet; then
        keys Tab End Tab ctrl+a
        type_text "$fake"
        keys Return
        wait_sheet_closed || fail "the sheet did not close on Enter"
    else
        fail "the settings button opened no sheet the second time"
    fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    send_keys
    wait_exit || fail "editor still running after Send"
    [ "$(mailer_argv | head -n1)" = "$fake" ] || fail "Send started: $(mailer_argv | head -n1)"
    grep -q hello "$TESSORA_FAKE_RECORD/mailer.file" || fail "the mailer got another message"
    "$reg" export "$work/after.reg" >/dev/null 2>&1
    grep -q '"MailerType"=dword:00000064' "$work/after.reg" || fail "MailerType is not 100"
}
stop_editor

[ "$failures" -eq 0 ] && echo "e2e settings: all passed"
exit $((failures > 0))
