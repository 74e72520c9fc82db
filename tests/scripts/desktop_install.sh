#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts a desktop program in place: every program with
# --help, --version and a manual page that man and groff read without a warning; the desktop
# entry (a mailto: handler) that desktop-file-validate passes; the icons; the AppStream
# metainfo that appstreamcli passes, naming this version among its releases; the user guide.
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
export TESSORA_SETTINGS=$work/settings.db
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install failed"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in the build's cache"

# Every installed program answers --help and --version and has its manual page.
programs=$(ls "$prefix/bin")
[ -n "$programs" ] || fail "no program installed"
for program in $programs; do
    out=$(timeout 10 "$prefix/bin/$program" --version 2>&1) || fail "$program --version exited $?"
    case $out in
        "$program $version" | "$program $version "*) ;;
        *) fail "$program --version printed: $out" ;;
    esac
    timeout 10 "$prefix/bin/$program" --help >"$work/help" 2>&1 || fail "$program --help exited $?"
    grep -q "^Usage: $program" "$work/help" || fail "$program --help printed: $(head -n3 "$work/help")"
    page=$prefix/share/man/man1/$program.1
    if [ ! -f "$page" ]; then
        fail "no manual page for $program"
        continue
    fi
    grep -q "^\.TH .*\"Tessora $version\"" "$page" || fail "$program.1 does not name version $version"
    grep -q '@[A-Z_]*@' "$page" && fail "$program.1 holds unreplaced placeholders"
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $program.1: $warnings"
    MANWIDTH=80 man -l "$page" 2>"$work/man.err" | grep -q "^NAME" || fail "man -l $program.1 shows no NAME"
    [ -s "$work/man.err" ] && fail "man -l $program.1: $(cat "$work/man.err")"
done
[ -e "$TESSORA_SETTINGS" ] && fail "--help or --version made a settings file"

# The rest belongs to the editor; a build without it (the sanitizer build) installs none.
if [ -x "$prefix/bin/tessora" ]; then
    share=$prefix/share
    entry=$share/applications/tessora.desktop
    if [ -f "$entry" ]; then
        out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate: $out"
        for line in 'Exec=tessora %u' 'MimeType=x-scheme-handler/mailto;' 'Icon=tessora' \
            'Categories=Office;Email;'; do
            grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
        done
        grep -q '^Name\[ja\]=.*[^ -~]' "$entry" || fail "the desktop entry has no Japanese name"
    else
        fail "no desktop entry"
    fi
    for size in 16 22 24 32 48 64 128 256; do
        icon=$share/icons/hicolor/${size}x${size}/apps/tessora.png
        if [ ! -f "$icon" ]; then
            fail "no ${size}x${size} icon"
        elif [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" != "${size}x${size}" ]; then
            fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon" 2>&1)"
        fi
    done
    [ -f "$share/icons/hicolor/scalable/apps/tessora.svg" ] || fail "no scalable icon"
    metainfo=$(ls "$share"/metainfo/*.metainfo.xml 2>/dev/null)
    if [ -n "$metainfo" ]; then
        out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
            fail "appstreamcli validate: $out"
        grep -q '[IWEP]: ' <<<"$out" && fail "appstreamcli validate: $out"
        grep -q "<release version=\"$version\"" "$metainfo" ||
            fail "the metainfo names no release $version"
        grep -q '<launchable type="desktop-id">tessora.desktop</launchable>' "$metainfo" ||
            fail "the metainfo does not launch tessora.desktop"
        # The screenshot it names is a picture in the repository.
        shot=$(sed -n 's#.*<image>https://raw.githubusercontent.com/[^/]*/[^/]*/[^/]*/\(.*\)</image>.*#\1#p' "$metainfo")
        top=$(cd "$(dirname "$0")/../.." && pwd)
        [ -n "$shot" ] && [ -f "$top/$shot" ] || fail "the metainfo's screenshot is no committed picture: $shot"
    else
        fail "no AppStream metainfo"
    fi
    [ -f "$share/doc/tessora/user-guide.html" ] || fail "no user guide"
fi

[ "$failures" -eq 0 ] && echo "desktop install: all passed"
exit $((failures > 0))
