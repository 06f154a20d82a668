#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a C host against that
# tree only, once through pkg-config and once through find_package(Zemvora);
# each loads the reports of the demo base folder and runs one into a PDF.
#   check_installed.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
lib=$(find "$prefix" -name 'libzemvora.so.*' -type f | head -1)
[[ -n "$lib" ]] || { echo "libzemvora.so not installed" >&2; exit 1; }
# Read whole before matching: grep -q stops early, and under pipefail the
# writer's SIGPIPE would fail the check at random.
headers=$(objdump -p "$lib")
grep -q 'SONAME *libzemvora.so.1' <<<"$headers" || { echo "no SONAME libzemvora.so.1" >&2; exit 1; }
[[ -x "$prefix/bin/zemvreport" ]] || { echo "zemvreport not installed" >&2; exit 1; }
# The user manual: every page of the source tree, each a whole HTML page, and
# every page a link in it names is there too.
manual=$prefix/share/doc/zemvora/manual
for page in "$src"/doc/manual/*.html; do
  name=$(basename "$page")
  [[ -f "$manual/$name" ]] || { echo "manual page $name not installed" >&2; exit 1; }
  cmp -s "$page" "$manual/$name" || { echo "manual page $name differs from the source" >&2; exit 1; }
  grep -qi '</html>' "$manual/$name" || { echo "manual page $name is not a whole page" >&2; exit 1; }
  for target in $(grep -o 'href="[^"#:]*\.html' "$manual/$name" | sed 's/^href="//'); do
    [[ -f "$manual/$target" ]] || { echo "manual page $name links to $target, which is not installed" >&2; exit 1; }
  done
done
[[ -f "$manual/index.html" && -f "$manual/report-window.html" ]] || { echo "manual not installed" >&2; exit 1; }
libdir=$(dirname "$lib")

"$src/demo/make_demo.sh" "$work/demo" >/dev/null
export QT_QPA_PLATFORM=offscreen ZEMV_DIALOGS=stderr

# pkg-config only
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/host-pc" "$src/tests/install/installedhost.c" $(pkg-config --cflags --libs zemvora)
LD_LIBRARY_PATH=$libdir "$work/host-pc" "$work/demo" 'Sched\Daily' "$work/daily-pc.pdf"
[[ -s "$work/daily-pc.pdf" ]]

# find_package only
cmake -S "$src/tests/install/findpackage" -B "$work/fp" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER_LAUNCHER= >/dev/null
cmake --build "$work/fp" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/fp/installedhost" "$work/demo" 'Sched\Daily' "$work/daily-fp.pdf"
[[ -s "$work/daily-fp.pdf" ]]
echo "installed tree OK: pkg-config and find_package"
