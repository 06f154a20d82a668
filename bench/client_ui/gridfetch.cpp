// Benchmark: the report window on a long search (default 100,000 schedule
// rows, SQLite, offscreen), against the fetch of every row by the query alone,
// measured in the same run:
// - first rows: from Search pressed until the grid shows rows and is painted;
// - longest stall: the longest the event loop waited while the rest of the
//   rows were read (how long the window could not answer a key);
// - all rows: until the grid holds every row;
// - first page: from View pressed, on the rows already read, until the
//   preview shows page 1;
// - View first: View pressed in a window that has not searched yet (the
//   search and every row, then page 1).
// Prints ratios; it never fails on time.
//
// usage: zemv_bench_gridfetch [rows] [repeats]

#include "benchsql.h"
#include "benchutil.h"

#include "client/rowfetch.h"
#include "client/ui/reportwindow.h"
#include "client/ui/reportviewpanel.h"
#include "client/ui/rowsetmodel.h"
#include "core/session.h"
#include "core/userdialogs.h"
#include "data/aliasregistry.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tablelist.h"
#include "report/ui/previewwidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Zemv;
using namespace ZemvBench;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One line per row: the visit, its date, status and customer.
QByteArray layout()
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TfrxReport Version=\"6.0\">\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"215.9\" PaperHeight=\"279.4\" PaperSize=\"1\" "
        "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n"
        "    <TfrxMasterData Name=\"MasterData1\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"18\" "
        "DataSet=\"Sched\" DataSetName=\"Sched\">\n";
    int left = 0;
    for (const char *field : {"ItemID", "Date", "Status", "Customer"}) {
        xml += QStringLiteral("      <TfrxMemoView Name=\"F%1\" Left=\"%2\" Top=\"0\" Width=\"160\" Height=\"16\" "
                              "Text=\"[Sched.&#34;%1&#34;]\"/>\n")
                   .arg(QLatin1String(field))
                   .arg(left)
                   .toUtf8();
        left += 170;
    }
    xml += "    </TfrxMasterData>\n  </TfrxReportPage>\n</TfrxReport>\n";
    return xml;
}

struct Run {
    double firstRows = 0;
    double stall = 0;
    double allRows = 0;
    double firstPage = 0;
    double viewFirst = 0;
};

// Until the preview of `form` shows its first page (the rest of the
// preparation is not waited for), in ms from `clock`.
double untilFirstPage(ReportWindow &form, const QElapsedTimer &clock)
{
    double ms = 0;
    const QMetaObject::Connection watch =
        QObject::connect(form.controls().viewPanel, &ReportViewPanel::statusChanged, [&] {
            PreviewWidget *preview = form.preview();
            if (ms == 0 && preview && preview->pageCount() > 0) {
                preview->repaint();
                ms = clock.nsecsElapsed() / 1e6;
                preview->cancelPreparation();
            }
        });
    form.viewReport();
    QObject::disconnect(watch);
    if (ms == 0)
        std::fprintf(stderr, "the preview showed no page\n");
    return ms;
}

