// Benchmark: the report search over N schedule rows (default 100,000) with a
// linked task table (three tasks a row), against references measured in the
// same run on the same database:
// - search: ReportSearch::search (main table opened, linked table opened
//   whole, data sets published) over a plain Query::open of both statements;
// - walk: every field of every row read through the report data set over
//   the same walk on the RowSet directly;
// - linked walk: the detail rows of every master row through the link filter
//   (index on the join column) over the plain walk of the detail table.
// Prints ratios; it never fails on time.
//
// usage: zemv_bench_client [rows] [repeats]

#include "benchsql.h"
#include "benchutil.h"

#include "client/reportdefinition.h"
#include "client/reportsearch.h"
#include "client/rowsetdataset.h"

#include "core/session.h"
#include "data/aliasregistry.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Zemv;
using namespace ZemvBench;

namespace {

volatile qint64 sink = 0;

qint64 walkRowSet(const RowSet &rows)
{
    qint64 n = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            n += rows.value(r, c).isValid();
    return n;
}

qint64 walkDataSet(DataSet *set)
{
    qint64 n = 0;
    const int fields = set->fieldCount();
    for (set->first(); !set->eof(); set->next())
        for (int c = 0; c < fields; ++c)
            n += set->value(c).isValid();
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    QTemporaryDir dir;
    AliasEntry entry;
    entry.alias = QStringLiteral("Bench");
    entry.driver = AliasEntry::SQLite;
    entry.database = dir.filePath(QStringLiteral("bench.db"));
    {
        // an empty database file for the driver to open
        QFile f(entry.database);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
    }
    DSN dsn(QStringLiteral("Bench"), DbType::SQLite, Session(dir.path()));
    TableList tables;
    tables.append(QStringLiteral("Sched"), QStringLiteral("ItemID"));
    tables.append(QStringLiteral("Task"), QStringLiteral("TaskID"));
    dsn.setTableList(tables);
    if (!dsn.open(entry)) {
        std::fprintf(stderr, "%s\n", qPrintable(dsn.errorString()));
        return 1;
    }
    std::fprintf(stderr, "building %d Sched rows and %d Task rows...\n", rows, rows * 3);
    if (!exec(dsn, QStringLiteral("CREATE TABLE Sched (ItemID INTEGER PRIMARY KEY, Date DATE, Start DATETIME, "
                                  "Status VARCHAR(12), Customer VARCHAR(40), MechID SMALLINT, Hours REAL, Notes TEXT)"))
        || !exec(dsn, QStringLiteral("CREATE TABLE Task (TaskID INTEGER PRIMARY KEY, SchedID INTEGER, LineNo SMALLINT, "
                                     "Descr VARCHAR(60), Qty INTEGER, Price REAL)"))
        || !exec(dsn, QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                                     "INSERT INTO Sched SELECT i, date('2026-01-05', '+' || (i % 400) || ' days'), "
                                     "date('2026-01-05', '+' || (i % 400) || ' days') || ' 08:30:00', "
                                     "CASE i % 4 WHEN 0 THEN 'Open' WHEN 1 THEN 'Completed' ELSE 'Scheduled' END, "
                                     "'Customer ' || (i % 997), i % 12, (i % 8) * 0.5, "
                                     "CASE WHEN i % 3 = 0 THEN NULL ELSE 'Note for visit ' || i END FROM k")
                                      .arg(rows))
        || !exec(dsn, QStringLiteral("INSERT INTO Task (SchedID, LineNo, Descr, Qty, Price) "
                                     "SELECT s.ItemID, l.n, 'Task ' || l.n || ' of ' || s.ItemID, l.n, 12.5 * l.n "
                                     "FROM Sched s JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) l")))
        return 1;

    ReportDefinition definition(tables);
    definition.setTableNumber(0);
    definition.links().add(QStringLiteral("Sched"), QStringLiteral("Task"), {QStringLiteral("SchedID=ItemID")},
                           QStringLiteral("T"));
    ReportSearch search(&dsn);

    // Reference: the two statements the search opens, fetched by the data layer alone.
    TblDesc mainDesc(&dsn, 0);
    TblDesc taskDesc(&dsn, 1);
    const QString mainSql = mainDesc.selectStatement(QString(), QString(), QString());
    const QString taskSql = taskDesc.selectStatement(QString(), QString(), QString());
    Query mainQuery(&dsn);
    Query taskQuery(&dsn);
    const double fetch = bestMs(repeats, [&] {
        mainQuery.setStatement(mainSql);
        taskQuery.setStatement(taskSql);
        if (!mainQuery.open() || !taskQuery.open())
            std::fprintf(stderr, "%s\n", qPrintable(mainQuery.errorString() + taskQuery.errorString()));
    });
    const double searched = bestMs(repeats, [&] {
        if (search.search(definition) != ReportSearch::Done)
            std::fprintf(stderr, "search failed: %s\n", qPrintable(search.errorString()));
    });
    if (search.dataSets().size() != 2 || search.mainQuery()->recordCount() != rows)
        return 1;

    RowSetDataSet *mainSet = search.dataSets().at(0);
    RowSetDataSet *taskSet = search.dataSets().at(1);
    const double walkRows = bestMs(repeats, [&] { sink = sink + walkRowSet(mainQuery.rowSet()); });
    const double walkSet = bestMs(repeats, [&] { sink = sink + walkDataSet(mainSet); });
    const double walkTasks = bestMs(repeats, [&] { sink = sink + walkRowSet(taskQuery.rowSet()); });
    qint64 detailRows = 0;
    const double linked = bestMs(repeats, [&] {
        detailRows = 0;
        const int fields = taskSet->fieldCount();
        for (mainSet->first(); !mainSet->eof(); mainSet->next())
            for (taskSet->first(); !taskSet->eof(); taskSet->next()) {
                ++detailRows;
                for (int c = 0; c < fields; ++c)
                    sink = sink + taskSet->value(c).isValid();
            }
    });
    if (detailRows != qint64(rows) * 3) {
        std::fprintf(stderr, "link filter visited %lld detail rows, expected %lld\n", detailRows, qint64(rows) * 3);
        return 1;
    }

    std::printf("rows: %d Sched, %d Task (best of %d)\n", rows, rows * 3, repeats);
    std::printf("search (main + linked, published)   %9.1f ms   plain fetch %9.1f ms   ratio %.2f\n", searched, fetch,
                searched / fetch);
    std::printf("walk through the report data set    %9.1f ms   RowSet walk %9.1f ms   ratio %.2f\n", walkSet, walkRows,
                walkSet / walkRows);
    std::printf("detail rows of every master row     %9.1f ms   Task walk   %9.1f ms   ratio %.2f\n", linked, walkTasks,
                linked / walkTasks);
    std::printf("row set bytes: Sched %lld, Task %lld\n", search.mainQuery()->rowSet().byteSize(),
                search.slot(1).dataSet()->rowSet().byteSize());
    return 0;
}
