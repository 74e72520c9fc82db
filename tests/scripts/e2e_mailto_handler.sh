#!/usr/bin/env bash
# The installed editor as the desktop's mailto: handler: `cmake --install` into a temporary
# prefix, a throwaway home whose desktop knows only that prefix, `xdg-mime default`, then
# `xdg-open` of a browser's mailto: link (a UTF-8 subject) on a bare X session with no desktop
# environment. The installed tessora must open with the link's fields, and Send must hand the
# message with Subject 会議 to the general mailer.
set -uo pipefail
build=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
for tool in Xvfb xdotool xdg-open xdg-mime; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
source "$(dirname "$0")/../e2e/lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install failed"; exit 1; }
# A desktop that knows nothing but the installed prefix; no desktop environment, no browser.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_DATA_DIRS=$prefix/share
export PATH=$prefix/bin:$PATH
unset BROWSER XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
start_display
mailer_path=$fake
settings

xdg-mime default tessora.desktop x-scheme-handler/mailto || fail "xdg-mime default failed"
handler=$(xdg-mime query default x-scheme-handler/mailto)
[ "$handler" = tessora.desktop ] || fail "xdg-mime names the handler \"$handler\""

xdg-open 'mailto:someone@example.jp?subject=%E4%BC%9A%E8%AD%B0' >"$work/xdg-open.log" 2>&1 &
opener=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name ' - Tessora$' | head -n1)
if [ -z "$win" ]; then
    fail "xdg-open opened no editor window: $(cat "$work/xdg-open.log")"
else
    # The window belongs to the installed program, started by xdg-open.
    editor_pid=$(xdotool getwindowpid "$win")
    exe=$(readlink -f "/proc/$editor_pid/exe")
    [ "$exe" = "$(readlink -f "$prefix/bin/tessora")" ] || fail "the window belongs to $exe"
    xdotool windowfocus --sync "$win" 2>/dev/null
    send_keys
    wait_exit || fail "editor still running after Send"
    file=$TESSORA_FAKE_RECORD/mailer.file
    grep -q '^To: someone@example.jp' "$file" 2>/dev/null || fail "the mailer got no To line: $(cat -v "$file" 2>&1)"
    # The general mailer writes a new message in Shift_JIS or in the locale's UTF-8; either
    # way the subject is 会議, not the link's bytes read in another charset.
    subject_sjis=$(printf 'Subject: 会議' | iconv -f UTF-8 -t CP932)
    grep -qF "$subject_sjis" "$file" 2>/dev/null || grep -qF 'Subject: 会議' "$file" 2>/dev/null ||
        fail "the subject is not 会議: $(grep -a '^Subject' "$file" 2>&1 | od -c | head -n3)"
fi
wait "$opener" 2>/dev/null
grep -qi 'no method available\|browser' "$work/xdg-open.log" && fail "xdg-open: $(cat "$work/xdg-open.log")"

[ "$failures" -eq 0 ] && echo "e2e mailto handler: all passed"
exit $((failures > 0))
