/*
 * Exercises ConditionList. Most of the tests cover its stored text form: fromText and toText round
 * trips, backslash escaping, older five-field pieces, and rejection of malformed text. The rest
 * cover reordering with moveUp and moveDown, remove, getAt bounds, loading from host parameter
 * strings, and the readable toDisplayText form. Conditions are built on the heap by make and
 * handed over with append. The tests never delete a condition that is still in a list, and they
 * delete one themselves after remove. A successful fromText replaces the whole list, while a
 * failing one must leave its text as it was.
 */
#include "zemvtest.h"

#include "query/conditionlist.h"

#include <QRandomGenerator>

using namespace Zemv;

namespace {

// Builds a heap Condition whose defaults are level 0, connector 0, not negated, case-insensitive
// and type 1. Level and connector are set through setters because the constructor does not take
// them.
Condition *make(const QString &field, int op, const QString &value, int level = 0, int connector = 0,
                bool negated = false, bool caseSensitive = false, int type = 1)
{
    // The constructor takes its arguments in a different order from make: field, negated, op,
    // value, caseSensitive, type.
    auto *c = new Condition(field, negated, op, value, caseSensitive, quint8(type));
    c->setLevel(level);
    c->setConnector(connector);
    return c;
}

// Collects field names in getAt index order; moves compares this list with the expected order.
QStringList fieldNames(const ConditionList &list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.getAt(i)->fieldName();
    return names;
}

} // namespace

class TestConditionList : public QObject
{
    Q_OBJECT

private slots:
    void emptyList();
    void storedForm_data();
    void storedForm();
    void roundTripOfGeneratedLists();
    void malformedTextLeavesListUntouched_data();
    void malformedTextLeavesListUntouched();
    void moves_data();
    void moves();
    void removeUnlinksWithoutDestroying();
    void getAtOutsideTheList();
    void hostParameters();
    void displayText_data();
    void displayText();
};

// An empty list writes an empty string. Reading an empty string succeeds and clears a list that
// held one condition, leaving head null.
void TestConditionList::emptyList()
{
    ConditionList list;
    QCOMPARE(list.toText(), QString());
    list.append(make("T.F", 0, "x"));
    QVERIFY(list.fromText(QString()));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.head(), nullptr);
}

void TestConditionList::storedForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("values");
    // In the stored form the apostrophe is escaped with a backslash; the value reads back as
    // O'Neil.
    const QString oneil = QStringLiteral("Sched.Status,0,0,O\\'Neil,0,1,0,0~");
    QTest::newRow("one O'Neil condition") << oneil << oneil << QStringList{"O'Neil"};
    QTest::newRow("two O'Neil conditions") << oneil + oneil << oneil + oneil
                                           << QStringList{"O'Neil", "O'Neil"};
    // Text without the final '~' still parses, and writing it back restores the '~'.
    QTest::newRow("missing trailing tilde reads the same")
        << oneil.chopped(1) << oneil << QStringList{"O'Neil"};
    // Backslash escapes ',', '~' and '\' inside a value. The stored text a\,b\~c\\d reads as
    // a,b~c\d and is written back unchanged.
    QTest::newRow("special characters in a value")
        << "T.F,0,0,a\\,b\\~c\\\\d,0,1,0,0~" << "T.F,0,0,a\\,b\\~c\\\\d,0,1,0,0~"
        << QStringList{"a,b~c\\d"};
    // A five-field piece (field,negated,op,value,case) is accepted. It is written out with type 1,
    // level 0 and connector 0 added.
    QTest::newRow("older five-field piece is written in full")
        << "Sched.Name,1,1,Smith,0~" << "Sched.Name,1,1,Smith,0,1,0,0~" << QStringList{"Smith"};
}

void TestConditionList::storedForm()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QStringList, values);
    ConditionList list;
    QString error;
    ZEMV_VERIFY_OK(list.fromText(text));
    QCOMPARE(list.toText(), stored);
    QStringList read;
    for (int i = 0; i < list.count(); ++i)
        read << list.getAt(i)->value();
    QCOMPARE(read, values);
}

