// End to end: zemvmailer against a real SMTP server on loopback (aiosmtpd,
// STARTTLS with a self-signed certificate that only the test account trusts,
// AUTH required), with the server misbehaving on purpose.

#include "zemvtest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed interpreter path. initTestCase skips the whole case when it is not executable or cannot
// import aiosmtpd, and startServer runs the SMTP server script with it.
const QString python = QStringLiteral("/usr/bin/python3");

// One file to drop into a queued message folder. queue writes the bytes as they are under this
// name and lists the file's absolute path in the header's [Attachments] section.
struct Attachment {
    QString name;
    QByteArray bytes;
};

} // namespace

// Drives the mailer and its companion tools as separate processes against a loopback SMTP server
// script. Each test starts its own server; cleanup kills it after every test. Each test builds a
// fresh base folder, queues message folders the way the queueing side writes them, and then judges
// the result by three things: the server's spool of JSON files, where the folders ended up, and
// what the mailer logged.
class TestMailerDelivery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void deliversWithEnvelopeHeadersAndAttachments();
    void refusedMessageWaitsInFailedUntilRetried();
    void reportArrivesAsTheUserSawIt();
    void hostileFoldersNeverStallTheSender_data();
    void hostileFoldersNeverStallTheSender();
    void stoppedAfterTheFinalDotIsNotSentAgain_data();
    void stoppedAfterTheFinalDotIsNotSentAgain();
    void timeoutAppliesAfterTheFinalDot();
    void temporaryRefusalIsDeliveredOnce();
    void serviceRetriesWithGrowingDelays();
    void serverKilledMidMessage_data();
    void serverKilledMidMessage();
    void serverProblemsKeepTheMessage_data();
    void serverProblemsKeepTheMessage();
    void incompleteFoldersAreNeverSent();
    void manyMessagesEachOnce();
    void unwritableLogsLoseNoMail();
    void senderKilledAtAnyPoint();
    void fixedAccountIsTriedAtOnce();
    void reportQueuedByZemvreportArrives();

private:
    // Returns false if the process does not start, dies before reporting its port, or reports a
    // port that is not positive. Passing a non-zero port restarts on that port.
    bool startServer(const QStringList &extra = {}, int port = 0);
    void stopServer();
    // Needs m_port from a started server, because the port is written into the account. A setup
    // failure is only warned about, and the base is returned anyway.
    QString makeBase(const QString &password = QStringLiteral("secret"), bool trustCertificate = true,
                     const QString &sender = {});
    // Empty cc or bcc strings still produce the key with an empty value.
    QString queue(const QString &base, const QString &id, const QString &to, const QString &cc, const QString &bcc,
                  const QString &subject, const QList<Attachment> &attachments = {});
    // Returns the exit code of one --once pass. It returns -1 when the pass was killed by the
    // one-minute guard and -2 when it ended by a signal.
    int runOnce(const QString &base, int timeoutSeconds = 10);
    // zemvreport's output for its command line; empty when zemvreport is not built.
    QString zemvreport(const QStringList &args, int *exitCode = nullptr);
    // One JSON object per message the server accepted, in file-name order.
    QList<QJsonObject> received() const;
    static QString outbox(const QString &base) { return base + "/EMail/Outbox"; }
    static QString sent(const QString &base) { return base + "/EMail/Sent"; }

    // Holds key.pem and cert.pem from initTestCase.
    QString m_tlsDir;
    // The folder the server writes one JSON file into per accepted message. It survives a restart
    // on a fixed port, so counts in received() add up across restarts.
    QString m_spool;
    // The port the running or last server reported. makeBase copies it into the account, so a
    // server on a new port needs a new base.
    int m_port = 0;
    // Owned server process; null when none is running.
    std::unique_ptr<QProcess> m_server;
};

// Ends in QSKIP or a failure instead of returning an error, so no test runs without the
// certificate.
void TestMailerDelivery::initTestCase()
{
    if (!QFileInfo(python).isExecutable()
        || QProcess::execute(python, {"-c", "import aiosmtpd"}) != 0)
        QSKIP("python3-aiosmtpd is not installed (scripts/install-deps.sh --test)");
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        QSKIP("openssl is not installed");
    m_tlsDir = ZemvTest::makeTempFolder();
    QProcess openssl;
    openssl.setWorkingDirectory(m_tlsDir);
    // The -nodes option leaves the key unencrypted, so the server can load it without a
    // passphrase. The two-day validity only has to cover one test run.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem",
                              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
}

// Runs after every test, so a test that fails midway leaves no server listening for the next one.
void TestMailerDelivery::cleanup()
{
    stopServer();
}

// Starts the server script and waits for the port it writes to a fresh port file. It polls up to
// 300 times at 50 ms, which is 15 seconds. It gives up early as soon as the process is no longer
// running.
bool TestMailerDelivery::startServer(const QStringList &extra, int port)
{
    stopServer();
    // A new spool is made for the first start or for a start with port 0. A restart on the
    // previous port keeps the old spool, which is how the retry tests count deliveries across a
    // server restart.
    if (m_spool.isEmpty() || port == 0)
        m_spool = ZemvTest::makeTempFolder();
    const QString portFile = ZemvTest::makeTempFolder() + "/port";
    m_server = std::make_unique<QProcess>();
    // The server's own complaints (a client dropping TLS on purpose) are not the test's output.
    m_server->setStandardErrorFile(QProcess::nullDevice());
    // The server always requires the user mailer with the password secret. makeBase's password
    // argument decides whether the mailer matches it.
    QStringList args{QStringLiteral(ZEMV_SMTP_SERVER), "--spool", m_spool, "--port-file", portFile,
                     "--cert", m_tlsDir + "/cert.pem", "--key", m_tlsDir + "/key.pem",
                     "--user", "mailer", "--password", "secret", "--port", QString::number(port)};
    m_server->start(python, args + extra);
    if (!m_server->waitForStarted())
        return false;
    // The port file only appears once the server listens. Reading it earlier would give 0 and make
    // the start look failed.
    for (int i = 0; i < 300 && !QFileInfo::exists(portFile); ++i) {
        if (m_server->state() != QProcess::Running)
            return false;
        QTest::qWait(50);
    }
    m_port = ZemvTest::readFile(portFile).toInt();
    return m_port > 0;
}

