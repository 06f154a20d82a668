// The table link window's editor without a window: loading and saving the
// link sections of a definition file.

#include "zemvtest.h"

#include "data/joinedtables.h"
#include "data/tablelist.h"
#include "query/linkeditor.h"

#include <QDir>

using namespace Zemv;

class TestLinkEditor : public QObject
{
    Q_OBJECT

private slots:
    void saveRewritesTheSectionsInSetOrder();
    void unreadableFileKeepsTheLinks();
};

void TestLinkEditor::saveRewritesTheSectionsInSetOrder()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Daily.rpt");
    QVERIFY(ZemvTest::writeFile(path, "[Sched=>Task]\nSchedID=ItemID\nAlias=T\nStatus='Open'\n\n[Search]\nTableNumber=0\n\n"
                                      "; kept\n[Sched=>Cust]\nAlias=C\nCustKey=ItemID\n"));
    LinkEditor editor;
    QVERIFY(editor.loadLinks(nullptr, path));
    QCOMPARE(editor.links()->count(), 2);
    QCOMPARE(editor.links()->at(0)->pairs(), (QStringList{QStringLiteral("SchedID=ItemID"), QStringLiteral("Status='Open'")}));
    // two pairs with the same parent field: both in the set, the file keeps the last
    editor.links()->at(1)->pairs().append(QStringLiteral("CustKey=MechID"));
    QVERIFY(editor.saveLinks(path));
    QCOMPARE(ZemvTest::readFile(path),
             QByteArray("[Search]\nTableNumber=0\n; kept\n\n[Sched=>Task]\nAlias=T\nSchedID=ItemID\nStatus='Open'\n\n"
                        "[Sched=>Cust]\nAlias=C\nCustKey=MechID\n\n"));
    // the report's own set receives the links as saved
    TableList tables;
    JoinedTables report(tables);
    report.add(QStringLiteral("Old"), QStringLiteral("Gone"), {}, QString());
    editor.applyTo(report);
    QCOMPARE(report.count(), 2);
    QCOMPARE(report.at(1)->pairs().size(), 2);
}

void TestLinkEditor::unreadableFileKeepsTheLinks()
{
    const QString folder = ZemvTest::makeTempFolder();
    const QString good = folder + QStringLiteral("/Good.rpt");
    QVERIFY(ZemvTest::writeFile(good, "[Sched=>Task]\nAlias=T\nSchedID=ItemID\n"));
    const QString bad = folder + QStringLiteral("/Bad.rpt");
    QVERIFY(QDir().mkpath(bad));
    LinkEditor editor;
    QVERIFY(editor.loadLinks(nullptr, good));
    QVERIFY(!editor.loadLinks(nullptr, bad));
    QVERIFY(!editor.errorString().isEmpty());
    QCOMPARE(editor.links()->count(), 1);
    // nor is it written over
    QVERIFY(!editor.saveLinks(bad));
    QVERIFY(QFileInfo(bad).isDir());
}

ZEMV_TEST_MAIN(TestLinkEditor)
#include "tst_linkeditor.moc"
