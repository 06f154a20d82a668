#!/usr/bin/env bash
# The tabular "Sched Report" over N rows (default 100,000), end to end from the
# database to PDF: zemvreport render (our engine) against ReportLab's canvas
# (../shared/bench/report_reportlab.py), alternated for ROUNDS rounds (default 3).
# Prints times, peak memory and PDF sizes of both and the ratios; both PDFs must
# pass ../shared/bench/check_report.py. Not a test: it never fails on time.
#   bench/report/run.sh [N] [ROUNDS]      (BUILD_DIR: the build with zemvreport)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
shared=${ZEMV_SHARED_DIR:-$root/../shared}
build=${BUILD_DIR:-$root/build}
n=${1:-100000}
rounds=${2:-3}
bin=$build/apps/zemvreport/zemvreport
[[ -x $bin ]] || bin=$(find "$build" -name zemvreport -type f -perm -u+x | head -1)
[[ -x $bin ]] || { echo "zemvreport not built in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/bench.db
sh "$shared/bench/make_bench_db.sh" "$n" "$db"
query="Sched=SELECT ItemID, Date, Start, Status, Customer, Hours FROM Sched ORDER BY ItemID"
export QT_QPA_PLATFORM=offscreen

measure() { # label outfile command... -> "seconds maxkb"
  local out=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  cat "$work/time"
}

zs=(); zm=(); rs=(); rm_=()
for ((i = 1; i <= rounds; i++)); do
  read -r t m < <(measure z "$bin" render "$here/sched.fr3" -o "$work/zemv.pdf" --sqlite "$db" --dataset "$query")
  zs+=("$t"); zm+=("$m")
  read -r t m < <(measure r /usr/bin/python3 "$shared/bench/report_reportlab.py" "$db" "$work/reportlab.pdf")
  rs+=("$t"); rm_+=("$m")
  echo "round $i: zemvreport ${zs[-1]} s ${zm[-1]} KB, reportlab ${rs[-1]} s ${rm_[-1]} KB"
done
/usr/bin/python3 "$shared/bench/check_report.py" "$db" "$work/zemv.pdf"
/usr/bin/python3 "$shared/bench/check_report.py" "$db" "$work/reportlab.pdf"
zsize=$(stat -c %s "$work/zemv.pdf"); rsize=$(stat -c %s "$work/reportlab.pdf")
/usr/bin/python3 - "$zsize" "$rsize" "${zs[*]}" "${rs[*]}" "${zm[*]}" "${rm_[*]}" <<'PY'
import sys, statistics as st
zsize, rsize = int(sys.argv[1]), int(sys.argv[2])
zs, rs, zm, rm = ([float(x) for x in a.split()] for a in sys.argv[3:7])
zt, rt = st.median(zs), st.median(rs)
print("median time   zemvreport %.2f s   reportlab %.2f s   speed-up %.2fx (goal 2x, stretch 4x)" % (zt, rt, rt / zt))
print("peak memory   zemvreport %.0f MB   reportlab %.0f MB   ratio %.2f" % (max(zm) / 1024, max(rm) / 1024, max(zm) / max(rm)))
print("PDF size      zemvreport %.2f MB   reportlab %.2f MB   ratio %.2f" % (zsize / 1e6, rsize / 1e6, zsize / rsize))
PY
