#!/usr/bin/env bash
# Tessora as the editor of the real Linux mail clients, as a user sets them up: neomutt, mutt
# and aerc in tmux with a throwaway HOME, Tessora as their editor, a UTF-8 charset and a
# recording sendmail; Tessora under a virtual display with the general mailer, an empty MailerPath and
# the automatic charset. A new message (Japanese subject typed in the client, Japanese body
# typed in Tessora) and replies with edit_headers on and off; what the client hands to
# sendmail must decode to exactly the typed text: no U+FFFD, no CR, no stray header line.
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool tmux python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"
clients=()
for client in neomutt mutt; do
    command -v "$client" >/dev/null && clients+=("$client")
done
have_aerc=0
command -v aerc >/dev/null && have_aerc=1
[ "${#clients[@]}" -gt 0 ] || [ "$have_aerc" -eq 1 ] ||
    { echo "SKIP: neither neomutt, mutt nor aerc is installed"; exit 0; }

start_display
mailer_path=
mailer_charset=auto
settings
export HOME=$work/home
mkdir -p "$HOME"
# One tmux server per client run, on its own socket, so a new run never meets the old one
# shutting down.
run=0
tm() { tmux -L "tessora-e2e-$$-$run" "$@"; }
trap 'tm kill-server 2>/dev/null; e2e_cleanup' EXIT

# The recording sendmail: the message on stdin, whole or not at all.
cat >"$work/sendmail" <<EOS
#!/bin/sh
cat >"$work/sent.part" && mv "$work/sent.part" "$work/sent.eml"
EOS
chmod +x "$work/sendmail"

# The received message: "会議の件" from Hanako, in UTF-8 as every Linux client writes it.
received_body='明日の会議は十時からです'
mkdir -p "$work/maildir/INBOX/cur" "$work/maildir/INBOX/new" "$work/maildir/INBOX/tmp"
python3 - "$work/inbox" "$received_body" "$work/maildir/INBOX/cur/1.tessora:2,S" <<'EOS'
import sys
from email.message import EmailMessage
from email import policy
m = EmailMessage(policy=policy.SMTP)
m["From"] = "Hanako <hanako@example.jp>"
m["To"] = "Taro <taro@example.jp>"
m["Subject"] = "会議の件"
m["Date"] = "Tue, 22 Dec 2026 10:00:00 +0900"
m["Message-ID"] = "<1@example.jp>"
m.set_content(sys.argv[2] + "\n", charset="utf-8", cte="8bit")
with open(sys.argv[1], "wb") as f:
    f.write(b"From hanako@example.jp Tue Dec 22 10:00:00 2026\n")
    f.write(m.as_bytes().replace(b"\r\n", b"\n"))
    f.write(b"\n")
with open(sys.argv[3], "wb") as f:
    f.write(m.as_bytes().replace(b"\r\n", b"\n"))
EOS

# muttrc CLIENT EDIT_HEADERS: the settings file of one run.
muttrc() {
    cat <<EOS
set editor="$tessora"
set sendmail="$work/sendmail"
set charset=utf-8
set send_charset=utf-8
set edit_headers=$2
set from="Taro <taro@example.jp>"
set use_from=yes
set realname="Taro"
set record=""
set copy=no
set postpone=no
set quit=yes
set include=yes
set fast_reply=yes
set abort_unmodified=no
set signature=""
set attribution="On %d, %n wrote:"
set wait_key=no
set sleep_time=0
set move=no
set mbox_type=mbox
set folder="$work"
set spoolfile="$work/inbox"
set mail_check=3600
set timeout=3600
EOS
    [ "$1" = neomutt ] && echo 'set user_agent=no'
}

# wait_pane TEXT: waits up to 20 s for TEXT on the client's screen.
wait_pane() {
    for _ in $(seq 200); do
        tm capture-pane -p -t client 2>/dev/null | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "client screen never showed: $1"
    tm capture-pane -p -t client 2>/dev/null | tail -n 5
    return 1
}

# start_client CLIENT EDIT_HEADERS: the client on the inbox in a fresh tmux session.
start_client() {
    muttrc "$1" "$2" >"$work/muttrc"
    rm -f "$work/sent.eml"
    tm kill-server 2>/dev/null
    run=$((run + 1))
    tm -u new-session -d -s client -x 120 -y 40 \
        "env HOME='$HOME' LC_ALL=C.UTF-8 TERM=xterm DISPLAY='$DISPLAY' \
         TESSORA_SETTINGS='$TESSORA_SETTINGS' TMPDIR='$TMPDIR' XDG_STATE_HOME='$XDG_STATE_HOME' \
         DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS' \
         $1 -n -F '$work/muttrc' -f '$work/inbox'"
    wait_pane "Hanako"
}

# edit_in_tessora TEXT: waits for the editor the client started, types TEXT at the start of
# the body and sends; the editor ends and the client goes on.
edit_in_tessora() {
    win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Tessora$' | head -n1)
    [ -n "$win" ] || { fail "the client started no Tessora window"; return 1; }
    xdotool windowfocus --sync "$win" 2>/dev/null
    # The client's file is open once the title names it.
    for _ in $(seq 100); do
        xdotool getwindowname "$win" 2>/dev/null | grep -q -- '- Tessora$' && break
        sleep 0.1
    done
    xdotool key --delay 60 ctrl+Home
    # Pasted: xdotool types characters missing from the keymap unreliably under load.
    paste_text "$1"
    xdotool key --delay 60 Return
    # With TESSORA_SCREENSHOT_DIR set, the picture for the user guide ($shot names it).
    if [ -n "${TESSORA_SCREENSHOT_DIR:-}" ] && [ -n "${shot:-}" ]; then
        import -window "$win" "$TESSORA_SCREENSHOT_DIR/$shot"
    fi
    xdotool key --delay 60 alt+m s
    for _ in $(seq 150); do
        xdotool search --onlyvisible --name 'Tessora$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "Tessora still open after Send"
    return 1
}

