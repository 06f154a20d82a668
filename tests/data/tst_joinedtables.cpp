/*
 * Tests JoinedTable, one link from a parent table to a linked table carrying an alias, select
 * fields and field pairs. It also tests JoinedTables, the ordered list that reads such links from
 * [Parent=>Linked] sections of an IniText and writes them back. Every test runs against the
 * three-table TableList built in init, whose positions give the parent and table numbers that
 * links report. The cases cover line parsing, splitting of section names, unlisted parents, round
 * trips through memory and a file, and the list's lookup and reordering.
 */
#include "zemvtest.h"

#include "core/initext.h"
#include "data/joinedtables.h"
#include "data/tablelist.h"

using namespace Zemv;

class TestJoinedTables : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void createFromLines();
    void loadSpecExample();
    void doubleArrow();
    void unlistedParent();
    void loadSaveRoundTrip();
    void saveFileRoundTrip();
    void repeatedParentField();
    void listOperations();
    void twoLinksForTheSamePair();

private:
    TableList m_tables;
};

// QtTest calls init before each test function, so every test starts with Sched at 0, Task at 1 and
// Mechanic at 2.
void TestJoinedTables::init()
{
    m_tables.clear();
    m_tables.append(QStringLiteral("Sched"), QStringLiteral("ItemID"));
    m_tables.append(QStringLiteral("Task"), QStringLiteral("TaskID"));
    m_tables.append(QStringLiteral("Mechanic"), QStringLiteral("MechID"));
}

// The first Alias line leaves the pairs even when written in lower case, yet the alias stays the T
// passed in. The first SelectFields line becomes selectFields. Later Alias and SelectFields lines
// stay as ordinary pairs, and the upper-case TASK still resolves to table 1.
void TestJoinedTables::createFromLines()
{
    JoinedTable j(QStringLiteral("Sched"), QStringLiteral("TASK"),
                  {"SchedID=ItemID", "alias=X", "SelectFields=T.Descr,T.Qty", "Alias=Y", "SelectFields=Z",
                   "Status='Open'"},
                  QStringLiteral("T"), m_tables);
    QCOMPARE(j.alias(), QStringLiteral("T"));
    QCOMPARE(j.selectFields(), QStringLiteral("T.Descr,T.Qty"));
    // only the first Alias and SelectFields lines are removed
    QCOMPARE(j.pairs(), (QStringList{"SchedID=ItemID", "Alias=Y", "SelectFields=Z", "Status='Open'"}));
    QCOMPARE(j.parentNumber(), 0);
    QCOMPARE(j.tableNumber(), 1);
    QCOMPARE(j.selectText(), QStringLiteral("T.Descr,T.Qty"));
    // With no select fields, selectText falls back to the alias followed by .*.
    j.setSelectFields(QString());
    QCOMPARE(j.selectText(), QStringLiteral("T.*"));
}

// Only sections with an arrow become links, so [Search] is skipped; the Alias line is taken out of
// the pairs.
void TestJoinedTables::loadSpecExample()
{
    IniText ini;
    ini.setText(QStringLiteral("[Search]\nTableNumber=0\n[Sched=>Task]\nAlias=T\nSchedID=ItemID\nStatus='Open'\n"));
    JoinedTables set(m_tables);
    QVERIFY(set.load(ini));
    QCOMPARE(set.count(), 1);
    JoinedTable *j = set.at(0);
    QCOMPARE(j->parentTable(), QStringLiteral("Sched"));
    QCOMPARE(j->linkedTable(), QStringLiteral("Task"));
    QCOMPARE(j->alias(), QStringLiteral("T"));
    QCOMPARE(j->pairs(), (QStringList{"SchedID=ItemID", "Status='Open'"}));
}

