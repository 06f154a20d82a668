// A run whose resources fail under it: a full disk (a small tmpfs, and a
// file size limit), a database file lost before or while the rows are read,
// a database server that ends the connection while the query runs. The run
// ends with an error that names the reason, writes no output, and the
// earlier file of the same name survives; nothing is left beside it.

#include "dbtest.h"
#include "zemvtest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <functional>
#include <sys/resource.h>

class tst_LostResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDisk_data();
    void fullDisk();
    void lostDatabase_data();
    void lostDatabase();
    void lostServer_data();
    void lostServer();

private:
    struct Run {
        int code = -1;
        QString err;
    };
    // How the disk fills: a file size limit on the run, or a tmpfs of that
    // many bytes mounted over the output folder in a mount namespace of its own.
    enum class Disk { Unlimited, FileSizeLimit, SmallTmpfs };
    // The base folder and alias a run reads, and the login to a server.
    struct Source {
        QString base;
        QString alias = QStringLiteral("ZemvDemo");
        QString user;
        QString password;
    };
    static Source demoBase(const QString &base) { return {base, QStringLiteral("ZemvDemo"), {}, {}}; }
    // zemvreport run REPORT -o FOLDER/FILE over `source`; `during` runs once
    // the run has said it is searching. With a tmpfs, what the folder holds is
    // moved onto it before the run and everything on it comes back after it.
    Run runReport(const Source &source, const QString &report, const QString &folder, const QString &file,
                  Disk disk = Disk::Unlimited, qint64 bytes = 0, const std::function<void()> &during = {});
    QString freshBase();
    QString m_demo;
    QString m_noNamespace; // why a tmpfs cannot be mounted here; empty when it can
};

namespace {

// Everything in `folder` but the earlier output files.
QStringList othersIn(const QString &folder, const QStringList &earlier)
{
    QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : earlier)
        all.removeOne(name);
    return all;
}

} // namespace

void tst_LostResources::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("the demo needs the sqlite3 command");
    m_demo = ZemvTest::makeTempFolder() + QStringLiteral("/demo");
    QProcess make;
    make.start(QStringLiteral("sh"), {QStringLiteral(DEMO_SCRIPT), m_demo});
    QVERIFY(make.waitForFinished(120000));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    // Enough rows that reading them takes a while.
    QProcess grow;
    grow.start(QStringLiteral("sqlite3"),
               {m_demo + QStringLiteral("/zemvdemo.db"),
                QStringLiteral("%1%1%1%1").arg(QStringLiteral("insert into Sched (Date, Start, Status, CustID, Customer, MechID, Hours, Notes) select Date, Start, Status, CustID, Customer, MechID, Hours, Notes from Sched;"))});
    QVERIFY(grow.waitForFinished(60000));
    QCOMPARE(grow.exitCode(), 0);

    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        m_noNamespace = QStringLiteral("no mount namespace for a tmpfs here (unshare -rm): ")
                        + QString::fromLocal8Bit(probe.readAllStandardError()).trimmed() + probe.errorString();
}

QString tst_LostResources::freshBase()
{
    const QString base = ZemvTest::makeTempFolder() + QStringLiteral("/base");
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), m_demo, base});
    copy.waitForFinished(60000);
    // The copy's alias names the copy's own database.
    if (copy.exitCode() != 0
        || !ZemvTest::writeFile(base + QStringLiteral("/Aliases.ini"),
                                "[ZemvDemo]\nDriver=sqlite\nDatabase=" + QFile::encodeName(base) + "/zemvdemo.db\n"))
        return QString();
    return base;
}

