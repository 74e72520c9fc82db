#!/usr/bin/env bash
# The own address book as a new user builds it: the settings sheet's address-book page opens the
# editor, a group with two addresses is added and OK stores it; the stored layout is the one the
# program reads, the body's address menu inserts an address of the group and the selection
# dialog behind "宛先" puts the other into To. Send hands over a message holding both.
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
shots=${TESSORA_E2E_SHOTS:-}

# shot NAME: a picture of the screen when TESSORA_E2E_SHOTS names a folder (for looking at).
shot() { [ -n "$shots" ] && screenshot "$shots/$1.png"; }

# wait_window TITLE: up to 10 s for a visible window of that exact title; prints its id.
wait_window() {
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)
    [ -n "$id" ] || return 1
    xdotool windowfocus --sync "$id" 2>/dev/null
    echo "$id"
}

# wait_popup: up to 10 s for a pop-up menu to open over the editor (a visible window that
# carries no title and was not there when $windows_before was taken).
wait_popup() {
    local now
    for _ in $(seq 100); do
        now=$(xdotool search --onlyvisible --name '^$' 2>/dev/null | sort)
        [ -n "$(comm -13 <(echo "$windows_before") <(echo "$now"))" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_gone TITLE: up to 10 s for the window of that title to go.
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# stored: the product key as a registry script, one line each.
stored() {
    "$reg" export "$work/book.reg" >/dev/null 2>&1
    tr -d '\r' <"$work/book.reg"
}

mailer_path=$fake
settings "$fake"
start_editor && {
    # The settings button of the main tool bar (its fifth slot in a fresh profile's layout).
    xdotool mousemove --window "$win" 105 33 click 1
    if sheet=$(wait_window 'Tessoraの設定'); then
        # The category tree has the focus: open "ﾒｰﾗｰ", down to "ｱﾄﾞﾚｽ帳", then into the page:
        # its own-book choice, then "ｱﾄﾞﾚｽ帳の編集".
        keys Right Down Tab Tab
        shot 1-page
        keys space
        if book=$(wait_window 'ｱﾄﾞﾚｽ帳編集'); then
            # The tree has the focus with the root selected; Tab reaches "ｱﾄﾞﾚｽ追加", then
            # "ｸﾞﾙｰﾌﾟ追加". A new entry puts the focus into its title, ready to be typed over.
            keys Tab Tab space
            type_text "Team"
            # Back to "ｱﾄﾞﾚｽ追加" with the group selected: the address goes into the group.
            keys shift+Tab shift+Tab shift+Tab space
            type_text "Alice"
            keys Tab
            type_text "alice@example.jp"
            # From the address field back to "ｱﾄﾞﾚｽ追加": beside Alice, in the group.
            keys shift+Tab shift+Tab shift+Tab shift+Tab space
            type_text "Bob"
            keys Tab
            type_text "bob@example.jp"
            keys Return
            type_text "bob@example.org"
            shot 2-editor
            # Tab to OK.
            keys Tab space
            wait_gone 'ｱﾄﾞﾚｽ帳編集' || fail "the address book editor did not close on OK"
        else
            fail "ｱﾄﾞﾚｽ帳の編集 opened no editor"
        fi
        xdotool windowfocus --sync "$sheet" 2>/dev/null
        keys Escape
        wait_gone 'Tessoraの設定' || fail "the sheet did not close"
    else
        fail "the settings button opened no sheet"
    fi
    # The book's keys and values, exactly: the group first, its two addresses below it.
    book_text=$(stored | awk '/^\[/ { inside = index($0, "\\AddressBook\\") > 0 }
                              inside && NF' )
    expected='[HKEY_CURRENT_USER\Software\Vask\Tessora\AddressBook\Address0]
"Title"="Team"
"Type"="group"
[HKEY_CURRENT_USER\Software\Vask\Tessora\AddressBook\Address0\Address0]
"Title"="Alice"
"Type"="address"
"Address"="alice@example.jp"
[HKEY_CURRENT_USER\Software\Vask\Tessora\AddressBook\Address0\Address1]
"Title"="Bob"
"Type"="address"
"Address"="bob@example.jp,bob@example.org"'
    [ "$book_text" = "$expected" ] || fail "the stored book is not the one built: $book_text"

    xdotool windowfocus --sync "$win" 2>/dev/null
    # The body's context menu: "ｱﾄﾞﾚｽ帳から挿入" heads it; its group Team opens on Right and
    # its first address, Alice, is inserted.
    xdotool mousemove --window "$win" 400 300 click 1
    windows_before=$(xdotool search --onlyvisible --name '^$' 2>/dev/null | sort)
    xdotool mousemove --window "$win" 400 300 click 3
    wait_popup || fail "no context menu opened over the body"
    keys Down Right Right
    shot 3-menu
    keys Return
    # "宛先" heads the second row of the header bar: the selection dialog shows the book; Bob
    # goes into the list with "追加→", and Enter in the tree is OK.
    xdotool mousemove --window "$win" 48 89 click 1
    if select=$(wait_window 'ｱﾄﾞﾚｽ選択'); then
        keys Down Down Right Down Down
        keys Tab space shift+Tab
        shot 4-select
        keys Return
        wait_gone 'ｱﾄﾞﾚｽ選択' || fail "the selection dialog did not close on Enter"
    else
        fail "宛先 opened no selection dialog"
    fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    send_keys
    wait_exit || fail "editor still running after Send"
    message=$(tr -d '\r' <"$TESSORA_FAKE_RECORD/mailer.file" 2>/dev/null)
    grep -qF 'bob@example.jp,bob@example.org' <<<"$message" ||
        fail "To does not hold Bob's addresses: $(head -n3 <<<"$message")"
    grep -qF 'alice@example.jp' <<<"$message" ||
        fail "the body does not hold Alice's address: $message"
}
stop_editor

[ "$failures" -eq 0 ] && echo "e2e address book: all passed"
exit $((failures > 0))