// Kills rather than asks the server to stop. The tests also use this to simulate a server that is
// gone, as in the nobody-listening row.
void TestMailerDelivery::stopServer()
{
    if (!m_server)
        return;
    if (m_server->state() == QProcess::Running) {
        m_server->kill();
        m_server->waitForFinished();
    }
    m_server.reset();
}

// Creates a base folder and configures its STARTTLS account through the setup tool, pointing at
// the current server port.
QString TestMailerDelivery::makeBase(const QString &password, bool trustCertificate, const QString &sender)
{
    const QString base = ZemvTest::makeTempFolder();
    const QString passwordFile = base + "/.password";
    // The password goes through a temporary file, not the command line, and the file is removed
    // right after setup. serverProblemsKeepTheMessage checks that the password never shows up in
    // the log.
    ZemvTest::writeFile(passwordFile, password.toUtf8() + "\n");
    QStringList args{"--base", base, "--set-account", "--host", "127.0.0.1", "--port", QString::number(m_port),
                     "--security", "starttls", "--user", "mailer", "--password-file", passwordFile};
    // Without --ca-file the self-signed certificate is unknown to the account, which the
    // certificate-not-trusted row relies on.
    if (trustCertificate)
        args << "--ca-file" << m_tlsDir + "/cert.pem";
    if (!sender.isEmpty())
        args << "--from" << sender;
    QProcess setup;
    setup.start(QStringLiteral(ZEMV_SETUP), args);
    setup.waitForFinished();
    QFile::remove(passwordFile);
    if (setup.exitCode() != 0)
        qWarning() << setup.readAllStandardError();
    return base;
}

// Writes a message folder under Outbox/<id> and returns its path.
QString TestMailerDelivery::queue(const QString &base, const QString &id, const QString &to, const QString &cc,
                                  const QString &bcc, const QString &subject, const QList<Attachment> &attachments)
{
    // The order of the queueing side: attachments, body, the header last.
    const QString folder = outbox(base) + "/" + id;
    QDir().mkpath(folder);
    QByteArray attachmentLines;
    for (const Attachment &a : attachments) {
        ZemvTest::writeFile(folder + "/" + a.name, a.bytes);
        // Each attachment line is the file's absolute path followed by an empty value.
        attachmentLines += (folder + "/" + a.name).toUtf8() + "=\n";
    }
    // The body mixes LF and CRLF line ends. Tests compare it after turning CRLF into LF.
    ZemvTest::writeFile(folder + "/Body.html", "Your Report is attached.\nHello\r\nBye\r\n");
    // Status=Send marks the folder as ready. incompleteFoldersAreNeverSent edits this value to
    // show other statuses are skipped.
    QByteArray header = "[Address]\nTo=" + to.toUtf8() + "\nFrom=reports@example.com\nCC=" + cc.toUtf8()
                        + "\nBCC=" + bcc.toUtf8() + "\n\n[Message]\nSubject=" + subject.toUtf8()
                        + "\nFromName=reports@example.com\nStatus=Send\nID=" + id.toUtf8() + "\n";
    if (!attachmentLines.isEmpty())
        header += "\n[Attachments]\n" + attachmentLines;
    // Written last, so a folder without Header.zvMail looks like one still being written.
    ZemvTest::writeFile(folder + "/Header.zvMail", header);
    return folder;
}

// Output goes straight to the test's own stdout and stderr, so the mailer's messages show up next
// to a failing check.
int TestMailerDelivery::runOnce(const QString &base, int timeoutSeconds)
{
    QProcess mailer;
    mailer.setProcessChannelMode(QProcess::ForwardedChannels);
    mailer.start(QStringLiteral(ZEMV_MAILER), {"--base", base, "--once", "--timeout", QString::number(timeoutSeconds)});
    // A guard against a hang, far above any normal pass.
    if (!mailer.waitForFinished(60000)) {
        mailer.kill();
        mailer.waitForFinished();
        return -1;
    }
    return mailer.exitStatus() == QProcess::NormalExit ? mailer.exitCode() : -2;
}

// A hang yields the text "(zemvreport hung)" with code -1, which hostileFoldersNeverStallTheSender
// looks for. Without the binary it reports code 0 and empty output, so checks on it pass by
// default.
QString TestMailerDelivery::zemvreport(const QStringList &args, int *exitCode)
{
#ifdef ZEMV_REPORT_BIN
    QProcess report;
    report.start(QStringLiteral(ZEMV_REPORT_BIN), args);
    if (!report.waitForFinished(30000)) {
        report.kill();
        report.waitForFinished();
        if (exitCode)
            *exitCode = -1;
        return QStringLiteral("(zemvreport hung)");
    }
    if (exitCode)
        *exitCode = report.exitCode();
    return QString::fromUtf8(report.readAllStandardOutput() + report.readAllStandardError());
#else
    Q_UNUSED(args);
    if (exitCode)
        *exitCode = 0;
    return {};
#endif
}

// A file that fails to parse becomes an empty object rather than being dropped, so it still counts
// toward the size checks.
QList<QJsonObject> TestMailerDelivery::received() const
{
    QList<QJsonObject> out;
    for (const QString &name : QDir(m_spool).entryList({"*.json"}, QDir::Files, QDir::Name))
        out << QJsonDocument::fromJson(ZemvTest::readFile(m_spool + "/" + name)).object();
    return out;
}

