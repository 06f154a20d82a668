/*
 * Checks ConditionSql::toSql, which turns a ConditionList into the text of a SQL condition. It is
 * built with a database type code, given a default table name and optionally a prompter for '?'
 * values. Translation rows cover nesting by level, blank-value tests, LIKE and GLOB, literal
 * escaping per type code, dates and the @TODAY/@TOMORROW keywords, and connector items. Prompt
 * rows answer questions through QueuedPrompter and check what was asked. Refusal rows check that
 * toSql returns false, leaves the output string untouched and sets errorString. The last test
 * turns on backslash doubling with setBackslashEscapes.
 */
#include "zemvtest.h"

#include "query/conditionlist.h"
#include "query/conditionprompter.h"
#include "query/conditionsql.h"

using namespace Zemv;

namespace {

// Answers prompts from a queue and records what it was asked.
class QueuedPrompter : public ConditionPrompter
{
public:
    // ok false acts as a cancel; skip asks for the condition to be left out of the SQL.
    struct Answer {
        bool ok = true;
        QString value;
        bool skip = false;
    };
    QList<Answer> answers;
    // Each entry is "fieldType:promptText". The expected entries, such as "1:First" for "?First",
    // show the prompt text comes without its '?'.
    QStringList asked; // "type:question"

    bool promptCondition(Condition *c) override
    {
        asked << QStringLiteral("%1:%2").arg(c->fieldType()).arg(c->promptText());
        // Once the queue is empty, every further prompt is answered as a cancel, so an unexpected
        // extra prompt makes the run fail.
        const Answer a = answers.isEmpty() ? Answer{false, {}, false} : answers.takeFirst();
        if (!a.ok)
            return false;
        // Sets the value and skip flag on the condition passed in. promptAnswersDoNotChangeTheList
        // shows these changes do not reach the list's own conditions.
        c->setValue(a.value);
        c->setSkip(a.skip);
        return true;
    }
};

// Stored condition text from a compact description: field,negated,op,value,case,type,level,connector
QString cond(const QString &field, int op, const QString &escapedValue, int type = 1, int level = 0,
             int connector = 0, bool negated = false, bool caseSensitive = false)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8~")
        .arg(field)
        .arg(negated ? 1 : 0)
        .arg(op)
        .arg(escapedValue)
        .arg(caseSensitive ? 1 : 0)
        .arg(type)
        .arg(level)
        .arg(connector);
}

} // namespace

class TestConditionSql : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void prompts_data();
    void prompts();
    void promptAnswersDoNotChangeTheList();
    void refusals_data();
    void refusals();
    void connectionBackslashRule();
};

