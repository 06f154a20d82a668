#include "dbtest.h"
#include "zemvtest.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "data/dsn.h"
#include "data/query.h"
#include "data/tbldesc.h"
#include "engine/headlessrun.h"
#include "engine/reportnamecollector.h"
#include "engine/sessionstartup.h"

using namespace Zemv;

// Sessions are values: two of them, on two base folders whose aliases have
// the same name, live in one process side by side, and each sees only its
// own reports, its own database and its own logs.
class TestSessions : public QObject
{
    Q_OBJECT
private slots:
    void twoBaseFoldersInterleaved();

private:
    // A base folder whose alias ZemvTest reaches a database holding one
    // customer, with the reports given and a locale of its own.
    QString makeBase(const QString &customer, const QStringList &reports, const QString &locale);
};

QString TestSessions::makeBase(const QString &customer, const QStringList &reports, const QString &locale)
{
    const QString base = ZemvTest::makeTempFolder();
    QString error;
    {
        std::unique_ptr<DSN> maker =
            ZemvDbTest::freshDsn(ZemvDbTest::database(QStringLiteral("sqlite")), base, TableList(), &error);
        if (!maker)
            return error;
        if (!ZemvDbTest::execAll(*maker,
                                 {QStringLiteral("CREATE TABLE Sched (ItemID INTEGER, Customer VARCHAR(20))"),
                                  QStringLiteral("INSERT INTO Sched VALUES (1, '%1')").arg(customer)},
                                 &error))
            return error;
    }
    ZemvTest::writeFile(base + QStringLiteral("/Zemvora.ini"),
                        "[Tables]\nSched=ItemID\n\n[Options]\nLocale=" + locale.toUtf8() + "\n");
    for (const QString &name : reports)
        ZemvTest::writeFile(base + QStringLiteral("/Reports/") + name + QStringLiteral(".rpt"), "[Search]\nTableNumber=0\n");
    // Nothing of the preparation belongs in the logs the test reads.
    QFile::remove(base + QStringLiteral("/Errors.log"));
    return base;
}

namespace {

StartupRecord recordFor(const QString &base)
{
    StartupRecord r;
    r.baseFolder = base;
    r.alias = QStringLiteral("ZemvTest");
    r.dbType = DbType::SQLite;
    return r;
}

// The customer of the first row the saved report finds.
QString searchedCustomer(const Session &session, const QString &reportName)
{
    ReportClient client(session, reportName + QStringLiteral(".rpt"));
    if (const Status loaded = client.load(); !loaded)
        return QStringLiteral("load: ") + loaded.errorString();
    if (client.runSearch() != ReportSearch::Done)
        return QStringLiteral("search: ") + client.search().stopReason(ReportSearch::Failed);
    RowSetDataSet *rows = client.search().mainDataSet();
    rows->first();
    return rows->eof() ? QStringLiteral("no rows") : rows->value(rows->fieldIndex(QStringLiteral("Customer"))).toString();
}

QString errorLog(const QString &base)
{
    return QString::fromUtf8(ZemvTest::readFile(base + QStringLiteral("/Errors.log")));
}

} // namespace

void TestSessions::twoBaseFoldersInterleaved()
{
    const QString alpha = makeBase(QStringLiteral("Alpha Haulage"), {QStringLiteral("OnlyAlpha"), QStringLiteral("Daily")},
                                   QStringLiteral("de_DE"));
    const QString bravo = makeBase(QStringLiteral("Bravo Repairs"), {QStringLiteral("OnlyBravo"), QStringLiteral("Daily")},
                                   QStringLiteral("fr_FR"));
    QVERIFY2(QFileInfo(alpha).isDir(), qPrintable(alpha));
    QVERIFY2(QFileInfo(bravo).isDir(), qPrintable(bravo));

    // Started one after the other, both stay open.
    SessionStartup a(recordFor(alpha));
    SessionStartup b(recordFor(bravo));
    ZEMV_VERIFY_OK(a.start());
    ZEMV_VERIFY_OK(b.start());
    const Session &sa = a.session();
    const Session &sb = b.session();
    QCOMPARE(sa.dataSource(), a.dataSource());
    QCOMPARE(sb.dataSource(), b.dataSource());
    QVERIFY(sa.dataSource() != sb.dataSource());
    QCOMPARE(sa.locale().name(), QStringLiteral("de_DE"));
    QCOMPARE(sb.locale().name(), QStringLiteral("fr_FR"));

    // Reports: each lists its own folder.
    QCOMPARE(collectReportNames(sb.reportsFolder()), (QStringList{"Daily", "OnlyBravo"}));
    QCOMPARE(collectReportNames(sa.reportsFolder()), (QStringList{"Daily", "OnlyAlpha"}));

    // Aliases: the same alias name reaches each base folder's database,
    // asked in turns.
    QCOMPARE(searchedCustomer(sa, QStringLiteral("Daily")), QStringLiteral("Alpha Haulage"));
    QCOMPARE(searchedCustomer(sb, QStringLiteral("Daily")), QStringLiteral("Bravo Repairs"));
    QCOMPARE(searchedCustomer(sa, QStringLiteral("OnlyAlpha")), QStringLiteral("Alpha Haulage"));
    QVERIFY(ReportClient(sa, QStringLiteral("OnlyAlpha.rpt")).definitionExists());
    QVERIFY(!ReportClient(sb, QStringLiteral("OnlyAlpha.rpt")).definitionExists());

    // Logs: a failure goes to the log of the session it happened in.
    QCOMPARE(runReportToFile(sb, QStringLiteral("MissingInBravo"), {}, QStringLiteral("CSV"),
                             bravo + QStringLiteral("/out.csv")),
             int(ZEMV_ERR_REPORT));
    TblDesc lost(sa.dataSource(), TableList::NoTable);
    lost.setTableName(QStringLiteral("NoSuchTableInAlpha"));
    QVERIFY(!lost.openQuery(QString(), QString(), QString()));
    QCOMPARE(runReportToFile(sa, QStringLiteral("MissingInAlpha"), {}, QStringLiteral("CSV"),
                             alpha + QStringLiteral("/out.csv")),
             int(ZEMV_ERR_REPORT));

    const QString alphaLog = errorLog(alpha);
    const QString bravoLog = errorLog(bravo);
    QVERIFY2(alphaLog.contains(QStringLiteral("Zemv_RunReportToFile():")) && alphaLog.contains(QStringLiteral("MissingInAlpha"))
                 && alphaLog.contains(QStringLiteral("NoSuchTableInAlpha")),
             qPrintable(alphaLog));
    QVERIFY2(!alphaLog.contains(QStringLiteral("Bravo")), qPrintable(alphaLog));
    QVERIFY2(bravoLog.contains(QStringLiteral("MissingInBravo")), qPrintable(bravoLog));
    QVERIFY2(!bravoLog.contains(QStringLiteral("Alpha")), qPrintable(bravoLog));
    QVERIFY(!QFile::exists(alpha + QStringLiteral("/out.csv")));
    QVERIFY(!QFile::exists(bravo + QStringLiteral("/out.csv")));
}

ZEMV_TEST_MAIN(TestSessions)
#include "tst_sessions.moc"
