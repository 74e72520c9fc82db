#!/usr/bin/env bash
# Installs the Debian packages Tessora needs, when missing: scripts/deps.sh [GROUP...]
# Groups: build (compile the editor and its tools, and package them: enough for
# `cmake -DBUILD_TESTING=OFF`), run (what the installed programs load and start), test (the
# test and benchmark libraries and tools, the real mail programs, Xvfb, clang with libFuzzer for
# scripts/fuzz.sh: Debian 12's clang 14 keeps libFuzzer in libclang-rt-14-dev), windows (the MinGW-w64
# cross compiler and Wine for the Windows build and its tests). Without a group: all of them.
# Needs root for apt-get: runs it directly as root, through sudo otherwise.
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev file
    libsqlite3-dev libsystemd-dev libgpgme-dev libx11-dev
    qt6-base-dev qt6-base-dev-tools
)
# The libraries the programs link (the Debian package's Depends name the same), the Qt
# platform plugins they load, and what they start or show with.
run_packages=(
    libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins
    libsqlite3-0 libsystemd0 libx11-6
    qt6-translations-l10n fonts-ipafont-gothic
    gnupg gpg-agent pinentry-curses pinentry-qt
    xdg-utils
)
test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils dbus dbus-x11 imagemagick
    nkf tmux neomutt mutt aerc
    desktop-file-utils appstream man-db groff-base
    locales libc-l10n
    clang libclang-rt-14-dev python3
)
windows_packages=(
    g++-mingw-w64-x86-64-posix wine wine64 googletest
)

groups=("$@")
[ ${#groups[@]} -ne 0 ] || groups=(build run test windows)
packages=()
want_locale=0
for g in "${groups[@]}"; do
    case $g in
        build) packages+=("${build_packages[@]}") ;;
        run) packages+=("${run_packages[@]}") ;;
        test) packages+=("${test_packages[@]}"); want_locale=1 ;;
        windows) packages+=("${windows_packages[@]}") ;;
        *) echo "deps.sh: unknown group \"$g\" (build, run, test, windows)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

# Tests of file names and system messages run under a Japanese UTF-8 locale.
if [ $want_locale -eq 1 ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "Generating the ja_JP.UTF-8 locale"
    "${sudo[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
fi