void TestConditionSql::translation_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sql");

    // The per-type example: equal, then two nested bounds joined by OR.
    QTest::newRow("type 3 nesting with @TODAY and @TOMORROW")
        << 3
        << cond("Sched.Status", 0, "Open") + cond("Sched.Date", 4, "@TODAY", 9, 1)
               + cond("Sched.Date", 3, "@TOMORROW", 9, 1, 1)
        << " LOWER(Sched.Status) = 'open' AND  ( Sched.Date >= CURDATE() OR  Sched.Date <= CURDATE()+1)";
    // Going from level 0 to 2 opens two brackets; dropping back to 0 before T.C closes two. Each
    // ')' closed in the middle of the list is followed by a line feed.
    QTest::newRow("levels 0, 2, 0 open twice and close twice with line feeds")
        << 3 << cond("T.A", 0, "a") + cond("T.B", 0, "b", 1, 2) + cond("T.C", 0, "c")
        << " LOWER(T.A) = 'a' AND  ( ( LOWER(T.B) = 'b')\n)\n AND  LOWER(T.C) = 'c'";
    // A negative level counts as 0, so going from -100 to 1 opens exactly one bracket.
    QTest::newRow("negative level opens nothing")
        << 7 << cond("T.A", 0, "a", 1, -100) + cond("T.B", 0, "b", 1, 1) << " LOWER(T.A) = 'a' AND  ( LOWER(T.B) = 'b')";
    // Levels still open after the last condition, three here, are closed at the end without line
    // feeds.
    QTest::newRow("levels still open are closed at the end")
        << 7 << cond("T.A", 0, "a", 1, 1) + cond("T.B", 0, "b", 1, 3, 1)
        << " ( LOWER(T.A) = 'a' OR  ( ( LOWER(T.B) = 'b')))";

    QTest::newRow("empty list") << 3 << "" << "";
    // A contain with an empty value and a less-than with an empty value add nothing. toSql still
    // succeeds and writes an empty string.
    QTest::newRow("nothing contributes")
        << 3 << cond("T.A", 1, "") + cond("T.B", 3, "") << "";

    // An empty Equal value tests for blank or NULL. Text fields compare with '' (through LOWER
    // unless case-sensitive), while the integer and date rows test only NULL. Negation gives <> ''
    // AND is not NULL.
    QTest::newRow("empty value, text, type 3")
        << 3 << cond("T.F", 0, "") << " (LOWER(T.F) = '' OR T.F is NULL )";
    QTest::newRow("empty value, text, case-sensitive")
        << 6 << cond("T.F", 0, "", 1, 0, 0, false, true) << " (T.F = '' OR T.F is NULL )";
    QTest::newRow("empty value, text, negated: neither blank nor NULL")
        << 3 << cond("T.F", 0, "", 16, 0, 0, true) << " (LOWER(T.F) <> '' AND T.F is not NULL )";
    QTest::newRow("empty value, integer, negated")
        << 3 << cond("T.F", 0, "", 3, 0, 0, true) << " T.F is not NULL ";
    QTest::newRow("empty value, date, type 2: no conversion")
        << 2 << cond("T.D", 0, "", 9) << " T.D is NULL ";
    QTest::newRow("empty value, date, type 4") << 4 << cond("T.D", 0, "", 9) << " T.D is NULL ";
    QTest::newRow("empty value, date-time, type 7") << 7 << cond("T.D", 0, "", 11) << " T.D is NULL ";

    // Contain wraps the value in '%…%' and start with appends '%'. Type 4 lowercases with LCase,
    // the other codes shown use LOWER, and case-sensitive rows lowercase nothing.
    QTest::newRow("contain, type 4, case-insensitive")
        << 4 << cond("T.F", 1, "Ab") << " LCase(T.F) LIKE '%ab%'";
    QTest::newRow("contain, type 4, case-sensitive")
        << 4 << cond("T.F", 1, "Ab", 1, 0, 0, false, true) << " T.F LIKE '%Ab%'";
    QTest::newRow("start with, negated")
        << 5 << cond("T.F", 2, "Ab", 1, 0, 0, true) << " LOWER(T.F) NOT LIKE 'ab%'";
    // '%' and '_' in the value are not escaped, so they still act as LIKE wildcards.
    QTest::newRow("wildcards in the value keep their meaning")
        << 3 << cond("T.F", 1, "5%_x") << " LOWER(T.F) LIKE '%5%_x%'";
    // With type 6 and case sensitivity, GLOB replaces LIKE. GLOB's own '*', '?' and '[' in the
    // value are bracketed so they match literally, while '_' becomes '?' and '%' becomes '*'. So
    // a*b_c?[% turns into *a[*]b?c[?][[]** inside the outer '*'.
    QTest::newRow("contain, SQLite, case-sensitive uses GLOB")
        << 6 << cond("T.F", 1, "a*b_c?[%", 1, 0, 0, false, true)
        << " T.F GLOB '*a[*]b?c[?][[]**'";
    QTest::newRow("start with, SQLite, case-sensitive, negated")
        << 6 << cond("T.F", 2, "Ab", 1, 0, 0, true, true) << " T.F NOT GLOB 'Ab*'";
    // The value is a\b. Type 3 doubles the backslash for LIKE and again for the literal, giving
    // four; type 7 doubles it once; type 6 leaves it single.
    QTest::newRow("contain, backslash, type 3: doubled for the literal and for LIKE")
        << 3 << cond("T.F", 1, "a\\\\b", 1, 0, 0, false, true) << " T.F LIKE '%a\\\\\\\\b%'";
    QTest::newRow("contain, backslash, type 7: doubled for LIKE only")
        << 7 << cond("T.F", 1, "a\\\\b", 1, 0, 0, false, true) << " T.F LIKE '%a\\\\b%'";
    QTest::newRow("contain, backslash, type 6: LIKE has no escape")
        << 6 << cond("T.F", 1, "a\\\\b") << " LOWER(T.F) LIKE '%a\\b%'";

    // The apostrophe is doubled inside the SQL literal, and LOWER's lowercasing applies to the
    // value too.
    QTest::newRow("O'Neil, case-insensitive") << 3 << cond("T.F", 0, "O\\'Neil") << " LOWER(T.F) = 'o''neil'";
    // For a plain Equal, type 3 doubles the backslash for the literal while type 7 keeps it
    // single.
    QTest::newRow("equal, backslash, type 3") << 3 << cond("T.F", 0, "a\\\\b", 1, 0, 0, false, true)
                                              << " T.F = 'a\\\\b'";
    QTest::newRow("equal, backslash, type 7") << 7 << cond("T.F", 0, "a\\\\b", 1, 0, 0, false, true)
                                              << " T.F = 'a\\b'";
    // A field without a table part gets the table name passed to toSql, Sched here.
    QTest::newRow("name without table is qualified")
        << 6 << cond("Status", 0, "x") << " LOWER(Sched.Status) = 'x'";

    // A value that reads as a number is written bare. Otherwise it is quoted with its apostrophes
    // doubled, even on a number field.
    QTest::newRow("number written bare") << 3 << cond("T.N", 0, "-42.50", 3) << " T.N = -42.50";
    QTest::newRow("number field, value that is not a number, quoted")
        << 3 << cond("T.N", 0, "1 OR 1=1", 3) << " T.N = '1 OR 1=1'";
    QTest::newRow("number field, quote in value") << 7 << cond("T.N", 4, "1\\'--", 6) << " T.N >= '1''--'";
    // Negation turns <= into >, >= into < and = into <>, rather than wrapping the test in NOT.
    QTest::newRow("negated less than is greater than") << 7 << cond("T.N", 3, "5", 3, 0, 0, true) << " T.N > 5";
    QTest::newRow("negated greater than is less than") << 7 << cond("T.N", 4, "5", 3, 0, 0, true) << " T.N < 5";
    QTest::newRow("negated equal") << 7 << cond("T.N", 0, "5", 3, 0, 0, true) << " T.N <> 5";

    QTest::newRow("@TODAY, date, type 4") << 4 << cond("T.Date", 0, "@TODAY", 9) << " T.Date = Int(Now())";
    // The +1 after @TODAY is dropped: the result is the same as plain @TODAY.
    QTest::newRow("@TODAY+1 is @TODAY") << 4 << cond("T.Date", 0, "@TODAY+1", 9) << " T.Date = Int(Now())";
    QTest::newRow("@TOMORROW, type 0") << 0 << cond("T.D", 4, "@TOMORROW", 9) << " T.D >= CONVERT(char,GETDATE()+1,101)";
    QTest::newRow("@TODAY, type 5") << 5 << cond("T.D", 0, "@TODAY", 9) << " T.D = DATE( GETDATE() )";
    QTest::newRow("@TODAY, SQLite date") << 6 << cond("T.D", 3, "@TODAY", 9) << " T.D <= date('now','localtime')";
    // For a date-time field (type 11) the SQLite expression is wrapped in datetime(...), so the
    // comparison is against midnight of the next day.
    QTest::newRow("@TOMORROW, SQLite date-time compares with midnight")
        << 6 << cond("T.D", 3, "@TOMORROW", 11)
        << " T.D <= datetime(date('now','localtime','+1 day'))";
    QTest::newRow("@TOMORROW, PostgreSQL") << 7 << cond("T.D", 3, "@TOMORROW", 11) << " T.D <= (CURRENT_DATE + 1)";
    // Contain does not expand keywords; @TODAY is matched as lowercased text.
    QTest::newRow("@TODAY in a contain is plain text") << 7 << cond("T.F", 1, "@TODAY") << " LOWER(T.F) LIKE '%@today%'";

    // The same date-time value gives {ts '2004-03-15 14:05:09'} under type 4 but stays as typed,
    // quoted, under type 0. Below, date values go between '#' under type 4, are quoted as typed
    // under type 1, and are converted to yyyy-MM-dd under types 2, 3 and 7 with any time dropped.
    // Type 5 date-times get 00:00:00 when no time is given.
    QTest::newRow("date-time, type 4, ts form")
        << 4 << cond("T.D", 0, "3/15/2004 2:05:09 PM", 11) << " T.D = { ts '2004-03-15 14:05:09'}";
    QTest::newRow("date-time, type 0, as typed")
        << 0 << cond("T.D", 0, "3/15/2004 2:05:09 PM", 11) << " T.D = '3/15/2004 2:05:09 PM'";
    QTest::newRow("date, type 4, as typed between number signs")
        << 4 << cond("T.D", 3, "3/15/2004", 9) << " T.D <= #3/15/2004#";
    QTest::newRow("date, type 1, as typed, quote doubled")
        << 1 << cond("T.D", 0, "15 O\\'clock", 9) << " T.D = '15 O''clock'";
    QTest::newRow("date, type 2, converted") << 2 << cond("T.D", 4, "03/05/2007", 9) << " T.D >= '2007-03-05'";
    QTest::newRow("date, type 3, time dropped") << 3 << cond("T.D", 4, "3/5/2007 10:00", 9) << " T.D >= '2007-03-05'";
    QTest::newRow("date-time, type 5, date only is midnight")
        << 5 << cond("T.D", 4, "3/5/2007", 11) << " T.D >= '2007-03-05 00:00:00'";
    QTest::newRow("date-time, SQLite, ISO input") << 6 << cond("T.D", 3, "2007-03-05 23:59:58", 11)
                                                  << " T.D <= '2007-03-05 23:59:58'";
    QTest::newRow("date, PostgreSQL") << 7 << cond("T.D", 0, "12/31/1999", 9) << " T.D = '1999-12-31'";

    // An operator 5 item adds no SQL of its own but makes the next join OR. Operator 6 makes it
    // AND even though T.B carries connector 1.
    QTest::newRow("connector item replaces the AND")
        << 3 << cond("T.A", 0, "a") + cond("T.X", 5, "") + cond("T.B", 0, "b")
        << " LOWER(T.A) = 'a' OR  LOWER(T.B) = 'b'";
    // A connector item at the end leaves " OR " dangling at the end of the output.
    QTest::newRow("connector item last dangles")
        << 3 << cond("T.A", 0, "a") + cond("T.X", 5, "") << " LOWER(T.A) = 'a' OR ";
    QTest::newRow("AND item after an OR connector")
        << 3 << cond("T.A", 0, "a") + cond("T.X", 6, "") + cond("T.B", 0, "b", 1, 0, 1)
        << " LOWER(T.A) = 'a' AND  LOWER(T.B) = 'b'";

    // With the unrecognised type code 9, keywords and dates are quoted as plain text and numbers
    // stay bare.
    QTest::newRow("unknown type: dates and keywords quoted, numbers bare")
        << 9 << cond("T.D", 0, "@TODAY", 9) + cond("T.E", 0, "3/5/2007", 9) + cond("T.N", 0, "7", 9)
        << " T.D = '@TODAY' AND  T.E = '3/5/2007' AND  T.N = 7";
}

