// The search of a report against every available database: host parameters,
// custom query parameters (given, prompted, cancelled), the sort order, the
// linked tables and their filter, the slots across searches.

#include "client/reportdefinition.h"
#include "client/reportprompter.h"
#include "client/reportsearch.h"
#include "client/rowsetdataset.h"
#include "client/sourcetables.h"

#include "core/commatext.h"
#include "data/query.h"
#include "data/tbldesc.h"
#include "dbtest.h"
#include "query/condition.h"
#include "query/conditionlist.h"
#include "query/sortorder.h"
#include "query/sqlparam.h"

#include <QSet>

using namespace Zemv;

namespace {

// Answers from a queue and records what it was asked; an empty queue cancels.
class QueuePrompter : public ReportPrompter
{
public:
    // Holds the prompt text of every call, conditions and parameters alike, in the order they
    // came, so a test can see which prompts the search showed and which it skipped.
    QStringList asked;
    // Consumed from the front, one answer per prompt. Once the list is empty, the next prompt
    // returns false, and the search treats that as the user cancelling.
    QStringList answers;
    // Records the condition's prompt text, then writes the next answer into the condition itself.
    // On an empty queue it returns false and leaves the condition untouched.
    bool promptCondition(Condition *c) override
    {
        asked.append(c->promptText());
        if (answers.isEmpty())
            return false;
        c->setValue(answers.takeFirst());
        return true;
    }
    // Same queue as promptCondition, but the answer goes out through value. On cancel, value is
    // left as it was.
    bool promptParameter(const SQLParam &p, QString *value) override
    {
        asked.append(p.prompt);
        if (answers.isEmpty())
            return false;
        *value = answers.takeFirst();
        return true;
    }
};

// The sample table list with Cust appended, given CustKey as its second argument, so that a link
// from Sched to Cust can be defined.
TableList linkTables()
{
    TableList t = ZemvDbTest::sampleTableList();
    t.append(QStringLiteral("Cust"), QStringLiteral("CustKey"));
    return t;
}

// Builds the saved text of a list holding one Equal condition. This is the form that setConditions
// takes and conditions() returns, so tests can both store it and compare against it. A value
// starting with "?" turns the condition into a prompt whose text follows the "?".
QString conditionText(const QString &field, const QString &value)
{
    ConditionList list;
    list.append(new Condition(field, false, Condition::Equal, value, false));
    return list.toText();
}

// Walks the data set from first to eof and collects one column as integers. This leaves the cursor
// at eof. An unknown field gives an empty list, so any comparison against a non-empty expectation
// fails instead of crashing.
QList<qint64> column(RowSetDataSet *set, const QString &name)
{
    QList<qint64> out;
    const int c = set->fieldIndex(name);
    if (c < 0)
        return out;
    for (set->first(); !set->eof(); set->next())
        out.append(set->value(c).toLongLong());
    return out;
}

// Runs the reference SQL straight on the DSN, outside ReportSearch, to get the expected ids. If
// the statement does not open, it returns {-1}, which no search result can equal. A broken
// reference query therefore fails the test rather than matching an empty result.
QList<qint64> selectIds(DSN &dsn, const QString &sql)
{
    Query q(&dsn);
    q.setStatement(sql);
    QList<qint64> out;
    if (!q.open())
        return {-1};
    for (q.first(); !q.eof(); q.next())
        out.append(q.value(0).toLongLong());
    return out;
}

} // namespace

// Each test whose _data slot calls addDatabaseRows runs once per database row that helper adds.
// linkFilter and unsafeInputRefused build their own rows, one per entry of allDatabases.
class TestReportSearch : public QObject
{
    Q_OBJECT

private slots:
    void hostParamsReplaceConditions_data() { ZemvDbTest::addDatabaseRows(); }
    void hostParamsReplaceConditions();
    void customQueryParameters_data() { ZemvDbTest::addDatabaseRows(); }
    void customQueryParameters();
    void cancelAbandonsSearch_data() { ZemvDbTest::addDatabaseRows(); }
    void cancelAbandonsSearch();
    void sortOrderQuotesRemoved_data() { ZemvDbTest::addDatabaseRows(); }
    void sortOrderQuotesRemoved();
    void linkFilter_data();
    void linkFilter();
    void searchTwiceKeepsDataSet_data() { ZemvDbTest::addDatabaseRows(); }
    void searchTwiceKeepsDataSet();
    void unsafeInputRefused_data();
    void unsafeInputRefused();
    void statementsWithoutRunning_data() { ZemvDbTest::addDatabaseRows(); }
    void statementsWithoutRunning();
    void fixedDataSets_data() { ZemvDbTest::addDatabaseRows(); }
    void fixedDataSets();
};

