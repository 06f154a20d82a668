/*
 * Tests SQLInfo, which holds a statement's lines and its list of parameters (type, name, prompt,
 * value). The parameters can be read from and written to a stored text in which each parameter is
 * a quoted, comma-separated key=value item. getParams rebuilds the list from the parameter names
 * found in SQL, and fillParamCollection copies the list into a QueryParams. Failed reads leave the
 * existing list as it was. CustomQueryFields::tableNames is checked on its own, and
 * parametersBoundByName runs the whole path against a real database for each data row.
 */
#include "zemvtest.h"
#include "dbtest.h"

#include "data/query.h"
#include "data/tbldesc.h"

#include "data/queryparams.h"
#include "query/customqueryfields.h"
#include "query/sqlinfo.h"

using namespace Zemv;

// Lets SQLParam travel through QTest data columns in readParamText_data.
Q_DECLARE_METATYPE(Zemv::SQLParam)

class TestSQLInfo : public QObject
{
    Q_OBJECT

private slots:
    void paramTextExample();
    void readParamText_data();
    void readParamText();
    void paramTextRoundTrip();
    void tooManyParamsRefused();
    void fillParamCollection();
    void getParams_data();
    void getParams();
    void getParamsKeepsOldValuesAndRefusesTooMany();
    void tableNames_data();
    void tableNames();
    void statementText();
    void parametersBoundByName_data();
    void parametersBoundByName();
};

void TestSQLInfo::paramTextExample()
{
    SQLInfo info;
    // An empty text reads successfully and gives zero parameters.
    QVERIFY(info.readParamText(QString()));
    QCOMPARE(info.count(), 0);
    QVERIFY(!info.hasParams());

    // Two levels of quoting: the outer quotes wrap the whole parameter, and the doubled quotes
    // wrap the PromptText entry because it contains a blank. Writing the list back reproduces the
    // same text.
    const QString text = QStringLiteral(
        "\"fType=9,ParamName=From,\"\"PromptText=Enter From\"\",Value=01/01/2007\"");
    QVERIFY(info.readParamText(text));
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.param(0), (SQLParam{9, "From", "Enter From", "01/01/2007"}));
    QCOMPARE(info.paramText(), text);
}

void TestSQLInfo::readParamText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<SQLParam>("param");
    // When fType is missing or unreadable, the type defaults to 1 rather than failing the read.
    QTest::newRow("no fType reads as type 1")
        << "\"ParamName=Code,PromptText=X,Value=1\"" << 0 << SQLParam{1, "Code", "X", "1"};
    QTest::newRow("unreadable fType reads as type 1")
        << "\"fType=abc,ParamName=Code\"" << 0 << SQLParam{1, "Code", "", ""};
    QTest::newRow("entries in any order and letter case")
        << "\"value=v,PROMPTTEXT=p,paramname=n,FTYPE=11\"" << 0 << SQLParam{11, "n", "p", "v"};
    QTest::newRow("second of two items")
        << "\"fType=3,ParamName=A\",\"fType=9,ParamName=B,Value=01/02/2003\"" << 1
        << SQLParam{9, "B", "", "01/02/2003"};
    // The Value entry holds a comma and quotes, so it is quoted inside the item and the item is
    // quoted again. Each level doubles the quotes below it, which gives the long runs of quotes
    // here.
    QTest::newRow("value with comma and quote")
        << "\"fType=1,ParamName=N,\"\"Value=a,\"\"\"\"b\"\"\"\"\"\"\"" << 0 << SQLParam{1, "N", "", "a,\"b\""};
}

void TestSQLInfo::readParamText()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(SQLParam, param);
    SQLInfo info;
    QVERIFY(info.readParamText(text));
    QCOMPARE(info.count(), index + 1);
    QCOMPARE(info.param(index), param);
}