void TestConditionSql::translation()
{
    QFETCH(int, dbType);
    QFETCH(QString, stored);
    QFETCH(QString, sql);
    ConditionList list;
    QString error;
    ZEMV_VERIFY_OK(list.fromText(stored));
    ConditionSql translator(dbType);
    // out is preset to a non-empty value so that rows expecting an empty result prove toSql
    // actually wrote to it.
    QString out = QStringLiteral("unset");
    QVERIFY2(translator.toSql(list, QStringLiteral("Sched"), &out), qPrintable(translator.errorString()));
    QCOMPARE(out, sql);
}

void TestConditionSql::prompts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<QueuedPrompter::Answer>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("sql");

    using A = QueuedPrompter::Answer;
    // The skipped first condition drops out together with the join before T.B, even though T.B has
    // connector 1.
    QTest::newRow("skipped first condition: no connector before the second")
        << cond("T.A", 0, "?First") + cond("T.B", 0, "b", 1, 0, 1)
        << QList<A>{{true, "x", true}} << QStringList{"1:First"} << " LOWER(T.B) = 'b'";
    QTest::newRow("answer used as the value")
        << cond("T.A", 1, "?Name part") << QList<A>{{true, "Ne", false}} << QStringList{"1:Name part"}
        << " LOWER(T.A) LIKE '%ne%'";
    // The prompt reports field type 9, and the answer is converted as a date, giving '2007-03-05'.
    QTest::newRow("date prompt asks with the field type")
        << cond("T.D", 4, "?From when", 9) << QList<A>{{true, "03/05/2007", false}}
        << QStringList{"9:From when"} << " T.D >= '2007-03-05'";
    // An empty answer to an Equal condition takes the same blank-or-NULL path as an empty stored
    // value.
    QTest::newRow("empty answer on equal tests for blank")
        << cond("T.A", 0, "?Code") << QList<A>{{true, "", false}} << QStringList{"1:Code"}
        << " (LOWER(T.A) = '' OR T.A is NULL )";
    QTest::newRow("every condition skipped")
        << cond("T.A", 0, "?One") + cond("T.B", 0, "?Two")
        << QList<A>{{true, "", true}, {true, "", true}} << QStringList{"1:One", "1:Two"} << "";
    // An @TODAY answer is expanded like a stored keyword; under type 3 it becomes CURDATE().
    QTest::newRow("answer @TODAY becomes the expression")
        << cond("T.D", 0, "?Day", 9) << QList<A>{{true, "@TODAY", false}} << QStringList{"9:Day"}
        << " T.D = CURDATE()";
}

