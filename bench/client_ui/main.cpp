// Benchmark: the report window's data grid over N schedule rows (default
// 100,000), against references measured in the same run:
// - show: the grid model attached to the fetched rows, the table view laid
//   out and painted, then scrolled to the last row and painted again, over
//   the fetch of those rows by the query (what the search costs anyway);
// - a grid that copies the rows into a QStandardItemModel, over the same fetch;
// - memory the model adds, over the bytes of the row set itself.
// Prints ratios; it never fails on time.
//
// usage: zemv_bench_grid [rows] [repeats]

#include "benchutil.h"

#include "client/ui/rowsetmodel.h"

#include "data/aliasregistry.h"
#include "data/dsn.h"
#include "data/query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Zemv;
using namespace ZemvBench;

namespace {

void paint(QTableView &view)
{
    view.viewport()->repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? atoi(argv[2]) : 3;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.db"));
    QFile(file).open(QIODevice::WriteOnly); // an empty file is an empty database
    AliasEntry entry;
    entry.alias = QStringLiteral("Bench");
    entry.driver = AliasEntry::SQLite;
    entry.database = file;
    DSN dsn(QStringLiteral("Bench"), DbType::SQLite);
    if (!dsn.open(entry)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file), qPrintable(dsn.errorString()));
        return 1;
    }
    Query setup(&dsn);
    setup.setStatement(QStringLiteral(
        "CREATE TABLE Sched (ItemID INTEGER PRIMARY KEY, Date DATE, Start DATETIME, Status VARCHAR(12), "
        "Customer VARCHAR(40), MechID SMALLINT, Hours REAL, Notes TEXT)"));
    setup.exec();
    setup.setStatement(QStringLiteral(
        "INSERT INTO Sched WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
        "SELECT i, date('2026-01-05', '+' || (i / 40) || ' days'), "
        "date('2026-01-05', '+' || (i / 40) || ' days') || ' 08:15:00', "
        "CASE i % 4 WHEN 0 THEN 'Open' WHEN 1 THEN 'Scheduled' ELSE 'Completed' END, "
        "'Customer number ' || (i % 997), i % 12, 0.5 * (i % 8), 'Visit note ' || i FROM k").arg(rows));
    if (!setup.exec()) {
        std::fprintf(stderr, "cannot fill the table: %s\n", qPrintable(setup.errorString()));
        return 1;
    }

    Query query(&dsn);
    query.setStatement(QStringLiteral("SELECT * FROM Sched"));
    const double fetch = bestMs(repeats, [&] { query.open(); });
    std::printf("rows %d, fetch (reference) %.1f ms, row set %.1f MB\n", query.recordCount(), fetch,
                query.rowSet().byteSize() / 1048576.0);

    QTableView view;
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(22);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();

    RowSetModel model;
    const long before = statusKb("VmRSS:");
    const double shown = bestMs(repeats, [&] {
        model.setQuery(nullptr);
        view.setModel(&model);
        model.setQuery(&query);
        paint(view);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        paint(view);
        view.verticalScrollBar()->setValue(0);
    });
    const long added = statusKb("VmRSS:") - before;

    QStandardItemModel copied;
    const double copy = bestMs(1, [&] {
        copied.clear();
        copied.setColumnCount(query.fieldCount());
        const RowSet &set = query.rowSet();
        for (int r = 0; r < set.rowCount(); ++r) {
            QList<QStandardItem *> items;
            for (int c = 0; c < set.columnCount(); ++c)
                items << new QStandardItem(set.text(r, c));
            copied.appendRow(items);
        }
        view.setModel(&copied);
        paint(view);
    });

    std::printf("grid shown and scrolled to the end: %.1f ms = %.3f x the fetch\n", shown, shown / fetch);
    std::printf("copying grid (QStandardItemModel):  %.1f ms = %.3f x the fetch\n", copy, copy / fetch);
    std::printf("memory added by the grid model:     %ld kB = %.3f x the row set\n", added,
                added / (query.rowSet().byteSize() / 1024.0));
    return 0;
}