void TestReportSearch::hostParamsReplaceConditions()
{
    // The macro declares both dsn and dsnDb, used on the next line. The schema is loaded and its
    // rows inserted before the search, so every reference query below reads the same data that the
    // search reads.
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));

    // Table number 0 is the table the reference queries read as Sched. The order ItemID matches
    // their ORDER BY, so the lists compare row for row.
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(0);
    def.setConditions(conditionText(QStringLiteral("Status"), QStringLiteral("Closed")));
    def.setOrder(QStringLiteral("ItemID"));
    ReportSearch search(dsn.get());

    // saved conditions without host parameters
    QCOMPARE(search.search(def), ReportSearch::Done);
    // The saved condition alone selects the Closed rows.
    QCOMPARE(column(search.mainDataSet(), QStringLiteral("ItemID")),
             selectIds(*dsn, QStringLiteral("SELECT ItemID FROM Sched WHERE Status = 'Closed' ORDER BY ItemID")));

    // two host parameters: exactly those two conditions, whatever is saved
    search.setHostParams(QStringLiteral("Status=Open,MechID=12"));
    QCOMPARE(search.search(def), ReportSearch::Done);
    const QList<qint64> expected =
        selectIds(*dsn, QStringLiteral("SELECT ItemID FROM Sched WHERE Status = 'Open' AND MechID = 12 ORDER BY ItemID"));
    // Guards against a pass on two empty lists: the sample data must hold Open rows for mechanic
    // 12.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(column(search.mainDataSet(), QStringLiteral("ItemID")), expected);
    // Statement 0 is the main query. The absence of "Closed" shows that the saved condition was
    // dropped, not added alongside the host ones.
    QVERIFY(!search.statements().value(0).contains(QLatin1String("Closed")));
    // Valid host parameters produce no messages.
    QCOMPARE(search.messages(), QStringList());
    QCOMPARE(def.conditions(), conditionText(QStringLiteral("Status"), QStringLiteral("Closed"))); // not saved over
}

void TestReportSearch::customQueryParameters()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));

    // The table number that selects a custom SQL statement instead of a table.
    const int custom = SourceTables::customQueryPosition(dsn->tableList());
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(custom);
    // The statement is given as two lines. getParams then finds :Status and :FromID in that order,
    // so param(0) is Status and param(1) is FromID. The database's backslash-escape setting goes
    // along so the parser reads quoted text the way this database does.
    def.sqlInfo().setStatement({QStringLiteral("select ItemID, Status from Sched"),
                                QStringLiteral("where Status = :Status and ItemID >= :FromID")});
    QVERIFY(def.sqlInfo().getParams(def.sqlInfo().statementText(), dsn->backslashEscapes()));
    // Only FromID gets a prompt text. Status is left for the host parameter to supply.
    def.sqlInfo().param(1).type = 3;
    def.sqlInfo().param(1).prompt = QStringLiteral("First item");

    ReportSearch search(dsn.get());
    QueuePrompter prompter;
    prompter.answers = {QStringLiteral("4")};
    search.setPrompter(&prompter);
    // The lower-case name still fills :Status, so host names match parameters without regard to
    // case.
    search.setHostParams(QStringLiteral("status=Open"));
    QCOMPARE(search.search(def), ReportSearch::Done);
    QCOMPARE(prompter.asked, QStringList{QStringLiteral("First item")}); // only the parameter the host left out
    // A custom query's main data set is named CustomSQL, not after a table.
    QCOMPARE(search.mainDataSet()->name(), QStringLiteral("CustomSQL"));
    QCOMPARE(column(search.mainDataSet(), QStringLiteral("ItemID")),
             selectIds(*dsn, QStringLiteral("SELECT ItemID FROM Sched WHERE Status = 'Open' AND ItemID >= 4 ORDER BY ItemID")));
    // The values used are written back into the definition's parameters: Open from the host, 4
    // from the prompt.
    QCOMPARE(def.sqlInfo().param(0).value, QStringLiteral("Open"));
    QCOMPARE(def.sqlInfo().param(1).value, QStringLiteral("4"));

    // a value is bound, never pasted into the statement
    search.setHostParams(QStringLiteral("Status=\"Open' OR '1'='1\",FromID=0"));
    // The value carries quotes and an OR. Compared as one whole string, it equals no Status, so no
    // rows come back even with FromID=0. Pasted into the text, it would have selected every row
    // instead.
    QCOMPARE(search.search(def), ReportSearch::Done);
    QCOMPARE(column(search.mainDataSet(), QStringLiteral("ItemID")), QList<qint64>());

    // without parameters the host text is ignored and the saved conditions apply
    ReportDefinition plain(dsn->tableList());
    plain.setTableNumber(custom);
    plain.sqlInfo().setStatement({QStringLiteral("select ItemID, Status from Sched")});
    // The saved condition uses the qualified name Sched.Status. The expected rows show it is
    // applied to the custom statement.
    plain.setConditions(conditionText(QStringLiteral("Sched.Status"), QStringLiteral("Closed")));
    search.setHostParams(QStringLiteral("Status=Open"));
    QCOMPARE(search.search(plain), ReportSearch::Done);
    QCOMPARE(column(search.mainDataSet(), QStringLiteral("ItemID")),
             selectIds(*dsn, QStringLiteral("SELECT ItemID FROM Sched WHERE Status = 'Closed'")));
    QCOMPARE(search.messages(), QStringList());
}