// One message with To, CC, BCC and two attachments. The test checks the envelope, the headers, the
// exact attachment bytes, and the move to Sent.
void TestMailerDelivery::deliversWithEnvelopeHeadersAndAttachments()
{
    QVERIFY(startServer());
    const QString base = makeBase();
    // 150000 random bytes stand in for a binary attachment, so any damage from line-end or text
    // handling in the encoding breaks the byte comparison.
    QByteArray pdf(150000, '\0');
    for (qsizetype i = 0; i < pdf.size(); ++i)
        pdf[i] = char(QRandomGenerator::global()->bounded(256));
    // The HTML mixes CRLF and LF and holds non-ASCII text. It must come back exactly as written,
    // not normalised like the body.
    const QByteArray html = QString::fromUtf8("<html><body>Bericht für Mai\r\n<p>€</p>\n</body></html>").toUtf8();
    // The subject has a backslash and an en dash, and must survive header encoding unchanged.
    const QString subject = QString::fromUtf8("ZemvReport: Sched\\Daily – Mai");
    const QString folder = queue(base, "ZV1_261216193012_41", "Ann Lee <ann@example.org>, bob@example.org",
                                 "carol@example.org", "hidden@example.net", subject,
                                 {{"Rept.pdf", pdf}, {"Rept.html", html}});

    QCOMPARE(runOnce(base), 0);
    const QList<QJsonObject> got = received();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got.first();
    QCOMPARE(m["mail_from"].toString(), QStringLiteral("reports@example.com"));
    QStringList rcpts;
    for (const QJsonValue &v : m["rcpt_tos"].toArray())
        rcpts << v.toString();
    // The envelope lists To, then CC, then BCC addresses. The display name "Ann Lee" is stripped
    // to the bare address.
    QCOMPARE(rcpts, QStringList({"ann@example.org", "bob@example.org", "carol@example.org", "hidden@example.net"}));
    QCOMPARE(m["subject"].toString(), subject);
    const QByteArray raw = QByteArray::fromBase64(m["raw"].toString().toLatin1());
    // The BCC address goes only into the envelope; the message text itself must not carry it.
    QVERIFY2(!raw.contains("hidden@example.net"), "a BCC address reached the message text");
    QVERIFY(!raw.contains("secret"));
    QStringList headerNames;
    for (const QJsonValue &h : m["headers"].toArray())
        headerNames << h.toArray().at(0).toString().toLower();
    QVERIFY(!headerNames.contains("bcc"));
    for (const char *name : {"from", "to", "cc", "subject", "date", "message-id", "mime-version"})
        QVERIFY2(headerNames.contains(name), name);
    QString body = m["body"].toString();
    body.replace("\r\n", "\n");
    QCOMPARE(body, QStringLiteral("Your Report is attached.\nHello\nBye\n"));
    const QJsonObject attachments = m["attachments"].toObject();
    // QJsonObject keys come back sorted, hence html before pdf.
    QCOMPARE(attachments.keys(), QStringList({"Rept.html", "Rept.pdf"}));
    QVERIFY(QByteArray::fromBase64(attachments["Rept.pdf"].toString().toLatin1()) == pdf);
    QVERIFY(QByteArray::fromBase64(attachments["Rept.html"].toString().toLatin1()) == html);

    // The folder left the outbox for Sent, and the sent log has its line.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFileInfo::exists(sent(base) + "/ZV1_261216193012_41/Rept.pdf"));
    const QByteArray sentLog = ZemvTest::readFile(base + "/ZemvMailerSent.log");
    // Exactly one line per sent message. The line names To and CC but, as checked below, not BCC.
    QCOMPARE(sentLog.count('\n'), 1);
    QVERIFY(sentLog.contains("Sent ZV1_261216193012_41 To: ann@example.org, bob@example.org CC: carol@example.org"));
    QVERIFY(!sentLog.contains("hidden@"));

    // A second run has nothing left to send.
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
}

// A message the server refuses for one recipient goes to Failed as a whole, even though its other
// recipient was accepted. The next message in the same pass still goes out.
void TestMailerDelivery::refusedMessageWaitsInFailedUntilRetried()
{
    // The server refuses this recipient, and the test expects a 550 code in the header and log.
    QVERIFY(startServer({"--reject-rcpt", "nobody@example.org"}));
    const QString base = makeBase();
    const QString folder = queue(base, "ZV1_1", "ann@example.org, nobody@example.org", "", "", "Refused");
    const QString good = queue(base, "ZV1_2", "ann@example.org", "", "", "Fine");
    QCOMPARE(runOnce(base), 0);
    // The refused one waits among the failed messages with its reason; the next one went.
    const QString failed = base + "/EMail/Failed/ZV1_1";
    QVERIFY(!QFileInfo::exists(folder));
    const QByteArray header = ZemvTest::readFile(failed + "/Header.zvMail");
    QVERIFY2(header.contains("Status=Failed") && header.contains("550"), header.constData());
    QVERIFY(!QFileInfo::exists(good));
    // Only ZV1_2 reached the spool: the refused message was not delivered to its accepted
    // recipient either.
    QCOMPARE(received().size(), 1);
    QCOMPARE(received().first()["subject"].toString(), QStringLiteral("Fine"));
    const QByteArray log = ZemvTest::readFile(base + "/ZemvMailer.log");
    QVERIFY2(log.contains("ZV1_1: not sent") && log.contains("550") && log.contains("EMail/Failed"), log.constData());
    // A folder in Failed is not picked up by later passes, so the count stays at one.
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);

#ifdef ZEMV_REPORT_BIN
    int code = 0;
    const QString listed = zemvreport({"--base", base, "outbox"}, &code);
    QCOMPARE(code, 0);
    // The listing shows the status padded to a fixed column, then the id and later the 550 reason,
    // on its own line.
    QVERIFY2(listed.contains(QRegularExpression("^Failed       ZV1_1  .*550", QRegularExpression::MultilineOption)),
             qPrintable(listed));
    zemvreport({"--base", base, "outbox", "--retry", "ZV1_1"}, &code);
    QCOMPARE(code, 0);
