#!/usr/bin/python3
"""Master/detail "Sched Report" with ReportLab's canvas API: the reference the
PDF benchmark measures our engine against.

Usage: /usr/bin/python3 report_md_reportlab.py SHARED_BENCH_DIR DB OUT.pdf

The page furniture (title, header, captions, columns, 8-pt Helvetica) comes
from the tabular reference script in SHARED_BENCH_DIR (imported, not copied);
below every Sched line go its Task lines (description, quantity, price),
indented under the Date column. A line never splits from the page it starts.
Prints "pages=N rows=N tasks=N".
"""
import sqlite3
import sys
import time


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: report_md_reportlab.py SHARED_BENCH_DIR DB OUT.pdf")
    sys.path.insert(0, argv[1])
    import report_reportlab as rl
    from reportlab.lib.pagesizes import letter
    from reportlab.pdfgen import canvas

    db, out = argv[2], argv[3]
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    c = canvas.Canvas(out, pagesize=letter)
    c.setTitle("Sched Report")
    page = rl.TabularPage(c, "Printed " + time.strftime("%Y-%m-%d %H:%M:%S"))
    task_columns = [("Descr", rl.EDGES[1] + rl.PAD, "l"), ("Qty", rl.EDGES[3] - rl.PAD, "r"),
                    ("Price", rl.EDGES[4] - rl.PAD, "r")]
    tasks = con.cursor().execute("SELECT SchedID, Descr, Qty, Price FROM Task ORDER BY SchedID, LineNo")
    pending = next(tasks, None)
    rows = ntasks = 0
    for r in con.execute(rl.QUERY):
        page.ensure()
        page.draw_cells(rl.fmt_row(r))
        rows += 1
        while pending is not None and pending[0] < r[0]:
            pending = next(tasks, None)
        while pending is not None and pending[0] == r[0]:
            page.ensure()
            page.draw_cells((pending[1], str(pending[2]), "%.2f" % pending[3]), task_columns)
            ntasks += 1
            pending = next(tasks, None)
    if page.page == 0:
        page.new_page()
    c.save()
    print("pages=%d rows=%d tasks=%d" % (page.page, rows, ntasks))


if __name__ == "__main__":
    main(sys.argv)
