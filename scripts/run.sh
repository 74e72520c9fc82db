#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tessora with the given arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build=$top/build/release
"$top/scripts/build.sh" "$build"
exec "$build/tools/tessora-reg/tessora-reg" "$@"
