#include "zemvtest.h"

#include "core/session.h"

#include <QProcessEnvironment>

using namespace Zemv;

// The session's folders and the choice of the locale report output uses.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void folders();
    void resolveLocale_data();
    void resolveLocale();
    void chooseLocaleKeepsOldOnError();
};

void TestSession::folders()
{
    const QString base = ZemvTest::makeTempFolder();
    const Session session(base);
    QCOMPARE(session.baseFolder(), base);
    QCOMPARE(session.reportsFolder(), base + QStringLiteral("/Reports"));
    QCOMPARE(session.logs().errorLogPath(), base + QStringLiteral("/Errors.log"));
    QCOMPARE(session.logs().sqlLogPath(), base + QStringLiteral("/Reports/SQL.log"));
    QVERIFY(!session.dataSource());
    QVERIFY(!session.defaults());

    const Session none;
    QVERIFY(none.reportsFolder().isEmpty());
    QVERIFY(none.logs().errorLogPath().isEmpty());
}

void TestSession::resolveLocale_data()
{
    QTest::addColumn<QString>("explicitName");
    QTest::addColumn<QString>("configured"); // Zemvora.ini [Settings] Locale; empty: no such key
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("expected");   // QLocale::name(); empty: an error
    QTest::addColumn<QString>("errorPart");

    const QStringList german{QStringLiteral("LANG=de_DE.UTF-8")};
    QTest::newRow("explicit name wins over file and environment")
        << "fr_FR" << "en_GB" << german << "fr_FR" << "";
    QTest::newRow("explicit name with a dash") << "fr-CH" << "" << QStringList() << "fr_CH" << "";
    QTest::newRow("file wins over environment") << "" << "en_GB" << german << "en_GB" << "";
    QTest::newRow("environment LANG with code set") << "" << "" << german << "de_DE" << "";
    QTest::newRow("LC_ALL before LC_TIME before LANG")
        << "" << "" << QStringList{"LANG=de_DE.UTF-8", "LC_TIME=fr_FR.UTF-8", "LC_ALL=it_IT"} << "it_IT" << "";
    QTest::newRow("LC_TIME before LANG")
        << "" << "" << QStringList{"LANG=de_DE.UTF-8", "LC_TIME=fr_FR.UTF-8"} << "fr_FR" << "";
    QTest::newRow("modifier dropped") << "" << "" << QStringList{"LANG=sr_RS@latin"} << "sr_RS" << "";
    QTest::newRow("C locale from the environment") << "" << "" << QStringList{"LANG=C.UTF-8"} << "C" << "";
    QTest::newRow("POSIX is the C locale") << "" << "" << QStringList{"LC_ALL=POSIX", "LANG=de_DE"} << "C" << "";
    QTest::newRow("unknown environment value counts as unset")
        << "" << "" << QStringList{"LC_ALL=xx_YY", "LANG=de_DE"} << "de_DE" << "";
    QTest::newRow("nothing set is the C locale") << "" << "" << QStringList() << "C" << "";
    QTest::newRow("unknown explicit name is an error") << "xx_YY" << "" << german << "" << "Unknown locale \"xx_YY\"";
    QTest::newRow("unknown configured name is an error naming the file")
        << "" << "qq" << german << "" << "Zemvora.ini [Settings] Locale";
}

void TestSession::resolveLocale()
{
    QFETCH(QString, explicitName);
    QFETCH(QString, configured);
    QFETCH(QStringList, environment);
    QFETCH(QString, expected);
    QFETCH(QString, errorPart);

    const QString base = ZemvTest::makeTempFolder();
    if (!configured.isEmpty())
        QVERIFY(ZemvTest::writeFile(base + QStringLiteral("/Zemvora.ini"),
                                    "[Tables]\nSched=ItemID\n\n[Settings]\nLocale=" + configured.toUtf8() + "\n"));
    QProcessEnvironment env;
    for (const QString &item : environment)
        env.insert(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));

    const Result<QLocale> locale = Session::resolveLocale(explicitName, base, env);
    if (expected.isEmpty()) {
        QVERIFY(!locale);
        QVERIFY2(locale.errorString().contains(errorPart), qPrintable(locale.errorString()));
        return;
    }
    QVERIFY2(locale, qPrintable(locale.errorString()));
    QCOMPARE(locale.value().name(), expected);
}

void TestSession::chooseLocaleKeepsOldOnError()
{
    Session session(ZemvTest::makeTempFolder());
    QVERIFY(session.chooseLocale(QStringLiteral("de_DE"), QProcessEnvironment()));
    QCOMPARE(session.locale().name(), QStringLiteral("de_DE"));
    const Status refused = session.chooseLocale(QStringLiteral("qq_QQ"), QProcessEnvironment());
    QVERIFY(!refused);
    QCOMPARE(session.locale().name(), QStringLiteral("de_DE"));
    session.setLocale(QLocale(QLocale::French, QLocale::Canada));
    QCOMPARE(session.locale().name(), QStringLiteral("fr_CA"));
}

ZEMV_TEST_MAIN(TestSession)
#include "tst_session.moc"
