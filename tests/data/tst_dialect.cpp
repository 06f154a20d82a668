/*
 * Table-driven Qt tests for the static Dialect helpers and for FieldType::fromDeclaredType. Each
 * *_data method builds named rows, and its partner slot fetches the columns and compares the
 * result of one call. Dialects are passed as bare integer codes 0 to 7, and codes outside that
 * range, such as 9, 11, 42 and -1, check the fallback. The cases cover translation of neutral
 * column type names, case folding for existence checks, stripping of an owner prefix, date and
 * condition expressions, quoting, identifier screening, and reading declared types with their
 * sizes.
 */
#include "zemvtest.h"

#include "data/dialect.h"
#include "data/fieldtype.h"

using namespace Zemv;

// QtTest runs each slot once for every row that its _data partner adds, and the slot reads that
// row's columns by name with QFETCH; a slot with no partner runs once.
class TestDialect : public QObject
{
    Q_OBJECT
private slots:
    void columnType_data();
    void columnType();
    void existsName_data();
    void existsName();
    void ownerPrefix();
    void conditionRules_data();
    void conditionRules();
    void dateForms();
    void escaping();
    void identifiers_data();
    void identifiers();
    void declaredTypes_data();
    void declaredTypes();
};

// Builds 40 rows from the 8 by 5 grid, so every code from 0 to 7 meets each of the five neutral
// names. It then adds 16 rows showing that lower-case memo and an unlisted type like Char(20) come
// back unchanged, so the match is case sensitive and other text passes through.
void TestDialect::columnType_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("neutral");
    QTest::addColumn<QString>("expected");
    // Each column of the table below follows this order: table[t][i] is what code t must turn
    // neutral[i] into. For example, table[3][0] expects AutoInc on code 3 to become the
    // auto_increment primary key text.
    const char *const neutral[] = {"AutoInc", "Date", "DateTime", "Double", "Memo"};
    // The per-type table (rows 0-5) and the rows of 6 SQLite and 7 PostgreSQL.
    const char *const table[8][5] = {
        {"int identity NOT NULL", "smalldatetime", "DateTime", "float", "Text"},
        {"AutoInc", "Date", "Timestamp", "Double", "Memo"},
        {"identity", "Date", "TimeStamp", "float", "LongVarChar"},
        {"int unsigned auto_increment primary key", "Date", "DateTime", "Double", "Text"},
        {"autoincrement", "DateTime", "DateTime", "float", "Text"},
        {"int identity NOT NULL", "smalldatetime", "DateTime", "float", "Text"},
        {"integer primary key autoincrement", "Date", "DateTime", "Double", "Text"},
        {"serial primary key", "Date", "timestamp", "double precision", "Text"},
    };
    // Row names come out as, say, "type 4 Date", whose expected value table[4][1] is DateTime.
    // Rows 0 and 5 of the grid expect identical translations.
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 5; ++i)
            QTest::addRow("type %d %s", t, neutral[i]) << t << QString::fromLatin1(neutral[i])
                                                        << QString::fromLatin1(table[t][i]);
    for (int t = 0; t < 8; ++t) {
        QTest::addRow("type %d memo in lower case is not translated", t) << t << "memo" << "memo";
        QTest::addRow("type %d Char(20) passes", t) << t << "Char(20)" << "Char(20)";
    }
    // Codes outside 0..7 expect the neutral name returned untouched.
    QTest::newRow("unknown code leaves AutoInc") << 42 << "AutoInc" << "AutoInc";
    QTest::newRow("negative code leaves Memo") << -1 << "Memo" << "Memo";
}

void TestDialect::columnType()
{
    QFETCH(int, dbType);
    QFETCH(QString, neutral);
    QFETCH(QString, expected);
    QCOMPARE(Dialect::columnType(dbType, neutral), expected);
}

// All rows feed the same mixed-case MsgTable. Codes 1, 3, 4 and 7 expect it folded to lower case,
// code 2 to upper case, and codes 0, 5 and 6 expect it as given.
void TestDialect::existsName_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0 as given") << 0 << "MsgTable";
    QTest::newRow("1 lower") << 1 << "msgtable";
    QTest::newRow("2 upper") << 2 << "MSGTABLE";
    QTest::newRow("3 lower") << 3 << "msgtable";
    QTest::newRow("4 lower") << 4 << "msgtable";
    QTest::newRow("5 as given") << 5 << "MsgTable";
    QTest::newRow("6 as given") << 6 << "MsgTable";
    QTest::newRow("7 lower") << 7 << "msgtable";
}