void TestSQLInfo::paramTextRoundTrip()
{
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=1,ParamName=x\",\"fType=1,ParamName=y\"")));
    // param() returns a reference, so these assignments change the list in place before it is
    // written out.
    info.param(0) = SQLParam{11, "At", "When, exactly? \"now\"", "3/5/2007 1:00 PM"};
    info.param(1) = SQLParam{3, "N", "", ""};
    SQLInfo back;
    QVERIFY(back.readParamText(info.paramText()));
    QCOMPARE(back.count(), 2);
    QCOMPARE(back.param(0), info.param(0));
    QCOMPARE(back.param(1), info.param(1));
}

void TestSQLInfo::tooManyParamsRefused()
{
    QStringList items;
    // Builds 21 parameter items, one more than the limit of 20 named in the error.
    for (int i = 0; i < 21; ++i)
        items << QStringLiteral("\"fType=1,ParamName=P%1\"").arg(i);
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=3,ParamName=Kept\"")));
    const auto failed = info.readParamText(items.join(u','));
    QVERIFY(!failed.ok());
    QVERIFY(failed.errorString().contains(QStringLiteral("at most 20")));
    // The refused read is all or nothing: the single parameter read before it is still there.
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.param(0).name, QStringLiteral("Kept"));
}

void TestSQLInfo::fillParamCollection()
{
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=9,ParamName=From,Value=01/01/2007\","
                                              "\"fType=3,ParamName=Count,Value=12\"")));
    QueryParams params;
    // The Stale entry checks that filling replaces the collection's old contents rather than
    // adding to them.
    params.set(QStringLiteral("Stale"), 1);
    info.fillParamCollection(&params);
    QCOMPARE(params.count(), 2);
    QCOMPARE(params.at(0).name, QStringLiteral("From"));
    QCOMPARE(int(params.at(0).fieldType), 9);
    // Type 9 with 01/01/2007 binds as a date and type 3 with 12 as an integer; boundValue reports
    // failure through its Result.
    const Result<QVariant> from = params.at(0).boundValue();
    QVERIFY(from.ok());
    QCOMPARE(from.value().toDate(), QDate(2007, 1, 1));
    const Result<QVariant> count = params.at(1).boundValue();
    QVERIFY(count.ok());
    QCOMPARE(count.value().toLongLong(), 12);
    QCOMPARE(params.indexOf(QStringLiteral("stale")), -1);
}

void TestSQLInfo::getParams_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // :From appears twice but is listed once, in order of first appearance.
    QTest::newRow(":From twice and :To once")
        << "select * from Sched where Start >= :From and Finish <= :To and Due > :From"
        << QStringList{"From", "To"};
    // The colons inside quoted text, inside both comment forms, in the :: cast and inside '10:30'
    // are all skipped, so only :Yes is a parameter.
    QTest::newRow("quoted text, comments and casts are not parameters")
        << "select ':NotMe', \"a:b\" -- :Nor\n/* :Nope */ from T where x::text = :Yes and t > '10:30'"
        << QStringList{"Yes"};
    QTest::newRow("no parameters") << "select * from Sched" << QStringList{};
}

void TestSQLInfo::getParams()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    SQLInfo info;
    // The false argument is the backslash-escape flag; parametersBoundByName passes
    // dsn->backslashEscapes() in its place.
    QVERIFY(info.getParams(sql, false));
    QCOMPARE(info.count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(info.param(i).name, names.at(i));
        // Each parameter found gets the prompt "Enter " followed by its name, and type 1.
        QCOMPARE(info.param(i).prompt, QStringLiteral("Enter ") + names.at(i));
        QCOMPARE(int(info.param(i).type), 1);
    }
}

void TestSQLInfo::getParamsKeepsOldValuesAndRefusesTooMany()
{
    SQLInfo info;
    QVERIFY(info.readParamText(QStringLiteral("\"fType=9,ParamName=Old,PromptText=Asked,Value=kept\"")));
    QVERIFY(info.getParams(QStringLiteral("select :A, :B"), false));
    // The value at position 0 carries over to the new parameter A, while its name, prompt and type
    // are replaced. B has no old value at its position, so its value is empty.
    QCOMPARE(info.param(0), (SQLParam{1, "A", "Enter A", "kept"}));
    QCOMPARE(info.param(1).value, QString());

    QStringList many;
    for (int i = 0; i < 21; ++i)
        many << QStringLiteral(":P%1").arg(i);
    // Names :P0 to :P20 make 21 parameters; the error names that count and the list from before is
    // left unchanged.
    const auto failed = info.getParams(QStringLiteral("select ") + many.join(u','), false);
    QVERIFY(!failed.ok());
    QVERIFY(failed.errorString().contains(QStringLiteral("21")));
    QCOMPARE(info.count(), 2);
    QCOMPARE(info.param(0).name, QStringLiteral("A"));
}

