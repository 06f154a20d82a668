#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo base folder (SQLite) and
# starts the demo host on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
base=${ZEMV_DEMO_DIR:-$root/demo/out}
"$root/demo/make_demo.sh" "$base"
exec "$build/apps/zemvdemohost/zemvdemohost" "$build/src/engine/libzemvora.so" "$base" "$@"
