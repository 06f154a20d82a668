/*
 * Tests CommaText, which joins a list of strings into one comma-separated line and splits such a
 * line back into a list. Fixed rows pin the quoting rules in each direction, a random round trip
 * checks that split undoes join, and the name=value helpers are checked for lookup that ignores
 * case.
 */
#include "zemvtest.h"

#include "core/commatext.h"

#include <QRandomGenerator>

using namespace Zemv;

class TestCommaText : public QObject
{
    Q_OBJECT
private slots:
    void join_data();
    void join();
    void split_data();
    void split();
    void roundTrip();
    void nameValue();
};

void TestCommaText::join_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << QStringList() << QString();
    // A lone empty item is written as two quotes, so it stays distinct from the empty list, which
    // joins to an empty string.
    QTest::newRow("only item empty") << QStringList{QString()} << QStringLiteral("\"\"");
    QTest::newRow("plain items") << QStringList{"a", "b", "c"} << QStringLiteral("a,b,c");
    // The item with a blank is quoted, because split treats an unquoted blank as a separator (see
    // the "blank separates unquoted" row).
    QTest::newRow("descending sort item quoted")
        << QStringList{"Sched.ItemID", "Sched.Start DESC"} << QStringLiteral("Sched.ItemID,\"Sched.Start DESC\"");
    QTest::newRow("comma quoted") << QStringList{"a,b"} << QStringLiteral("\"a,b\"");
    // Inner quotes are doubled and the whole item is quoted: say "hi" becomes "say ""hi""".
    QTest::newRow("quote doubled") << QStringList{"say \"hi\""} << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("control char quoted") << QStringList{"a\tb"} << QStringLiteral("\"a\tb\"");
    QTest::newRow("empty middle item") << QStringList{"a", "", "b"} << QStringLiteral("a,,b");
    // '=' needs no quoting, so name=value items stay readable.
    QTest::newRow("name=value untouched") << QStringList{"SchedID=1234"} << QStringLiteral("SchedID=1234");
}

void TestCommaText::join()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QCOMPARE(CommaText::join(items), text);
}

void TestCommaText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("two quotes") << QStringLiteral("\"\"") << QStringList{QString()};
    QTest::newRow("sort order example")
        << QStringLiteral("Sched.ItemID,\"Sched.Start DESC\"") << QStringList{"Sched.ItemID", "Sched.Start DESC"};
    // An unquoted blank splits just as a comma does.
    QTest::newRow("blank separates unquoted") << QStringLiteral("a b") << QStringList{"a", "b"};
    QTest::newRow("leading blanks and controls skipped") << QStringLiteral(" \t\r\na,b") << QStringList{"a", "b"};
    QTest::newRow("blanks around comma") << QStringLiteral("a , b") << QStringList{"a", "b"};
    QTest::newRow("empty middle survives") << QStringLiteral("a,,b") << QStringList{"a", "", "b"};
    // A trailing comma yields no empty last item, which is why roundTrip replaces an empty last
    // item.
    QTest::newRow("trailing empty lost") << QStringLiteral("a,b,") << QStringList{"a", "b"};
    QTest::newRow("doubled quote") << QStringLiteral("\"x\"\"y\",z") << QStringList{"x\"y", "z"};
    // With no closing quote, the rest of the text becomes the item.
    QTest::newRow("unterminated quote takes rest") << QStringLiteral("\"abc") << QStringList{"abc"};
    QTest::newRow("host params") << QStringLiteral("SchedID=1234,Status=Open")
                                 << QStringList{"SchedID=1234", "Status=Open"};
}

void TestCommaText::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(CommaText::split(text), items);
}

void TestCommaText::roundTrip()
{
    // Any list whose last item is not empty (a trailing empty item is lost by
    // design, unless it is the only one) survives join then split.
    const QString alphabet = QStringLiteral("ab ,\"\t\r\n=xé%");
    auto *rng = QRandomGenerator::global();
    for (int round = 0; round < 500; ++round) {
        QStringList items;
        // bounded() excludes its upper end, so each list has 1 to 6 items of 0 to 6 characters.
        const int count = 1 + int(rng->bounded(6));
        for (int i = 0; i < count; ++i) {
            QString item;
            const int len = int(rng->bounded(7));
            for (int k = 0; k < len; ++k)
                item += alphabet.at(int(rng->bounded(alphabet.size())));
            items.append(item);
        }
        // A single empty item is kept, since join writes it as two quotes and split gives back one
        // empty item.
        if (items.last().isEmpty() && items.size() > 1)
            items.last() = QStringLiteral("z");
        const QString text = CommaText::join(items);
        QCOMPARE(CommaText::split(text), items);
    }
}

void TestCommaText::nameValue()
{
    const QStringList items{"SchedID=1234", "status=Open", "Empty=", "NoValue"};
    // Names match without regard to case, and the value is the text after the '='.
    QCOMPARE(CommaText::value(items, "schedid"), QStringLiteral("1234"));
    QCOMPARE(CommaText::value(items, "STATUS"), QStringLiteral("Open"));
    // "Empty=" has a name, so it is found at index 2 with an empty value; "NoValue" has no '=', so
    // it is not found by name.
    QCOMPARE(CommaText::indexOfName(items, "empty"), 2);
    QCOMPARE(CommaText::value(items, "Empty"), QString());
    QCOMPARE(CommaText::indexOfName(items, "NoValue"), -1);
    QCOMPARE(CommaText::nameOf("A=b=c"), QStringLiteral("A"));
    // Only the first '=' separates name from value.
    QCOMPARE(CommaText::valueOf("A=b=c"), QStringLiteral("b=c"));
}

ZEMV_TEST_MAIN(TestCommaText)
#include "tst_commatext.moc"
