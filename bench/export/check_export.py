#!/usr/bin/python3
"""Checks a tabular Sched Report exported as CSV, text or HTML (ours, or
sqlite3's -csv/-html output of the same query) against the database.

Usage: /usr/bin/python3 check_export.py DB OUT.(csv|txt|html)

The file is read as a stream of cell texts (CSV fields; the six columns of
a text line; HTML element texts). Fails (exit 1) unless every Sched
record appears once, in ItemID order, as ItemID, Date, Start, Status,
Customer and Hours (two decimals, or as stored for sqlite3's output).
"""
import csv
import html
import re
import sqlite3
import sys

DATE = re.compile(r"^\d{4}-\d\d-\d\d$")
START = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
TEXT_ROW = re.compile(r"^\s*(\d+)\s+(\d{4}-\d\d-\d\d)\s+(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\s+(\S+)\s+(\S.*?\S)\s+(\S+)\s*$")


def cells(path):
    kind = path.rsplit(".", 1)[-1].lower()
    with open(path, encoding="utf-8", newline="") as f:
        if kind == "csv":
            for row in csv.reader(f):
                yield from (c.strip() for c in row)
        elif kind == "txt":
            for line in f:
                m = TEXT_ROW.match(line.strip("\f\r\n"))
                if m:
                    yield from m.groups()
        else:
            for text in re.split(r"<[^>]*>", f.read()):
                text = html.unescape(text).strip()
                if text:
                    yield text


def main(argv):
    db, out = argv[1], argv[2]
    stream = list(cells(out))
    got = []
    for i in range(len(stream) - 5):
        if stream[i].isdigit() and DATE.match(stream[i + 1]) and START.match(stream[i + 2]):
            got.append(tuple(stream[i:i + 6]))
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    want = list(con.execute("SELECT ItemID, Date, Start, Status, Customer, Hours FROM Sched ORDER BY ItemID"))
    faults = []
    if len(got) != len(want):
        faults.append("%d records, the database has %d" % (len(got), len(want)))
    for k, (g, w) in enumerate(zip(got, want)):
        hours = g[5]
        if not (hours == "%.2f" % w[5] or hours == repr(float(w[5])) or hours == str(w[5])):
            faults.append("record %d: hours %s, want %.2f" % (k + 1, hours, w[5]))
        if g[:5] != tuple(str(x) for x in w[:5]):
            faults.append("record %d: %s, want %s" % (k + 1, g[:5], w[:5]))
        if len(faults) > 10:
            break
    for f in faults:
        print("%s: %s" % (out, f), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