# send_from_compose [PROMPT]: the client's compose menu (or aerc's review, PROMPT names what it
# shows), then y (send); waits for the recorded mail.
send_from_compose() {
    wait_pane "${1:-y:Send}" || return 1
    tm send-keys -t client y
    for _ in $(seq 200); do
        [ -s "$work/sent.eml" ] && return 0
        sleep 0.1
    done
    fail "the client handed nothing to sendmail"
    return 1
}

# check_sent WHAT SUBJECT BODY-START [QUOTE]: the recorded mail decodes to the typed text.
check_sent() {
    python3 - "$work/sent.eml" "$@" <<'EOS' || fail "$2: the sent mail differs (see above)"
import sys
from email import policy
from email.parser import BytesParser
path, what, subject, start = sys.argv[1:5]
quote = sys.argv[5] if len(sys.argv) > 5 else None
raw = open(path, "rb").read()
# aerc hands sendmail the message in its transport form, every line ending in CR LF; that is
# no CR of Tessora's (which would show as CR CR LF or as a lone CR).
if raw.count(b"\n") == raw.count(b"\r\n"):
    raw = raw.replace(b"\r\n", b"\n")
msg = BytesParser(policy=policy.default).parsebytes(raw)
body = msg.get_content()
problems = []
if msg["Subject"] != subject:
    problems.append("subject %r, typed %r" % (msg["Subject"], subject))
if msg.get_content_charset() not in ("utf-8", "us-ascii"):
    problems.append("charset %r" % msg.get_content_charset())
if "\ufffd" in body or "\ufffd" in str(msg["Subject"]):
    problems.append("U+FFFD in the mail")
if "\r" in body:
    problems.append("CR in the body")
if not body.startswith(start):
    problems.append("body starts %r, typed %r" % (body[:40], start))
if quote is not None and ("> " + quote) not in body:
    problems.append("the quote is missing: %r" % body)
for line in body.splitlines():
    if line.startswith(("To:", "Subject:", "From:")):
        problems.append("a header line in the body: %r" % line)
if problems:
    print(what + ": " + "; ".join(problems))
    print(raw.decode("utf-8", "replace"))
    sys.exit(1)
EOS
}

typed_subject='会議の件について'
typed_body='承知しました𠮷田より'
reply_text='返信します十時に伺います'

for client in "${clients[@]}"; do
    # A new message: the subject typed in the client, the body in Tessora.
    shot=
    start_client "$client" yes && {
        tm send-keys -t client m
        wait_pane "To:" && tm send-keys -t client "hanako@example.jp" Enter
        wait_pane "Subject:" && tm send-keys -t client -l "$typed_subject" &&
            tm send-keys -t client Enter
        edit_in_tessora "$typed_body" && send_from_compose &&
            check_sent "$client new message" "$typed_subject" "$typed_body"
    }
    # Replies: with edit_headers the file has the client's header lines; without, the file is
    # the body alone (attribution and quote), and nothing may come back as a header line.
    for headers in yes no; do
        start_client "$client" "$headers" && {
            tm send-keys -t client r
            shot=
            [ "$client" = neomutt ] && shot=neomutt-reply-headers-$headers.png
            edit_in_tessora "$reply_text" && send_from_compose &&
                check_sent "$client reply, edit_headers=$headers" "Re: 会議の件" \
                    "$reply_text" "$received_body"
        }
    done
    tm send-keys -t client q 2>/dev/null
done

# aerc: the headers are typed in aerc, the file Tessora gets is the body alone (empty for a new
# message, attribution and quote for a reply).
if [ "$have_aerc" -eq 1 ]; then
    mkdir -p "$HOME/.config/aerc"
    cat >"$HOME/.config/aerc/accounts.conf" <<EOS
[test]
source = maildir://$work/maildir
outgoing = $work/sendmail
default = INBOX
from = Taro <taro@example.jp>
EOS
    chmod 600 "$HOME/.config/aerc/accounts.conf"
    printf '[compose]\neditor = %s\n' "$tessora" >"$HOME/.config/aerc/aerc.conf"
    cp /usr/share/aerc/binds.conf "$HOME/.config/aerc/binds.conf" 2>/dev/null
    rm -f "$work/sent.eml"
    run=$((run + 1))
    tm -u new-session -d -s client -x 120 -y 40 \
        "env HOME='$HOME' LC_ALL=C.UTF-8 TERM=xterm-256color DISPLAY='$DISPLAY' \
         TESSORA_SETTINGS='$TESSORA_SETTINGS' TMPDIR='$TMPDIR' XDG_STATE_HOME='$XDG_STATE_HOME' \
         DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS' aerc"
    shot=
    wait_pane "Hanako" && {
        tm send-keys -t client -l \
            ":compose -H \"To: hanako@example.jp\" -H \"Subject: $typed_subject\""
        tm send-keys -t client Enter
        edit_in_tessora "$typed_body" && send_from_compose "Send this email?" &&
            check_sent "aerc new message" "$typed_subject" "$typed_body"
        rm -f "$work/sent.eml"
        wait_pane "Hanako" && tm send-keys -t client -l ":reply -q" &&
            tm send-keys -t client Enter
        edit_in_tessora "$reply_text" && send_from_compose "Send this email?" &&
            check_sent "aerc reply" "Re: 会議の件" "$reply_text" "$received_body"
    }
    tm kill-server 2>/dev/null
    clients+=(aerc)
fi

[ "$failures" -eq 0 ] && echo "ok: ${clients[*]} with Tessora as their editor"
exit $((failures > 0))
