/*
 * Checks that ConditionGridRow::segments turns one row of a ConditionList into the ordered,
 * coloured pieces a condition grid draws: connector word, opening brackets, field, verb, operator,
 * value label, value, case mark and closing brackets. Each data row parses stored condition text
 * with fromText, asks for one row index, and compares the result twice. The first comparison goes
 * through describe, so a mismatch prints readable text. The second compares the segments
 * themselves. A separate test expects an empty result for any index outside the list.
 */
#include "zemvtest.h"

#include "query/conditiongridrow.h"
#include "query/conditionlist.h"

using namespace Zemv;
using Segment = ConditionGridSegment;

// Registering the segment list as a metatype lets QTest hold it in a data column and return it
// through QFETCH.
Q_DECLARE_METATYPE(QList<Zemv::ConditionGridSegment>)

namespace {

// Flattens segments into "[text|colour|gapAfter]" pieces so a failing QCOMPARE shows which segment
// differs. The segment kind is not printed, which is why segments also compares the lists
// directly.
QString describe(const QList<Segment> &segments)
{
    QStringList parts;
    for (const Segment &s : segments)
        parts << QStringLiteral("[%1|%2|%3]").arg(s.text, s.color.name()).arg(s.gapAfter);
    return parts.join(QString());
}

} // namespace

class TestConditionGridRow : public QObject
{
    Q_OBJECT

private slots:
    void segments_data();
    void segments();
    void noRowBeyondTheList();
};

void TestConditionGridRow::segments_data()
{
    using namespace ConditionGridRow;
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<Segment>>("expected");

    // Stored pieces run field,negated,op,value,case,type,level,connector. T.B (type 3, level 1,
    // connector 1) and T.C (negated, case-sensitive, type 3, level 2) differ from T.A, so each row
    // below shows one effect.
    const QString nested = QStringLiteral("T.A,0,0,a,0,1,0,0~T.B,0,3,5,0,3,1,1~T.C,1,4,7,1,3,2,0~");
    // Row 0 gets "When:" instead of a connector word. Its level is 0, so no OpenBrackets segment
    // appears, and its text type gives the verb "Does".
    QTest::newRow("first row opens nothing at level 0")
        << nested << 0
        << QList<Segment>{{Segment::Connector, "When:", maroon},
                          {Segment::Field, "T.A", green},
                          {Segment::Verb, "Does", maroon, 0},
                          {Segment::Operator, " Equal ", maroon},
                          {Segment::ValueLabel, " Value: ", maroon},
                          {Segment::Value, "a", black},
                          {Segment::CaseMark, "", gray}};
    // The level rises from 0 to 1, so exactly one "(" opens. Connector 1 gives " OR  ", which has
    // the same five characters as " AND ". The type-3 field gives the verb "Is" rather than
    // "Does".
    QTest::newRow("one level deeper opens one bracket, OR connector")
        << nested << 1
        << QList<Segment>{{Segment::Connector, " OR  ", maroon},
                          {Segment::OpenBrackets, "(", black},
                          {Segment::Field, "T.B", green},
                          {Segment::Verb, "Is", maroon, 0},
                          {Segment::Operator, " Less Than or Equal to ", maroon},
                          {Segment::ValueLabel, " Value: ", maroon},
                          {Segment::Value, "5", black},
                          {Segment::CaseMark, "", gray}};
    // The level rises by one more, so one "(" opens. Because this is the last row, it closes every
    // level down to zero: level 2 gives "))". The negated flag makes the verb "Is NOT", and the
    // case flag fills the CaseMark text.
    QTest::newRow("last row at level 2 closes two brackets")
        << nested << 2
        << QList<Segment>{{Segment::Connector, " AND ", maroon},
                          {Segment::OpenBrackets, "(", black},
                          {Segment::Field, "T.C", green},
                          {Segment::Verb, "Is NOT", maroon, 0},
                          {Segment::Operator, " Greater Than or Equal to ", maroon},
                          {Segment::ValueLabel, " Value: ", maroon},
                          {Segment::Value, "7", black},
                          {Segment::CaseMark, "{Case Sensitive}", gray},
                          {Segment::CloseBrackets, "))", black}};
    // A value that starts with '?' is a prompt: the label becomes " Prompt: " and the Value
    // segment holds the question without its '?'.
    QTest::newRow("prompt value shows its question")
        << "T.F,1,1,?Enter customer,0,1,0,0~" << 0
        << QList<Segment>{{Segment::Connector, "When:", maroon},
                          {Segment::Field, "T.F", green},
                          {Segment::Verb, "Does NOT", maroon, 0},
                          {Segment::Operator, " Contain ", maroon},
                          {Segment::ValueLabel, " Prompt: ", maroon},
                          {Segment::Value, "Enter customer", black},
                          {Segment::CaseMark, "", gray}};
    // Here T.A is at level 2 and the next row is at level 1. The row opens "((" and closes as many
    // brackets as the level drops before the next row: 2 − 1 gives one ")".
    QTest::newRow("first row at level 2 opens two, a shallower next closes one")
        << "T.A,0,2,s,0,1,2,0~T.B,0,0,t,0,1,1,0~" << 0
        << QList<Segment>{{Segment::Connector, "When:", maroon},
                          {Segment::OpenBrackets, "((", black},
                          {Segment::Field, "T.A", green},
                          {Segment::Verb, "Does", maroon, 0},
                          {Segment::Operator, " Start With ", maroon},
                          {Segment::ValueLabel, " Value: ", maroon},
                          {Segment::Value, "s", black},
                          {Segment::CaseMark, "", gray},
                          {Segment::CloseBrackets, ")", black}};
    // Operator 5 is a connector item. Its operator text is "?", and an empty value still produces
    // an empty Value segment, so the row keeps the same number of segments.
    QTest::newRow("connector item shows a question mark")
        << "T.A,0,5,,0,1,0,0~" << 0
        << QList<Segment>{{Segment::Connector, "When:", maroon},
                          {Segment::Field, "T.A", green},
                          {Segment::Verb, "Does", maroon, 0},
                          {Segment::Operator, "?", maroon},
                          {Segment::ValueLabel, " Value: ", maroon},
                          {Segment::Value, "", black},
                          {Segment::CaseMark, "", gray}};
}

void TestConditionGridRow::segments()
{
    QFETCH(QString, stored);
    QFETCH(int, row);
    QFETCH(QList<Segment>, expected);
    ConditionList list;
    // The stored text must parse before a row can be asked for; a parse failure stops the case
    // here rather than showing up as a segment mismatch.
    QVERIFY(list.fromText(stored));
    const QList<Segment> actual = ConditionGridRow::segments(list, row);
    QCOMPARE(describe(actual), describe(expected));
    QCOMPARE(actual, expected);
}

// Covers an empty list at index 0, then a one-condition list at index 1 (equal to count) and at
// index -1. All three must give no segments rather than a partial row.
void TestConditionGridRow::noRowBeyondTheList()
{
    ConditionList list;
    QVERIFY(ConditionGridRow::segments(list, 0).isEmpty());
    QVERIFY(list.fromText(QStringLiteral("T.A,0,0,a,0,1,0,0~")));
    QVERIFY(ConditionGridRow::segments(list, 1).isEmpty());
    QVERIFY(ConditionGridRow::segments(list, -1).isEmpty());
}

ZEMV_TEST_MAIN(TestConditionGridRow)
#include "tst_conditiongridrow.moc"
