#!/usr/bin/env bash
# PDF output benchmark, end to end from the database to the PDF, our engine
# against ReportLab's canvas drawing the same lines, measured in the same run
# and alternated for ROUNDS rounds (default 3). Prints medians, peak memory,
# PDF sizes and the ratios; every PDF is checked line by line against the
# database (../shared/bench/check_report.py). Not a test: it never fails on time.
#
#   bench/pdf/run.sh [N] [ROUNDS] [BIG]
#
# - master/detail: N Sched rows (default 100,000), each followed by its 5 Task
#   lines, a saved report with a [Sched=>Task] link run with `zemvreport run`;
#   once with Arial (mapped by the font table), once with Helvetica at three
#   sizes (a name the table does not know);
# - tabular: the N-row tabular report through `zemvreport render`;
# - big tabular: BIG rows (default 1,000,000; 0 skips it), our engine only,
#   peak memory per 100,000 rows at N and at BIG.
# ZEMV_PDF_ENGINE=qt in the environment measures Qt's QPdfWriter instead.
# The ReportLab references come from ../shared/bench; without it, or without
# python3-reportlab, only our figures are printed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
shared=${ZEMV_SHARED_DIR:-$root/../shared}/bench
build=${BUILD_DIR:-$root/build}
n=${1:-100000}
rounds=${2:-3}
big=${3:-1000000}
bin=$build/apps/zemvreport/zemvreport
[[ -x $bin ]] || { echo "zemvreport not built in $build" >&2; exit 1; }
[[ -f $shared/make_bench_db.sh ]] || { echo "needs $shared/make_bench_db.sh" >&2; exit 1; }
reference=1
[[ -f $shared/report_reportlab.py ]] && /usr/bin/python3 -c 'import reportlab' 2>/dev/null || reference=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

db=$work/bench.db
sh "$shared/make_bench_db.sh" "$n" "$db"
# A base folder with the alias pointing at the benchmark database and the
# master/detail report saved in it.
base=$work/base
sh "$root/demo/make_demo.sh" "$base" >/dev/null
printf '[ZemvDemo]\nDriver=sqlite\nDatabase=%s\n' "$db" >"$base/Aliases.ini"
mkdir -p "$base/Reports/Bench"
cp "$here/md_arial.fr3" "$base/Reports/Bench/MDArial.fr3"
# Helvetica (unknown to the font table) at three sizes: title, captions, lines.
sed -e 's/Font.Name="Arial"/Font.Name="Helvetica"/g' \
    -e '/Font.Style="5"/s/Font.Height="-11"/Font.Height="-12"/' "$here/md_arial.fr3" >"$base/Reports/Bench/MDHelvetica.fr3"
for v in MDArial MDHelvetica; do
  printf '[Search]\nTableNumber=0\nConditions=\nOrder=Sched.ItemID\nCustSQL=\nParams=\n\n[View]\nReportName=Bench\\%s.fr3\n\n[Sched=>Task]\nAlias=T\nSchedID=ItemID\n' \
    "$v" >"$base/Reports/Bench/$v.rpt"
done
query="Sched=SELECT ItemID, Date, Start, Status, Customer, Hours FROM Sched ORDER BY ItemID"

measure() { # outfile command... -> "seconds maxkb"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  cat "$work/time"
}
check() { /usr/bin/python3 "$shared/check_report.py" "$@" >&2 || exit 1; }
summary() { # label ours_times ours_kb ours_pdf ref_times ref_kb ref_pdf
  /usr/bin/python3 - "$@" <<'PY'
import sys, os, statistics as st
label, zt, zm, zp, rt, rm, rp = sys.argv[1:8]
zt = st.median(float(x) for x in zt.split()); zm = max(int(x) for x in zm.split()) / 1024
zs = os.path.getsize(zp) / 1e6
line = "%-22s ours %.2f s %.0f MB %.2f MB PDF" % (label, zt, zm, zs)
if rt:
    rt = st.median(float(x) for x in rt.split()); rm = max(int(x) for x in rm.split()) / 1024
    rs = os.path.getsize(rp) / 1e6
    line += " | reportlab %.2f s %.0f MB %.2f MB PDF | ratios wall %.2f memory %.2f size %.2f" % (
        rt, rm, rs, zt / rt, zm / rm, zs / rs)
print(line)
PY
}

declare -A zt zm rt rm
cases=(MDArial MDHelvetica tabular)
for ((i = 1; i <= rounds; i++)); do
  for c in "${cases[@]}"; do
    if [[ $c == tabular ]]; then
      read -r t m < <(measure "$bin" render "$root/bench/report/sched.fr3" -o "$work/$c.pdf" --sqlite "$db" --dataset "$query")
    else
      read -r t m < <(measure "$bin" --base "$base" --alias ZemvDemo run "Bench\\$c" -o "$work/$c.pdf")
    fi
    zt[$c]+="$t "; zm[$c]+="$m "
    if ((reference)); then
      if [[ $c == tabular ]]; then
        read -r t m < <(measure /usr/bin/python3 "$shared/report_reportlab.py" "$db" "$work/rl-$c.pdf")
      else
        read -r t m < <(measure /usr/bin/python3 "$here/report_md_reportlab.py" "$shared" "$db" "$work/rl-$c.pdf")
      fi
      rt[$c]+="$t "; rm[$c]+="$m "
    fi
  done
  echo "round $i done" >&2
done
for c in MDArial MDHelvetica; do check "$db" "$work/$c.pdf" --md; done
check "$db" "$work/tabular.pdf"
if ((reference)); then
  for c in MDArial MDHelvetica; do check "$db" "$work/rl-$c.pdf" --md; done
  check "$db" "$work/rl-tabular.pdf"
fi
echo "N = $n rows, $rounds rounds, medians; memory is the peak resident size"
summary "master/detail Arial" "${zt[MDArial]}" "${zm[MDArial]}" "$work/MDArial.pdf" "${rt[MDArial]:-}" "${rm[MDArial]:-}" "$work/rl-MDArial.pdf"
summary "master/detail Helvet." "${zt[MDHelvetica]}" "${zm[MDHelvetica]}" "$work/MDHelvetica.pdf" "${rt[MDHelvetica]:-}" "${rm[MDHelvetica]:-}" "$work/rl-MDHelvetica.pdf"
summary "tabular" "${zt[tabular]}" "${zm[tabular]}" "$work/tabular.pdf" "${rt[tabular]:-}" "${rm[tabular]:-}" "$work/rl-tabular.pdf"

if ((big > 0)); then
  bigdb=$work/big.db
  sh "$shared/make_bench_db.sh" "$big" "$bigdb"
  read -r t m < <(measure "$bin" render "$root/bench/report/sched.fr3" -o "$work/big.pdf" --sqlite "$bigdb" --dataset "$query")
  check "$bigdb" "$work/big.pdf"
  small=$(echo "${zm[tabular]}" | tr ' ' '\n' | sort -n | tail -1)
  /usr/bin/python3 -c "import sys; n,b,s,m,t=map(float,sys.argv[1:]); print('tabular %d rows: %.1f s, peak %.0f MB = %.2f MB per 100k rows (at %d rows: %.2f MB per 100k rows)' % (b, t, m/1024, m/1024/(b/1e5), n, s/1024/(n/1e5)))" \
    "$n" "$big" "$small" "$m" "$t"
fi
