#!/usr/bin/env bash
# Configures and builds into a build folder: scripts/build.sh [FOLDER] [extra cmake options...]
# Warnings are errors here (later options on the command line can override it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
shift || true
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSORA_WERROR=ON "$@" >/dev/null
cmake --build "$build"
