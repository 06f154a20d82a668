#!/usr/bin/env bash
# The writer-choice spike: the master/detail lines of N Sched rows (default
# 20,000) written once by our PDF paint device and once by cairo's PDF
# surface, the same glyphs and positions for both. Prints time, CPU time,
# peak memory and size of each and the ratios ours/cairo.
#   bench/pdf/spike.sh [N]     (needs libcairo2-dev at build time)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
shared=${ZEMV_SHARED_DIR:-$root/../shared}/bench
build=${BUILD_DIR:-$root/build}
n=${1:-20000}
bin=$build/bench/pdf/spike/zemv_bench_pdfspike
[[ -x $bin ]] || { echo "zemv_bench_pdfspike not built (libcairo2-dev missing?)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
sh "$shared/make_bench_db.sh" "$n" "$work/db"
for m in ours cairo ours cairo; do
  /usr/bin/time -f "$m %e %U %M" -a -o "$work/times" "$bin" "$m" "$work/db" "$work/$m.pdf" >/dev/null 2>&1
done
for m in ours cairo; do /usr/bin/python3 "$shared/check_report.py" "$work/db" "$work/$m.pdf" | sed 's/^/  /' || true; done
/usr/bin/python3 - "$work" <<'PY'
import sys, os, statistics as st
w = sys.argv[1]
rows = [l.split() for l in open(os.path.join(w, "times"))]
f = {m: [r for r in rows if r[0] == m] for m in ("ours", "cairo")}
v = {m: (st.median(float(r[1]) for r in f[m]), st.median(float(r[2]) for r in f[m]),
         max(int(r[3]) for r in f[m]) / 1024, os.path.getsize(os.path.join(w, m + ".pdf")) / 1e6) for m in f}
for m in f:
    print("%-5s wall %.2f s  cpu %.2f s  peak %.0f MB  PDF %.2f MB" % ((m,) + v[m]))
print("ours/cairo: wall %.2f  cpu %.2f  memory %.2f  size %.2f" % tuple(v["ours"][i] / v["cairo"][i] for i in range(4)))
PY