// One window: Search, the rows read from the event loop, then View.
Run runWindow(DSN &dsn, int rows)
{
    Run run;
    ReportWindow form(dsn.session(), QStringLiteral("Long.rpt"));
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    QTableView *grid = form.controls().viewPanel->grid();
    RowSetModel *model = form.controls().viewPanel->model();

    QElapsedTimer clock;
    clock.start();
    form.search();
    grid->viewport()->repaint();
    run.firstRows = clock.nsecsElapsed() / 1e6;
    if (model->rowCount() == 0)
        std::fprintf(stderr, "the search showed no rows\n");

    // The event loop's turns while the rest arrive: the longest gap between
    // two of them is the longest the window could not answer.
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.stall = std::max(run.stall, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    tick.start();
    while (form.rowFetch()->isRunning())
        QApplication::processEvents();
    tick.stop();
    run.allRows = clock.nsecsElapsed() / 1e6;
    if (model->rowCount() != rows)
        std::fprintf(stderr, "the grid holds %d rows of %d\n", model->rowCount(), rows);

    // View on the rows read.
    QElapsedTimer view;
    view.start();
    run.firstPage = untilFirstPage(form, view);

    ReportWindow fresh(dsn.session(), QStringLiteral("Long.rpt"));
    fresh.resize(1000, 700);
    fresh.show();
    QApplication::processEvents();
    view.restart();
    run.viewFirst = untilFirstPage(fresh, view);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? atoi(argv[2]) : 3;
    ScriptedUserDialogs dialogs; // a message would otherwise wait for a person
    UserDialogs::setInstance(&dialogs);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Reports"));
    AliasEntry entry;
    entry.alias = QStringLiteral("Bench");
    entry.driver = AliasEntry::SQLite;
    entry.database = dir.filePath(QStringLiteral("bench.db"));
    writeFile(entry.database, {}); // an empty file is an empty database
    DSN dsn(QStringLiteral("Bench"), DbType::SQLite, Session(dir.path()));
    TableList tables;
    tables.append(QStringLiteral("Sched"), QStringLiteral("ItemID"));
    dsn.setTableList(tables);
    if (!dsn.open(entry)) {
        std::fprintf(stderr, "%s\n", qPrintable(dsn.errorString()));
        return 1;
    }
    std::fprintf(stderr, "building %d Sched rows...\n", rows);
    if (!exec(dsn, QStringLiteral("CREATE TABLE Sched (ItemID INTEGER PRIMARY KEY, Date DATE, Start DATETIME, "
                                  "Status VARCHAR(12), Customer VARCHAR(40), MechID SMALLINT, Hours REAL, Notes TEXT)"))
        || !exec(dsn, QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                                     "INSERT INTO Sched SELECT i, date('2026-01-05', '+' || (i % 400) || ' days'), "
                                     "date('2026-01-05', '+' || (i % 400) || ' days') || ' 08:30:00', "
                                     "CASE i % 4 WHEN 0 THEN 'Open' WHEN 1 THEN 'Completed' ELSE 'Scheduled' END, "
                                     "'Customer ' || (i % 997), i % 12, (i % 8) * 0.5, "
                                     "'Note for visit ' || i FROM k")
                                      .arg(rows)))
        return 1;
    const QString reports = dsn.session().reportsFolder();
    if (!writeFile(reports + QStringLiteral("/Long.fr3"), layout())
        || !writeFile(reports + QStringLiteral("/Long.rpt"),
                      "[Search]\nTableNumber=0\n\n[View]\nReportName=\\Long.fr3\n"))
        return 1;

    // Reference: every row of the same statement fetched by the query alone.
    Query query(&dsn);
    query.setStatement(QStringLiteral("SELECT * FROM Sched"));
    const double fetch = bestMs(repeats, [&] { query.open(); });
    std::printf("rows %d, fetch of every row (reference) %.1f ms\n", query.recordCount(), fetch);

    Run best{1e300, 1e300, 1e300, 1e300, 1e300};
    for (int i = 0; i < repeats; ++i) {
        const Run r = runWindow(dsn, query.recordCount());
        best.firstRows = std::min(best.firstRows, r.firstRows);
        best.stall = std::min(best.stall, r.stall);
        best.allRows = std::min(best.allRows, r.allRows);
        best.firstPage = std::min(best.firstPage, r.firstPage);
        best.viewFirst = std::min(best.viewFirst, r.viewFirst);
    }
    std::printf("first grid rows shown:        %8.1f ms = %.3f x the fetch\n", best.firstRows, best.firstRows / fetch);
    std::printf("longest event-loop stall:     %8.1f ms = %.3f x the fetch\n", best.stall, best.stall / fetch);
    std::printf("every row in the grid:        %8.1f ms = %.3f x the fetch\n", best.allRows, best.allRows / fetch);
    std::printf("first preview page (View):    %8.1f ms = %.3f x the fetch\n", best.firstPage, best.firstPage / fetch);
    std::printf("View before any search:       %8.1f ms = %.3f x the fetch\n", best.viewFirst, best.viewFirst / fetch);
    UserDialogs::setInstance(nullptr);
    return 0;
}
