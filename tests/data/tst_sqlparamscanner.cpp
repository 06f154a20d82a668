/*
 * Tests SqlParamScanner, which finds :name parameters in SQL text while skipping quotes, comments,
 * casts and other uses of a colon, and QueryParam::boundValue, which converts a parameter's value
 * to suit its field-type code. names lists distinct names in first-seen order. scan gives every
 * occurrence with its position and length, and substitute rewrites each occurrence through a
 * callback given the index of its name. syntaxFor selects the quote and comment forms of a server,
 * and these are passed to names and codeOnly.
 */
#include "zemvtest.h"

#include "data/dialect.h"
#include "data/queryparams.h"
#include "data/sqlparamscanner.h"

using namespace Zemv;

class TestSqlParamScanner : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void positions();
    void substitute();
    void backslashes();
    void serverSyntax_data();
    void serverSyntax();
    void boundValues_data();
    void boundValues();
};

void TestSqlParamScanner::names_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one") << "select * from T where A = :A" << QStringList{"A"};
    // A repeated name is listed once, at the place it first appears.
    QTest::newRow("From twice and To once")
        << "select * from Sched where Date >= :From and Date <= :To and Start >= :From"
        << QStringList{"From", "To"};
    // Names match without regard to case, and the first spelling is the one listed.
    QTest::newRow("repeated name in other case") << ":a, :A" << QStringList{"a"};
    QTest::newRow("underscore and digits") << "x = :p_1 and y = :_q2" << QStringList{"p_1", "_q2"};
    QTest::newRow("in quotes") << "select ':no' from T where A = :yes" << QStringList{"yes"};
    QTest::newRow("doubled quote inside") << "select 'it''s :no' , :yes" << QStringList{"yes"};
    QTest::newRow("double-quoted identifier") << "select \":no\" from T where a = :yes" << QStringList{"yes"};
    QTest::newRow("line comment") << "select 1 -- :no\nwhere a = :yes" << QStringList{"yes"};
    QTest::newRow("block comment") << "select /* :no \n :no2 */ :yes" << QStringList{"yes"};
    // A double colon is a cast, so ::int and ::date are not names, but :yes directly before ::date
    // is.
    QTest::newRow("postgres cast") << "select a::int, b::text from T where c = :yes::date" << QStringList{"yes"};
    QTest::newRow("triple colon") << "select a:::no" << QStringList{};
    // A colon after a digit, as in 10:30, starts no name.
    QTest::newRow("time literal outside quotes") << "select 10:30" << QStringList{};
    // A colon directly after a name character starts no parameter.
    QTest::newRow("name directly before colon") << "select a:b" << QStringList{};
    QTest::newRow("assignment") << "set @a:=1" << QStringList{};
    // An unterminated quote runs to the end of the text and hides :no.
    QTest::newRow("unterminated quote") << "select ':no" << QStringList{};
    QTest::newRow("in parentheses") << "in (:a,:b)" << QStringList{"a", "b"};
    // A colon with no name after it is ignored.
    QTest::newRow("colon at end") << "select :" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestSqlParamScanner::names()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(SqlParamScanner::names(sql), names);
}

void TestSqlParamScanner::positions()
{
    const QString sql = QStringLiteral("a = :x and b = :yy");
    const auto found = SqlParamScanner::scan(sql);
    QCOMPARE(found.size(), 2);
    // position is the index of the colon and length includes it: in "a = :x and b = :yy", :x
    // starts at 4 with length 2, and :yy at 15 with length 3.
    QCOMPARE(found.at(0).position, 4);
    QCOMPARE(found.at(0).length, 2);
    QCOMPARE(found.at(1).name, QStringLiteral("yy"));
    QCOMPARE(found.at(1).position, 15);
    QCOMPARE(found.at(1).length, 3);
}

void TestSqlParamScanner::substitute()
{
    // :x and :X share name index 0 and :y gets 1, so the callback's i + 1 numbers them $1, $1 and
    // $2 from one. The quoted ':x' and the ::int cast stay as written.
    const QString sql = QStringLiteral("select ':x' where a = :x or b = :y or c = :X::int");
    const auto found = SqlParamScanner::scan(sql);
    QCOMPARE(SqlParamScanner::substitute(sql, found, [](int i) { return QStringLiteral("$%1").arg(i + 1); }),
             QStringLiteral("select ':x' where a = $1 or b = $2 or c = $1::int"));
    // The same occurrences are given a fixed ? placeholder instead.
    QCOMPARE(SqlParamScanner::substitute(sql, found, [](int) { return QStringLiteral("?"); }),
             QStringLiteral("select ':x' where a = ? or b = ? or c = ?::int"));
}

void TestSqlParamScanner::backslashes()
{
    // MySQL: a backslash escapes the quote, so the text continues
    const QString sql = QStringLiteral("select 'a\\' :no' , :yes");
    QCOMPARE(SqlParamScanner::names(sql, SqlParamScanner::BackslashEscapes), QStringList{QStringLiteral("yes")});
    // standard SQL: 'a\' ends at the second quote; :no is outside, ' , :yes' is text
    QCOMPARE(SqlParamScanner::names(sql), QStringList{QStringLiteral("no")});
}