#else
    // The command line is not built: the retry by hand, as it does it.
    ZemvTest::writeFile(failed + "/Header.zvMail", QByteArray(header).replace("Status=Failed", "Status=Send"));
    QVERIFY(QDir().rename(failed, folder));
#endif
    // Either way of retrying leaves the folder back in Outbox with Status=Send and removes it from
    // Failed.
    QVERIFY(ZemvTest::readFile(folder + "/Header.zvMail").contains("Status=Send"));
    QVERIFY(!QFileInfo::exists(failed));
    // The restart on the same port keeps the spool, so the old delivery still counts and the total
    // becomes 2.
    QVERIFY(startServer({}, m_port)); // the recipient is known now
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 2);
    QVERIFY(QFileInfo::exists(sent(base) + "/ZV1_1"));
}

// Queues a folder the way the report window writes it, with an empty From, an AttachmentName, an
// HTML file pointing at a JPEG, and a very long subject.
void TestMailerDelivery::reportArrivesAsTheUserSawIt()
{
    QVERIFY(startServer());
    // The account's sender address is used because the header's From is empty; the test checks it
    // in both the envelope and the From header.
    const QString base = makeBase("secret", true, "dispatch@example.com");
    // The report window of a host without a sender: no From, the view's name for the attachments.
    const QString folder = outbox(base) + "/ZV1_261217080000_7";
    QVERIFY(QDir().mkpath(folder));
    QByteArray jpeg(3000, '\0');
    for (qsizetype i = 0; i < jpeg.size(); ++i)
        jpeg[i] = char(QRandomGenerator::global()->bounded(256));
    ZemvTest::writeFile(folder + "/Rept_1.jpg", jpeg);
    ZemvTest::writeFile(folder + "/Rept.html", "<html><body><p>Crew</p><img src=\"Rept_1.jpg\" alt=\"\"></body></html>");
    ZemvTest::writeFile(folder + "/Rept.pdf", "%PDF-1.7 small");
    ZemvTest::writeFile(folder + "/Body.html", "Your Report is attached.\nHello\r\nBye\r\n");
    QString subject;
    // Appends the 22-character phrase 50 times, giving exactly 1100 characters. That is longer
    // than any single header line may be, so the subject has to be folded.
    while (subject.size() < 1100)
        subject += QStringLiteral("Schedule for the crew ");
    ZemvTest::writeFile(folder + "/Header.zvMail",
                        "[Address]\nTo=crew@example.org\nFrom=\nCC=\nBCC=\n\n[Message]\nSubject=" + subject.toUtf8()
                            + "\nFromName=\nStatus=Send\nID=ZV1_261217080000_7\nAttachmentName=Daily\n\n[Attachments]\n"
                            + (folder + "/Rept.html=\n" + folder + "/Rept.pdf=\n").toUtf8());
    QCOMPARE(runOnce(base), 0);
    const QList<QJsonObject> got = received();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got.first();
    QCOMPARE(m["mail_from"].toString(), QStringLiteral("dispatch@example.com"));
    QCOMPARE(m["subject"].toString(), subject);
    // The body file is named Body.html but is expected to arrive as plain text.
    QCOMPARE(m["body_type"].toString(), QStringLiteral("text/plain"));
    QString body = m["body"].toString();
    body.replace("\r\n", "\n");
    QCOMPARE(body, QStringLiteral("Your Report is attached.\nHello\nBye\n"));
    const QJsonObject attachments = m["attachments"].toObject();
    // AttachmentName=Daily renames Rept.html and Rept.pdf to Daily.* in the message. Rept_1.jpg is
    // not listed, so it is not attached on its own.
    QCOMPARE(attachments.keys(), QStringList({"Daily.html", "Daily.pdf"}));
    const QByteArray html = QByteArray::fromBase64(attachments["Daily.html"].toString().toLatin1());
    // The picture travels inside the HTML as a base64 data URI of the JPEG's exact bytes.
    QVERIFY2(html.contains("<img src=\"data:image/jpeg;base64," + jpeg.toBase64() + "\""), html.left(200).constData());
    // The folder keeps its own file names.
    QVERIFY(QFileInfo::exists(sent(base) + "/ZV1_261217080000_7/Rept.pdf"));
    const QByteArray raw = QByteArray::fromBase64(m["raw"].toString().toLatin1());
    // Splitting on LF leaves each line's CR in place. A 999-byte limit therefore means at most 998
    // characters plus CR, the SMTP line limit.
    for (const QByteArray &line : raw.split('\n'))
        QVERIFY2(line.size() <= 999, line.left(80).constData());
    QVERIFY(raw.contains("From: dispatch@example.com"));
}

// Each row names one way of spoiling ZV1_1, where its folder should end up ("failed" or anything
// else meaning it stays in Outbox), and a phrase the log must contain.
void TestMailerDelivery::hostileFoldersNeverStallTheSender_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QString>("ends"); // where the hostile folder ends up
    QTest::addColumn<QString>("logged");
    QTest::newRow("FIFO header") << "fifo-header" << "outbox" << "no regular file";
    QTest::newRow("FIFO body") << "fifo-body" << "failed" << "not a regular file";
    QTest::newRow("FIFO attachment") << "fifo-attachment" << "failed" << "The attachment";
    QTest::newRow("symlinked message folder") << "link-folder" << "outbox" << "symbolic link";
    QTest::newRow("symlinked header") << "link-header" << "outbox" << "symbolic link";
    // The sparse file is 3 << 30 = 3221225472 bytes, far above the 25.0 MB limit the log names.
    QTest::newRow("3 GB attachment") << "huge-attachment" << "failed" << "larger than the limit of 25.0 MB";
}