void TestDialect::existsName()
{
    QFETCH(int, dbType);
    QFETCH(QString, expected);
    QCOMPARE(Dialect::existsName(dbType, QStringLiteral("MsgTable")), expected);
}

// Only codes 0 and 5 strip the prefix, and the match ignores case, since DBO. is removed on code
// 0; codes 3, 6 and 7 keep it.
void TestDialect::ownerPrefix()
{
    QCOMPARE(Dialect::stripOwnerPrefix(5, "dbo.Sched"), QStringLiteral("Sched"));
    QCOMPARE(Dialect::stripOwnerPrefix(0, "DBO.Sched"), QStringLiteral("Sched"));
    QCOMPARE(Dialect::stripOwnerPrefix(3, "dbo.Sched"), QStringLiteral("dbo.Sched"));
    QCOMPARE(Dialect::stripOwnerPrefix(6, "dbo.Sched"), QStringLiteral("dbo.Sched"));
    QCOMPARE(Dialect::stripOwnerPrefix(7, "dbo.Sched"), QStringLiteral("dbo.Sched"));
    // the rule drops the first four characters wherever "dbo." stands
    QCOMPARE(Dialect::stripOwnerPrefix(5, "xdbo.T"), QStringLiteral(".T"));
    // A name without the prefix comes back as is.
    QCOMPARE(Dialect::stripOwnerPrefix(5, "Sched"), QStringLiteral("Sched"));
}

// Code 4 is the only one expecting LCase rather than LOWER. Each tomorrow expression is that
// dialect's today expression with one day added in its own syntax. Code 9 expects null strings,
// not just empty ones.
void TestDialect::conditionRules_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("tomorrow");
    QTest::newRow("0") << 0 << "LOWER" << "CONVERT(char,GETDATE(),101)" << "CONVERT(char,GETDATE()+1,101)";
    QTest::newRow("1") << 1 << "LOWER" << "CURDATE()" << "CURDATE()+1";
    QTest::newRow("2") << 2 << "LOWER" << "CURDATE()" << "CURDATE()+1";
    QTest::newRow("3") << 3 << "LOWER" << "CURDATE()" << "CURDATE()+1";
    QTest::newRow("4") << 4 << "LCase" << "Int(Now())" << "Int(Now())+1";
    QTest::newRow("5") << 5 << "LOWER" << "DATE( GETDATE() )" << "DATE( GETDATE()+1 )";
    QTest::newRow("6") << 6 << "LOWER" << "date('now','localtime')" << "date('now','localtime','+1 day')";
    QTest::newRow("7") << 7 << "LOWER" << "CURRENT_DATE" << "(CURRENT_DATE + 1)";
    QTest::newRow("other") << 9 << "LOWER" << QString() << QString();
}

void TestDialect::conditionRules()
{
    QFETCH(int, dbType);
    QFETCH(QString, lower);
    QFETCH(QString, today);
    QFETCH(QString, tomorrow);
    QCOMPARE(Dialect::lowerFunction(dbType), lower);
    QCOMPARE(Dialect::todayExpression(dbType), today);
    QCOMPARE(Dialect::tomorrowExpression(dbType), tomorrow);
    // Ties the null result to DbType::isKnown, so a known code must give a non-null today
    // expression and an unknown code a null one.
    QCOMPARE(Dialect::todayExpression(dbType).isNull(), !DbType::isKnown(dbType));
}

