// A process killed while it queues messages never leaves a folder that the
// mail sender could take for a complete message: a folder has a header only
// when all its files are whole. What a crash leaves lists as "Not Complete".
#include "mailtestutil.h"

#include <zemvtest.h>

#include <mail/mailmessage.h>
#include <mail/mailqueue.h>
#include <mail/outbox.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace Zemv;

namespace {

// The exact body text that MailMessage builds from a single line. The child queues its tag as that
// line.
QString bodyFor(const QString &tag)
{
    return MailMessage::bodyText({tag});
}

// Starts mailcrashchild and waits up to 30 seconds at each step for its first line. Only "ready"
// counts as started. The child prints it after building its report, so later kills fall within
// queueing.
bool startChild(QProcess &child, const QString &base, const QString &tag)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // When the environment lacks XDG_RUNTIME_DIR, one owner-only temporary folder is made on the
    // first call and reused by every later child.
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {
        static const QString runtime = ZemvTest::makeTempFolder();
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(MAILCRASHCHILD_BIN), {base, tag});
    if (!child.waitForStarted(30000))
        return false;
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000))
            return false;
    }
    return child.readLine() == "ready\n";
}

// Counts the outbox folders that have a header (complete) and those that lack one (incomplete).
struct Census {
    int complete = 0;
    int incomplete = 0;
};

// Checks every folder of the outbox against its listing line.
Census checkOutbox(const QString &base, const QStringList &tags)
{
    Census census;
    const Outbox outbox(base);
    const QStringList lines = outbox.lines();
    for (const QString &line : lines) {
        // The ID follows a 13-character status column, as in "Ready        ZV1_...".
        const QString id = line.mid(13);
        const QString folder = outbox.messageFolder(id);
        const bool hasHeader = QFile::exists(folder + "/Header.zvMail");
        if (!hasHeader) {
            // A folder without a header must list exactly as Not Complete. Any other line fails
            // the test and returns an empty census.
            if (line != Outbox::notCompleteStatus() + id) {
                QTest::qFail(qPrintable("a folder without header lists as " + line), __FILE__, __LINE__);
                return {};
            }
            ++census.incomplete;
            continue;
        }
        // Each tag's body is tried in turn. Only a body mismatch moves on to the next tag; success
        // or any other reason stops the loop.
        QString reason = QStringLiteral("no body of a known writer");
        for (const QString &tag : tags) {
            reason = MailTest::incompleteReason(folder, bodyFor(tag));
            if (reason.isEmpty() || !reason.startsWith("Body.html is not"))
                break;
        }
        // A folder with a header must be complete for one of the writers and must list as Ready.
        if (!reason.isEmpty() || line != Outbox::readyStatus() + id) {
            QTest::qFail(qPrintable(id + ": " + reason + " (" + line + ")"), __FILE__, __LINE__);
            return {};
        }
        ++census.complete;
    }
    return census;
}

} // namespace

class tst_MailCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileQueueing();
    void twoProcessesShareTheOutbox();
};

void tst_MailCrash::killedWhileQueueing()
{
    // How long one message takes here, so the kills spread over every step.
    PreparedReport report;
    MailTest::buildReport(&report);
    QElapsedTimer timer;
    timer.start();
    {
        MailQueue probe(ZemvTest::makeTempFolder());
        QCOMPARE(probe.queue(MailTest::sampleMessage(), &report), MailQueue::Queued);
    }
    // The time is at least 2 ms, so the sleep bound below never shrinks to almost nothing.
    const int perMessage = qMax(2, int(timer.elapsed()));

    const QString base = ZemvTest::makeTempFolder();
    // A fixed seed makes the kill times the same on every run.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 200; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QVERIFY2(startChild(child, base, "crash"), "the child did not start");
        // Sleeps a random time from zero to just under three messages' worth; the bound is
        // perMessage ms times 3000 µs, e.g. 5 ms gives under 15000 µs. This lets kills land
        // anywhere in the first few messages.
        QThread::usleep(random.bounded(perMessage * 3000));
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        // The child queues forever, so it may only end through the kill.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    const Census census = checkOutbox(base, {"crash"});
    // checkOutbox has already recorded its failure and returned an empty census, so the counts
    // below would mean nothing.
    if (QTest::currentTestFailed())
        return;
    qInfo("200 kills (about %d ms a message): %d complete messages, %d folders left incomplete", perMessage,
          census.complete, census.incomplete);
    // If no folder was left half-written, no kill hit a write and the check above proved nothing.
    QVERIFY2(census.incomplete > 0, "no kill hit a message half-way: the test proved nothing");
    QVERIFY(census.complete > 0);
}

void tst_MailCrash::twoProcessesShareTheOutbox()
{
    const QString base = ZemvTest::makeTempFolder();
    QProcess a, b;
    a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QVERIFY(startChild(a, base, "first"));
    QVERIFY(startChild(b, base, "second"));
    // Both children queue into the same outbox for 1.5 seconds before they are killed.
    QThread::msleep(1500);
    a.kill();
    b.kill();
    QVERIFY(a.waitForFinished(30000));
    QVERIFY(b.waitForFinished(30000));
    // Every id a process reported is its own folder with its own body.
    const QStringList idsA = QString::fromLatin1(a.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList idsB = QString::fromLatin1(b.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!idsA.isEmpty() && !idsB.isEmpty());
    for (const QString &id : idsA)
        QCOMPARE(MailTest::incompleteReason(Outbox(base).messageFolder(id), bodyFor("first")), QString());
    for (const QString &id : idsB)
        QCOMPARE(MailTest::incompleteReason(Outbox(base).messageFolder(id), bodyFor("second")), QString());
    const Census census = checkOutbox(base, {"first", "second"});
    // At least the reported messages are complete. More can be, since a child may be killed after
    // queueing a message but before printing its ID.
    QVERIFY(census.complete >= idsA.size() + idsB.size());
}

ZEMV_TEST_MAIN(tst_MailCrash)
#include "tst_mailcrash.moc"
