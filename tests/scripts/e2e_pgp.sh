#!/usr/bin/env bash
# The real editor and tessora-pgptray under a virtual display and a private session bus, with a
# throwaway GnuPG home and a key without passphrase, driven by keystrokes only: select the body,
# PGP > 署名 and PGP > 選択範囲を暗号化, Send; the mailer's file holds a clear-signed block whose
# JIS form gpg verifies, and an encrypted block that gpg decrypts to the JIS text of the
# selection. With TESSORA_SCREENSHOT_DIR set it also saves the PGP menu and the recipient dialog.
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool import gpg gpgconf iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
pgptray=$build/tools/tessora-pgptray/tessora-pgptray
[ -x "$pgptray" ] || { echo "SKIP: no tessora-pgptray in $build"; exit 0; }

# A short home: gpg-agent's socket path must stay short.
export GNUPGHOME=$(mktemp -d /tmp/tg.XXXXXX)
export XDG_CONFIG_HOME=$work/config
tray_pid=
cleanup() {
    [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null
    gpgconf --kill gpg-agent 2>/dev/null
    rm -rf "$GNUPGHOME"
    e2e_cleanup
}
trap cleanup EXIT
gpg --batch --quiet --passphrase '' --quick-gen-key 'Tessora Test <test@example.org>' \
    future-default default never 2>/dev/null || { fail "no test key"; exit 1; }

start_display
mailer_path=$fake
settings "" '"KanjiCode"=dword:00000000' '"PGPClearClipBord"=dword:00000001'

# start_tray ARGS...: starts tessora-pgptray and waits for its window class on the bus.
start_tray() {
    "$pgptray" "$@" 2>"$work/tray.log" &
    tray_pid=$!
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListNames 2>/dev/null | grep -qi 'pgptray_5fhidden_5fwindow' &&
            return 0
        sleep 0.1
    done
    fail "tessora-pgptray did not register: $(cat "$work/tray.log")"
    return 1
}
stop_tray() {
    kill "$tray_pid" 2>/dev/null
    wait "$tray_pid"
    local rc=$?
    tray_pid=
    [ "$rc" -eq 0 ] || fail "tessora-pgptray did not end cleanly on SIGTERM (status $rc)"
}

# wait_tray N: waits up to 20 s for tessora-pgptray to have answered N commands, then for the
# editor's wait box to go.
wait_tray() {
    for _ in $(seq 200); do
        [ "$(grep -c ': command ' "$work/tray.log")" -ge "$1" ] && break
        sleep 0.1
    done
    [ "$(grep -c ': command ' "$work/tray.log")" -ge "$1" ] || {
        fail "tessora-pgptray answered no command: $(cat "$work/tray.log")"
        return 1
    }
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name '^Tessora$' 2>/dev/null | grep -v "^$win\$")" ] && {
            # The wait box took the focus; give it back to the editor.
            xdotool windowfocus --sync "$win" 2>/dev/null
            return 0
        }
        sleep 0.1
    done
    [ -n "${TESSORA_E2E_KEEP:-}" ] && screenshot "$TESSORA_E2E_KEEP/pgp-box.png"
    fail "the editor's wait box stayed (or a message box came)"
    return 1
}

# The body of the message the fake mailer got: everything after the first empty line.
sent_body() { awk 'body { print } /^\r?$/ { body = 1 }' ORS='\n' "$TESSORA_FAKE_RECORD/mailer.file"; }

# 日本語のテスト / 二行目 in Shift_JIS.
body_utf8=$'日本語のテスト\r\n二行目\r\n'
printf 'To: a@example.jp\r\nSubject: pgp\r\n\r\n' >"$work/msg.head"
{ cat "$work/msg.head"; printf '%s' "$body_utf8" | iconv -f UTF-8 -t CP932; } >"$work/msg.txt"
printf '%s' "$body_utf8" | iconv -f UTF-8 -t ISO-2022-JP >"$work/want.jis"

# One per session: a second one ends at once with status 0 and leaves the first serving.
start_tray --batch --recipient test@example.org && {
    timeout 10 "$pgptray" --batch 2>"$work/second.log"
    [ $? -eq 0 ] && grep -q 'already running' "$work/second.log" ||
        fail "a second tessora-pgptray did not step aside: $(cat "$work/second.log")"
    kill -0 "$tray_pid" 2>/dev/null || fail "the first tessora-pgptray ended"
    stop_tray
}

