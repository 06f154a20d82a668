// A run whose resources fail under it: a full disk (a file size limit stands
// in for it) or a database lost before or while the rows are read. The run
// ends with an error that names the reason, writes no output, and the
// earlier file of the same name survives; nothing is left beside it.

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

private:
    struct Run {
        int code = -1;
        QString err;
    };
    // zemvreport run REPORT -o OUT in a fresh copy of the demo base folder;
    // `during` runs once the run has said it is searching.
    Run runReport(const QString &base, const QString &report, const QString &out, qint64 fileLimit,
                  const std::function<void()> &during = {});
    QString freshBase();
    QString m_demo;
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

tst_LostResources::Run tst_LostResources::runReport(const QString &base, const QString &report, const QString &out,
                                                    qint64 fileLimit, const std::function<void()> &during)
{
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    p.setChildProcessModifier([fileLimit] {
        // The limit makes writes fail with EFBIG instead of killing the run.
        std::signal(SIGXFSZ, SIG_IGN);
        if (fileLimit > 0) {
            rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(ZEMVREPORT_PATH), {QStringLiteral("--base"), base, QStringLiteral("--alias"),
                                              QStringLiteral("ZemvDemo"), QStringLiteral("run"), report,
                                              QStringLiteral("-o"), out});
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
    if (!p.waitForFinished(120000))
        return r;
    err += p.readAllStandardError();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(err);
    return r;
}

void tst_LostResources::fullDisk_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("earlier"); // files of an earlier run of the same name
    QTest::newRow("pdf") << "daily.pdf" << QStringList{"daily.pdf"};
    QTest::newRow("csv") << "daily.csv" << QStringList{"daily.csv"};
    QTest::newRow("html") << "daily.html" << QStringList{"daily.html"};
    QTest::newRow("text") << "daily.txt" << QStringList{"daily.txt"};
    QTest::newRow("page images, an earlier longer set")
        << "daily.png" << QStringList{"daily-1.png", "daily-2.png", "daily-3.png", "daily-40.png"};
}

void tst_LostResources::fullDisk()
{
    QFETCH(QString, file);
    QFETCH(QStringList, earlier);
    const QString base = freshBase();
    QVERIFY(!base.isEmpty());
    const QString folder = ZemvTest::makeTempFolder();
    for (const QString &name : earlier)
        QVERIFY(ZemvTest::writeFile(folder + u'/' + name, "earlier " + name.toUtf8()));

    const Run r = runReport(base, QStringLiteral("Sched\\Daily"), folder + u'/' + file, 16 * 1024);
    QVERIFY2(r.code > 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1String("File too large")), qPrintable(r.err));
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
    Run r;
    if (whileReading) {
        r = runReport(base, QStringLiteral("Sched\\Daily"), out, 0, lose);
    } else {
        lose();
        r = runReport(base, QStringLiteral("Sched\\Daily"), out, 0);
    }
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

ZEMV_TEST_MAIN(tst_LostResources)
#include "tst_lostresources.moc"