tst_LostResources::Run tst_LostResources::runReport(const Source &source, const QString &report,
                                                    const QString &folder, const QString &file, Disk disk,
                                                    qint64 bytes, const std::function<void()> &during)
{
    QStringList command{QStringLiteral(ZEMVREPORT_PATH), QStringLiteral("--base"), source.base,
                        QStringLiteral("--alias"), source.alias};
    if (!source.user.isEmpty())
        command << QStringLiteral("--user") << source.user;
    command << QStringLiteral("run") << report << QStringLiteral("-o") << folder + u'/' + file;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEMV_PASSWORD"), source.password);
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    p.setStandardInputFile(QProcess::nullDevice());
    QString seed;
    if (disk == Disk::FileSizeLimit) {
        // zemvreport itself makes a write past the limit fail with EFBIG
        // instead of being killed.
        p.setChildProcessModifier([bytes] {
            rlimit limit{rlim_t(bytes), rlim_t(bytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    } else if (disk == Disk::SmallTmpfs) {
        // The tmpfs lives as long as the namespace: the earlier files go onto
        // it first and everything on it comes back out after the run.
        seed = ZemvTest::makeTempFolder();
        QDir().rename(folder, seed + QStringLiteral("/files"));
        QDir().mkpath(folder);
        const QString script = QStringLiteral(
            "dir=$1 size=$2 seed=$3; shift 3\n"
            "mount -t tmpfs -o size=$size zemvfull \"$dir\" || exit 97\n"
            "cp -a \"$seed/files/.\" \"$dir/\" || exit 97\n"
            "\"$@\"; code=$?\n"
            "mkdir \"$seed/after\" && cp -a \"$dir/.\" \"$seed/after/\" || exit 97\n"
            "exit $code\n");
        command = QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                              QStringLiteral("sh"), folder, QString::number(bytes), seed}
                  + command;
        command.prepend(QStringLiteral("unshare"));
    }
    p.start(command.takeFirst(), command);
    Run r;
    if (!p.waitForStarted(10000))
        return r;
    QByteArray err;
    if (during) {
        while (!err.contains("searching") && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        during();
    }
    // `during` may have run the event loop, which takes in the end of the run.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(120000))
        return r;
    err += p.readAllStandardError();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(err);
    if (disk == Disk::SmallTmpfs) {
        QDir(folder).removeRecursively();
        if (!QDir().rename(seed + QStringLiteral("/after"), folder))
            r.code = -1;
    }
    return r;
}

void tst_LostResources::fullDisk_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("earlier"); // files of an earlier run of the same name
    QTest::addColumn<Disk>("disk");
    const QList<QPair<QString, QStringList>> outputs{
        {"daily.pdf", {"daily.pdf"}},
        {"daily.csv", {"daily.csv"}},
        {"daily.html", {"daily.html"}},
        {"daily.txt", {"daily.txt"}},
        {"daily.png", {"daily-1.png", "daily-2.png", "daily-3.png", "daily-40.png"}},
    };
    for (const auto &[file, earlier] : outputs) {
        const QByteArray name = file.toUtf8() + (earlier.size() > 1 ? ", an earlier longer set" : "");
        QTest::newRow("file size limit, " + name) << file << earlier << Disk::FileSizeLimit;
        QTest::newRow("small tmpfs, " + name) << file << earlier << Disk::SmallTmpfs;
    }
}

void tst_LostResources::fullDisk()
{
    QFETCH(QString, file);
    QFETCH(QStringList, earlier);
    QFETCH(Disk, disk);
    if (disk == Disk::SmallTmpfs && !m_noNamespace.isEmpty())
        QSKIP(qPrintable(m_noNamespace));
    const QString base = freshBase();
    QVERIFY(!base.isEmpty());
    const QString folder = ZemvTest::makeTempFolder();
    for (const QString &name : earlier)
        QVERIFY(ZemvTest::writeFile(folder + u'/' + name, "earlier " + name.toUtf8()));

    // Room for the earlier files (a page each on the tmpfs) and 16 KiB more:
    // every output of the report is larger.
    const qint64 bytes = disk == Disk::SmallTmpfs ? (earlier.size() + 4) * 4096 : 16 * 1024;
    const Run r = runReport(demoBase(base), QStringLiteral("Sched\\Daily"), folder, file, disk, bytes);
    QVERIFY2(r.code > 0 && r.code != 97, qPrintable(r.err));
    const char *reason = disk == Disk::SmallTmpfs ? "No space left on device" : "File too large";
    QVERIFY2(r.err.contains(QLatin1String(reason)), qPrintable(r.err));
    for (const QString &name : earlier)
        QCOMPARE(ZemvTest::readFile(folder + u'/' + name), "earlier " + name.toUtf8());
    QCOMPARE(othersIn(folder, earlier), QStringList());
}

void tst_LostResources::lostDatabase_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("whileReading");
    QTest::newRow("deleted before the run") << "delete" << false;
    QTest::newRow("replaced by other bytes before the run") << "garbage" << false;
    QTest::newRow("emptied while the rows are read") << "truncate" << true;
    QTest::newRow("overwritten while the rows are read") << "garbage" << true;
}

void tst_LostResources::lostDatabase()
{
    QFETCH(QString, how);
    QFETCH(bool, whileReading);
    const QString base = freshBase();
    QVERIFY(!base.isEmpty());
    const QString db = base + QStringLiteral("/zemvdemo.db");
    const QString folder = ZemvTest::makeTempFolder();
    const QString out = folder + QStringLiteral("/daily.csv");
    QVERIFY(ZemvTest::writeFile(out, "earlier"));

    const auto lose = [&] {
        if (how == QLatin1String("delete")) {
            QFile::remove(db);
        } else {
            QFile f(db);
            if (!f.open(QIODevice::ReadWrite))
                return;
            if (how == QLatin1String("truncate"))
                f.resize(0);
            else
                f.write(QByteArray(int(f.size()), 'x'));
        }
    };
    if (!whileReading)
        lose();
    const Run r = runReport(demoBase(base), QStringLiteral("Sched\\Daily"), folder,
                  QStringLiteral("daily.csv"), Disk::Unlimited, 0, whileReading ? lose : std::function<void()>());
    // The rows may all have been read before the loss: then the run is whole.
    if (whileReading && r.code == 0) {
        QVERIFY(ZemvTest::readFile(out) != "earlier");
        qInfo("the run had read its rows before the database was lost");
    } else {
        QVERIFY2(r.code > 0, qPrintable(r.err));
        const QString reason = r.err.trimmed().section(u'\n', -1);
        // The last line says what went wrong with the data, never "Unknown error".
        QVERIFY2(reason.contains(QLatin1String("database"), Qt::CaseInsensitive)
                     || reason.contains(QLatin1String("zemvdemo.db")) || reason.contains(QLatin1String("table")),
                 qPrintable(r.err));
        QVERIFY(!reason.contains(QLatin1String("Unknown error")));
        qInfo("%s", qPrintable(reason));
        QCOMPARE(ZemvTest::readFile(out), QByteArray("earlier"));
    }
    QCOMPARE(othersIn(folder, {QStringLiteral("daily.csv")}), QStringList());
}

void tst_LostResources::lostServer_data()
{
    QTest::addColumn<QString>("db");
    QTest::newRow("mysql") << QStringLiteral("mysql");
    QTest::newRow("pgsql") << QStringLiteral("pgsql");
}

// The server ends the run's connection while its query runs, as a server
// being stopped does with every connection it has.
void tst_LostResources::lostServer()
{
    ZEMV_FRESH_DSN(dsn);
    const bool pg = dsnDb.driver == Zemv::AliasEntry::PostgreSQL;
    QStringList schema{QStringLiteral("CREATE TABLE T (N INTEGER)")};
    for (int n = 1; n <= 40; ++n)
        schema << QStringLiteral("INSERT INTO T VALUES (%1)").arg(n);
    QString error;
    QVERIFY2(ZemvDbTest::execAll(*dsn, schema, &error), qPrintable(error));

    // A query that takes 20 s; its text carries a mark to find it by.
    const QString slow = pg ? QStringLiteral("pg_sleep(0.5) is null") : QStringLiteral("sleep(0.5)");
    const QByteArray statement =
        QStringLiteral("select N, %1 as Slept, 'lostmark' as Mark from T order by N").arg(slow).toUtf8();
    QVERIFY(ZemvTest::writeFile(dsnBase + QStringLiteral("/Zemvora.ini"), "[Tables]\nT=N\n"));
    QVERIFY(ZemvTest::writeFile(dsnBase + QStringLiteral("/Reports/Slow.rpt"),
                                "[Search]\nTableNumber=1\nCustSQL=\"" + statement + "\"\n\n[View]\nReportName=Slow.fr3\n"));
    QVERIFY(ZemvTest::writeFile(dsnBase + QStringLiteral("/Reports/Slow.fr3"), R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperSize="9">
    <TfrxMasterData Name="MasterData1" Left="0" Top="0" Width="700" Height="18" DataSetName="CustomSQL">
      <TfrxMemoView Name="MN" Left="0" Top="0" Width="100" Height="16" Text="[CustomSQL.&#34;N&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)"));
    const QString folder = ZemvTest::makeTempFolder();
    QVERIFY(ZemvTest::writeFile(folder + QStringLiteral("/slow.csv"), "earlier"));

    // The mark is spelt apart here so that this query does not find itself.
    const QString find = pg ? QStringLiteral("select pid from pg_stat_activity where query like '%lost' || 'mark%' "
                                             "and pid <> pg_backend_pid()")
                            : QStringLiteral("select id from information_schema.processlist where info like "
                                             "concat('%lost', 'mark%') and id <> connection_id()");
    int ended = 0;
    const auto endConnection = [&] {
        for (int tries = 0; tries < 100 && !ended; ++tries) {
            for (const QStringList &row : ZemvDbTest::selectRows(dsn.get(), find)) {
                if (row.value(0).startsWith(QLatin1String("error")))
                    continue;
                const QString end = pg ? QStringLiteral("select pg_terminate_backend(%1)").arg(row.value(0))
                                       : QStringLiteral("KILL CONNECTION %1").arg(row.value(0));
                if (pg ? !ZemvDbTest::selectRows(dsn.get(), end).isEmpty() : ZemvDbTest::execAll(*dsn, {end}))
                    ++ended;
            }
            if (!ended)
                QTest::qWait(100);
        }
    };
    const Run r = runReport({dsnBase, QStringLiteral("ZemvTest"), dsnDb.user, dsnDb.password}, QStringLiteral("Slow"),
                            folder, QStringLiteral("slow.csv"), Disk::Unlimited, 0, endConnection);
    QVERIFY2(ended == 1, qPrintable(QStringLiteral("the run's query was not found on the server: ") + r.err));
    QVERIFY2(r.code > 0, qPrintable(r.err));
    const QString reason = r.err.trimmed().section(u'\n', -1);
    qInfo("%s", qPrintable(reason));
    // MariaDB says "Lost connection" or, when the end lands between its
    // packets, "Server has gone away": both name the loss.
    QVERIFY2(reason.contains(QLatin1String("connection"), Qt::CaseInsensitive)
                 || reason.contains(QLatin1String("gone away"), Qt::CaseInsensitive),
             qPrintable(r.err));
    QVERIFY(!reason.contains(QLatin1String("Unknown error")));
    QCOMPARE(ZemvTest::readFile(folder + QStringLiteral("/slow.csv")), QByteArray("earlier"));
    QCOMPARE(othersIn(folder, {QStringLiteral("slow.csv")}), QStringList());
}

ZEMV_TEST_MAIN(tst_LostResources)
#include "tst_lostresources.moc"