// Codes 0 and 1 expect typed text in quotes, and codes 2, 3, 5, 6 and 7 expect ISO text in quotes.
// Code 4 splits by field type into a hash-wrapped date or an ODBC timestamp escape, and the
// unknown code 11 falls back to Unquoted.
void TestDialect::dateForms()
{
    using F = Dialect::DateForm;
    QCOMPARE(Dialect::dateForm(0, FieldType::Date), F::AsTypedQuoted);
    QCOMPARE(Dialect::dateForm(0, FieldType::DateTime), F::AsTypedQuoted);
    QCOMPARE(Dialect::dateForm(1, FieldType::DateTime), F::AsTypedQuoted);
    for (int t : {2, 3, 5, 6, 7}) {
        QCOMPARE(Dialect::dateForm(t, FieldType::Date), F::IsoQuoted);
        QCOMPARE(Dialect::dateForm(t, FieldType::DateTime), F::IsoQuoted);
    }
    QCOMPARE(Dialect::dateForm(4, FieldType::Date), F::AsTypedHash);
    QCOMPARE(Dialect::dateForm(4, FieldType::DateTime), F::OdbcTimestamp);
    QCOMPARE(Dialect::dateForm(11, FieldType::Date), F::Unquoted);
    // dateOpen and dateClose give the delimiters around a form's text; for Unquoted the closing
    // delimiter is a null string.
    QCOMPARE(Dialect::dateOpen(F::OdbcTimestamp), QStringLiteral("{ ts '"));
    QCOMPARE(Dialect::dateClose(F::OdbcTimestamp), QStringLiteral("'}"));
    QCOMPARE(Dialect::dateOpen(F::AsTypedHash), QStringLiteral("#"));
    QCOMPARE(Dialect::dateClose(F::Unquoted), QString());
    // With 15 March 2004 at 14:05:09, DateTime keeps zero-padded time down to seconds, while Date
    // drops the time.
    const QDateTime dt(QDate(2004, 3, 15), QTime(14, 5, 9));
    QCOMPARE(Dialect::isoDateText(dt, FieldType::DateTime), QStringLiteral("2004-03-15 14:05:09"));
    QCOMPARE(Dialect::isoDateText(dt, FieldType::Date), QStringLiteral("2004-03-15"));
}

void TestDialect::escaping()
{
    QVERIFY(Dialect::backslashEscapes(3));
    for (int t : {0, 1, 2, 4, 5, 6, 7})
        QVERIFY(!Dialect::backslashEscapes(t));
    // quoteString wraps the text in single quotes and doubles each embedded quote. With true it
    // also doubles each backslash, so C:\x' becomes 'C:\\x''', while with false the backslash is
    // left alone.
    QCOMPARE(Dialect::quoteString(QStringLiteral("O'Neil"), false), QStringLiteral("'O''Neil'"));
    QCOMPARE(Dialect::quoteString(QStringLiteral("C:\\x'"), true), QStringLiteral("'C:\\\\x'''"));
    QCOMPARE(Dialect::quoteString(QStringLiteral("C:\\x"), false), QStringLiteral("'C:\\x'"));
}

// Plain means dot-separated parts, where each part is either a name that does not start with a
// digit or a part quoted in delimiters the dialect accepts. Backticks are accepted only on code 3,
// and brackets only on code 5 among the rows here.
void TestDialect::identifiers_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    QTest::newRow("name") << 6 << "Sched" << true;
    QTest::newRow("qualified") << 6 << "Sched.ItemID" << true;
    QTest::newRow("dollar and underscore") << 3 << "_a$b.c_1" << true;
    QTest::newRow("three parts") << 7 << "public.sched.itemid" << true;
    QTest::newRow("double quoted") << 7 << "\"Order Lines\".\"Qty\"" << true;
    QTest::newRow("backticks on MySQL") << 3 << "`Order Lines`" << true;
    QTest::newRow("backticks on PostgreSQL") << 7 << "`x`" << false;
    QTest::newRow("brackets on Sybase") << 5 << "[Order Lines]" << true;
    QTest::newRow("brackets on MySQL") << 3 << "[x]" << false;
    // Empty text, spaces, semicolons, dashes, parentheses, apostrophes and a trailing dot each
    // make the text non-plain.
    QTest::newRow("empty") << 6 << "" << false;
    QTest::newRow("leading digit") << 6 << "1abc" << false;
    QTest::newRow("space") << 6 << "Sched Date" << false;
    QTest::newRow("injection") << 6 << "x; drop table y" << false;
    QTest::newRow("comment") << 6 << "x--" << false;
    QTest::newRow("trailing dot") << 6 << "Sched." << false;
    // A quoted part may not hold its quote character, even doubled, and may not be empty.
    QTest::newRow("quote inside quotes") << 7 << "\"a\"\"b\"" << false;
    QTest::newRow("empty quotes") << 7 << "\"\"" << false;
    QTest::newRow("function") << 6 << "lower(x)" << false;
    QTest::newRow("apostrophe") << 6 << "x'" << false;
    QTest::newRow("leading dollar on MySQL") << 3 << "T.$a" << true;
    // Among these rows, a part may begin with a dollar only on code 3; on code 7 a dollar is
    // accepted after a part's first character.
    QTest::newRow("leading dollars on PostgreSQL open a quote") << 7 << "T.$$" << false;
    QTest::newRow("leading dollar on SQLite is a parameter") << 6 << "$a" << false;
    QTest::newRow("leading dollar on SQL Server") << 0 << "$a" << false;
    QTest::newRow("dollars inside a name on PostgreSQL") << 7 << "T.S$$" << true;
}

