#!/usr/bin/env bash
# The own signatures as a new user meets them: no signatures yet, the settings sheet opened from
# the tool bar, the signature page, "署名の編集", a signature added with a title and Japanese
# text, OK, and the sheet closed with OK. The signature is stored as Sig0, the tool bar's
# selector offers it (selected, as the first entry), and Send appends its text to the message.
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool import iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
start_display
mailer_path=$fake

sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# wait_window NAME: up to 10 s for a visible window whose name is exactly NAME; prints its id.
wait_window() {
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] || return 1
    xdotool windowfocus --sync "$id" 2>/dev/null
    echo "$id"
}

# wait_gone NAME: up to 10 s for every visible window named exactly NAME to go.
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

[ -x "$clip" ] || { echo "SKIP: no $clip"; exit 0; }

# The settings button is the fifth slot of the main tool bar (after New, Open, Save and a
# separator) in the default layout of a fresh profile.
open_sheet() {
    xdotool mousemove --window "$win" 105 33 click 1
    sheet=$(wait_window 'Tessoraの設定') || return 1
    sleep 0.3
}

settings
start_editor && {
    type_text "hello"
    if open_sheet; then
        # The tree has the focus on ﾒｰﾗｰ: open it, go down to 署名 (after ｱﾄﾞﾚｽ帳). On the page
        # the general mailer leaves only "Tessoraの署名を使用する" and "署名の編集".
        keys Right Down Down
        sleep 0.3
        keys Tab Tab space
        if editor=$(wait_window '署名編集'); then
            # The list has the focus; Tab goes to "追加".
            keys Tab space
            if wait_window 'ﾀｲﾄﾙ' >/dev/null; then
                own_clipboard "仕事" && keys ctrl+v
                keys Return
                wait_gone 'ﾀｲﾄﾙ' || fail "the title dialog did not close"
                xdotool windowfocus --sync "$editor" 2>/dev/null
                # The first entry of an empty list is current with the text field focused.
                own_clipboard "山田 太郎" && keys ctrl+v
                keys Return
                type_text "yamada@example.jp"
                [ -n "${E2E_SCREENSHOT_DIR:-}" ] && screenshot "$E2E_SCREENSHOT_DIR/e2e-signature-dialog.png"
                # Tab leaves the text field for OK.
                keys Tab Return
                wait_gone '署名編集' || fail "the signature editor did not close on OK"
                drop_clipboard
            else
                fail "追加 opened no title dialog"
            fi
        else
            fail "署名の編集 opened no signature editor"
        fi
        # Back on the sheet: from the radio button above the edit button, Enter is OK.
        xdotool windowfocus --sync "$sheet" 2>/dev/null
        keys shift+Tab Return
        wait_gone 'Tessoraの設定' || fail "the sheet did not close on Enter"
    else
        fail "the settings button opened no sheet"
    fi

    "$reg" export "$work/after.reg" >/dev/null 2>&1
    grep -qaF 'Tessora\Signature\Sig0]' "$work/after.reg" || fail "no Sig0 stored"
    grep -qaF "\"Title\"=\"$(sjis '仕事')\"" "$work/after.reg" || fail "the title was not stored"

    [ -n "${E2E_SCREENSHOT_DIR:-}" ] && screenshot "$E2E_SCREENSHOT_DIR/e2e-signature-selector.png"
    xdotool windowfocus --sync "$win" 2>/dev/null
    send_keys
    wait_exit || fail "editor still running after Send"
    {
        printf '\r\nhello\r\n'
        sjis '山田 太郎'
        printf '\r\nyamada@example.jp'
    } >"$work/want"
    # The message ends with the body and then the signature text, after a CR LF.
    tail -c "$(stat -c %s "$work/want")" "$TESSORA_FAKE_RECORD/mailer.file" >"$work/tail"
    cmp -s "$work/want" "$work/tail" || {
        fail "the sent message does not end with the signature"
        od -c "$TESSORA_FAKE_RECORD/mailer.file" | tail -8
    }
}
stop_editor
drop_clipboard

[ "$failures" -eq 0 ] && echo "e2e signatures: all passed"
exit $((failures > 0))