void TestMailerDelivery::hostileFoldersNeverStallTheSender()
{
    QFETCH(QString, hostile);
    QFETCH(QString, ends);
    QFETCH(QString, logged);
    QVERIFY(startServer());
    const QString base = makeBase();
    // The target of the symlinks, outside the base, so the test can check it was not modified.
    const QString elsewhere = ZemvTest::makeTempFolder() + "/ZV1_1";
    QString folder = queue(base, "ZV1_1", "ann@example.org", "", "", "Hostile", {{"Rept.pdf", "%PDF"}});
    // fifo-header maps to Header.zvMail, fifo-body to Body.html, and every other row to Rept.pdf.
    // Only the fifo rows use this path.
    const QByteArray fifo = QFile::encodeName(folder + (hostile == "fifo-header"   ? "/Header.zvMail"
                                                        : hostile == "fifo-body" ? "/Body.html"
                                                                                 : "/Rept.pdf"));
    if (hostile.startsWith("fifo")) {
        QVERIFY(QFile::remove(QFile::decodeName(fifo)));
        // Opening a FIFO for reading blocks until a writer appears. Because nothing ever writes to
        // it, a mailer that opens it would hang until runOnce's guard kills it.
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    } else if (hostile == "link-folder") {
        QVERIFY(QDir().rename(folder, elsewhere));
        QVERIFY(QFile::link(elsewhere, folder));
    } else if (hostile == "link-header") {
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::rename(folder + "/Header.zvMail", elsewhere + "/Header.zvMail"));
        QVERIFY(QFile::link(elsewhere + "/Header.zvMail", folder + "/Header.zvMail"));
    } else if (hostile == "huge-attachment") {
        // Sparse: three gigabytes on paper, nothing on the disk.
        QCOMPARE(::truncate(QFile::encodeName(folder + "/Rept.pdf").constData(), 3LL << 30), 0);
    }
    // Queued after the hostile one, so its delivery proves the pass went on past ZV1_1.
    queue(base, "ZV1_2", "bob@example.org", "", "", "Fine");

    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
    QCOMPARE(received().first()["subject"].toString(), QStringLiteral("Fine"));
    const QString log = QString::fromUtf8(ZemvTest::readFile(base + "/ZemvMailer.log"));
    QVERIFY2(log.contains("ZV1_1: not sent") && log.contains(logged), qPrintable(log));
    if (ends == "failed") {
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(ZemvTest::readFile(base + "/EMail/Failed/ZV1_1/Header.zvMail").contains("Status=Failed"));
    } else {
        // Rows ending in "outbox" leave the path in place, either as the symlink itself or as the
        // directory.
        QVERIFY(QFileInfo(folder).isSymLink() || QFileInfo(folder).isDir());
    }
    // What a link points at is never changed.
    if (hostile.startsWith("link"))
        QVERIFY(ZemvTest::readFile(elsewhere + "/Header.zvMail").contains("Status=Send"));
    // The listing does not hang on it either.
    int code = 0;
    const QString listed = zemvreport({"--base", base, "outbox"}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(!listed.contains("hung"), qPrintable(listed));
    // Nor does a second pass send it.
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
}

// Each row is the signal sent to the mailer while it waits for the server's reply after the
// message data.
void TestMailerDelivery::stoppedAfterTheFinalDotIsNotSentAgain_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("stopped (SIGTERM)") << int(SIGTERM);
    QTest::newRow("killed (SIGKILL)") << int(SIGKILL);
}

