/*
 * Checks decodeText, which reads bytes as UTF-8 when they form valid UTF-8, dropping a leading
 * byte order mark, and otherwise reads them as Windows-1252.
 */
#include "zemvtest.h"

#include "core/textdecoding.h"

using namespace Zemv;

class TestTextDecoding : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
};

void TestTextDecoding::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("plain") << QStringLiteral("plain");
    QTest::newRow("utf8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("Café €");
    QTest::newRow("bom dropped") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("x");
    QTest::newRow("cp1252 e acute") << QByteArray("Caf\xe9") << QStringLiteral("Café");
    QTest::newRow("cp1252 euro and quotes") << QByteArray("\x80 \x93q\x94") << QStringLiteral("€ “q”");
    // Invalid UTF-8, whether cut short, overlong or encoding a surrogate, makes the text be read
    // as Windows-1252 instead, one character per byte.
    QTest::newRow("truncated utf8 is cp1252") << QByteArray("a\xc3") << QStringLiteral("aÃ");
    QTest::newRow("overlong utf8 is cp1252") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
    QTest::newRow("surrogate utf8 is cp1252") << QByteArray("\xed\xa0\x80") << QString::fromUtf16(u"í\u00a0€");
}

void TestTextDecoding::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeText(bytes), text);
}

ZEMV_TEST_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"
