// The report-name listing over a reports folder with links that loop.

#include "zemvtest.h"

#include "engine/reportnamecollector.h"

#include <QDir>

using namespace Zemv;

class tst_ReportNames : public QObject
{
    Q_OBJECT
private slots:
    void symlinkLoopsListedOnce();
};

// Two links back to the top: walked naively, each level doubles the names.
void tst_ReportNames::symlinkLoopsListedOnce()
{
    const QString root = ZemvTest::makeTempFolder() + QStringLiteral("/Reports");
    QVERIFY(ZemvTest::writeFile(root + QStringLiteral("/Sched/Daily.rpt"), "x"));
    QVERIFY(ZemvTest::writeFile(root + QStringLiteral("/Top.rpt"), "x"));
    QVERIFY(QFile::link(root, root + QStringLiteral("/Sched/LoopA")));
    QVERIFY(QFile::link(root, root + QStringLiteral("/Sched/LoopB")));
    QVERIFY(QFile::link(root + QStringLiteral("/Sched"), root + QStringLiteral("/SchedAgain")));
    const QStringList names = collectReportNames(root);
    QCOMPARE(names, (QStringList{QStringLiteral("Sched\\Daily"), QStringLiteral("Top")}));
}

ZEMV_TEST_MAIN(tst_ReportNames)
#include "tst_reportnames.moc"
