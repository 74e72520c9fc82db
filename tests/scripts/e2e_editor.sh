#!/usr/bin/env bash
# The real editor under a virtual display and a private session bus, driven by keystrokes:
# open a mailer's file, edit the subject and send; a reply; a mailto: start; the flag t; a
# mailer that cannot be started; characters Shift_JIS cannot hold.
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
mailer_path=$fake

sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# 1. The file the mailer gave: subject edited, sent back into the same file, never removed.
settings
printf 'To: a@example.jp\r\nSubject: old\r\nX-Foo: 1\r\n\r\nhello\r\n' >"$work/msg.txt"
start_editor "$work/msg.txt" && {
    # The frame's window class is on the session bus while it runs.
    sleep 0.5
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.ListNames 2>/dev/null | grep -q '\.dravena\.' ||
        fail "window class Dravena not registered on the session bus"
    # The program's icon, set once the window is up, in all its sizes.
    icon=$(xprop -id "$win" _NET_WM_ICON 2>/dev/null | grep -a -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [ "$icon" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (128 x 128) " ] ||
        fail "window icon: \"$icon\""
    keys F6 ctrl+a
    type_text "new subject"
    send_keys
    wait_exit || fail "editor still running after Send"
    printf 'To: a@example.jp\r\nSubject: new subject\r\nX-Foo: 1\r\n\r\nhello\r\n' >"$work/want"
    cmp -s "$work/want" "$TESSORA_FAKE_RECORD/mailer.file" || fail "mailer got another file"
    [ "$(mailer_argv | tail -n1)" = "$work/msg.txt" ] || fail "mailer argv: $(mailer_argv)"
    cmp -s "$work/want" "$work/msg.txt" || fail "the opened file was not written back"
}

# 2. Reply mode: Re: subject, reply to the sender, quoted body.
{
    printf 'From: b@example.jp\r\nSubject: [ml:12] '
    sjis 'こんにちは'
    printf '\r\nX-ALMail-Status: 1\r\n\r\n'
    sjis '元の本文です。'
    printf '\r\nline 2\r\n'
} >"$work/re.txt"
start_editor -re "$work/re.txt" && {
    type_text "Thanks."
    keys Return
    screenshot "$work/reply.png" "$win"
    send_keys
    wait_exit || fail "editor still running after replying"
    {
        printf 'To: b@example.jp\r\nSubject: Re:'
        sjis 'こんにちは'
        printf '\r\n\r\nThanks.\r\n>'
        sjis '元の本文です。'
        printf '\r\n>line 2\r\n>'
    } >"$work/want"
    cmp -s "$work/want" "$TESSORA_FAKE_RECORD/mailer.file" || {
        fail "reply differs"
        od -c "$TESSORA_FAKE_RECORD/mailer.file" | head -20
    }
    [ -n "${E2E_SCREENSHOT_DIR:-}" ] && cp "$work/reply.png" "$E2E_SCREENSHOT_DIR/main-window-reply.png"
}

# 3. mailto: with a Shift_JIS subject and a body: a new temporary file, removed after.
start_editor 'mailto:c@example.jp?subject=%8C%8F%96%BC&body=%96%7B%95%B6%0D%0Aline2' && {
    send_keys
    wait_exit || fail "editor still running after mailto: Send"
    handed=$(mailer_argv | tail -n1)
    case $(basename "$handed") in
        tsr*.TMP) ;;
        *) fail "mailto: Send handed $handed" ;;
    esac
    { printf 'To: c@example.jp\r\nSubject: '; sjis '件名'; printf '\r\n\r\n'; sjis '本文'; printf '\r\nline2'; } >"$work/want"
    cmp -s "$work/want" "$TESSORA_FAKE_RECORD/mailer.file" || fail "mailto: message differs"
    for _ in $(seq 40); do [ -e "$handed" ] || break; sleep 0.1; done
    [ -e "$handed" ] && fail "temporary file $handed not removed"
}

# 4. The flag t: the opened file stays as it was, a temporary file goes to the mailer.
printf 'To: a@example.jp\r\n\r\nkeep me\r\n' >"$work/t.txt"
cp "$work/t.txt" "$work/t.orig"
start_editor /t "$work/t.txt" && {
    type_text "added "
    send_keys
    wait_exit || fail "editor still running after Send with t"
    cmp -s "$work/t.orig" "$work/t.txt" || fail "flag t wrote into the opened file"
    grep -q "added keep me" "$TESSORA_FAKE_RECORD/mailer.file" || fail "flag t: mailer file wrong"
    case $(basename "$(mailer_argv | tail -n1)") in tsr*.TMP) ;; *) fail "flag t: no temporary file" ;; esac
}

# 5. A mailer that cannot be started: the editor says so and stays open with the message.
mailer_path=$work/no-such-mailer
settings
printf 'To: a@example.jp\r\n\r\nbody\r\n' >"$work/stay.txt"
start_editor "$work/stay.txt" && {
    type_text "typed "
    send_keys
    box=$(wait_box) || fail "no message box after a failed Send"
    kill -0 "$editor_pid" 2>/dev/null || fail "editor ended after a failed Send"
    grep -q "typed body" "$work/stay.txt" || fail "the message was not kept in its file"
    stop_editor
}
mailer_path=$fake
settings

# 6. Characters Shift_JIS cannot hold are named; answering No writes nothing.
start_editor && {
    type_text "price "
    paste_text "€5"
    send_keys
    box=$(wait_box) || fail "no question about unencodable characters"
    [ -e "$TESSORA_FAKE_RECORD/mailer.argv" ] && fail "sent without asking about €"
    keys Escape
    sleep 0.5
    kill -0 "$editor_pid" 2>/dev/null || fail "editor ended after No"
    ls "$TMPDIR"/tsr*.TMP >/dev/null 2>&1 && fail "a temporary file was left after No"
    stop_editor
}

# 7. A damaged settings file: the user is told once, then the editor runs on the defaults and
# leaves the file as it was.
printf 'this is not a settings database\n' >"$TESSORA_SETTINGS"
cp "$TESSORA_SETTINGS" "$work/damaged.orig"
"$tessora" >"$work/editor.log" 2>&1 &
editor_pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessora$' | head -n1)
if [ -z "$box" ]; then
    fail "no notice about the damaged settings file"
else
    xdotool windowfocus --sync "$box" 2>/dev/null
    keys Return
    win=$(timeout 20 xdotool search --sync --onlyvisible --name ' - Tessora$' | head -n1)
    [ -n "$win" ] || fail "no editor window after the notice"
    cmp -s "$work/damaged.orig" "$TESSORA_SETTINGS" || fail "the damaged settings file was changed"
fi
stop_editor

[ "$failures" -eq 0 ] && echo "e2e: all passed"
exit $((failures > 0))