# 1. Sign: the body becomes a clear-signed block; its JIS form verifies.
start_tray --batch --recipient test@example.org && start_editor "$work/msg.txt" && {
    keys ctrl+a
    if [ -n "${TESSORA_SCREENSHOT_DIR:-}" ]; then
        # Taking the picture grabs the display, which closes the menu: open it again after.
        keys alt+p
        sleep 0.3
        screenshot "$TESSORA_SCREENSHOT_DIR/pgp-menu.png"
        keys Escape Escape
        xdotool windowfocus --sync "$win" 2>/dev/null
    fi
    keys alt+p s
    wait_tray 1 && {
        send_keys
        wait_exit || fail "editor still running after Send (sign)"
        sent_body | iconv -f CP932 -t ISO-2022-JP >"$work/signed.jis"
        grep -q 'BEGIN PGP SIGNED MESSAGE' "$work/signed.jis" || fail "no signed block was sent"
        gpg --batch --verify "$work/signed.jis" 2>"$work/verify.log" ||
            fail "gpg --verify failed: $(cat "$work/verify.log")"
        # The signed text reads back in Shift_JIS.
        sent_body | iconv -f CP932 -t UTF-8 | grep -q '^日本語のテスト' ||
            fail "the signed body does not read back as Shift_JIS"
    }
    grep -q 'command 40018: done' "$work/tray.log" || fail "sign: $(cat "$work/tray.log")"
    stop_editor
}

# 2. Encrypt: the body becomes an armored block that decrypts to the JIS text.
{ cat "$work/msg.head"; printf '%s' "$body_utf8" | iconv -f UTF-8 -t CP932; } >"$work/msg.txt"
: >"$work/tray.log.keep"
start_editor "$work/msg.txt" && {
    keys ctrl+a alt+p e
    wait_tray 2 && {
        send_keys
        wait_exit || fail "editor still running after Send (encrypt)"
        sent_body >"$work/encrypted.asc"
        grep -q 'BEGIN PGP MESSAGE' "$work/encrypted.asc" || fail "no encrypted block was sent"
        gpg --batch --quiet --decrypt "$work/encrypted.asc" >"$work/decrypted" 2>/dev/null ||
            fail "gpg --decrypt failed"
        cmp -s "$work/want.jis" "$work/decrypted" || fail "decrypted text is not the JIS selection"
    }
    stop_editor
}
stop_tray

# 3. The recipient dialog, keyboard only: search, tick with Space, OK; then the same again
#    with Escape: cancelled, the selection stays and the editor says why.
{ cat "$work/msg.head"; printf '%s' "$body_utf8" | iconv -f UTF-8 -t CP932; } >"$work/msg.txt"
start_tray && start_editor "$work/msg.txt" && {
    keys ctrl+a alt+p e
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'tessora-pgptray' | head -n1)
    if [ -z "$dialog" ]; then
        fail "no recipient dialog"
    else
        xdotool windowfocus --sync "$dialog" 2>/dev/null
        type_text "tessora"
        keys Down space
        [ -n "${TESSORA_SCREENSHOT_DIR:-}" ] &&
            screenshot "$TESSORA_SCREENSHOT_DIR/pgp-recipients.png"
        keys Return
        wait_tray 1 && {
            grep -q 'command 40017: done' "$work/tray.log" || fail "dialog: $(cat "$work/tray.log")"
            xdotool windowfocus --sync "$win" 2>/dev/null
            keys ctrl+a alt+p e
            dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'tessora-pgptray' | head -n1)
            [ -n "$dialog" ] && xdotool windowfocus --sync "$dialog" 2>/dev/null && keys Escape
            box=$(wait_box) || fail "no message after the dialog was cancelled"
            [ -n "${box:-}" ] && { xdotool windowfocus --sync "$box" 2>/dev/null; keys Return; }
            grep -q 'command 40017: failed (Cancelled)' "$work/tray.log" ||
                fail "cancel: $(cat "$work/tray.log")"
        }
        xdotool windowfocus --sync "$win" 2>/dev/null
        send_keys
        wait_exit || fail "editor still running after Send (dialog)"
        # The first choice encrypted the body; cancelling the second left that block in place.
        sent_body | grep -q 'BEGIN PGP MESSAGE' || fail "the encrypted block was lost by cancelling"
    fi
    stop_editor
}
stop_tray

[ "$failures" -eq 0 ] && echo "PASS" || exit 1