void TestConditionSql::prompts()
{
    QFETCH(QString, stored);
    QFETCH(QList<QueuedPrompter::Answer>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, sql);
    ConditionList list;
    QVERIFY(list.fromText(stored));
    QueuedPrompter prompter;
    prompter.answers = answers;
    ConditionSql translator(3);
    translator.setPrompter(&prompter);
    QString out;
    QVERIFY2(translator.toSql(list, QStringLiteral("T"), &out), qPrintable(translator.errorString()));
    QCOMPARE(prompter.asked, asked);
    QCOMPARE(out, sql);
}

void TestConditionSql::promptAnswersDoNotChangeTheList()
{
    ConditionList list;
    // Both values are prompts. The first answer skips T.A and the second gives y, yet afterwards
    // the list's text and skip flag must be unchanged.
    QVERIFY(list.fromText(cond("T.A", 0, "?First") + cond("T.B", 0, "?Second")));
    const QString before = list.toText();
    QueuedPrompter prompter;
    prompter.answers = {{true, "x", true}, {true, "y", false}};
    ConditionSql translator(6);
    translator.setPrompter(&prompter);
    QString out;
    QVERIFY(translator.toSql(list, QStringLiteral("T"), &out));
    QCOMPARE(list.toText(), before);
    QVERIFY(!list.getAt(0)->skip());

    // A second run asks again.
    prompter.answers = {{true, "p", false}, {true, "q", false}};
    QVERIFY(translator.toSql(list, QStringLiteral("T"), &out));
    // asked keeps growing across runs: two prompts per run gives four. The second output uses only
    // the new answers.
    QCOMPARE(prompter.asked.size(), 4);
    QCOMPARE(out, QStringLiteral(" LOWER(T.A) = 'p' AND  LOWER(T.B) = 'q'"));
}