void TestMailerDelivery::stoppedAfterTheFinalDotIsNotSentAgain()
{
    QFETCH(int, signal);
    // The server takes the message and then never answers.
    QVERIFY(startServer({"--stall-after-data", "3600"}));
    const QString base = makeBase();
    const QString folder = queue(base, "ZV1_1", "ann@example.org", "", "", "Once only", {{"Rept.pdf", "%PDF"}});
    QProcess mailer;
    // Runs without --once, as a service, with a 120-second timeout, so only the signal can end the
    // wait within the test.
    mailer.start(QStringLiteral(ZEMV_MAILER), {"--base", base, "--timeout", "120"});
    QVERIFY(mailer.waitForStarted());
    // Waits until the server has stored the message, so the signal lands after the data was
    // accepted.
    QTRY_COMPARE_WITH_TIMEOUT(received().size(), 1, 20000);
    ::kill(pid_t(mailer.processId()), signal);
    // A stop request is honoured while the server keeps silent (a hang guard, not a timing).
    QVERIFY(mailer.waitForFinished(5000));
    // Only SIGTERM can end in a normal exit; after SIGKILL the status is not checked.
    if (signal == SIGTERM) {
        QCOMPARE(mailer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(mailer.exitCode(), 0);
    }
    // The mark left behind is what later passes use to tell that the message may already have
    // arrived.
    QVERIFY(QFileInfo::exists(folder + "/Sending.mark"));

    // Started again (and again), it does not send the message a second time.
    QVERIFY(startServer({}, m_port));
    // Two passes, so the test shows the second one also leaves the message alone.
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
    QVERIFY(!QFileInfo::exists(folder));
    const QByteArray header = ZemvTest::readFile(sent(base) + "/ZV1_1/Header.zvMail");
    // The folder goes to Sent with a note instead of being resent, and the mark is removed. The
    // spool count stays at one.
    QVERIFY2(header.contains("Possibly sent"), header.constData());
    QVERIFY(!QFileInfo::exists(sent(base) + "/ZV1_1/Sending.mark"));
    QVERIFY(ZemvTest::readFile(base + "/ZemvMailer.log").contains("ZV1_1: possibly sent already"));
}

// With a two-second reply timeout the silent server makes the pass end in time. The expected
// result is exit code 75, with the message still queued and no mark left behind.
void TestMailerDelivery::timeoutAppliesAfterTheFinalDot()
{
    QVERIFY(startServer({"--stall-after-data", "3600"}));
    const QString base = makeBase();
    const QString folder = queue(base, "ZV1_1", "ann@example.org", "", "", "Silent server");
    // runOnce's guard is a minute; the server's own reply timeout would be two.
    QCOMPARE(runOnce(base, 2), 75);
    QVERIFY(QFileInfo::exists(folder + "/Header.zvMail"));
    QVERIFY(!QFileInfo::exists(folder + "/Sending.mark"));
    const QString log = QString::fromUtf8(ZemvTest::readFile(base + "/ZemvMailer.log"));
    QVERIFY2(log.contains("ZV1_1: not sent yet") && log.contains("time", Qt::CaseInsensitive), qPrintable(log));
}

// The server answers the message data with a temporary 451 refusal once. The first pass exits with
// 75 and keeps the folder unchanged; the second pass delivers it.
void TestMailerDelivery::temporaryRefusalIsDeliveredOnce()
{
    QVERIFY(startServer({"--tempfail-data", "1"}));
    const QString base = makeBase();
    const QString folder = queue(base, "ZV1_1", "ann@example.org", "", "", "Later");
    QCOMPARE(runOnce(base), 75);
    QVERIFY(QFileInfo::exists(folder));
    QVERIFY(ZemvTest::readFile(folder + "/Header.zvMail").contains("Status=Send"));
    QVERIFY(ZemvTest::readFile(base + "/ZemvMailer.log").contains("451"));
    QCOMPARE(received().size(), 0);
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
    QVERIFY(!QFileInfo::exists(folder));
}

void TestMailerDelivery::serviceRetriesWithGrowingDelays()
{
    QVERIFY(startServer({"--tempfail-data", "2"}));
    const QString base = makeBase();
    queue(base, "ZV1_1", "ann@example.org", "", "", "Retried");
    QProcess mailer;
    // --retry-delay 0.4 keeps the wait short. The log lines show the delay doubling from one
    // attempt to the next.
    mailer.start(QStringLiteral(ZEMV_MAILER), {"--base", base, "--retry-delay", "0.4", "--timeout", "10"});
    QVERIFY(mailer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sent(base) + "/ZV1_1"), 20000);
    QCOMPARE(received().size(), 1);
    const QString log = QString::fromUtf8(ZemvTest::readFile(base + "/ZemvMailer.log"));
    QVERIFY2(log.contains("attempt 1, next try in 0.4 s") && log.contains("attempt 2, next try in 0.8 s"),
             qPrintable(log));

    // While it runs, a new message is picked up within a couple of seconds.
    queue(base, "ZV1_2", "bob@example.org", "", "", "New");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sent(base) + "/ZV1_2"), 5000);
    // A second sender on the same folder does nothing.
    QCOMPARE(runOnce(base), 0);

    ::kill(pid_t(mailer.processId()), SIGTERM);
    QVERIFY(mailer.waitForFinished(10000));
    QCOMPARE(mailer.exitCode(), 0);
    QCOMPARE(received().size(), 2);
}

void TestMailerDelivery::serverKilledMidMessage_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("copies");
    // Dies while taking the message: nothing stored, delivered once afterwards.
    QTest::newRow("before storing") << "before" << 1;
    // Stored it but never answered: the sender cannot know, and sends once more.
    QTest::newRow("after storing") << "after" << 2;
}

// The server exits during the message data, either before or after storing it. runOnce sees 75,
// and the folder stays queued for the restarted server.
void TestMailerDelivery::serverKilledMidMessage()
{
    QFETCH(QString, when);
    QFETCH(int, copies);
    QVERIFY(startServer({"--die-in-data", when}));
    const QString base = makeBase();
    // A 300000-byte attachment gives the data phase more than a few bytes.
    const QString folder = queue(base, "ZV1_1", "ann@example.org", "", "", "Interrupted",
                                 {{"Rept.pdf", QByteArray(300000, 'x')}});
    QCOMPARE(runOnce(base), 75);
    // Confirms the server ended by itself, so the restart below starts from a server that is gone.
    QVERIFY(m_server->waitForFinished(5000));
    QVERIFY(QFileInfo::exists(folder));
    QVERIFY(!ZemvTest::readFile(base + "/ZemvMailer.log").isEmpty());

    QVERIFY(startServer({}, m_port)); // back, same port and spool
    QCOMPARE(runOnce(base), 0);
    QVERIFY(!QFileInfo::exists(folder));
    // The row's copies value is 1 when nothing was stored and 2 when the lost copy was stored. A
    // further pass adds none.
    QCOMPARE(received().size(), copies);
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), copies);
}

// Each row gives the account password, whether the certificate is trusted, whether a server
// listens, and a word the log must contain.
void TestMailerDelivery::serverProblemsKeepTheMessage_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("logged");
    QTest::newRow("wrong password") << "wrong" << true << true << "535";
    QTest::newRow("certificate not trusted") << "secret" << false << true << "certificate";
    QTest::newRow("nobody listening") << "secret" << true << false << "connect";
}

// Account or connection trouble keeps every queued message as it was, not only the first one, and
// the pass exits with 75.
void TestMailerDelivery::serverProblemsKeepTheMessage()
{
    QFETCH(QString, password);
    QFETCH(bool, trust);
    QFETCH(bool, listening);
    QFETCH(QString, logged);
    QVERIFY(startServer());
    const QString base = makeBase(password, trust);
    // The account was made with this server's port, so stopping the server now leaves that port
    // with no listener.
    if (!listening)
        stopServer();
    const QString first = queue(base, "ZV1_1", "ann@example.org", "", "", "One");
    const QString second = queue(base, "ZV1_2", "bob@example.org", "", "", "Two");
    QCOMPARE(runOnce(base), 75);
    for (const QString &folder : {first, second}) {
        QVERIFY(QFileInfo::exists(folder));
        QVERIFY(ZemvTest::readFile(folder + "/Header.zvMail").contains("Status=Send"));
    }
    const QString log = QString::fromUtf8(ZemvTest::readFile(base + "/ZemvMailer.log"));
    QVERIFY2(log.contains(logged, Qt::CaseInsensitive), qPrintable(log));
    // The configured password must never appear in the log, whether it is the wrong one or the
    // real one.
    QVERIFY(!log.contains(password == "wrong" ? "wrong" : "secret"));
    // Only checked with a server, since without one nothing could reach the spool anyway.
    if (listening)
        QCOMPARE(received().size(), 0);
}