void TestReportSearch::cancelAbandonsSearch()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));

    const int custom = SourceTables::customQueryPosition(dsn->tableList());
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(custom);
    // Two parameters and no prompt texts set, so each prompt shows whatever text getParams left in
    // prompt.
    def.sqlInfo().setStatement({QStringLiteral("select ItemID from Sched where Status = :A or Status = :B")});
    QVERIFY(def.sqlInfo().getParams(def.sqlInfo().statementText(), dsn->backslashEscapes()));
    ReportSearch search(dsn.get());
    QueuePrompter prompter;
    search.setPrompter(&prompter);

    // Two answers fill :A and :B in order, so the search completes.
    prompter.answers = {QStringLiteral("Open"), QStringLiteral("Closed")};
    QCOMPARE(search.search(def), ReportSearch::Done);
    // Keeps the query and row count of the finished search, to show that a later cancel leaves
    // them as they were.
    Query *before = search.mainQuery();
    const int rowsBefore = before->recordCount();

    // Cancel Report at the second prompt
    prompter.answers = {QStringLiteral("Pending")};
    QCOMPARE(search.search(def), ReportSearch::Cancelled);
    // After a cancel no data sets are handed out, though the slot keeps its old query.
    QCOMPARE(search.dataSets(), QList<RowSetDataSet *>());
    QCOMPARE(search.slot(custom).dataSet(), before); // the previous data stay in their slot
    QCOMPARE(before->recordCount(), rowsBefore);
    QCOMPARE(def.sqlInfo().param(0).value, QStringLiteral("Pending")); // earlier answers remain
    // :B was never asked again, so it keeps Closed from the first search.
    QCOMPARE(def.sqlInfo().param(1).value, QStringLiteral("Closed"));

    // Cancel in a condition prompt of a table report: abandoned without a message
    ReportDefinition table(dsn->tableList());
    table.setTableNumber(0);
    // The "?" value makes the condition prompt with the text "Which status".
    table.setConditions(conditionText(QStringLiteral("Status"), QStringLiteral("?Which status")));
    // Clears the record so only this search's prompts are compared. The queue is already empty
    // from the cancel above, so the condition prompt cancels too.
    prompter.asked.clear();
    QCOMPARE(search.search(table), ReportSearch::Cancelled);
    QCOMPARE(prompter.asked, QStringList{QStringLiteral("Which status")});
    QCOMPARE(search.dataSets(), QList<RowSetDataSet *>());
    QCOMPARE(search.messages(), QStringList());
}

void TestReportSearch::sortOrderQuotesRemoved()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(0);
    // SortOrder::text stores each item in double quotes, as the next line checks. The search must
    // strip them before the items reach ORDER BY.
    def.setOrder(SortOrder::text({QStringLiteral("Sched.MechID"), QStringLiteral("Sched.ItemID DESC")}));
    QVERIFY(def.order().contains(QLatin1Char('"')));
    ReportSearch search(dsn.get());
    QCOMPARE(search.search(def), ReportSearch::Done);
    // The statement holds the items unquoted, joined by a comma with no space, and still qualified
    // with Sched.
    QVERIFY(search.statements().value(0).contains(QLatin1String("Order By Sched.MechID,Sched.ItemID DESC")));
    QCOMPARE(column(search.mainDataSet(), QStringLiteral("ItemID")),
             selectIds(*dsn, QStringLiteral("SELECT ItemID FROM Sched ORDER BY MechID, ItemID DESC")));
}

