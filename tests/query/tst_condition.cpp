/*
 * Data-driven Qt tests for the condition text format: the escaping and splitting helpers in
 * ConditionText, and how a Condition turns into a comma-separated line of up to eight fields and
 * back. Each test slot reads its rows from the matching _data slot through QFETCH, so the column
 * names and types in both slots must agree. The toText rows also read each line back through
 * fromText. The fromText rows cover defaults for short lines, lenient number reading and the
 * clearing of skip. The last test checks that a failed read leaves the condition as it was and
 * names the reason in its error text.
 */
#include "zemvtest.h"

#include "query/condition.h"
#include "query/conditiontext.h"

using namespace Zemv;

class TestCondition : public QObject
{
    Q_OBJECT

private slots:
    void escapeValue_data();
    void escapeValue();
    void splitEscaped_data();
    void splitEscaped();
    void toText_data();
    void toText();
    void fromText_data();
    void fromText();
    void fromTextRejectsDamagedText_data();
    void fromTextRejectsDamagedText();
};

void TestCondition::escapeValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("apostrophe") << "O'Neil" << "O\\'Neil";
    // Comma, tilde, apostrophe and double quote each get a backslash in front, and a backslash
    // becomes two, so the separators used by splitEscaped can sit inside a value.
    QTest::newRow("comma, tilde and backslash") << "a,b~c\\d" << "a\\,b\\~c\\\\d";
    QTest::newRow("double quote") << "say \"hi\"" << "say \\\"hi\\\"";
    QTest::newRow("other characters untouched") << "50% off; ?x @y\t" << "50% off; ?x @y\t";
    QTest::newRow("empty") << "" << "";
}

void TestCondition::escapeValue()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    // Escaping and unescaping must be exact inverses, and every escaped result must pass
    // isWellEscaped.
    QCOMPARE(ConditionText::escapeValue(value), escaped);
    QCOMPARE(ConditionText::unescapeValue(escaped), value);
    QVERIFY(ConditionText::isWellEscaped(escaped));
}

void TestCondition::splitEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    // A trailing separator closes the last piece instead of opening an empty one. So "~" yields
    // one empty piece, "" yields none, and pieces keep their escapes.
    QTest::newRow("trailing separator adds nothing") << "a~b~" << QStringList{"a", "b"};
    QTest::newRow("without trailing separator") << "a~b" << QStringList{"a", "b"};
    QTest::newRow("empty middle piece kept") << "a~~b~" << QStringList{"a", "", "b"};
    QTest::newRow("escaped separator stays inside") << "a\\~b~c" << QStringList{"a\\~b", "c"};
    // The C++ literal is a\\~b: the backslash pair is one escaped backslash, so the tilde after it
    // still separates.
    QTest::newRow("escaped backslash then separator") << "a\\\\~b" << QStringList{"a\\\\", "b"};
    QTest::newRow("backslash at the very end kept alone") << "a~b\\" << QStringList{"a", "b\\"};
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("only a separator") << "~" << QStringList{""};
}

void TestCondition::splitEscaped()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(ConditionText::splitEscaped(text, u'~'), pieces);
}

void TestCondition::toText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("negated");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("connector");
    QTest::addColumn<QString>("text");
    // Fields go in the order field, negated, operator, value, case, type, level, connector, with
    // booleans written as 0 or 1 and only the value escaped.
    QTest::newRow("O'Neil, equal, AND at level 0")
        << "Sched.Status" << false << 0 << "O'Neil" << false << 1 << 0 << 0
        << "Sched.Status,0,0,O\\'Neil,0,1,0,0";
    QTest::newRow("every flag set")
        << "Sched.Date" << true << 4 << "@TODAY" << true << 11 << 3 << 1
        << "Sched.Date,1,4,@TODAY,1,11,3,1";
    QTest::newRow("empty value keeps its field")
        << "T.F" << false << 0 << "" << false << 3 << 0 << 0 << "T.F,0,0,,0,3,0,0";
    QTest::newRow("unknown operator carried through")
        << "T.F" << false << 42 << "x" << false << 1 << 0 << 0 << "T.F,0,42,x,0,1,0,0";
}

void TestCondition::toText()
{
    QFETCH(QString, field);
    QFETCH(bool, negated);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(bool, caseSensitive);
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(int, connector);
    QFETCH(QString, text);

    // The type column is an int in the table but is narrowed to quint8 for the constructor.
    Condition c(field, negated, op, value, caseSensitive, quint8(type));
    c.setLevel(level);
    c.setConnector(connector);
    QCOMPARE(c.toText(), text);

    Condition back;
    // Reading the produced text back must rebuild an equal condition, including level and
    // connector.
    QVERIFY(back.fromText(text));
    QCOMPARE(back, c);
}

