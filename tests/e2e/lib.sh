# Shared by the end-to-end scripts: a virtual display, a private session bus, a settings store
# filled through tessora-reg, the fake general mailer, and keystrokes typed with xdotool.
# Source it with $build set to the build folder.

e2e_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tessora=$build/src/app/tessora
reg=$build/tools/tessora-reg/tessora-reg
fake=$build/tests/fake_mailer
# A build without the editor (the sanitizer build leaves the UI out) has nothing to drive.
if [ ! -x "$tessora" ]; then
    echo "SKIP: no editor in $build"
    exit 0
fi
work=$(mktemp -d)
export TESSORA_SETTINGS=$work/settings.db
export TESSORA_FAKE_RECORD=$work/record
export TMPDIR=$work/tmp
# Recovery journals of new and temporary messages go here, never to the user's own folder.
export XDG_STATE_HOME=$work/state
export LC_ALL=C.UTF-8
mkdir -p "$TESSORA_FAKE_RECORD" "$TMPDIR"
failures=0
xvfb_pid=

e2e_cleanup() {
    drop_clipboard
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Starts Xvfb on a free display and exports DISPLAY. -noreset: by default the server resets
# when its last client goes, and a program that connects during the reset (the editor started
# right after the one before it ended or was killed) fails with "could not connect to display".
start_display() {
    local fd_file=$work/display
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fd_file" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$fd_file" ] && break
        sleep 0.05
    done
    export DISPLAY=:$(head -n1 "$fd_file")
    export QT_QPA_PLATFORM=xcb
}

# settings MAILER_PATH [extra REGEDIT4 lines for the product key]: a fresh store. The general
# mailer's messages are Shift_JIS unless $mailer_charset names another Charset value ("auto",
# "UTF-8", "ISO-2022-JP").
settings() {
    rm -f "$TESSORA_SETTINGS"*
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora]\r\n'
        printf '"MailerType"=dword:00000064\r\n'
        shift
        for line in "$@"; do printf '%s\r\n' "$line"; done
        printf '\r\n[HKEY_CURRENT_USER\\Software\\Vask\\Tessora\\Mailer\\Normal]\r\n'
        printf '"MailerPath"="%s"\r\n' "$mailer_path"
        printf '"Charset"="%s"\r\n\r\n' "${mailer_charset:-Shift_JIS}"
    } >"$work/settings.reg"
    "$reg" import "$work/settings.reg" >/dev/null || fail "tessora-reg import failed"
}

# start_editor ARGS...: starts the editor, waits for its window, sets $editor_pid and $win.
start_editor() {
    rm -rf "$TESSORA_FAKE_RECORD"/*
    "$tessora" "$@" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Tessora$' | head -n1)
    [ -n "$win" ] || {
        fail "no editor window for: $*"
        return 1
    }
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
}

keys() { xdotool key --delay 60 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

# Text beyond ASCII goes in through the clipboard: xdotool types characters missing from the
# keyboard map unreliably under load. own_clipboard TEXT makes a helper hold TEXT on the
# clipboard (until drop_clipboard or the end of the script), so ctrl+v pastes it; paste_text
# TEXT does both.
clip=$build/tests/ui/clipboard_owner
clip_pid=
own_clipboard() {
    drop_clipboard
    [ -x "$clip" ] || {
        fail "no clipboard helper $clip"
        return 1
    }
    "$clip" "$1" >"$work/clip.out" 2>&1 &
    clip_pid=$!
    for _ in $(seq 100); do
        grep -q ready "$work/clip.out" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the clipboard helper did not start: $(cat "$work/clip.out")"
    return 1
}
drop_clipboard() {
    [ -n "$clip_pid" ] || return 0
    kill "$clip_pid" 2>/dev/null
    wait "$clip_pid" 2>/dev/null
    clip_pid=
}
paste_text() { own_clipboard "$1" && xdotool key --clearmodifiers ctrl+v; }

# Waits up to 15 s for the editor to end; returns 1 if it is still running. The editor ends
# once the mailer has started, which may be before the fake mailer has made its record, so this
# then also waits (up to 10 s) for the record's last file, the copy of the message.
wait_exit() {
    local ended=1
    for _ in $(seq 150); do
        kill -0 "$editor_pid" 2>/dev/null || {
            ended=0
            break
        }
        sleep 0.1
    done
    [ "$ended" -eq 0 ] || return 1
    for _ in $(seq 100); do
        [ -e "$TESSORA_FAKE_RECORD/mailer.file" ] && break
        sleep 0.1
    done
    return 0
}

# wait_until SECONDS COMMAND...: polls every 0.05 s until the command succeeds; 1 when it has
# not within SECONDS.
wait_until() {
    local limit=$(($1 * 20))
    shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to 10 s for a window named Tessora other than the editor's own (a message box);
# prints its id.
wait_box() {
    local box
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --name '^Tessora$' 2>/dev/null | grep -v "^$win\$" | head -n1)
        [ -n "$box" ] && {
            echo "$box"
            return 0
        }
        sleep 0.1
    done
    return 1
}

stop_editor() {
    kill "$editor_pid" 2>/dev/null
    wait "$editor_pid" 2>/dev/null
}

# The argv the fake mailer recorded, one argument a line.
mailer_argv() { tr '\0' '\n' <"$TESSORA_FAKE_RECORD/mailer.argv"; }

# Saves a screenshot of the whole virtual screen as PNG.
screenshot() { import -window "${2:-root}" "$1"; }

# Sends the message the way a user does: the Mail menu, then Send.
send_keys() { keys alt+m s; }
