/*
 * Table-driven tests for three engine helpers: dbTypeForKind, which maps a database kind number to
 * a DbType, MessageTable::parseLine, which splits a tab-separated message line into identifier,
 * number and text, and fieldText, which reads a fixed-size char field.
 */
#include "zemvtest.h"

#include "engine/messagetable.h"
#include "engine/zemvengine.h"

using namespace Zemv;

class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    void dbTypeForKind_data();
    void dbTypeForKind();
    void messageLine_data();
    void messageLine();
    void fieldText();
};

void TestEngine::dbTypeForKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    // Kind 2 maps to 4 and kinds 100, 103, 106 and 107 to that value less 100; every other kind
    // listed here, 108 included, falls back to 5.
    QTest::newRow("1 is Sybase") << 1 << 5;
    QTest::newRow("2 is Access") << 2 << 4;
    QTest::newRow("0 is Sybase") << 0 << 5;
    QTest::newRow("3 is Sybase") << 3 << 5;
    QTest::newRow("negative is Sybase") << -7 << 5;
    QTest::newRow("100 direct Microsoft") << 100 << 0;
    QTest::newRow("103 direct MySQL") << 103 << 3;
    QTest::newRow("106 direct SQLite") << 106 << 6;
    QTest::newRow("107 direct PostgreSQL") << 107 << 7;
    QTest::newRow("108 unknown is Sybase") << 108 << 5;
}

void TestEngine::dbTypeForKind()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QCOMPARE(int(Zemv::dbTypeForKind(kind)), type);
}

void TestEngine::messageLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    // The identifier ends at the first tab and the text starts after the last, so inner tabs stay
    // in the number; with no tab the whole line is the number.
    QTest::newRow("two tabs") << "MSG_SAVED\t12\tSaved." << "MSG_SAVED" << "12" << "Saved.";
    QTest::newRow("one tab") << "MSG_X\t7" << "MSG_X" << "7" << "";
    QTest::newRow("no tab") << "Just text" << "" << "Just text" << "";
    QTest::newRow("three tabs keep the middle") << "A\t1\ttwo\twords" << "A" << "1\ttwo" << "words";
    // Each column is trimmed, which also drops the trailing carriage return.
    QTest::newRow("columns trimmed") << "  MSG_T \t 3 \t Hello there \r" << "MSG_T" << "3" << "Hello there";
    QTest::newRow("empty text column") << "MSG_E\t4\t" << "MSG_E" << "4" << "";
}

void TestEngine::messageLine()
{
    QFETCH(QString, line);
    QFETCH(QString, identifier);
    QFETCH(QString, number);
    QFETCH(QString, text);
    const MessageTable::Line parsed = MessageTable::parseLine(line);
    QCOMPARE(parsed.identifier, identifier);
    QCOMPARE(parsed.number, number);
    QCOMPARE(parsed.text, text);
}

void TestEngine::fieldText()
{
    // Reading stops at the first zero byte.
    char field[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 'x'};
    QCOMPARE(Zemv::fieldText(field, 8), QStringLiteral("ab"));
    char full[4] = {'a', 'b', 'c', 'd'}; // unterminated: read no further than the field
    QCOMPARE(Zemv::fieldText(full, 4), QStringLiteral("abcd"));
}

ZEMV_TEST_MAIN(TestEngine)
#include "tst_engine.moc"