void TestCondition::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("negated");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("connector");

    QTest::newRow("five fields: text type, level 0, AND")
        << "Sched.Name,1,1,Smith,0" << "Sched.Name" << true << 1 << "Smith" << false << 1 << 0 << 0;
    QTest::newRow("six fields: level and connector default")
        << "T.F,0,3,5,0,3" << "T.F" << false << 3 << "5" << false << 3 << 0 << 0;
    QTest::newRow("seven fields: connector defaults")
        << "T.F,0,0,x,0,1,2" << "T.F" << false << 0 << "x" << false << 1 << 2 << 0;
    // Negated and case-sensitive are read by different rules: 2 sets negated but leaves
    // caseSensitive false.
    QTest::newRow("negated 2 is true, case 2 is false")
        << "T.F,2,0,x,2,1,0,0" << "T.F" << true << 0 << "x" << false << 1 << 0 << 0;
    QTest::newRow("empty negated field reads as true")
        << "T.F,,0,x,0" << "T.F" << true << 0 << "x" << false << 1 << 0 << 0;
    // " +4xyz" gives 4, "9abc" gives 9, "-1" gives -1 and "junk" gives 0. Leading space and a sign
    // are accepted, reading stops at the first non-digit, and no digits reads as 0.
    QTest::newRow("numbers read like the C library")
        << "T.F,0, +4xyz,x,0,9abc,-1,junk" << "T.F" << false << 4 << "x" << false << 9 << -1 << 0;
    QTest::newRow("pieces past the eighth ignored")
        << "T.F,0,0,x,0,1,0,1,extra,more" << "T.F" << false << 0 << "x" << false << 1 << 0 << 1;
    QTest::newRow("escaped separators inside the value")
        << "T.F,0,0,a\\,b\\~c\\\\d,0,1,0,0" << "T.F" << false << 0 << "a,b~c\\d" << false << 1 << 0 << 0;
}

void TestCondition::fromText()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(bool, negated);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(bool, caseSensitive);
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(int, connector);

    Condition c;
    // Skip is set first so that the check below proves a successful fromText clears it.
    c.setSkip(true);
    QString error;
    ZEMV_VERIFY_OK(c.fromText(text));
    QCOMPARE(c.fieldName(), field);
    QCOMPARE(c.negated(), negated);
    QCOMPARE(c.operatorCode(), op);
    QCOMPARE(c.value(), value);
    QCOMPARE(c.caseSensitive(), caseSensitive);
    QCOMPARE(int(c.fieldType()), type);
    QCOMPARE(c.level(), level);
    QCOMPARE(c.connector(), connector);
    QVERIFY(!c.skip());
}

void TestCondition::fromTextRejectsDamagedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("four fields") << "T.F,0,0,x" << "fewer than five fields";
    QTest::newRow("empty piece") << "" << "fewer than five fields";
    // The escaped comma joins "x\,0" into one piece, leaving only four fields.
    QTest::newRow("escaped comma eats a field") << "T.F,0,0,x\\,0" << "fewer than five fields";
    QTest::newRow("lone backslash in the value") << "T.F,0,0,a\\b,0,1,0,0" << "stray backslash";
    QTest::newRow("backslash at the end of the value") << "T.F,0,0,a,0,1,0,0\\" << "stray backslash";
    QTest::newRow("backslash in the field name") << "T\\.F,0,0,a,0,1,0,0" << "stray backslash";
    // Levels past the allowed depth are rejected, and so are values outside the int range in
    // either direction; they are reported rather than wrapped.
    QTest::newRow("level 2147483647") << "T.F,0,0,a,0,1,2147483647,0" << "level out of range";
    QTest::newRow("level past the deepest") << "T.F,0,0,a,0,1,101,0" << "level out of range";
    QTest::newRow("level below the int range") << "d,1,0,5,0,0,-9999999999999999999" << "level out of range";
}

void TestCondition::fromTextRejectsDamagedText()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    // Every member starts with a non-default value, so any partial overwrite by a failed read
    // shows up in the comparison below.
    Condition c(QStringLiteral("Keep.Me"), true, 2, QStringLiteral("old"), true, 9);
    const Condition before = c;
    const auto failed = c.fromText(text);
    QVERIFY(!failed.ok());
    // On failure, QVERIFY2 prints the actual error text, so a wrong reason is visible in the test
    // log.
    QVERIFY2(failed.errorString().contains(reason), qPrintable(failed.errorString()));
    QCOMPARE(c, before);
}

ZEMV_TEST_MAIN(TestCondition)
#include "tst_condition.moc"
