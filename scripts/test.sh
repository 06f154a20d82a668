#!/usr/bin/env bash
# Installs what is missing, builds, starts the test databases and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --test
"$root/scripts/build.sh"
eval "$("$root/scripts/test-servers.sh")"
export ZEMV_TEST_MYSQL=${ZEMV_TEST_MYSQL:-} ZEMV_TEST_PGSQL=${ZEMV_TEST_PGSQL:-}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "${JOBS:-2}" "$@"