void TestConditionSql::refusals_data()
{
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("withPrompter");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("promptsAsked");

    // The cancel comes at the second condition, after one prompt. The error is "User Abort", and
    // this is the only row where userAborted is true.
    QTest::newRow("user cancels the prompt")
        << 3 << cond("T.A", 0, "a") + cond("T.B", 0, "?Give") << true << "User Abort" << 1;
    // A prompt value with no prompter set fails without asking anything.
    QTest::newRow("prompt without a prompter") << 3 << cond("T.B", 0, "?Give") << false << "no prompt" << 0;
    // Field names are checked before any prompt, so the bad name in the second condition stops the
    // run before T.A is asked. The message shows the name after it was qualified with Sched.
    QTest::newRow("statement in a field name, never prompted")
        << 3 << cond("T.A", 0, "?Give") + cond("x; drop table y", 0, "1") << true
        << "The condition field \"Sched.x; drop table y\" is not a plain field name." << 0;
    QTest::newRow("qualified name with a comment")
        << 7 << cond("T.A--", 0, "1") << true << "\"T.A--\" is not a plain field name" << 0;
    QTest::newRow("quote in a field name") << 6 << cond("T.A'", 0, "1") << true << "not a plain field name" << 0;
    QTest::newRow("backtick quoting on PostgreSQL") << 7 << cond("T.`A`", 0, "1") << true
                                                    << "not a plain field name" << 0;
    // Date values that do not convert are refused rather than passed on. Under type 4 this also
    // covers a value containing '#', which would end the #…# form.
    QTest::newRow("date that does not convert, type 3")
        << 3 << cond("T.D", 0, "soon", 9) << true << "'soon' is not a valid date" << 0;
    QTest::newRow("date-time that does not convert, type 4")
        << 4 << cond("T.D", 0, "13/45/2004", 11) << true << "'13/45/2004' is not a valid date" << 0;
    QTest::newRow("number sign inside a type 4 date")
        << 4 << cond("T.D", 0, "1/1/2000# OR 1=1 OR #", 9) << true << "is not a valid date" << 0;
    // the client libraries would end the statement at the NUL
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("'; drop table T");
    // A value containing NUL is refused on text, contain and number conditions alike.
    QTest::newRow("NUL in a text value") << 7 << cond("T.A", 0, nul) << true << "contains a NUL character" << 0;
    QTest::newRow("NUL in a contain value") << 3 << cond("T.A", 1, nul) << true << "contains a NUL character" << 0;
    // An operator no editor writes: dropped, the report ran unfiltered.
    QTest::newRow("operator 9") << 3 << cond("T.A", 1, "") + cond("T.C", 9, "x") << true
                                << "The condition on T.C has an unknown operator (9)." << 0;
    QTest::newRow("operator 99") << 7 << cond("T.A", 0, "a") + cond("T.C", 99, "x") << true
                                 << "unknown operator (99)" << 0;
    QTest::newRow("operator 2^31 - 1") << 6 << cond("T.C", 2147483647, "x") << true
                                       << "unknown operator (2147483647)" << 0;
    QTest::newRow("operator -2^31") << 6 << cond("T.C", -2147483647 - 1, "x") << true
                                    << "unknown operator (-2147483648)" << 0;
    QTest::newRow("operator -1") << 3 << cond("T.C", -1, "") << true << "unknown operator (-1)" << 0;
    QTest::newRow("NUL in a number value") << 6 << cond("T.N", 0, nul, 3) << true << "contains a NUL character" << 0;
}