void TestConditionList::roundTripOfGeneratedLists()
{
    // Values drawn from an alphabet heavy in the characters the stored form
    // gives meaning to; every pass through text must give the same list.
    const QString alphabet = QStringLiteral("\"',\\~?@%_ aZ09\t;=[]#é");
    // The fixed seed makes every run produce the same 200 lists, so a failing round can be
    // repeated exactly.
    QRandomGenerator rng(20240315);
    for (int round = 0; round < 200; ++round) {
        ConditionList original;
        // QRandomGenerator::bounded(a, b) excludes b. That gives 0–5 conditions, values of 0–11
        // characters, op 0–6, level 0–10, connector, negated and case flags of 0 or 1, and type
        // 0–16.
        const int n = rng.bounded(0, 6);
        for (int i = 0; i < n; ++i) {
            QString value;
            const int len = rng.bounded(0, 12);
            for (int k = 0; k < len; ++k)
                value += alphabet.at(rng.bounded(alphabet.size()));
            original.append(make(QStringLiteral("Tbl.Field%1").arg(i), rng.bounded(0, 7), value,
                                 rng.bounded(0, 11), rng.bounded(0, 2), rng.bounded(0, 2),
                                 rng.bounded(0, 2), rng.bounded(0, 17)));
        }
        const QString text = original.toText();
        ConditionList copy;
        QString error;
        // Pass 0 parses the original text; passes 1 and 2 reparse the copy's own output. Writing
        // must therefore stay identical over repeated cycles, not just once.
        for (int pass = 0; pass < 3; ++pass) {
            ZEMV_VERIFY_OK(copy.fromText(pass == 0 ? text : copy.toText()));
            QCOMPARE(copy.toText(), text);
        }
        QCOMPARE(copy.count(), original.count());
        // Condition equality checks each parsed condition against the one it was written from,
        // which catches fields that do not appear in the text comparison.
        for (int i = 0; i < n; ++i)
            QCOMPARE(*copy.getAt(i), *original.getAt(i));
    }
}

void TestConditionList::malformedTextLeavesListUntouched_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Every case starts with a valid piece, so the failure must come from later text. The expected
    // messages show the error names the failing piece's position, condition 2.
    const QString good = QStringLiteral("T.A,0,0,x,0,1,0,0~");
    QTest::newRow("second piece has four fields")
        << good + "T.B,0,0,y~" << "condition 2 of the stored conditions";
    QTest::newRow("empty piece between two tildes")
        << good + "~" + good << "condition 2 of the stored conditions";
    // The value y\z has a backslash before 'z'; the error must call it a stray backslash.
    QTest::newRow("stray backslash in the last value")
        << good + "T.C,0,0,y\\z,0,1,0,0~" << "stray backslash";
}

void TestConditionList::malformedTextLeavesListUntouched()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    ConditionList list;
    // The list starts with two conditions, so an unchanged toText proves a failed parse neither
    // cleared it nor replaced part of it.
    list.append(make("Keep.One", 1, "a"));
    list.append(make("Keep.Two", 2, "b"));
    const QString before = list.toText();
    // fromText returns a result with ok() and errorString() rather than a plain bool, so the
    // message can be checked against the expected text.
    const auto failed = list.fromText(text);
    QVERIFY(!failed.ok());
    QVERIFY2(failed.errorString().contains(message), qPrintable(failed.errorString()));
    QCOMPARE(list.toText(), before);
}

void TestConditionList::moves_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("order");
    // moveUp(i) swaps i with i−1 and moveDown(i) swaps i with i+1. Both return false and leave the
    // order unchanged when there is no neighbour, including an index past the end of a
    // one-condition list.
    QTest::newRow("up at 1 swaps the first two") << 3 << true << 1 << true << QStringList{"B", "A", "C"};
    QTest::newRow("down at 0 swaps the first two") << 3 << false << 0 << true << QStringList{"B", "A", "C"};
    QTest::newRow("down at the last does nothing") << 3 << false << 2 << false << QStringList{"A", "B", "C"};
    QTest::newRow("up at 0 does nothing") << 3 << true << 0 << false << QStringList{"A", "B", "C"};
    QTest::newRow("up at 1 with one condition") << 1 << true << 1 << false << QStringList{"A"};
}