void TestReportSearch::linkFilter_data()
{
    // Each database gets one row per link case. The db column carries the database label.
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("custPairs");     // lines of [Sched=>Cust] after Alias, "|" between them
    QTest::addColumn<QStringList>("custForTwo"); // Cust names shown while the main row is ItemID 2
    QTest::addColumn<QStringList>("problems");  // what the search reports about the link

    // The two Cust rows whose key is "2 " and "2". Both must appear for ItemID 2 wherever the link
    // compares trimmed text.
    const QStringList two{QStringLiteral("two"), QStringLiteral("two again")};
    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        QTest::addRow("%s: trimmed text equality, 2 and a blank matches 2", qPrintable(d.label))
            << d.label << QStringLiteral("CustKey=ItemID") << two << QStringList();
        QTest::addRow("%s: parent field first, as the link window writes it", qPrintable(d.label))
            << d.label << QStringLiteral("ItemID=CustKey") << two << QStringList();
        QTest::addRow("%s: qualified names, linked side by alias", qPrintable(d.label))
            << d.label << QStringLiteral("C.CustKey=Sched.ItemID") << two << QStringList();
        QTest::addRow("%s: qualified names, parent first, linked side by table name", qPrintable(d.label))
            << d.label << QStringLiteral("Sched.ItemID=Cust.CustKey") << two << QStringList();
        QTest::addRow("%s: a literal on the linked side filters its rows", qPrintable(d.label))
            << d.label << QStringLiteral("ItemID=CustKey|Name='two'") << QStringList{QStringLiteral("two")} << QStringList();
        // The expected lists assume the main row with ItemID 2 satisfies Status='Closed'. That
        // literal then lets all its Cust rows through.
        QTest::addRow("%s: a literal on the parent side admits all or nothing", qPrintable(d.label))
            << d.label << QStringLiteral("ItemID=CustKey|Status='Closed'") << two << QStringList();
        // The expected empty list assumes row 2 fails Sched.Status='Open', so none of its Cust
        // rows pass. The pair's position before the key pair does not matter.
        QTest::addRow("%s: a literal on the parent side that the main row lacks", qPrintable(d.label))
            << d.label << QStringLiteral("Sched.Status='Open'|ItemID=CustKey") << QStringList() << QStringList();
        // The exact text the search reports for a pair whose parent side names no field of Sched.
        const QString unusable = QStringLiteral("Link Sched=>Cust: the pair \"NoSuchField\" = \"ItemID\" does not pair "
                                                "a field of Sched with a field of Cust; the pair is ignored.");
        QTest::addRow("%s: an unusable pair is reported and ignored", qPrintable(d.label))
            << d.label << QStringLiteral("ItemID=CustKey|NoSuchField=ItemID") << two << QStringList{unusable};
        // With the only pair unusable, two messages come in this order: the pair first, then the
        // link as a whole.
        QTest::addRow("%s: a link without one usable pair shows no rows", qPrintable(d.label))
            << d.label << QStringLiteral("NoSuchField=ItemID") << QStringList()
            << QStringList{unusable, QStringLiteral("Link Sched=>Cust has no usable linking fields; no Cust rows are shown.")};
        // An empty pair text splits into no pairs at all, a different message from having only
        // unusable ones.
        QTest::addRow("%s: a link without pairs shows no rows", qPrintable(d.label))
            << d.label << QString() << QStringList()
            << QStringList{QStringLiteral("Link Sched=>Cust has no linking fields; no Cust rows are shown.")};
    }
}

