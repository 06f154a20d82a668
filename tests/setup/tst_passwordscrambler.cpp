/*
 * Tests PasswordScrambler. scramble writes each UTF-8 byte of the password, added to the matching
 * key byte modulo 256, as two upper-case hex digits, and the key restarts after its last
 * character. unscramble reverses this. On failure it returns false, sets errorString and leaves
 * the output unchanged. The tests expect bytes that are not valid UTF-8 to read back as
 * Windows-1252 text. scrambleKey picks the key: the environment variable first, then a ZemvMailKey
 * file in the base folder, then the built-in default.
 */
#include "setup/passwordscrambler.h"
#include "zemvtest.h"

#include <QTest>

using Zemv::PasswordScrambler;

class TestPasswordScrambler : public QObject
{
    Q_OBJECT

private slots:
    void scramble_data();
    void scramble();
    void unscramble_data();
    void unscramble();
    void keyRestartsAfterItsLastCharacter();
    void roundTripsEveryByte();
    void keySetting();
};

// Expected texts are worked out by hand from the rule: hex of
// (password byte + key byte) mod 256, key "Qw7;mZp2#Lr9!vX5&tN3+hB8kE4yU".
void TestPasswordScrambler::scramble_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty password gives empty text") << QString() << QString();
    // h+Q=B9 e+w=DC l+7=A3 l+;=A7 o+m=DC
    QTest::newRow("five characters, ten upper-case digits") << "hello" << "B9DCA3A7DC";
    // U+00FF is C3 BF in UTF-8: C3+51=0x114 -> 14, BF+77=0x136 -> 36
    QTest::newRow("sum wraps modulo 256") << QString(QChar(0xFF)) << "1436";
    // ' '+'Q'=0x71, '0'+'w'=0xA7
    QTest::newRow("blank and digit") << " 0" << "71A7";
}

void TestPasswordScrambler::scramble()
{
    QFETCH(QString, password);
    QFETCH(QString, scrambled);
    QCOMPARE(PasswordScrambler().scramble(password), scrambled);
}

void TestPasswordScrambler::unscramble_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("password");
    QTest::newRow("upper-case hex") << "B9DCA3A7DC" << true << "hello";
    QTest::newRow("lower-case hex") << "b9dca3a7dc" << true << "hello";
    QTest::newRow("mixed-case hex") << "b9DcA3a7dC" << true << "hello";
    // A trailing lone digit is ignored, so "B" on its own reads as an empty password.
    QTest::newRow("odd length drops the last character") << "B9DCA3A7DC7" << true << "hello";
    QTest::newRow("single character reads as empty") << "B" << true << "";
    QTest::newRow("empty stays empty") << "" << true << "";
    // 0xE9 (é in Windows-1252) + 'Q' = 0x13A -> 3A: a password stored by the Windows version
    QTest::newRow("8-bit password of the Windows version") << "3A" << true << QString(QChar(0xE9));
    // A sign, a blank or a non-ASCII digit each count as non-hex, so a stored text with any of
    // them fails.
    QTest::newRow("not hex") << "B9ZZ" << false << "";
    QTest::newRow("sign is not a digit") << "+9DC" << false << "";
    QTest::newRow("blank is not a digit") << " 9" << false << "";
    QTest::newRow("non-ASCII digit look-alike") << QString::fromUtf8("B\u0669") << false << "";
}

void TestPasswordScrambler::unscramble()
{
    QFETCH(QString, stored);
    QFETCH(bool, ok);
    QFETCH(QString, password);
    PasswordScrambler scrambler;
    // The preset value shows that a failed unscramble leaves the output unchanged.
    QString result = QStringLiteral("untouched");
    QCOMPARE(scrambler.unscramble(stored, &result), ok);
    if (ok) {
        QCOMPARE(result, password);
        QVERIFY(scrambler.errorString().isEmpty());
    } else {
        QCOMPARE(result, QStringLiteral("untouched"));
        QVERIFY(!scrambler.errorString().isEmpty());
    }
}

void TestPasswordScrambler::keyRestartsAfterItsLastCharacter()
{
    const QString key = QString::fromLatin1(PasswordScrambler::defaultKey);
    // The key is 29 characters and the password 31, so the hex text has 62 characters. Character
    // 30 starts at offset 58 and reuses key position 0, while character 29 at offset 56 uses the
    // key's last position and must differ from the first pair.
    QCOMPARE(key.size(), 29);
    const QString password(31, u'a');
    const QString s = PasswordScrambler().scramble(password);
    QCOMPARE(s.size(), 62);
    // The 30th character meets the key's first character again, the 31st its second.
    QCOMPARE(s.mid(58, 2), s.mid(0, 2));
    QCOMPARE(s.mid(60, 2), s.mid(2, 2));
    QVERIFY(s.mid(56, 2) != s.mid(0, 2));
    QString back;
    QVERIFY(PasswordScrambler().unscramble(s, &back));
    QCOMPARE(back, password);
}

void TestPasswordScrambler::roundTripsEveryByte()
{
    QString password;
    // Code points 1 to 0x7FF in steps of 7 cover both one- and two-byte UTF-8 sequences.
    for (char16_t c = 1; c < 0x800; c += 7)
        password += QChar(c);
    PasswordScrambler scrambler(QStringLiteral("another key"));
    QString back;
    QVERIFY(scrambler.unscramble(scrambler.scramble(password), &back));
    QCOMPARE(back, password);
    // A different key does not read it back.
    QVERIFY(PasswordScrambler().unscramble(scrambler.scramble(password), &back));
    QVERIFY(back != password);
}

void TestPasswordScrambler::keySetting()
{
    const QString base = ZemvTest::makeTempFolder();
    // Cleared first so a variable set outside the test cannot override the default.
    qunsetenv("ZEMV_MAIL_KEY");
    QCOMPARE(PasswordScrambler::scrambleKey(base), QString::fromLatin1(PasswordScrambler::defaultKey));
    QVERIFY(ZemvTest::writeFile(base + "/ZemvMailKey", "site key from file\n"));
    // The trailing newline in the key file is not part of the key.
    QCOMPARE(PasswordScrambler::scrambleKey(base), QStringLiteral("site key from file"));
    qputenv("ZEMV_MAIL_KEY", "key from the environment");
    QCOMPARE(PasswordScrambler::scrambleKey(base), QStringLiteral("key from the environment"));
    // Cleared again so later tests get the default key.
    qunsetenv("ZEMV_MAIL_KEY");
}

ZEMV_TEST_MAIN(TestPasswordScrambler)
#include "tst_passwordscrambler.moc"