void TestSQLInfo::tableNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("main table then joined table")
        << "select * from Sched s join Cust c on s.CustID = c.ID" << QStringList{"Sched", "Cust"};
    QTest::newRow("FROM in capitals is not found")
        << "select * FROM Sched" << QStringList{"t"};
    // A parenthesis before the table name is skipped.
    QTest::newRow("parenthesis skipped") << "select * from (Sched)" << QStringList{"Sched"};
    // Carriage returns and line feeds count as blanks, and left join counts as a join like plain
    // join.
    QTest::newRow("line breaks count as blanks")
        << "select *\r\nfrom\nSched\nleft join\r\nCust on 1=1 join Mech m on 1=1"
        << QStringList{"Sched", "Cust", "Mech"};
    QTest::newRow("empty statement") << "" << QStringList{};
}

void TestSQLInfo::tableNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, tables);
    QCOMPARE(CustomQueryFields::tableNames(sql), tables);
}

void TestSQLInfo::statementText()
{
    SQLInfo info;
    // Both CRLF and LF line ends split the statement into lines, and statementText joins them back
    // with LF only.
    info.setStatementText(QStringLiteral("select *\r\nfrom Sched\nwhere 1=1"));
    QCOMPARE(info.statement(), (QStringList{"select *", "from Sched", "where 1=1"}));
    QCOMPARE(info.statementText(), QStringLiteral("select *\nfrom Sched\nwhere 1=1"));
    info.setStatementText(QString());
    QVERIFY(info.statement().isEmpty());
}

void TestSQLInfo::parametersBoundByName_data()
{
    ZemvDbTest::addDatabaseRows();
}

void TestSQLInfo::parametersBoundByName()
{
    // A statement using :From twice and :To once, its parameters read from
    // the stored text and bound by name, never pasted.
    ZEMV_FRESH_DSN_WITH(dsn, ZemvDbTest::sampleTableList());
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, ZemvDbTest::sampleSchema(dsnDb), &error), qPrintable(error));
    SQLInfo info;
    info.setStatementText(QStringLiteral("select ItemID from Sched\nwhere (Date >= :From and Date <= :To)"
                                         " or (Customer = :Who and Date >= :From)\norder by ItemID"));
    // Finds From, To and Who; the repeated :From counts only once, which gives 3.
    QVERIFY(info.getParams(info.statementText(), dsn->backslashEscapes()));
    QCOMPARE(info.count(), 3);
    // Replaces the parameters found above with typed values. The two date values are written in
    // different forms, and Who's value holds quote characters.
    QVERIFY(info.readParamText(QStringLiteral("\"fType=9,ParamName=From,Value=01/06/2026\","
                                              "\"fType=9,ParamName=To,Value=2026-01-07\","
                                              "\"fType=1,ParamName=Who,\"\"Value=x' or '1'='1\"\"\"")));
    QueryParams params;
    info.fillParamCollection(&params);
    // A descriptor with no table: the statement is run as given, with the parameters set on the
    // line below bound by name.
    TblDesc desc(dsn.get(), TableList::NoTable);
    desc.setOwnsDataSet(true);
    desc.setParams(&params);
    Query *q = desc.openQuery(info.statementText(), QString(), QString());
    QVERIFY2(q, qPrintable(desc.errorString()));
    QList<int> ids;
    // Reads every row's first column until end of data.
    for (q->first(); !q->eof(); q->next())
        ids << q->value(0).toInt();
    QCOMPARE(ids, (QList<int>{2, 3}));
}

ZEMV_TEST_MAIN(TestSQLInfo)
#include "tst_sqlinfo.moc"