// Three folders that must not be sent. ZV1_1 has no header, so it is left alone as still being
// written. ZV1_2 names a missing attachment and goes to Failed. ZV1_3 already says Status=Sent and
// is left in place untouched.
void TestMailerDelivery::incompleteFoldersAreNeverSent()
{
    QVERIFY(startServer());
    const QString base = makeBase();
    // Still being written: no header yet.
    QDir().mkpath(outbox(base) + "/ZV1_1");
    ZemvTest::writeFile(outbox(base) + "/ZV1_1/Body.html", "x");
    // Its header names an attachment that is gone.
    const QString broken = queue(base, "ZV1_2", "ann@example.org", "", "", "Broken", {{"Rept.pdf", "x"}});
    QFile::remove(broken + "/Rept.pdf");
    // Already handled by someone.
    const QString done = queue(base, "ZV1_3", "ann@example.org", "", "", "Done");
    ZemvTest::writeFile(done + "/Header.zvMail",
                        ZemvTest::readFile(done + "/Header.zvMail").replace("Status=Send", "Status=Sent"));
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 0);
    QVERIFY(QFileInfo::exists(outbox(base) + "/ZV1_1/Body.html"));
    QVERIFY(!QFileInfo::exists(broken));
    QVERIFY(ZemvTest::readFile(base + "/EMail/Failed/ZV1_2/Header.zvMail").contains("Status=Failed"));
    QVERIFY(ZemvTest::readFile(base + "/ZemvMailer.log").contains("ZV1_2: not sent: The attachment"));
    QVERIFY(QFileInfo::exists(done));
}