// Quote forms exist only on the servers that have them: elsewhere their
// characters are code, and a name may hold "$".
void TestSqlParamScanner::serverSyntax_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // Each case gives the server whose syntax applies, and serverSyntax asks syntaxFor for it.
    const int my = DbType::MySQL, pg = DbType::PostgreSQL, lite = DbType::SQLite, ms = DbType::Microsoft;
    QTest::newRow("dollar quoted, PostgreSQL") << pg << "select $$ :no $$, $tag$ :no2 $tag$, :yes" << QStringList{"yes"};
    QTest::newRow("dollars are code, MySQL") << my << "select $$ :a $$" << QStringList{"a"};
    QTest::newRow("positional dollar") << pg << "select $1, :yes" << QStringList{"yes"};
    // Dollars that follow letters belong to the name, so S$$ and T$$ open no quote and ':no' is an
    // ordinary quoted text.
    QTest::newRow("dollars inside a name") << pg << "select S$$ = ':no', :yes, T$$" << QStringList{"yes"};
    // PostgreSQL ends a number before "$": "1$$ :a" is 1 and an unterminated
    // dollar quote there ("unterminated dollar-quoted string").
    QTest::newRow("dollars after a number open a quote") << pg << "select 1$$ :a" << QStringList{};
    QTest::newRow("dollar tag with a digit") << pg << "select $a1$ :no $a1$, :yes" << QStringList{"yes"};
    QTest::newRow("nested comment") << pg << "select /* /* */ :no */ :yes" << QStringList{"yes"};
    // Here --1 must not hide :yes, so --1 is read as code, minus minus one.
    QTest::newRow("minus minus one, MySQL") << my << "select 1 --1 + :yes" << QStringList{"yes"};
    // On PostgreSQL an E string takes backslash escapes, so the escaped quote does not end it and
    // :no stays inside.
    QTest::newRow("E string, PostgreSQL") << pg << "select E'a\\':no', :yes" << QStringList{"yes"};
    // On SQLite, E is a plain name and 'a\' ends at its second quote. That leaves :b outside and
    // ', :c' as text.
    QTest::newRow("E string is a name and a string, SQLite") << lite << "select E'a\\':b', :c" << QStringList{"b"};
    QTest::newRow("backticks, MySQL") << my << "select `a:no` from T where a = :yes" << QStringList{"yes"};
    QTest::newRow("backticks are code, PostgreSQL") << pg << "select `a :b`" << QStringList{"b"};
    // Inside brackets a single quote is just a character.
    QTest::newRow("brackets, SQL Server") << ms << "select [a :no ' b] where a = :yes" << QStringList{"yes"};
    QTest::newRow("brackets, SQLite") << lite << "select [it's :no] where a = :yes" << QStringList{"yes"};
    QTest::newRow("brackets are code, MySQL") << my << "select a[ :b ]" << QStringList{"b"};
    QTest::newRow("hash comment, MySQL") << my << "select 1 # :no\n, :yes" << QStringList{"yes"};
    QTest::newRow("hash is code, PostgreSQL") << pg << "select 1 # :a" << QStringList{"a"};
}

void TestSqlParamScanner::serverSyntax()
{
    QFETCH(int, dbType);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    // The second argument turns on backslash escapes, and here it does so only for MySQL.
    const auto syntax = SqlParamScanner::syntaxFor(dbType, dbType == DbType::MySQL);
    QCOMPARE(SqlParamScanner::names(sql, syntax), names);
    // codeOnly must keep the SQL's length, so that positions found in it still index the original
    // text.
    QCOMPARE(SqlParamScanner::codeOnly(sql, syntax).size(), sql.size());
}

void TestSqlParamScanner::boundValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<bool>("ok");
    QTest::newRow("text stays text") << 1 << QVariant("12") << QVariant("12") << true;
    // Surrounding blanks are trimmed before a number is parsed, so " 42 " binds as 42.
    QTest::newRow("number") << 3 << QVariant(" 42 ") << QVariant(qlonglong(42)) << true;
    QTest::newRow("not a number") << 3 << QVariant("4x") << QVariant() << false;
    // An empty text for a number binds NULL and still counts as success.
    QTest::newRow("empty number is NULL") << 3 << QVariant("") << QVariant() << true;
    // Dates are accepted as month/day/year or ISO, while 31/31/2007 fails because there is no
    // month 31.
    QTest::newRow("date mm/dd/yyyy") << 9 << QVariant("01/31/2007") << QVariant(QDate(2007, 1, 31)) << true;
    QTest::newRow("date iso") << 9 << QVariant("2007-01-31") << QVariant(QDate(2007, 1, 31)) << true;
    QTest::newRow("date invalid") << 9 << QVariant("31/31/2007") << QVariant() << false;
    // 12-hour times with AM/PM are read, so 2:05:09 PM becomes 14:05:09.
    QTest::newRow("date-time") << 11 << QVariant("3/15/2004 2:05:09 PM")
                               << QVariant(QDateTime(QDate(2004, 3, 15), QTime(14, 5, 9))) << true;
    QTest::newRow("date-time iso") << 11 << QVariant("2004-03-15 14:05")
                                   << QVariant(QDateTime(QDate(2004, 3, 15), QTime(14, 5))) << true;
    QTest::newRow("float") << 6 << QVariant("2.5") << QVariant(2.5) << true;
    // A value that is not text is passed through unconverted, even with a date code.
    QTest::newRow("non-text variant kept") << 9 << QVariant(qlonglong(7)) << QVariant(qlonglong(7)) << true;
}

void TestSqlParamScanner::boundValues()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, bound);
    QFETCH(bool, ok);
    QueryParam p{QStringLiteral("P"), quint8(type), value};
    const Result<QVariant> out = p.boundValue();
    QCOMPARE(out.ok(), ok);
    // On success the converted value must match. On failure the error text must name the parameter
    // in quotes, here 'P'.
    if (ok)
        QCOMPARE(out.value(), bound);
    else
        QVERIFY(out.errorString().contains(QLatin1String("'P'")));
}

ZEMV_TEST_MAIN(TestSqlParamScanner)
#include "tst_sqlparamscanner.moc"