void TestReportSearch::linkFilter()
{
    ZEMV_FRESH_DSN_WITH(dsn, linkTables());
    QString error;
    QStringList schema = ZemvDbTest::sampleSchema(dsnDb);
    // CustKey is text while ItemID is a number. "2 " checks that trailing blanks are trimmed, and
    // "12" checks that 12 does not pass as a match for 2.
    schema << QStringLiteral("CREATE TABLE Cust (CustKey VARCHAR(10), Name VARCHAR(20))")
           << QStringLiteral("INSERT INTO Cust VALUES ('2 ', 'two')") << QStringLiteral("INSERT INTO Cust VALUES ('2', 'two again')")
           << QStringLiteral("INSERT INTO Cust VALUES ('3', 'three')") << QStringLiteral("INSERT INTO Cust VALUES ('12', 'twelve')");
    QVERIFY2(ZemvDbTest::execAll(*dsn, schema, &error), qPrintable(error));
    QFETCH(QString, custPairs);
    QFETCH(QStringList, custForTwo);
    QFETCH(QStringList, problems);

    ReportDefinition def(dsn->tableList());
    def.setTableNumber(0);
    def.setOrder(QStringLiteral("ItemID"));
    // Task is linked first with alias T, Cust second with alias C. The C.CustKey case relies on
    // that alias, and the order fixes the data set positions checked below.
    def.links().add(QStringLiteral("Sched"), QStringLiteral("Task"), {QStringLiteral("SchedID=ItemID")}, QStringLiteral("T"));
    // SkipEmptyParts turns an empty custPairs into an empty pair list.
    def.links().add(QStringLiteral("Sched"), QStringLiteral("Cust"), custPairs.split(QLatin1Char('|'), Qt::SkipEmptyParts),
                    QStringLiteral("C"));
    ReportSearch search(dsn.get());
    QCOMPARE(search.search(def), ReportSearch::Done);
    const QList<RowSetDataSet *> sets = search.dataSets();
    // The main data set comes first, then one per link in the order the links were added.
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets.at(1)->name(), QStringLiteral("Task"));
    QCOMPARE(sets.at(2)->name(), QStringLiteral("Cust"));

    RowSetDataSet *main = sets.at(0);
    RowSetDataSet *task = sets.at(1);
    RowSetDataSet *cust = sets.at(2);
    const int itemCol = main->fieldIndex(QStringLiteral("ItemID"));
    const int schedIdCol = task->fieldIndex(QStringLiteral("SchedID"));
    const int nameCol = cust->fieldIndex(QStringLiteral("Name"));
    int mainRows = 0;
    // Moving the main data set moves the detail sets along with it. That is why task and cust are
    // reread inside the loop.
    for (main->first(); !main->eof(); main->next()) {
        ++mainRows;
        const qint64 item = main->value(itemCol).toLongLong();
        // the detail follows the main row: only its tasks, all of them
        QList<qint64> taskParents;
        for (task->first(); !task->eof(); task->next())
            taskParents.append(task->value(schedIdCol).toLongLong());
        // The count must equal a direct query for this parent, so no task of the row is missing.
        QCOMPARE(taskParents.size(), selectIds(*dsn, QStringLiteral("SELECT TaskID FROM Task WHERE SchedID = %1").arg(item)).size());
        QVERIFY(std::all_of(taskParents.begin(), taskParents.end(), [item](qint64 p) { return p == item; }));
        if (item == 2) {
            QStringList names;
            for (cust->first(); !cust->eof(); cust->next())
                names.append(cust->value(nameCol).toString());
            // Compared as sets, because the link gives the Cust rows no fixed order.
            QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(custForTwo.begin(), custForTwo.end()));
        }
    }
    QCOMPARE(mainRows, 6); // the main data set accepts all its rows
    // reported once per search, for the window or the command line to show
    QCOMPARE(search.linkProblems(), problems);
}

void TestReportSearch::searchTwiceKeepsDataSet()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(0);
    ReportSearch search(dsn.get());
    // The slot's report data set exists before any search. The checks below show each search fills
    // this same object rather than handing out a new one.
    RowSetDataSet *published = search.slot(0).reportDataSet();
    QCOMPARE(search.search(def), ReportSearch::Done);
    QCOMPARE(search.mainDataSet(), published);
    // All 6 sample Sched rows with no conditions.
    QCOMPARE(column(published, QStringLiteral("ItemID")).size(), 6);

    def.setConditions(conditionText(QStringLiteral("Status"), QStringLiteral("Open")));
    QCOMPARE(search.search(def), ReportSearch::Done);
    QCOMPARE(search.mainDataSet(), published); // same object, new data
    QCOMPARE(column(published, QStringLiteral("ItemID")),
             selectIds(*dsn, QStringLiteral("SELECT ItemID FROM Sched WHERE Status = 'Open' ORDER BY ItemID")));

    // Closing empties the published data set in place, so a holder of the pointer sees eof rather
    // than stale rows.
    search.closeMainDataSet();
    QVERIFY(!search.mainDataSetOpen());
    QVERIFY(published->eof());
}

