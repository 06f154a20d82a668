#!/usr/bin/env bash
# Streamed exports and master/detail memory, end to end from the database to
# the file, at 10,000 and 100,000 rows (and 1,000,000 with ZEMV_BENCH_1M=1):
# - CSV, text and HTML of the tabular report through `zemvreport render`,
#   against `sqlite3 -csv` / `sqlite3 -html` of the same query;
# - the tabular PDF through `zemvreport render` against ReportLab's canvas and
#   against the floor (bench/floor: the rows fetched alone, and our page
#   writer emitting the same pages from rows already in memory);
# - the master/detail PDF through `zemvreport run` (saved report with a
#   [Sched=>Task] link) against ReportLab's canvas drawing the same lines.
# Prints time and peak memory (GNU time) with the ratios of each pair measured
# in the same run, the PDF files' sizes against ReportLab's, and the growth of
# our peak memory from the smallest size.
# Every output is checked against the database. Not a test: it never fails
# on time.
#
#   bench/export/run.sh [SIZES...]        (default: 10000 100000)
#   ZEMV_BENCH_TEXT_ONLY=1 bench/export/run.sh 1000000   (CSV, text and HTML only)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
shared=${ZEMV_SHARED_DIR:-$root/../shared}/bench
build=${BUILD_DIR:-$root/build}
bin=$build/apps/zemvreport/zemvreport
floor=$build/bench/floor/zemv_bench_floor
[[ -x $bin ]] || { echo "zemvreport not built in $build" >&2; exit 1; }
[[ -f $shared/make_bench_db.sh ]] || { echo "needs $shared/make_bench_db.sh" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 command (apt-get install sqlite3)" >&2; exit 1; }
sizes=("$@")
((${#sizes[@]})) || sizes=(10000 100000)
[[ ${ZEMV_BENCH_1M:-0} == 1 ]] && sizes+=(1000000)
reportlab=1
/usr/bin/python3 -c 'import reportlab' 2>/dev/null || reportlab=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
query="SELECT ItemID, Date, Start, Status, Customer, Hours FROM Sched ORDER BY ItemID"

measure() { # command... -> "seconds maxkb cpu-seconds" (CPU time: the machine may be shared)
  /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  read -r e m u s <"$work/time"
  echo "$e $m $(/usr/bin/python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) + float(sys.argv[2])))" "$u" "$s")"
}
check() { /usr/bin/python3 "$here/check_export.py" "$@" || exit 1; }
line() { # label ours_s ours_kb ours_cpu ref_label ref_s ref_kb ref_cpu
  /usr/bin/python3 -c '
import sys
l, zt, zm, zc, rl, rt, rm, rc = sys.argv[1:9]
zt, zm, zc = float(zt), int(zm) / 1024, float(zc)
s = "%-18s ours %6.2f s (cpu %6.2f) %6.1f MB" % (l, zt, zc, zm)
if rt:
    rt, rm, rc = float(rt), int(rm) / 1024, float(rc)
    s += " | %-13s %6.2f s (cpu %6.2f) %6.1f MB | ratios wall %5.2f cpu %5.2f memory %5.2f" % (
        rl, rt, rc, rm, zt / max(rt, 0.01), zc / max(rc, 0.01), zm / rm)
print(s)' "$@"
}

sizes() { # label ours.pdf reportlab.pdf
  local a b
  a=$(stat -c %s "$2") b=$(stat -c %s "$3")
  /usr/bin/python3 -c 'import sys; print("   %s file size: ours %.2f MB, reportlab %.2f MB, ratio %.2f" % (sys.argv[1], int(sys.argv[2]) / 1e6, int(sys.argv[3]) / 1e6, int(sys.argv[2]) / int(sys.argv[3])))' "$1" "$a" "$b"
  rm -f "$3"
}

declare -A first
for n in "${sizes[@]}"; do
  db=$work/bench-$n.db
  sh "$shared/make_bench_db.sh" "$n" "$db"
  echo "== $n rows"
  for fmt in csv txt html; do
    read -r t m c < <(measure "$bin" render "$root/bench/report/sched.fr3" -o "$work/out.$fmt" --sqlite "$db" --dataset "Sched=$query")
    check "$db" "$work/out.$fmt"
    rt=; rm=; rc=; rl=
    if [[ $fmt != txt ]]; then
      rl="sqlite3 -$fmt"
      read -r rt rm rc < <(measure sh -c 'sqlite3 -'"$fmt"' "$1" "$2" >"$3"' sh "$db" "$query" "$work/ref.$fmt")
      check "$db" "$work/ref.$fmt"
    else
      rl="sqlite3 -csv"
      read -r rt rm rc < <(measure sh -c 'sqlite3 -csv "$1" "$2" >"$3"' sh "$db" "$query" "$work/ref.csv")
    fi
    line "$fmt" "$t" "$m" "$c" "$rl" "$rt" "$rm" "$rc"
    [[ -n ${first[$fmt]:-} ]] || first[$fmt]=$m
    echo "   peak memory vs the first size: $(/usr/bin/python3 -c "import sys; print('%.2fx' % (int(sys.argv[1]) / int(sys.argv[2])))" "$m" "${first[$fmt]}")"
  done

  if [[ ${ZEMV_BENCH_TEXT_ONLY:-0} == 1 ]]; then
    rm -f "$db"
    continue
  fi

  # Tabular PDF: ours, the floor under it, ReportLab.
  read -r t m c < <(measure "$bin" render "$root/bench/report/sched.fr3" -o "$work/tab.pdf" --sqlite "$db" --dataset "Sched=$query")
  [[ -f $shared/check_report.py ]] && { /usr/bin/python3 "$shared/check_report.py" "$db" "$work/tab.pdf" >&2 || exit 1; }
  rt=; rm=; rc=
  if ((reportlab)) && [[ -f $shared/report_reportlab.py ]]; then
    read -r rt rm rc < <(measure /usr/bin/python3 "$shared/report_reportlab.py" "$db" "$work/rl-tab.pdf")
  fi
  line "tabular PDF" "$t" "$m" "$c" "reportlab" "$rt" "$rm" "$rc"
  [[ -f $work/rl-tab.pdf ]] && sizes "tabular PDF" "$work/tab.pdf" "$work/rl-tab.pdf"
  if [[ -x $floor ]]; then
    read -r ft fm fc < <(measure "$floor" write "$db" "$work/floor.pdf")
    [[ -f $shared/check_report.py ]] && { /usr/bin/python3 "$shared/check_report.py" "$db" "$work/floor.pdf" >&2 || exit 1; }
    read -r et em ec < <(measure "$floor" fetch "$db" "$work/none.pdf")
    line "tabular PDF" "$t" "$m" "$c" "floor" "$ft" "$fm" "$fc"
    line "tabular PDF" "$t" "$m" "$c" "fetch only" "$et" "$em" "$ec"
  fi

  # Master/detail: a base folder whose alias points at the database.
  base=$work/base-$n
  sh "$root/demo/make_demo.sh" "$base" >/dev/null
  printf '[ZemvDemo]\nDriver=sqlite\nDatabase=%s\n' "$db" >"$base/Aliases.ini"
  mkdir -p "$base/Reports/Bench"
  cp "$root/bench/pdf/md_arial.fr3" "$base/Reports/Bench/MDArial.fr3"
  printf '[Search]\nTableNumber=0\nConditions=\nOrder=Sched.ItemID\nCustSQL=\nParams=\n\n[View]\nReportName=Bench\\MDArial.fr3\n\n[Sched=>Task]\nAlias=T\nSchedID=ItemID\n' \
    >"$base/Reports/Bench/MDArial.rpt"
  read -r t m c < <(measure "$bin" --base "$base" --alias ZemvDemo run 'Bench\MDArial' -o "$work/md.pdf")
  [[ -f $shared/check_report.py ]] && { /usr/bin/python3 "$shared/check_report.py" "$db" "$work/md.pdf" --md >&2 || exit 1; }
  rt=; rm=; rc=
  if ((reportlab)) && [[ -f $shared/report_reportlab.py ]]; then
    read -r rt rm rc < <(measure /usr/bin/python3 "$root/bench/pdf/report_md_reportlab.py" "$shared" "$db" "$work/rl-md.pdf")
  fi
  line "master/detail" "$t" "$m" "$c" "reportlab" "$rt" "$rm" "$rc"
  [[ -f $work/rl-md.pdf ]] && sizes "master/detail" "$work/md.pdf" "$work/rl-md.pdf"
  [[ -n ${first[md]:-} ]] || first[md]=$m
  echo "   peak memory vs the first size: $(/usr/bin/python3 -c "import sys; print('%.2fx' % (int(sys.argv[1]) / int(sys.argv[2])))" "$m" "${first[md]}")"
  rm -rf "$base" "$db"
done
