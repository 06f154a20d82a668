#!/usr/bin/env bash
# Builds a 1,000,000-row SQLite database with the shared bench script (once,
# kept in the build folder), builds the benchmark and runs it.
# usage: bench/rowset/run.sh [rows] [repeats]      (BUILD_DIR overrides build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
rows=${1:-1000000}
repeats=${2:-3}
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 command (apt-get install sqlite3)" >&2; exit 1; }
make_db=${ZEMV_SHARED_DIR:-$root/../shared}/bench/make_bench_db.sh
db=$build/bench/rowset/bench-$rows.db
if [[ ! -f "$db" ]]; then
  mkdir -p "$(dirname "$db")"
  echo "building $db ($rows rows)..." >&2
  sh "$make_db" "$rows" "$db.tmp" && mv "$db.tmp" "$db"
fi
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
fi
cmake --build "$build" --target zemv_bench_rowset >&2
"$build/bench/rowset/zemv_bench_rowset" "$db" "$repeats"