void TestDialect::identifiers()
{
    QFETCH(int, dbType);
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QCOMPARE(Dialect::isPlainIdentifier(dbType, text), plain);
}

// Each row gives the declared text, the expected FieldType code and the size written through the
// pointer. The size is the length for character and binary types, the second number for
// numeric(10,2), and otherwise 0; a bare char gets length 1.
void TestDialect::declaredTypes_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("size");
    QTest::newRow("VARCHAR(40)") << "VARCHAR(40)" << 1 << 40;
    QTest::newRow("varchar(12) mysql") << "varchar(12)" << 1 << 12;
    QTest::newRow("character varying(60)") << "character varying(60)" << 1 << 60;
    QTest::newRow("Char(20)") << "Char(20)" << 1 << 20;
    QTest::newRow("character(5)") << "character(5)" << 1 << 5;
    QTest::newRow("char") << "char" << 1 << 1;
    // Without a length, varchar shares the text types' code 16, whereas a length gives code 1.
    QTest::newRow("varchar unbounded") << "varchar" << 16 << 0;
    QTest::newRow("TEXT") << "TEXT" << 16 << 0;
    QTest::newRow("longtext") << "longtext" << 16 << 0;
    QTest::newRow("SMALLINT") << "SMALLINT" << 2 << 0;
    QTest::newRow("smallint(6)") << "smallint(6)" << 2 << 0;
    // An unsigned suffix moves smallint to code 4, and the widths in smallint(6) and int(11) are
    // not reported as sizes.
    QTest::newRow("smallint unsigned") << "smallint(5) unsigned" << 4 << 0;
    QTest::newRow("INTEGER") << "INTEGER" << 3 << 0;
    QTest::newRow("int(11)") << "int(11)" << 3 << 0;
    QTest::newRow("bigint") << "bigint" << 25 << 0;
    QTest::newRow("tinyint(1)") << "tinyint(1)" << 5 << 0;
    QTest::newRow("boolean") << "boolean" << 5 << 0;
    QTest::newRow("REAL") << "REAL" << 6 << 0;
    QTest::newRow("double precision") << "double precision" << 6 << 0;
    QTest::newRow("DOUBLE") << "DOUBLE" << 6 << 0;
    QTest::newRow("float") << "float" << 6 << 0;
    QTest::newRow("money") << "money" << 7 << 0;
    QTest::newRow("numeric(10,2)") << "numeric(10,2)" << 8 << 2;
    QTest::newRow("decimal(8)") << "decimal(8)" << 8 << 0;
    QTest::newRow("DATE") << "DATE" << 9 << 0;
    QTest::newRow("time") << "time without time zone" << 10 << 0;
    QTest::newRow("DATETIME") << "DATETIME" << 11 << 0;
    QTest::newRow("timestamp") << "timestamp without time zone" << 11 << 0;
    QTest::newRow("smalldatetime") << "smalldatetime" << 11 << 0;
    QTest::newRow("binary(16)") << "binary(16)" << 12 << 16;
    QTest::newRow("varbinary(20)") << "varbinary(20)" << 13 << 20;
    QTest::newRow("identity") << "identity" << 14 << 0;
    QTest::newRow("serial") << "serial" << 14 << 0;
    QTest::newRow("BLOB") << "BLOB" << 15 << 0;
    QTest::newRow("bytea") << "bytea" << 15 << 0;
    // These texts match no listed name, so the result follows words inside them: INT gives code 3,
    // CHAR with a length gives code 1 with that length, and CLOB gives code 16.
    QTest::newRow("affinity: MEDIUM INTEGER THING") << "UNSIGNED BIG INT" << 3 << 0;
    QTest::newRow("affinity: NATIVE CHARACTER(70)") << "NATIVE CHARACTER(70)" << 1 << 70;
    QTest::newRow("affinity: CLOBBER") << "CLOBBER" << 16 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("unknown word") << "geometry" << 0 << 0;
}

void TestDialect::declaredTypes()
{
    QFETCH(QString, declared);
    QFETCH(int, code);
    QFETCH(int, size);
    // sz starts at -1, so a call that never writes the size fails the comparison, because every
    // expected size is 0 or more.
    int sz = -1;
    QCOMPARE(int(FieldType::fromDeclaredType(declared, &sz)), code);
    QCOMPARE(sz, size);
}

ZEMV_TEST_MAIN(TestDialect)
#include "tst_dialect.moc"