// The name is split at the first arrow only, so the rest, second arrow included, becomes the
// linked name.
void TestJoinedTables::doubleArrow()
{
    IniText ini;
    ini.setText(QStringLiteral("[A=>B=>C]\nAlias=x\n"));
    JoinedTables set(m_tables);
    set.load(ini);
    QCOMPARE(set.at(0)->parentTable(), QStringLiteral("A"));
    QCOMPARE(set.at(0)->linkedTable(), QStringLiteral("B=>C"));
    QCOMPARE(set.at(0)->alias(), QStringLiteral("x"));
    QVERIFY(set.at(0)->pairs().isEmpty());
}

// A parent missing from the TableList gets parentNumber 50, and findForParent never returns that
// link for parents 0 to 49.
void TestJoinedTables::unlistedParent()
{
    IniText ini;
    ini.setText(QStringLiteral("[Orders=>Task]\nAlias=T\nID=OrderID\n[Sched=>Task]\nAlias=T2\n"));
    JoinedTables set(m_tables);
    set.load(ini);
    QCOMPARE(set.at(0)->parentNumber(), 50);
    QCOMPARE(set.at(0)->tableNumber(), 1);
    for (int n = 0; n < 50; ++n)
        for (int k = 0; k < 3; ++k)
            if (JoinedTable *j = set.findForParent(n, k))
                QVERIFY(j != set.at(0));
    // findForParent(n, k) gives the k-th link, in list order, whose parent number is n. The Sched
    // link, second in the list, is therefore the first for parent 0, and parent 0 has no second
    // link.
    QCOMPARE(set.findForParent(0, 0), set.at(1));
    QCOMPARE(set.findForParent(0, 1), nullptr);
}

// After moveUp puts the Mechanic link first, save leaves the other sections in place and writes
// the links after them in list order. Each link is written with Alias first, then its pairs, each
// section is followed by a blank line, and SelectFields is not kept.
void TestJoinedTables::loadSaveRoundTrip()
{
    IniText ini;
    ini.setText(QStringLiteral("[Search]\nTableNumber=0\n"
                               "[Sched=>Task]\nAlias=T\nSelectFields=T.Descr\nSchedID=ItemID\n"
                               "[View]\nReportName=Sched\\Daily.fr3\n"
                               "[Sched=>Mechanic]\nMechID=MechID\nAlias=M\n"));
    JoinedTables set(m_tables);
    set.load(ini);
    QCOMPARE(set.count(), 2);
    QVERIFY(set.moveUp(set.at(1)));
    set.save(ini);
    QCOMPARE(ini.text(), QStringLiteral("[Search]\nTableNumber=0\n\n"
                                        "[View]\nReportName=Sched\\Daily.fr3\n\n"
                                        "[Sched=>Mechanic]\nAlias=M\nMechID=MechID\n\n"
                                        "[Sched=>Task]\nAlias=T\nSchedID=ItemID\n\n"));
    // and back
    JoinedTables again(m_tables);
    again.load(ini);
    QCOMPARE(again.count(), 2);
    QCOMPARE(again.at(0)->linkedTable(), QStringLiteral("Mechanic"));
    QCOMPARE(again.at(1)->selectFields(), QString()); // not written by Save
    QCOMPARE(again.at(1)->pairs(), QStringList{QStringLiteral("SchedID=ItemID")});
}

// The file uses CRLF line ends and starts with a comment. A second IniText reading the saved file
// must see the added Task link with parent number 1, the kept comment and the Search value.
void TestJoinedTables::saveFileRoundTrip()
{
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/Daily.rpt");
    ZemvTest::writeFile(path, "; kept comment\r\n[Search]\r\nTableNumber=0\r\n[Sched=>Task]\r\nAlias=T\r\nSchedID=ItemID\r\n");
    IniText ini;
    QVERIFY(ini.load(path));
    JoinedTables set(m_tables);
    set.load(ini);
    set.add(QStringLiteral("Task"), QStringLiteral("Mechanic"), {QStringLiteral("MechID=MechID")}, QStringLiteral("M"));
    set.save(ini);
    QVERIFY(ini.save(path));
    IniText reread;
    QVERIFY(reread.load(path));
    JoinedTables loaded(m_tables);
    loaded.load(reread);
    QCOMPARE(loaded.count(), 2);
    QCOMPARE(loaded.at(1)->parentTable(), QStringLiteral("Task"));
    QCOMPARE(loaded.at(1)->parentNumber(), 1);
    QCOMPARE(loaded.at(1)->alias(), QStringLiteral("M"));
    QVERIFY(ZemvTest::readFile(path).contains("; kept comment"));
    QCOMPARE(reread.value(QStringLiteral("Search"), QStringLiteral("TableNumber")), QStringLiteral("0"));
}

