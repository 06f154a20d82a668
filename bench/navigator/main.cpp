// Benchmark: the navigator's tree of a reports folder with 5,000 reports
// (each with its layout) in 200 folders, 20 of them nested one level deeper.
// Measured in the same run:
//   reference  a bare recursive QDirIterator walk that only counts entries,
//              the least any listing of that folder must do;
//   scan       ReportTree::scan, the widget-free listing;
//   refresh    NavigatorWindow::RefreshTree: scan, tree nodes with images,
//              sorting and the expanded state (every folder expanded).
// Prints the best of the repeats in milliseconds and each as a ratio to the
// reference.
//
// usage: zemv_bench_navigator [repeats]   (runs offscreen unless told otherwise)

#include "benchutil.h"

#include "navigator/reporttree.h"
#include "navigator/ui/navigatortree.h"
#include "navigator/ui/navigatorwindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Zemv;
using namespace ZemvBench;

namespace {

constexpr int Folders = 200;
constexpr int Reports = 5000;

bool makeFolder(const QString &root)
{
    QByteArray definition = "[Search]\r\nTableNumber=2\r\n\r\n[View]\r\nReportName=X.fr3\r\n";
    for (int f = 0; f < Folders; ++f) {
        // Every tenth folder sits inside the one before it.
        const QString folder = f % 10 == 9 ? QStringLiteral("%1/Folder %2/Sub %3").arg(root).arg(f - 1, 3, 10, QChar('0')).arg(f)
                                           : QStringLiteral("%1/Folder %2").arg(root).arg(f, 3, 10, QChar('0'));
        if (!QDir().mkpath(folder))
            return false;
        for (int r = f; r < Reports; r += Folders) {
            for (const char *ext : {".rpt", ".fr3"}) {
                QFile file(QStringLiteral("%1/Report %2%3").arg(folder).arg(r, 4, 10, QChar('0')).arg(ext));
                if (!file.open(QIODevice::WriteOnly) || file.write(definition) != definition.size())
                    return false;
            }
        }
    }
    return true;
}

int countReports(const ReportTreeNode &node)
{
    int n = node.kind == ReportTreeNode::Report ? 1 : 0;
    for (const ReportTreeNode &c : node.children)
        n += countReports(c);
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Reports");
    if (!dir.isValid() || !makeFolder(root)) {
        std::fprintf(stderr, "cannot build the reports folder under %s\n", qPrintable(dir.path()));
        return 1;
    }

    int entries = 0;
    const double reference = bestMs(repeats, [&] {
        entries = 0;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++entries;
        }
    });

    int listed = 0;
    const double scan = bestMs(repeats, [&] { listed = countReports(ReportTree::scan(root)); });

    NavigatorWindow window([&] { return NavigatorWindow::DataSourceState{QStringLiteral("Bench"), true, root}; },
                           {});
    window.RefreshTree();
    window.tree()->expandAll();
    const double refresh = bestMs(repeats, [&] { window.RefreshTree(); });
    int expanded = int(window.expandedPaths().size());

    std::printf("reports folder: %d entries, %d reports listed, %d nodes expanded\n", entries, listed, expanded);
    std::printf("reference (bare walk) %8.1f ms\n", reference);
    std::printf("scan                  %8.1f ms   ratio %.2f\n", scan, scan / reference);
    std::printf("refresh (window tree) %8.1f ms   ratio %.2f\n", refresh, refresh / reference);
    return listed == Reports ? 0 : 1;
}