void TestConditionSql::refusals()
{
    QFETCH(int, dbType);
    QFETCH(QString, stored);
    QFETCH(bool, withPrompter);
    QFETCH(QString, error);
    QFETCH(int, promptsAsked);
    ConditionList list;
    QVERIFY(list.fromText(stored));
    QueuedPrompter prompter;
    // Exactly one cancel is queued, so any condition that does prompt ends the run; promptsAsked
    // then shows whether a prompt was reached.
    prompter.answers = {{false, {}, false}};
    ConditionSql translator(dbType);
    if (withPrompter)
        translator.setPrompter(&prompter);
    QString out = QStringLiteral("untouched");
    QVERIFY(!translator.toSql(list, QStringLiteral("Sched"), &out));
    QVERIFY2(translator.errorString().contains(error), qPrintable(translator.errorString()));
    // userAborted separates a user cancel from the other refusals; it must be true only for the
    // "User Abort" row.
    QCOMPARE(translator.userAborted(), error == QLatin1String("User Abort"));
    QCOMPARE(out, QStringLiteral("untouched"));
    QCOMPARE(prompter.asked.size(), promptsAsked);
}

void TestConditionSql::connectionBackslashRule()
{
    // A MySQL server reached under another type code still needs its
    // backslashes doubled; the connection says so.
    ConditionList list;
    // The stored x\\\' reads as the value x\', a backslash followed by an apostrophe.
    QVERIFY(list.fromText(cond("T.F", 0, "x\\\\\\'", 1, 0, 0, false, true)));
    ConditionSql translator(5);
    QString out;
    QVERIFY(translator.toSql(list, QStringLiteral("T"), &out));
    // By default type 5 keeps the backslash single and only doubles the apostrophe, giving 'x\'''.
    QCOMPARE(out, QStringLiteral(" T.F = 'x\\'''"));
    // The setting stays on the translator for later calls. The same value then gives 'x\\''', with
    // the backslash doubled and the apostrophe doubled as before.
    translator.setBackslashEscapes(true);
    QVERIFY(translator.toSql(list, QStringLiteral("T"), &out));
    QCOMPARE(out, QStringLiteral(" T.F = 'x\\\\'''"));
}

ZEMV_TEST_MAIN(TestConditionSql)
#include "tst_conditionsql.moc"