void TestJoinedTables::repeatedParentField()
{
    // Two pairs on the same parent field are both read.
    IniText ini;
    ini.setText(QStringLiteral("[Sched=>Task]\nAlias=T\nItemID=SchedID\nItemID='5'\n"));
    JoinedTables set(m_tables);
    set.load(ini);
    // Both pairs keep their order and neither replaces the other, so pairs are held as lines
    // rather than keyed by field name.
    QCOMPARE(set.at(0)->pairs(), (QStringList{"ItemID=SchedID", "ItemID='5'"}));
}

// at returns nullptr outside 0..count-1. moveUp on the first link and moveDown on the last return
// false. A link that is not in the list makes remove, moveUp and moveDown return false.
void TestJoinedTables::listOperations()
{
    JoinedTables set(m_tables);
    JoinedTable *a = set.add(QStringLiteral("Sched"), QStringLiteral("Task"), {}, QStringLiteral("A"));
    JoinedTable *b = set.add(QStringLiteral("Sched"), QStringLiteral("Mechanic"), {}, QStringLiteral("B"));
    JoinedTable *c = set.add(QStringLiteral("Task"), QStringLiteral("Mechanic"), {}, QStringLiteral("C"));
    QCOMPARE(set.count(), 3);
    QCOMPARE(set.at(3), nullptr);
    QCOMPARE(set.at(-1), nullptr);
    QVERIFY(!set.moveUp(a));
    QVERIFY(!set.moveDown(c));
    QCOMPARE(set.at(0), a);
    QCOMPARE(set.at(2), c);
    QVERIFY(set.moveDown(a));
    QCOMPARE(set.at(0), b);
    QCOMPARE(set.at(1), a);
    QCOMPARE(set.findForParent(0, 0), b);
    QCOMPARE(set.findForParent(0, 1), a);
    QCOMPARE(set.findForParent(1, 0), c);
    // findByNames ignores case in both names.
    QCOMPARE(set.findByNames(QStringLiteral("SCHED"), QStringLiteral("task")), a);
    QCOMPARE(set.findByNames(QStringLiteral("Sched"), QStringLiteral("Nope")), nullptr);
    JoinedTable outside(QStringLiteral("X"), QStringLiteral("Y"), {}, QString(), m_tables);
    QVERIFY(!set.remove(&outside));
    QVERIFY(!set.moveUp(&outside));
    QVERIFY(!set.moveDown(&outside));
    QVERIFY(set.remove(a));
    QCOMPARE(set.count(), 2);
    // Removing a shifts c from index 2 to 1.
    QCOMPARE(set.indexOf(c), 1);
    set.clear();
    QCOMPARE(set.count(), 0);
}

// For two links between the same pair of tables, findByNames returns the one added first.
void TestJoinedTables::twoLinksForTheSamePair()
{
    JoinedTables set(m_tables);
    JoinedTable *first = set.add(QStringLiteral("Sched"), QStringLiteral("Task"), {}, QStringLiteral("T1"));
    set.add(QStringLiteral("Sched"), QStringLiteral("Task"), {}, QStringLiteral("T2"));
    QCOMPARE(set.findByNames(QStringLiteral("Sched"), QStringLiteral("Task")), first);
}

ZEMV_TEST_MAIN(TestJoinedTables)
#include "tst_joinedtables.moc"
