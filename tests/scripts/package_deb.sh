#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder; its Depends name the package of
# every shared library the programs load, and this machine's packages satisfy them; dpkg -i
# installs it into a private root (so the machine's own package database is never touched);
# the installed tessora answers --version with the project's version.
set -uo pipefail
build=$1
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 0; }
done
if [ ! -x "$build/src/app/tessora" ]; then
    echo "SKIP: no editor in $build"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSORA_SETTINGS=$work/settings.db
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
deb=$(ls "$work"/out/tessora_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: cpack made no package"; exit 1; }

dpkg-deb -I "$deb" >"$work/info" || fail "dpkg-deb -I cannot read the package"
[ "$(dpkg-deb -f "$deb" Package)" = tessora ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends"

# Every alternative group of Depends is met by an installed package of a fitting version.
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    met=0
    IFS='|' read -ra alternatives <<<"$group"
    for alt in "${alternatives[@]}"; do
        read -r name op want <<<"$(sed 's/[()]/ /g' <<<"$alt")"
        installed=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null)
        case $installed in
            'install ok installed '*) ;;
            *) continue ;;
        esac
        have=${installed##* }
        if [ -z "${op:-}" ] || dpkg --compare-versions "$have" "$op" "$want"; then
            met=1
            break
        fi
    done
    [ "$met" -eq 1 ] || fail "this machine does not meet the dependency \"$group\""
done
# The package names alone, one a line.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | grep -v '^$')
# The Qt platform plugins are loaded, not linked: no library list names them.
grep -qxF qt6-qpa-plugins <<<"$depends_names" || fail "Depends lacks qt6-qpa-plugins"

# Install into a private root: its own empty package database, no log or trigger outside it.
# Only the dependency check is forced, as the root holds none of the machine's packages.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
force=--force-depends
[ "$(id -u)" -eq 0 ] || force=$force,not-root
dpkg --root="$root" --log=/dev/null "$force" -i "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg -i failed: $(cat "$work/dpkg.log")"
status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' tessora 2>/dev/null)
[ "$status" = 'install ok installed' ] || fail "dpkg reports tessora as \"$status\""
# dpkg complained of nothing but the dependencies it was told to pass over.
grep -v -e 'dependency problems' -e 'depends on' -e 'is not installed' -e '^ *$' "$work/dpkg.log" |
    grep -vE '^(Selecting|\(Reading|Preparing|Unpacking|Setting up)' >"$work/dpkg.rest"
[ -s "$work/dpkg.rest" ] && fail "dpkg said: $(cat "$work/dpkg.rest")"

for program in tessora tessora-reg; do
    out=$(timeout 10 "$root/usr/bin/$program" --version 2>&1) || fail "installed $program --version exited $?"
    [ "$out" = "$program $version" ] || fail "installed $program --version printed: $out"
done
# The package of every library an installed program links is among the Depends.
for program in "$root"/usr/bin/*; do
    ldd "$program" >"$work/ldd" 2>&1
    grep -q 'not found' "$work/ldd" && fail "$(basename "$program") misses libraries: $(grep 'not found' "$work/ldd")"
    for lib in $(objdump -p "$program" | awk '/NEEDED/ { print $2 }'); do
        # ldd lists most libraries as "name => path", the dynamic loader by its path alone.
        path=$(awk -v lib="$lib" '$1 == lib { print $3 } $1 ~ ("/" lib "$") { print $1 }' "$work/ldd")
        [ -n "$path" ] || { fail "$(basename "$program"): ldd cannot place $lib"; continue; }
        owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null)
        owner=${owner%%:*}
        [ -n "$owner" ] || { fail "no package holds $path"; continue; }
        grep -qxF "$owner" <<<"$depends_names" ||
            fail "$(basename "$program") links $lib of $owner, which Depends does not name"
    done
done
[ -f "$root/usr/share/applications/tessora.desktop" ] || fail "the package holds no desktop entry"
[ -f "$root/usr/share/man/man1/tessora.1" ] || fail "the package holds no manual page"

[ "$failures" -eq 0 ] && echo "package: all passed"
exit $((failures > 0))
