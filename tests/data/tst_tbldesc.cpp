// TblDesc's statement texts (select, order, create table), character for character.
// No database is needed: the texts are built before anything runs.

#include "zemvtest.h"

#include "core/commatext.h"
#include "core/logs.h"
#include "data/dsn.h"
#include "data/tbldesc.h"

using namespace Zemv;

class TestTblDesc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void selectStatement_data();
    void selectStatement();
    void orderClause_data();
    void orderClause();
    void conditionOverloadJoinsExtraWhere();
    void createTableStatements_data();
    void createTableStatements();
    void keyValueEncoding_data();
    void keyValueEncoding();
    void notConnectedFailsLogged();

private:
    // Shared by every test: a never-opened SQLite DSN whose table list has Sched at 0 and Task at
    // 1, so statements can be built but nothing can run.
    std::unique_ptr<DSN> m_dsn;
};

void TestTblDesc::initTestCase()
{
    m_dsn = std::make_unique<DSN>(QStringLiteral("Nowhere"), DbType::SQLite);
    TableList t;
    t.append(QStringLiteral("Sched"), QStringLiteral("ItemID"));
    t.append(QStringLiteral("Task"), QStringLiteral("TaskID"));
    m_dsn->setTableList(t);
}

void TestTblDesc::selectStatement_data()
{
    QTest::addColumn<int>("tableNumber");
    QTest::addColumn<QString>("tableName"); // empty: keep the table-list name
    QTest::addColumn<QString>("extraFrom");
    QTest::addColumn<QString>("selectFields");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("expected");
    // Number 50 is past the two listed tables, so there is no alias and the list is "*". Each
    // statement is the head, a line break, extraFrom and a line break, then, when a condition is
    // given, "where", the condition and a line break, and finally orderBy.
    QTest::newRow("number 50 renamed Messages") << 50 << "Messages" << "" << "" << "" << ""
                                                << "Select * from Messages \n\n";
    // A listed table is aliased by its own name, and the default select list is that alias
    // followed by ".*".
    QTest::newRow("default select list with alias") << 0 << "" << "" << "" << "" << ""
                                                    << "Select Sched.* from Sched Sched\n\n";
    QTest::newRow("where and order") << 0 << "" << "" << "" << "Sched.Status = 'Open'" << "Order By Sched.Date"
                                     << "Select Sched.* from Sched Sched\n\nwhere Sched.Status = 'Open'\nOrder By Sched.Date";
    QTest::newRow("select list") << 1 << "" << "" << "Task.Descr, Task.Qty" << "" << ""
                                 << "Select Task.Descr, Task.Qty from Task Task\n\n";
    // A select list beginning with the word select, in any case, replaces "Select <list>"; the
    // from part is added only when a table name is set, so an emptied name leaves just the
    // trailing blank.
    QTest::newRow("complete statement, empty table name")
        << 50 << "-" << "" << "SELECT * FROM Sched s" << "s.ItemID = 1" << ""
        << "SELECT * FROM Sched s \n\nwhere s.ItemID = 1\n";
    QTest::newRow("select in any case") << 0 << "" << "" << "sElEcT x" << "" << ""
                                        << "sElEcT x from Sched Sched\n\n";
    // extraFrom sits between the two line breaks unchanged, leading blank included.
    QTest::newRow("extraFrom") << 0 << "" << " join Task T on T.SchedID = Sched.ItemID" << "" << "" << ""
                               << "Select Sched.* from Sched Sched\n join Task T on T.SchedID = Sched.ItemID\n";
}

void TestTblDesc::selectStatement()
{
    QFETCH(int, tableNumber);
    QFETCH(QString, tableName);
    QFETCH(QString, extraFrom);
    QFETCH(QString, selectFields);
    QFETCH(QString, where);
    QFETCH(QString, orderBy);
    QFETCH(QString, expected);
    TblDesc d(m_dsn.get(), tableNumber);
    // A "-" cell asks for an empty table name; an empty cell keeps the name from the table list.
    if (tableName == QLatin1String("-"))
        d.setTableName(QString());
    else if (!tableName.isEmpty())
        d.setTableName(tableName);
    d.setExtraFrom(extraFrom);
    QCOMPARE(d.selectStatement(selectFields, where, orderBy), expected);
}

void TestTblDesc::orderClause_data()
{
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("clause");
    // Each item is a column with at most one direction word. A bare column gets the descriptor's
    // table prefix, a listed table prefix is respelled as listed, any other prefix is kept, and
    // items are joined by commas without blanks.
    QTest::newRow("documented example") << "Date DESC, Sched.Time" << true << "Order By Sched.Date DESC,Sched.Time";
    QTest::newRow("listed table spelled as listed") << "SCHED.Date" << true << "Order By Sched.Date";
    QTest::newRow("other table kept") << "T.Descr asc" << true << "Order By T.Descr asc";
    QTest::newRow("line breaks separate too") << "Date\nStatus" << true << "Order By Sched.Date,Sched.Status";
    // Commas and line breaks both separate items and blank items are dropped; with none left the
    // result is ok and the clause empty.
    QTest::newRow("empty items dropped") << " , Date ," << true << "Order By Sched.Date";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("blanks only") << "  " << true << "";
    // Extra punctuation, a call, a third word or an unknown second word such as DOWN fail with no
    // clause.
    QTest::newRow("injection refused") << "Date; drop table Sched" << false << "";
    QTest::newRow("function refused") << "lower(Status)" << false << "";
    QTest::newRow("third word refused") << "Date DESC NULLS" << false << "";
    QTest::newRow("bad direction refused") << "Date DOWN" << false << "";
}

