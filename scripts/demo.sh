#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo base folder (SQLite) and
# starts the substitute host on it. Without a display the console host runs
# instead and prints the configured tables and the saved reports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
base=${ZEMV_DEMO_DIR:-$root/demo/out}
"$root/demo/make_demo.sh" "$base"
lib="$build/src/engine/libzemvora.so"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x "$build/apps/zemvhost/zemvhost" ]]; then
  exec "$build/apps/zemvhost/zemvhost" --library "$lib" --base "$base" "$@"
fi
echo "No display: running the console host (set DISPLAY for the windows)." >&2
ZEMV_DIALOGS=stderr QT_QPA_PLATFORM=offscreen exec "$build/apps/zemvdemohost/zemvdemohost" "$lib" "$base" "$@"
