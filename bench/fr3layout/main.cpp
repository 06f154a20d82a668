// Prepares (1) a layout whose one memo holds an unbroken run of text, at 12.5
// and 50 MB, and (2) a layout with 2,500 and 10,000 objects on one page; prints
// time and peak memory of each and the ratios large/small. Linear growth gives
// a ratio near 4 (the input grows fourfold); the text is cut to what its box
// shows, so its ratio stays well below that. Not a test: it never fails.
//   QT_QPA_PLATFORM=offscreen build/bench/fr3layout/bench_fr3layout

#include "benchutil.h"

#include <report/model/band.h>
#include <report/preparation/preparedreport.h>
#include <report/model/report.h>
#include <report/model/reportpage.h>
#include <report/preparation/reportpreparer.h>
#include <report/model/textobject.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>

using namespace Zemv;
using namespace ZemvBench;

namespace {

struct Run {
    double ms = 0;
    long kb = 0;
    int objects = 0;
};

ReportPage *newPage(Report &r)
{
    ReportPage *p = r.addPage();
    p->setPaperSize(9);
    return p;
}

Run prepare(Report &r)
{
    Run run;
    QElapsedTimer t;
    t.start();
    PreparedReport out;
    ReportPreparer prep(&r);
    prep.prepare(&out);
    run.ms = double(t.nsecsElapsed()) / 1e6;
    run.kb = statusKb("VmHWM:");
    for (int i = 0; i < out.pageCount(); ++i)
        run.objects += out.page(i).objectCount();
    return run;
}

Run hugeText(qsizetype chars)
{
    Report r;
    ReportPage *p = newPage(r);
    auto *b = new Band(BandKind::ReportTitle);
    b->setName(QStringLiteral("Title"));
    b->setHeight(60);
    b->setStretched(true);
    p->insertChild(b);
    auto *t = new TextObject;
    t->setName(QStringLiteral("Huge"));
    t->setWidth(400);
    t->setHeight(40);
    t->setWordWrap(true);
    t->setStretchMode(StretchMode::ActualHeight);
    t->setText(QString(chars, QLatin1Char('x')));
    b->insertChild(t);
    return prepare(r);
}

Run manyObjects(int count)
{
    Report r;
    ReportPage *p = newPage(r);
    for (int i = 0; i < count; ++i) {
        auto *t = new TextObject;
        t->setName(QStringLiteral("Cell%1").arg(i));
        t->setLeft((i % 50) * 14);
        t->setTop((i / 50) % 200 * 5);
        t->setWidth(14);
        t->setHeight(5);
        t->setText(QString::number(i));
        p->insertChild(t);
    }
    return prepare(r);
}

// One case in a process of its own, so that its peak memory is its own.
Run measure(const QString &kind, qint64 size)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {kind, QString::number(size)});
    p.waitForFinished(-1);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    Run r;
    if (f.size() == 3) {
        r.ms = f.at(0).toDouble();
        r.kb = f.at(1).toLong();
        r.objects = f.at(2).toInt();
    }
    return r;
}

void report(const char *what, const char *small, const Run &a, const char *large, const Run &b)
{
    std::printf("%-22s %-8s %9.1f ms %8ld KiB peak | %-8s %9.1f ms %8ld KiB peak | time x%.2f  memory x%.2f\n", what, small,
                a.ms, a.kb, large, b.ms, b.kb, b.ms / std::max(0.001, a.ms), double(b.kb) / double(std::max(1L, a.kb)));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3) {
        const qint64 n = QByteArray(argv[2]).toLongLong();
        const Run r = QByteArray(argv[1]) == "text" ? hugeText(n) : manyObjects(int(n));
        std::printf("%.1f %ld %d\n", r.ms, r.kb, r.objects);
        return 0;
    }
    // The baseline: the same process preparing an empty-ish layout.
    const Run base = measure(QStringLiteral("objects"), 1);
    std::printf("baseline (one object): %.1f ms, %ld KiB peak; memory below is above this baseline\n", base.ms, base.kb);
    auto above = [&](Run r) {
        r.kb = std::max(1L, r.kb - base.kb);
        return r;
    };
    report("one unbroken text", "12.5 MB", above(measure(QStringLiteral("text"), 12500000)), "50 MB",
           above(measure(QStringLiteral("text"), 50000000)));
    const Run o1 = above(measure(QStringLiteral("objects"), 2500));
    const Run o2 = above(measure(QStringLiteral("objects"), 10000));
    report("objects on one page", "2,500", o1, "10,000", o2);
    if (o2.objects < 10000)
        std::printf("warning: only %d objects prepared\n", o2.objects);
    return 0;
}