void TestTblDesc::orderClause()
{
    QFETCH(QString, orderBy);
    QFETCH(bool, ok);
    QFETCH(QString, clause);
    TblDesc d(m_dsn.get(), 0);
    const Result<QString> order = d.orderClause(orderBy);
    QCOMPARE(order.ok(), ok);
    // valueOr({}) makes a failed result compare as an empty clause; the error text is set exactly
    // when the result failed.
    QCOMPARE(order.valueOr({}), clause);
    QCOMPARE(order.errorString().isEmpty(), ok);
}

void TestTblDesc::conditionOverloadJoinsExtraWhere()
{
    // Not connected: the statement is built, then opening fails; the
    // statement the descriptor logs shows how the WHERE was joined.
    const QString base = ZemvTest::makeTempFolder();
    // Session(base) sends the error log into the temporary folder read below.
    DSN dsn(QStringLiteral("Nowhere"), DbType::SQLite, Session(base));
    dsn.setTableList(m_dsn->tableList());
    TblDesc d(&dsn, 0);
    // The first argument marks the source as having conditions; the callback builds its text from
    // the descriptor it is handed, here from its table name.
    FunctionWhereSource where(true, [](TblDesc &desc) -> Result<QString> {
        return QStringLiteral(" LOWER(%1.Status) = 'open'").arg(desc.tableName());
    });
    // The source's text follows "where " as is, hence the double blank; the extra condition is
    // added as CRLF, " AND (", the text and ")", and the order item "Date" becomes "Order By
    // Sched.Date".
    QVERIFY(!d.openQuery(QStringLiteral("Date"), &where, QString(), QStringLiteral("Sched.MechID = 3")));
    const QString log = QString::fromUtf8(ZemvTest::readFile(base + QStringLiteral("/Errors.log")));
    QVERIFY2(log.contains(QStringLiteral("DETAILS: Select Sched.* from Sched Sched\n\nwhere  LOWER(Sched.Status) = "
                                         "'open'\r\n AND (Sched.MechID = 3)\nOrder By Sched.Date\n")),
             qPrintable(log));

    // A failing condition list abandons the query without a log entry.
    QFile::remove(base + QStringLiteral("/Errors.log"));
    FunctionWhereSource abort(true, [](TblDesc &) -> Result<QString> {
        return Failure(QStringLiteral("User Abort"));
    });
    // The callback's failure message becomes the descriptor's error text.
    QVERIFY(!d.openQuery(QString(), &abort, QString(), QString()));
    QCOMPARE(d.errorString(), QStringLiteral("User Abort"));
    QVERIFY(!QFile::exists(base + QStringLiteral("/Errors.log")));

    // A list without conditions is not asked.
    FunctionWhereSource none(false, [](TblDesc &) -> Result<QString> {
        QTest::qFail("asked for the WHERE of an empty list", __FILE__, __LINE__);
        // qFail only records the failure, so the lambda still has to return a Result.
        return Failure(QString());
    });
    // Opening still fails because the DSN is not connected, but without the callback being called.
    QVERIFY(!d.openQuery(QString(), &none, QString(), QString()));
}

