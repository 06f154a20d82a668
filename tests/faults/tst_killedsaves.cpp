// kill -9 at random moments while a child process saves a file over and
// over: whatever moment the kill lands on, the file is the one before or the
// one after a save, whole, and nothing is left beside it that a later save
// would trip over.

#include "zemvtest.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/types.h>

class tst_KilledSaves : public QObject
{
    Q_OBJECT
private slots:
    void oldOrNew_data();
    void oldOrNew();
};

namespace {

const QString saver = QStringLiteral(ZEMV_FAULT_SAVER);

// Runs the saver to the end; false when it fails.
bool saveTimes(const QString &kind, const QString &path, int count)
{
    QProcess p;
    p.start(saver, {kind, path, QString::number(count)});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

void tst_KilledSaves::oldOrNew_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("kills");
    QTest::addColumn<int>("saves"); // at least this many saves run in all
    QTest::newRow("report definition") << "definition" << "Daily.rpt" << 25 << 250;
    QTest::newRow("layout") << "layout" << "Daily.fr3" << 25 << 250;
    QTest::newRow("filter file") << "filter" << "Open.flt" << 25 << 250;
    QTest::newRow("account file") << "account" << "ZemvMail.ini" << 25 << 250;
    QTest::newRow("export to an existing name") << "export" << "Daily.csv" << 25 << 200;
}

void tst_KilledSaves::oldOrNew()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(int, kills);
    QFETCH(int, saves);
    const QString folder = ZemvTest::makeTempFolder();
    const QString path = folder + u'/' + fileName;

    // The two contents the saver alternates between, as whole files.
    QVERIFY(saveTimes(kind, path, 1));
    const QByteArray a = ZemvTest::readFile(path);
    QVERIFY(saveTimes(kind, path, 2));
    const QByteArray b = ZemvTest::readFile(path);
    QVERIFY(!a.isEmpty() && a != b);

    int done = 0;
    int killed = 0;
    int round = 0;
    while (killed < kills || done < saves) {
        QProcess p;
        p.start(saver, {kind, path, QStringLiteral("0")});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(10000));
        QVERIFY(p.readLine().startsWith("started"));
        // A moment anywhere from inside the first save to a few dozen saves on.
        QTest::qWait(int(QRandomGenerator::global()->bounded(1, 60)));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        ++killed;
        done += int(p.readAll().count('.'));
        ++round;

        const QByteArray now = ZemvTest::readFile(path);
        QVERIFY2(now == a || now == b, qPrintable(QStringLiteral("round %1: a torn file of %2 bytes")
                                                      .arg(round).arg(now.size())));
        // Beside the file, at most the temporary of the save that was killed:
        // each save clears away what killed saves before it left.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QVERIFY(left.removeOne(fileName));
        QVERIFY2(left.size() <= 1, qPrintable(left.join(u',')));
        for (const QString &temporary : left)
            QVERIFY2(temporary.contains(fileName + u'.'), qPrintable(temporary));
    }
    // A later save goes through whatever the kills left, and leaves nothing else.
    QVERIFY(saveTimes(kind, path, 1));
    QCOMPARE(ZemvTest::readFile(path), a);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{fileName});
    qInfo("%s: %d kills during %d completed saves", qPrintable(kind), killed, done);
}

ZEMV_TEST_MAIN(tst_KilledSaves)
#include "tst_killedsaves.moc"
