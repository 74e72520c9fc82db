#!/usr/bin/env bash
# Installs what is missing, builds, and runs the Tessora editor with the given arguments (a
# message file, a mailto: URL, the flags re, fw and t). Where there is no display, it runs the
# editor on a virtual one and saves a screenshot instead (TESSORA_SCREENSHOT names the file,
# default tessora-screenshot.png).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build=$top/build/release
"$top/scripts/build.sh" "$build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    TESSORA_BUILD=$build exec "$top/scripts/screenshot.sh" \
        "${TESSORA_SCREENSHOT:-tessora-screenshot.png}" "$@"
fi
exec "$build/src/app/tessora" "$@"