void TestTblDesc::createTableStatements_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("indexes");
    QTest::addColumn<bool>("noIndexes");
    QTest::addColumn<QStringList>("expected");
    // Each field "name=type" becomes two blanks, the name, a blank and the type, joined by ",\n"
    // and closed by "\n )"; an index is "name=columns", and a leading "@" makes it unique.
    const QStringList msgFields{"ID_Txt=Char(20)", "ID=Integer", "Descr=Char(40)"};
    const QStringList msgIndexes{"@IX_ID=ID"};
    const QStringList msgExpected{"Create Table Messages (  ID_Txt Char(20),\n  ID Integer,\n  Descr Char(40)\n )",
                                  "Create Unique Index IX_ID ON Messages(ID)"};
    // Plain Char and Integer columns give the same statements on all eight types 0 to 7.
    for (int t = 0; t < 8; ++t)
        QTest::addRow("Messages for type %d", t) << t << msgFields << msgIndexes << false << msgExpected;
    QTest::newRow("null index list") << 6 << msgFields << QStringList() << true << QStringList{msgExpected.first()};
    // Without "@" the word before Index is empty, which leaves two blanks.
    QTest::newRow("non-unique index has two blanks")
        << 6 << QStringList{"A=Integer"} << QStringList{"IX_A=A"} << false
        << QStringList{"Create Table Messages (  A Integer\n )", "Create  Index IX_A ON Messages(A)"};
    // Type 2 writes AutoInc as identity and makes no index on that column, while the other index
    // is still created.
    QTest::newRow("type 2 identity skips its index")
        << 2 << QStringList{"ID=AutoInc", "Name=Char(10)"} << QStringList{"PK=ID", "IX_N=Name"} << false
        << QStringList{"Create Table Messages (  ID identity,\n  Name Char(10)\n )",
                       "Create  Index IX_N ON Messages(Name)"};
    // Type 3 writes AutoInc with its own primary key yet still creates the index on it.
    QTest::newRow("type 3 AutoInc keeps its index")
        << 3 << QStringList{"ID=AutoInc"} << QStringList{"PK=ID"} << false
        << QStringList{"Create Table Messages (  ID int unsigned auto_increment primary key\n )",
                       "Create  Index PK ON Messages(ID)"};
    // Types 4 and 7 turn the same neutral field types into different database types.
    QTest::newRow("type 4 neutral types")
        << 4 << QStringList{"A=AutoInc", "D=Date", "T=DateTime", "F=Double", "M=Memo"} << QStringList() << true
        << QStringList{"Create Table Messages (  A autoincrement,\n  D DateTime,\n  T DateTime,\n  F float,\n"
                       "  M Text\n )"};
    QTest::newRow("type 7 neutral types")
        << 7 << QStringList{"A=AutoInc", "D=Date", "T=DateTime", "F=Double", "M=Memo"} << QStringList() << true
        << QStringList{"Create Table Messages (  A serial primary key,\n  D Date,\n  T timestamp,\n"
                       "  F double precision,\n  M Text\n )"};
    // With no fields the opening parenthesis is followed directly by the closing line.
    QTest::newRow("empty field list") << 6 << QStringList() << QStringList() << true
                                      << QStringList{"Create Table Messages (\n )"};
    // An index with an empty column list produces no statement, and the indexes after it are still
    // created.
    QTest::newRow("index with empty columns skipped without identity")
        << 6 << QStringList{"A=Integer"} << QStringList{"IX_E=", "@U=A"} << false
        << QStringList{"Create Table Messages (  A Integer\n )", "Create Unique Index U ON Messages(A)"};
}

void TestTblDesc::createTableStatements()
{
    QFETCH(int, dbType);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, indexes);
    QFETCH(bool, noIndexes);
    QFETCH(QStringList, expected);
    // noIndexes passes a null pointer rather than the address of an empty list.
    QCOMPARE(TblDesc::createTableStatements(dbType, QStringLiteral("Messages"), fields,
                                            noIndexes ? nullptr : &indexes),
             expected);
}

void TestTblDesc::keyValueEncoding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    // Each listed character becomes "%" and its code in uppercase hexadecimal; "%" itself and "-"
    // are encoded too.
    QTest::newRow("documented example") << "A&B C" << "A%26B%20C";
    // A code below 16 has one hex digit and is padded on the left with a blank, not a zero, so a
    // line feed becomes "% A".
    QTest::newRow("line feed right-aligned with a blank") << "a\nb" << "a% Ab";
    QTest::newRow("carriage return") << "\r" << "% D";
    QTest::newRow("every listed character") << " \"%&'+-:<>?" << "%20%22%25%26%27%2B%2D%3A%3C%3E%3F";
    // Letters, digits, "_", ".", ",", "=" and non-ASCII characters pass through unchanged.
    QTest::newRow("plain text kept") << "Sched_1.x,y=z" << "Sched_1.x,y=z";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("Müller") << QString::fromUtf8("Müller");
    QTest::newRow("empty") << "" << "";
}

void TestTblDesc::keyValueEncoding()
{
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(DSN::encodeKeyValue(value), encoded);
}

// Each failing call logs the descriptor method and the error, then a DETAILS line with the
// statement when there is one; TableExists has none, so "[" follows its message line directly.
void TestTblDesc::notConnectedFailsLogged()
{
    const QString base = ZemvTest::makeTempFolder();
    DSN dsn(QStringLiteral("Nowhere"), DbType::SQLite, Session(base));
    dsn.setTableList(m_dsn->tableList());
    TblDesc d(&dsn, 50);
    d.setTableName(QStringLiteral("Messages"));
    QVERIFY(!d.execSQL(QStringLiteral("delete from Messages")));
    QVERIFY(!d.tableExists());
    // With every argument empty on number 50 the statement is "Select * from Messages \n\n", and
    // the log adds its own line break.
    QVERIFY(!d.openQuery(QString(), QString(), QString()));
    const QString log = QString::fromUtf8(ZemvTest::readFile(base + QStringLiteral("/Errors.log")));
    QVERIFY2(log.contains(QStringLiteral("] [] TblDesc:ExecSQL():Not connected to the database\nDETAILS: delete from Messages\n")),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("] [] TblDesc:TableExists():Not connected to the database\n[")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("] [] TblDesc:OpenQuery():Not connected to the database\nDETAILS: Select * from Messages \n\n\n")),
             qPrintable(log));
    // The descriptor keeps the text of its last error.
    QCOMPARE(d.errorString(), QStringLiteral("Not connected to the database"));
}

ZEMV_TEST_MAIN(TestTblDesc)
#include "tst_tbldesc.moc"