void TestReportSearch::unsafeInputRefused_data()
{
    QTest::addColumn<QString>("db");
    // Each row sets either hostParams or order, leaving the other empty, so one unsafe input is
    // tested at a time.
    QTest::addColumn<QString>("hostParams");
    QTest::addColumn<QString>("order");
    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        QTest::addRow("%s: host parameter name that is not an identifier", qPrintable(d.label))
            << d.label << QStringLiteral("\"1=1 or Status\"=x") << QString();
        QTest::addRow("%s: host parameter name with a statement", qPrintable(d.label))
            << d.label << QStringLiteral("\"Status;DROP TABLE Task;--\"=x") << QString();
        // A quoted sort item that carries a second statement.
        QTest::addRow("%s: sort item with SQL in it", qPrintable(d.label))
            << d.label << QString() << QStringLiteral("\"ItemID;DROP TABLE Task\"");
    }
}

void TestReportSearch::unsafeInputRefused()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    QFETCH(QString, hostParams);
    QFETCH(QString, order);
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(0);
    def.setOrder(order);
    ReportSearch search(dsn.get());
    search.setHostParams(hostParams);
    // Failed, not Cancelled: the input is refused before any prompt or query.
    QCOMPARE(search.search(def), ReportSearch::Failed);
    QVERIFY(!search.errorString().isEmpty());
    // Exactly one message, which is the error string behind a fixed prefix.
    QCOMPARE(search.messages(), QStringList{QStringLiteral("Unable to open table: ") + search.errorString()});
    QCOMPARE(search.dataSets(), QList<RowSetDataSet *>());
    // Task still holds its 9 rows, so no statement hidden in the input reached the database.
    QCOMPARE(selectIds(*dsn, QStringLiteral("SELECT COUNT(*) FROM Task")), QList<qint64>{9});
}

void TestReportSearch::statementsWithoutRunning()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    ReportDefinition def(dsn->tableList());
    def.setTableNumber(0);
    // A prompt condition, answered Open from the queue below.
    def.setConditions(conditionText(QStringLiteral("Status"), QStringLiteral("?Status to show")));
    def.links().add(QStringLiteral("Sched"), QStringLiteral("Task"), {QStringLiteral("SchedID=ItemID")}, QStringLiteral("T"));
    ReportSearch search(dsn.get());
    QueuePrompter prompter;
    prompter.answers = {QStringLiteral("Open")};
    search.setPrompter(&prompter);
    // With activation off, the search builds every statement without opening the main data set.
    search.setActivate(false);
    QCOMPARE(search.search(def), ReportSearch::Done);
    const QStringList sql = search.statements();
    // One statement for Sched and one for the Task link.
    QCOMPARE(sql.size(), 2);
    QVERIFY(sql.at(0).contains(QLatin1String("from Sched")));
    // The prompted answer is in the statement text. The check ignores case, since the stored
    // answer may differ in case from the query text.
    QVERIFY2(sql.at(0).contains(QLatin1String("open"), Qt::CaseInsensitive), qPrintable(sql.at(0)));
    QVERIFY(sql.at(1).contains(QLatin1String("from Task")));
    QVERIFY(!search.mainDataSetOpen()); // built, not run
}

void TestReportSearch::fixedDataSets()
{
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QStringList schema = ZemvDbTest::sampleSchema(dsnDb);
    // Adds CompanyInfo with one row. No Misc table is created.
    schema << QStringLiteral("CREATE TABLE CompanyInfo (Name VARCHAR(60), City VARCHAR(40))")
           << QStringLiteral("INSERT INTO CompanyInfo VALUES ('Northwind Field Service', 'Springfield')");
    QVERIFY2(ZemvDbTest::execAll(*dsn, schema, &error), qPrintable(error));
    ReportSearch search(dsn.get());
    // Opens CompanyInfo and Misc without any report search.
    search.openFixedDataSets();
    QCOMPARE(search.companyInfo()->name(), QStringLiteral("CompanyInfo"));
    QCOMPARE(search.misc()->name(), QStringLiteral("Misc"));
    QCOMPARE(search.companyInfo()->visibleRows().size(), 1);
    // Misc is missing here: an empty data set, not a failure
    QVERIFY(search.misc()->eof());
    // No search has run, so only the two fixed data sets exist.
    QCOMPARE(search.allDataSets().size(), 2);
}

ZEMV_TEST_MAIN(TestReportSearch)
#include "tst_reportsearch.moc"
