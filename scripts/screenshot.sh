#!/usr/bin/env bash
# Starts the editor on a virtual display, waits for its window and saves a picture of it:
# scripts/screenshot.sh OUTPUT.png [EDITOR ARGS...]   (uses build/release, building it if needed)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:?usage: scripts/screenshot.sh OUTPUT.png [ARGS...]}")
shift
build=${TESSORA_BUILD:-$top/build/release}
[ -x "$build/src/app/tessora" ] || "$top/scripts/build.sh" "$build"
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; kill $editor 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb
"$build/src/app/tessora" "$@" &
editor=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Tessora$' | head -n1)
sleep 0.5
import -window "$win" "$out"
echo "screenshot: $out"