void TestConditionList::moves()
{
    QFETCH(int, count);
    QFETCH(bool, up);
    QFETCH(int, index);
    QFETCH(bool, moved);
    QFETCH(QStringList, order);
    ConditionList list;
    for (int i = 0; i < count; ++i)
        list.append(make(QString(QChar(u'A' + i)), 0, "v"));
    QCOMPARE(up ? list.moveUp(index) : list.moveDown(index), moved);
    QCOMPARE(fieldNames(list), order);
    // head() is checked as well as the getAt order, because a move at index 0 or 1 changes which
    // condition comes first.
    QCOMPARE(list.head()->fieldName(), order.first());
}

void TestConditionList::removeUnlinksWithoutDestroying()
{
    ConditionList list;
    Condition *only = make("T.F", 0, "x");
    // append returns the new condition's index, 0 for the first one.
    QCOMPARE(list.append(only), 0);
    QVERIFY(list.remove(only));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.head(), nullptr);
    // Still ours to use and dispose of.
    QCOMPARE(only->fieldName(), QStringLiteral("T.F"));
    // Removing a condition that is no longer in the list returns false and leaves it alone.
    QVERIFY(!list.remove(only));
    delete only;
}

void TestConditionList::getAtOutsideTheList()
{
    ConditionList list;
    list.append(make("T.F", 0, "x"));
    QVERIFY(list.getAt(0));
    QCOMPARE(list.getAt(1), nullptr);
    QCOMPARE(list.getAt(-1), nullptr);
}

void TestConditionList::hostParameters()
{
    ConditionList list;
    list.append(make("Saved.One", 1, "gone"));
    // The saved condition is replaced. Each comma-separated Name=Value pair becomes an Equal
    // condition with type 1, level 0 and connector 0, and a double-quoted pair may contain a
    // comma. In the stored form the apostrophe and the comma in "O'Neil, Jr" come out escaped.
    list.fromHostParameters(QStringLiteral("Status=Open,Type=2,\"Name=O'Neil, Jr\""));
    QCOMPARE(list.toText(), QStringLiteral("Status,0,0,Open,0,1,0,0~Type,0,0,2,0,1,0,0~"
                                           "Name,0,0,O\\'Neil\\, Jr,0,1,0,0~"));
}

void TestConditionList::displayText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");
    // The display form is the field, two spaces, the verb and operator in capitals, then the value
    // as stored. Keywords such as @TODAY are not expanded.
    QTest::newRow("equal then greater than")
        << "Sched.Status,0,0,Open,0,1,0,0~Sched.Date,0,4,@TODAY,0,9,1,1~"
        << "Sched.Status  DOES EQUAL Open AND Sched.Date  IS GREATER THAN OR EQUAL @TODAY";
    // An empty value is displayed as [BLANK].
    QTest::newRow("empty value shows [BLANK]") << "T.F,0,0,,0,1,0,0~" << "T.F  DOES EQUAL [BLANK]";
    QTest::newRow("prompt shows with its question mark")
        << "T.F,0,0,?Enter code,0,1,0,0~" << "T.F  DOES EQUAL ?Enter code";
    QTest::newRow("negated contain and bound")
        << "T.A,1,1,x,0,1,0,0~T.B,1,3,5,0,3,0,0~"
        << "T.A  DOES NOT CONTAINS x AND T.B  IS NOT LESS THAN OR EQUAL 5";
    // Operator 5 shows " OR " in place of the operator text. The unknown code 9 shows nothing
    // there, which leaves "DOES" followed by two spaces.
    QTest::newRow("connector item and unknown code")
        << "T.A,0,5,x,0,1,0,0~T.B,0,9,y,0,1,0,0~" << "T.A  DOES  OR  x AND T.B  DOES  y";
    QTest::newRow("empty list") << "" << "";
}

void TestConditionList::displayText()
{
    QFETCH(QString, stored);
    QFETCH(QString, display);
    ConditionList list;
    QVERIFY(list.fromText(stored));
    QCOMPARE(list.toDisplayText(), display);
}

ZEMV_TEST_MAIN(TestConditionList)
#include "tst_conditionlist.moc"
