/*
 * Checks the folders a Session derives from its base folder, and that choosing a locale by name
 * either succeeds or leaves the previous locale in place.
 */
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
    // A new session has no data source and no defaults until something sets them.
    QVERIFY(!session.dataSource());
    QVERIFY(!session.defaults());

    // A session without a base folder yields empty paths rather than paths at the root.
    const Session none;
    QVERIFY(none.reportsFolder().isEmpty());
    QVERIFY(none.logs().errorLogPath().isEmpty());
}

void TestSession::chooseLocaleKeepsOldOnError()
{
    Session session(ZemvTest::makeTempFolder());
    QVERIFY(session.chooseLocale(QStringLiteral("de_DE"), QProcessEnvironment()));
    QCOMPARE(session.locale().name(), QStringLiteral("de_DE"));
    // An unknown name is refused and the locale chosen before stays in force; setLocale then
    // replaces it directly, without that check.
    const Status refused = session.chooseLocale(QStringLiteral("qq_QQ"), QProcessEnvironment());
    QVERIFY(!refused);
    QCOMPARE(session.locale().name(), QStringLiteral("de_DE"));
    session.setLocale(QLocale(QLocale::French, QLocale::Canada));
    QCOMPARE(session.locale().name(), QStringLiteral("fr_CA"));
}

ZEMV_TEST_MAIN(TestSession)
#include "tst_session.moc"