// Forty messages in one pass: every one arrives, each subject once, and the outbox ends empty with
// one sent-log line per message.
void TestMailerDelivery::manyMessagesEachOnce()
{
    QVERIFY(startServer());
    const QString base = makeBase();
    const int count = 40;
    // Ids are zero-padded to three digits, for example i = 7 gives ZV1_007.
    for (int i = 0; i < count; ++i)
        queue(base, QStringLiteral("ZV1_%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("r%1@example.org").arg(i),
              "", "", QStringLiteral("Message %1").arg(i));
    QCOMPARE(runOnce(base), 0);
    const QList<QJsonObject> got = received();
    QCOMPARE(got.size(), count);
    QSet<QString> subjects;
    for (const QJsonObject &m : got)
        subjects.insert(m["subject"].toString());
    QCOMPARE(subjects.size(), count);
    QCOMPARE(QDir(outbox(base)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
    QCOMPARE(ZemvTest::readFile(base + "/ZemvMailerSent.log").count('\n'), count);
}

// A directory at each log's path makes the log file impossible to open as a file.
void TestMailerDelivery::unwritableLogsLoseNoMail()
{
    QVERIFY(startServer());
    const QString base = makeBase();
    // Neither log can be written (as on a full disk): the mail goes all the same.
    QVERIFY(QDir().mkpath(base + "/ZemvMailerSent.log"));
    QVERIFY(QDir().mkpath(base + "/ZemvMailer.log"));
    queue(base, "ZV1_1", "ann@example.org", "", "", "Unlogged");
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
    QVERIFY(QFileInfo::exists(sent(base) + "/ZV1_1"));
    QCOMPARE(runOnce(base), 0);
    QCOMPARE(received().size(), 1);
}

// Kills the service three times at random moments, then runs one full pass. The test checks that
// no message is lost and that duplicates or "Possibly sent" holds happen at most once per kill.
void TestMailerDelivery::senderKilledAtAnyPoint()
{
    QVERIFY(startServer());
    const QString base = makeBase();
    const int count = 40;
    for (int i = 0; i < count; ++i)
        queue(base, QStringLiteral("ZV1_%1").arg(i, 3, 10, QLatin1Char('0')), "ann@example.org", "", "",
              QStringLiteral("Message %1").arg(i), {{"Rept.pdf", QByteArray(20000, char('a' + i % 26))}});
    // Killed three times somewhere in the middle, then left to finish.
    for (int round = 0; round < 3; ++round) {
        QProcess mailer;
        mailer.start(QStringLiteral(ZEMV_MAILER), {"--base", base, "--timeout", "10"});
        QVERIFY(mailer.waitForStarted());
        // bounded(150, 400) gives 150 to 399 ms, so each kill lands somewhere in the middle of
        // sending.
        QTest::qWait(int(QRandomGenerator::global()->bounded(150, 400)));
        ::kill(pid_t(mailer.processId()), SIGKILL);
        QVERIFY(mailer.waitForFinished());
    }
    qInfo("%lld of %d messages left for the run after the kills",
          qlonglong(QDir(outbox(base)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()), count);
    QCOMPARE(runOnce(base), 0);
    QHash<QString, int> copies;
    for (const QJsonObject &m : received())
        ++copies[m["subject"].toString()];
    // A kill between the sending mark and the server's answer leaves a
    // message that may have arrived: it is not sent again blindly but kept
    // in Sent with a note. Every other message arrived.
    int held = 0;
    // A message missing from the spool must be held in Sent with the "Possibly sent" note; there
    // is no other allowed way for it to be absent.
    for (int i = 0; i < count; ++i) {
        if (copies.contains(QStringLiteral("Message %1").arg(i)))
            continue;
        const QString header = sent(base) + QStringLiteral("/ZV1_%1/Header.zvMail").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY2(ZemvTest::readFile(header).contains("Possibly sent"), qPrintable(header));
        ++held;
    }
    QVERIFY2(held <= 3, qPrintable(QString::number(held)));
    // Delivered subjects plus held messages must account for all 40 ids.
    QCOMPARE(copies.size() + held, count);
    int duplicated = 0;
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        // A message may arrive twice at most, when a kill hits it in flight and a later pass sends
        // it again.
        QVERIFY2(it.value() <= 2, qPrintable(it.key()));
        duplicated += it.value() - 1;
    }
    // At most the one message in flight at each kill.
    QVERIFY2(duplicated <= 3, qPrintable(QString::number(duplicated)));
    QCOMPARE(QDir(outbox(base)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
}

// A running service that failed authentication retries as soon as the account file changes,
// without waiting for its retry delay.
void TestMailerDelivery::fixedAccountIsTriedAtOnce()
{
    QVERIFY(startServer());
    const QString base = makeBase("wrong");
    queue(base, "ZV1_1", "ann@example.org", "", "", "Waiting for the account");
    QProcess mailer;
    // The default delays: without the account change the retry would be minutes away.
    mailer.start(QStringLiteral(ZEMV_MAILER), {"--base", base, "--timeout", "10"});
    QVERIFY(mailer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(ZemvTest::readFile(base + "/ZemvMailer.log").contains("535"), 10000);
    QCOMPARE(received().size(), 0);
    // Makes sure the new account file gets a different modification time than the old one, even
    // with a coarse file clock.
    QTest::qWait(20); // a new modification time on coarse clocks
    // A second base made for the same server with the right password supplies a correct
    // ZemvMail.ini to copy over the broken one.
    const QString fixedBase = makeBase("secret");
    QVERIFY(QFile::remove(base + "/ZemvMail.ini"));
    QVERIFY(QFile::copy(fixedBase + "/ZemvMail.ini", base + "/ZemvMail.ini"));
    // Ten seconds is well under the default retry delay the existing comment refers to, so success
    // here needs the account-change trigger.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sent(base) + "/ZV1_1"), 10000);
    QCOMPARE(received().size(), 1);
    ::kill(pid_t(mailer.processId()), SIGTERM);
    QVERIFY(mailer.waitForFinished(10000));
}

// Full path from zemvreport's mail command to the SMTP server. The demo script builds the data,
// the report is queued with To, CC, BCC and two formats, and the test checks the delivered
// message.
void TestMailerDelivery::reportQueuedByZemvreportArrives()
{
#ifndef ZEMV_REPORT_BIN
    QSKIP("zemvreport is not part of this build");
#else
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        QSKIP("the demo needs the sqlite3 command");
    QVERIFY(startServer());
    const QString base = makeBase();
    QProcess make;
    // The demo script is given the base folder; the test fails unless it exits with 0.
    make.start("sh", {QStringLiteral(ZEMV_DEMO_SCRIPT), base});
    QVERIFY(make.waitForFinished(120000));
    QCOMPARE(make.exitCode(), 0);
    QProcess report;
    report.start(QStringLiteral(ZEMV_REPORT_BIN),
                 {"--base", base, "--alias", "ZemvDemo", "mail", "Sched\\Daily", "--to", "Crew <crew@example.org>",
                  "--cc", "office@example.org", "--bcc", "boss@example.net", "--from", "dispatch@example.com",
                  "--subject", QString::fromUtf8("Schedule – Monday"), "--attach", "pdf,html"});
    QVERIFY(report.waitForFinished(120000));
    QVERIFY2(report.exitCode() == 0, report.readAllStandardError().constData());
    // The queued id is taken as the last non-empty line of zemvreport's standard output.
    const QString id = QString::fromUtf8(report.readAllStandardOutput()).trimmed().section(u'\n', -1).trimmed();
    QVERIFY2(QFileInfo::exists(outbox(base) + "/" + id + "/Header.zvMail"), qPrintable(id));

    QCOMPARE(runOnce(base), 0);
    const QList<QJsonObject> got = received();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got.first();
    QStringList rcpts;
    for (const QJsonValue &v : m["rcpt_tos"].toArray())
        rcpts << v.toString();
    // Display names are stripped and the envelope order is To, CC, then BCC.
    QCOMPARE(rcpts, QStringList({"crew@example.org", "office@example.org", "boss@example.net"}));
    QCOMPARE(m["mail_from"].toString(), QStringLiteral("dispatch@example.com"));
    QCOMPARE(m["subject"].toString(), QString::fromUtf8("Schedule – Monday"));
    QVERIFY(!QByteArray::fromBase64(m["raw"].toString().toLatin1()).contains("boss@example.net"));
    QVERIFY(m["body"].toString().startsWith("Your Report is attached."));
    // The attachments arrive byte for byte as the report wrote them.
    const QString delivered = sent(base) + "/" + id;
    QVERIFY(!QFileInfo::exists(outbox(base) + "/" + id));
    // Named after the view in the message, as Rept.* in the folder; the PDF
    // byte for byte, the HTML with its pictures inside.
    const QJsonObject attachments = m["attachments"].toObject();
    QCOMPARE(attachments.keys(), QStringList({"Daily.html", "Daily.pdf"}));
    QVERIFY(QByteArray::fromBase64(attachments["Daily.pdf"].toString().toLatin1())
            == ZemvTest::readFile(delivered + "/Rept.pdf"));
    const QByteArray html = QByteArray::fromBase64(attachments["Daily.html"].toString().toLatin1());
    // The HTML attachment starts like the file in the folder, but no Rept_ picture reference is
    // left in it, because the pictures were inlined.
    QVERIFY(html.startsWith(ZemvTest::readFile(delivered + "/Rept.html").left(40)));
    QVERIFY(!html.contains("src=\"Rept_"));
    QVERIFY(ZemvTest::readFile(base + "/ZemvMailerSent.log").contains("Sent " + id.toUtf8()));
#endif
}

ZEMV_TEST_MAIN(TestMailerDelivery)
#include "tst_mailerdelivery.moc"
