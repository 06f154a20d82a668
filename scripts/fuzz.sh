#!/usr/bin/env bash
# Runs one libFuzzer target (or "all" of them in turn) for SECONDS each.
#   scripts/fuzz.sh TARGET SECONDS [extra libFuzzer options]
#   scripts/fuzz.sh all 20
# Targets: layout paint export expression script initext commatext condition params definition customsql.
# Builds into build-fuzz/ (FUZZ_BUILD_DIR overrides) with clang under ASan and
# UBSan. Seeds come from fuzz/corpus/fuzz_TARGET; new inputs collect in
# build-fuzz/fuzz/work/fuzz_TARGET; a crash is written to build-fuzz/fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(layout paint export expression script initext commatext condition params definition customsql)
if (($# < 2)); then
  echo "usage: $0 TARGET|all SECONDS [libFuzzer options]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
fi
which=$1 seconds=$2
shift 2
if [[ $which == all ]]; then
  for t in "${targets[@]}"; do "$0" "$t" "$seconds" "$@"; done
  exit 0
fi
name=fuzz_${which#fuzz_}
if [[ ! -f "$build/build.ninja" ]]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEMV_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$name"
# Longest input per target: room for the largest seed and a little more.
# Longer inputs reach no new code (coverage stays flat while the length limit
# grows); they only add loop-count features and cost executions.
case $name in
  fuzz_layout | fuzz_paint | fuzz_export) max_len=8192 ;;
  fuzz_definition | fuzz_initext) max_len=2048 ;;
  *) max_len=1024 ;;
esac
max_len=${MAX_LEN:-$max_len}
work=$build/fuzz/work/$name
artifacts=$build/fuzz/artifacts/
mkdir -p "$work" "$artifacts"
export QT_QPA_PLATFORM=offscreen
# No allocation stack traces: recording one per allocation costs a third of
# the executions. Re-run an artifact with malloc_context_size=30 to see them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:malloc_context_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" \
  -artifact_prefix="$artifacts" -print_final_stats=1 "$@" "$work" "$root/fuzz/corpus/$name"
