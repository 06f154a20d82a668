// Export filters against the PDF export of the same prepared report, in one
// process: a tabular report of N rows (default 100,000) is prepared once and
// written to every format; each time is printed as a ratio to the PDF time of
// the same round. Memory: the peak the export adds on top of the prepared
// pages, at N/10 and N rows; a streaming filter adds about the same at both.
// Not a test: it never fails on time.
//   bench_export [N] [ROUNDS] [FORMAT...]     (formats: PDF HTML CSV Txt RTF XML PNG JPEG)

#include "benchutil.h"

#include <report/model/band.h>
#include <report/export/exportregistry.h>
#include <report/datasets/memorydataset.h>
#include <report/model/report.h>
#include <report/model/reportpage.h>
#include <report/preparation/reportpreparer.h>
#include <report/model/textobject.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace Zemv;
using namespace ZemvBench;

namespace {

// The kind of list reports are made of: a title, a column header on every
// page, a data band of six fields, a page footer with the page number.
bool prepare(int rows, PreparedReport *out)
{
    Report report;
    report.setReportName(QStringLiteral("Sched Report"));
    ReportPage *page = report.addPage();
    page->setPaperSize(1);
    page->setMarginsMm(QMarginsF(10, 10, 10, 10));
    const double width = page->printableRect().width();
    auto band = [&](BandKind kind, double top, double height, const QString &name) {
        auto *b = new Band(kind);
        page->insertChild(b);
        b->setName(name);
        b->setBounds(0, top, width, height);
        return b;
    };
    auto text = [&](Band *b, const QString &t, double left, double w, const QString &name) {
        auto *o = new TextObject;
        b->insertChild(o);
        o->setName(name);
        o->setBounds(left, 0, w, 18);
        o->setText(t);
        return o;
    };
    Band *title = band(BandKind::ReportTitle, 0, 30, QStringLiteral("ReportTitle1"));
    text(title, QStringLiteral("Sched Report"), 0, width, QStringLiteral("Title"))->setFontSize(14);
    Band *header = band(BandKind::PageHeader, 40, 20, QStringLiteral("PageHeader1"));
    Band *master = band(BandKind::MasterData, 70, 18, QStringLiteral("MasterData1"));
    master->setDataSetName(QStringLiteral("Sched"));
    Band *footer = band(BandKind::PageFooter, 200, 20, QStringLiteral("PageFooter1"));
    const QStringList fields = {"ItemID", "Date", "Start", "Status", "Customer", "Hours"};
    const double widths[] = {70, 100, 80, 90, 260, width - 600};
    auto *data = new MemoryDataSet(QStringLiteral("Sched"));
    double x = 0;
    for (int c = 0; c < fields.size(); ++c) {
        text(header, fields.at(c), x, widths[c], QStringLiteral("H%1").arg(c))->setFontBold(true);
        TextObject *cell = text(master, QStringLiteral("[Sched.\"%1\"]").arg(fields.at(c)), x, widths[c], QStringLiteral("D%1").arg(c));
        if (c == 0 || c == 5)
            cell->setHAlign(HAlign::Right);
        x += widths[c];
    }
    data->addField(QStringLiteral("ItemID"), FieldType::Integer);
    data->addField(QStringLiteral("Date"), FieldType::Date);
    data->addField(QStringLiteral("Start"), FieldType::String);
    data->addField(QStringLiteral("Status"), FieldType::String);
    data->addField(QStringLiteral("Customer"), FieldType::String);
    data->addField(QStringLiteral("Hours"), FieldType::Float);
    const QStringList status = {"Open", "Done", "Late", "Held"};
    for (int i = 1; i <= rows; ++i)
        data->addRow({i, QDate(2024, 1, 1).addDays(i % 365), QStringLiteral("%1:%2").arg(8 + i % 9).arg(i % 4 * 15, 2, 10, QLatin1Char('0')),
                      status.at(i % 4), QStringLiteral("Customer %1 & Sons <%2>").arg(i % 977).arg(i % 13), (i % 40) * 0.25});
    report.adoptDataSet(std::unique_ptr<DataSet>(data));
    text(footer, QStringLiteral("Page [PAGE#]"), 0, width, QStringLiteral("PageNo"))->setHAlign(HAlign::Right);
    ReportPreparer preparer(&report);
    if (!preparer.prepare(out)) {
        std::fprintf(stderr, "preparation failed: %s\n", qPrintable(preparer.errorString()));
        return false;
    }
    out->setTitle(QStringLiteral("Sched Report"));
    return true;
}

struct Timing {
    double ms = 0;
    qint64 extraKb = -1;
    qint64 bytes = 0;
};

Timing run(const QString &format, const PreparedReport &report, const QString &folder)
{
    auto exporter = ExportRegistry::create(format);
    const QString path = folder + QStringLiteral("/out.") + exporter->fileExtension();
    // Heap memory freed earlier goes back to the system first, so that what
    // the export takes shows as growth instead of hiding in reused free space.
    malloc_trim(0);
    const qint64 before = statusKb("VmRSS:");
    const bool peak = resetPeak();
    QElapsedTimer timer;
    timer.start();
    const bool ok = exporter->exportReport(report, path);
    Timing r;
    r.ms = double(timer.nsecsElapsed()) / 1e6;
    if (!ok) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(format), qPrintable(exporter->errorString()));
        return r;
    }
    if (peak)
        r.extraKb = std::max<qint64>(0, statusKb("VmHWM:") - before);
    for (const QString &f : exporter->writtenFiles()) {
        r.bytes += QFileInfo(f).size();
        QFile::remove(f);
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(10, atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QStringList formats;
    for (int i = 3; i < argc; ++i)
        formats << QString::fromLocal8Bit(argv[i]);
    if (formats.isEmpty())
        formats = {"PDF", "HTML", "CSV", "Txt", "RTF", "XML"};
    if (!formats.contains(QStringLiteral("PDF")))
        formats.prepend(QStringLiteral("PDF"));
    QTemporaryDir dir;

    // The small report first: the peak an export adds must not grow with the rows.
    std::map<QString, qint64> smallExtra;
    {
        PreparedReport small;
        if (!prepare(rows / 10, &small))
            return 1;
        for (const QString &f : formats)
            smallExtra[f] = run(f, small, dir.path()).extraKb;
    }

    QElapsedTimer t;
    t.start();
    PreparedReport report;
    if (!prepare(rows, &report))
        return 1;
    std::printf("%d rows, %d pages, prepared in %.0f ms, prepared pages hold %.1f MB\n", rows, report.pageCount(),
                double(t.elapsed()), report.memoryUsage() / 1048576.0);

    std::map<QString, std::vector<double>> ratios, times;
    std::map<QString, Timing> last;
    for (int round = 0; round < rounds; ++round) {
        const Timing pdf = run(QStringLiteral("PDF"), report, dir.path());
        for (const QString &f : formats) {
            const Timing r = f == QLatin1String("PDF") ? pdf : run(f, report, dir.path());
            times[f].push_back(r.ms);
            ratios[f].push_back(r.ms / pdf.ms);
            last[f] = r;
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("%-6s %10s %12s %10s %22s\n", "format", "median ms", "ratio to PDF", "size MB", "peak added MB (N/10, N)");
    for (const QString &f : formats) {
        std::printf("%-6s %10.0f %12.2f %10.2f %10.1f %10.1f\n", qPrintable(f), median(times[f]), median(ratios[f]),
                    last[f].bytes / 1048576.0, smallExtra[f] / 1024.0, last[f].extraKb / 1024.0);
    }
    return 0;
}
