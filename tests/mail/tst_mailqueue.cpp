// Queueing a message into the outbox: the header and body as the mail
// sender reads them, attachments that fail, the checks that write nothing,
// ids that are never reused, and failures that leave no partial folder.
#include "mailtestutil.h"

#include <zemvtest.h>

#include <mail/mailqueue.h>
#include <mail/outbox.h>
#include <report/export/exportregistry.h>
#include <report/export/reportexporter.h>

#include <QDir>
#include <QSet>

using namespace Zemv;

namespace {

// Ids embed the time as yyMMddhhmmss: 5 March 2007, 14:30:12 gives 070305143012.
const QDateTime queuedAt(QDate(2007, 3, 5), QTime(14, 30, 12));

// An exporter that fails the way a full disk would, or that puts something
// in the way of the file the queue writes next.
class FailingExporter : public ReportExporter
{
public:
    // With no blockName, the exporter fails with error. With a blockName, it instead puts a folder
    // of that name in the queue's way.
    FailingExporter(const QString &format, const QString &error, const QString &blockName = {})
        : m_format(format), m_error(error), m_block(blockName) {}
    QString name() const override { return m_format; }
    // The lower-cased format is the extension, so PDF is written as Rept.pdf.
    QString fileExtension() const override { return m_format.toLower(); }
    QString description() const override { return m_format; }
    void resetOptions() override {}

protected:
    // In blocking mode the export succeeds, so the failure only shows when the queue later writes
    // to the blocked name.
    bool write(const PreparedReport &, const QString &path) override
    {
        if (!m_block.isEmpty()) {
            // Creates a folder named m_block beside the export file, inside the message folder. A
            // later write of Body.html or Header.zvMail to that name then fails because a folder
            // occupies it.
            QDir(QFileInfo(path).path()).mkdir(m_block);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("x");
            return true;
        }
        // The error becomes part of the queue's message, as in Unable to generate PDF report: No
        // space left on device.
        setError(m_error);
        return false;
    }

private:
    QString m_format, m_error, m_block;
};

// With the clock and the number both fixed, the id is predictable: ZV1_, then 070305143012, then _
// and the number, by default 41.
MailQueue fixedQueue(const QString &base, int number = 41)
{
    MailQueue queue(base);
    queue.setClock([] { return queuedAt; });
    queue.setNumberSource([number] { return number; });
    return queue;
}

} // namespace

class tst_MailQueue : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once, so every test shares one built report.
    void initTestCase() { MailTest::buildReport(&m_report); }
    void header_data();
    void header();
    void body_data();
    void body();
    void reportNotPrepared();
    void recipients_data();
    void recipients();
    void lineBreaks_data();
    void lineBreaks();
    void uniqueIdsAcrossManyMessages();
    void drawsAgainWhenTaken();
    void writeFailuresLeaveNothing_data();
    void writeFailuresLeaveNothing();
    void linesOf_data();
    void linesOf();

private:
    PreparedReport m_report;
};

void tst_MailQueue::header_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("pdf");
    // The expected header text holds FOLDER wherever the message folder's path belongs. The test
    // replaces it with the real path.
    QTest::addColumn<QString>("expected"); // FOLDER: the message folder
    QTest::addColumn<QStringList>("files");

    // Exact header layout: the Address section (To, From, CC, BCC) and a blank line, then the
    // Message section (Subject, FromName, Status=Send, ID) and a blank line, then the Attachments
    // section if there is one. From and FromName both carry the sender.
    auto header = [](const QString &to, const QString &cc, const QString &bcc, const QString &attachments) {
        return "[Address]\nTo=" + to + "\nFrom=Dispatch <dispatch@example.com>\nCC=" + cc + "\nBCC=" + bcc
               + "\n\n[Message]\nSubject=ZemvReport: Sched\\Daily.fr3\nFromName=Dispatch <dispatch@example.com>\n"
                 "Status=Send\nID=ZV1_070305143012_41\n\n"
               + attachments;
    };
    // Each attachment is a key holding the file's full path, with an empty value.
    const QString html = QStringLiteral("FOLDER/Rept.html=\n");
    const QString pdf = QStringLiteral("FOLDER/Rept.pdf=\n");
    // Several addresses stay in one semicolon-separated string.
    const QString a = QStringLiteral("crew@example.com; boss@example.com");

    QTest::newRow("HTML and PDF: HTML listed first")
        << a << "office@example.com" << "" << true << true
        << header(a, "office@example.com", "", "[Attachments]\n" + html + pdf + "\n")
        << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept.pdf", "Rept_1.jpg"};
    QTest::newRow("PDF only") << a << "" << "" << false << true << header(a, "", "", "[Attachments]\n" + pdf + "\n")
                              << QStringList{"Body.html", "Header.zvMail", "Rept.pdf"};
    QTest::newRow("HTML only, with its picture")
        << a << "" << "" << true << false << header(a, "", "", "[Attachments]\n" + html + "\n")
        << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept_1.jpg"};
    // With no attachments, no Attachments section is written, not even an empty one.
    QTest::newRow("no attachments: no Attachments section")
        << a << "" << "" << false << false << header(a, "", "", "") << QStringList{"Body.html", "Header.zvMail"};
    // A message addressed only by BCC is accepted, with To and CC left empty.
    QTest::newRow("only BCC: To and CC empty")
        << "" << "" << "hidden@example.com" << false << true
        << header("", "", "hidden@example.com", "[Attachments]\n" + pdf + "\n")
        << QStringList{"Body.html", "Header.zvMail", "Rept.pdf"};
}

void tst_MailQueue::header()
{
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, bcc);
    QFETCH(bool, html);
    QFETCH(bool, pdf);
    QFETCH(QString, expected);
    QFETCH(QStringList, files);

    const QString base = ZemvTest::makeTempFolder();
    MailMessage m = MailTest::sampleMessage();
    m.to = to;
    m.cc = cc;
    m.bcc = bcc;
    m.html = html;
    m.pdf = pdf;
    MailQueue queue = fixedQueue(base);
    QCOMPARE(queue.queue(m, &m_report), MailQueue::Queued);
    QCOMPARE(queue.messageId(), QStringLiteral("ZV1_070305143012_41"));
    // The message folder is base/EMail/Outbox/ followed by the id.
    const QString folder = base + QStringLiteral("/EMail/Outbox/ZV1_070305143012_41");
    QCOMPARE(queue.messageFolder(), folder);
    QCOMPARE(MailTest::entries(folder), files);
    // replace changes expected in place before it is compared with the file read back as UTF-8.
    QCOMPARE(QString::fromUtf8(ZemvTest::readFile(folder + "/Header.zvMail")), expected.replace("FOLDER", folder));
    QVERIFY(queue.attachmentErrors().isEmpty());
    QCOMPARE(MailTest::incompleteReason(folder, MailMessage::bodyText(m.bodyLines)), QString());
    // One outbox line for the one message: Ready, padded with spaces, then the id.
    QCOMPARE(Outbox(base).lines(), QStringList{"Ready        ZV1_070305143012_41"});
}

void tst_MailQueue::body_data()
{
    QTest::addColumn<QStringList>("lines");
    // A comma-separated list of the formats whose export fails; empty for none.
    QTest::addColumn<QString>("failing"); // the format whose export fails
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("files");

    // Without body lines, the body is only the fixed first line ending in LF.
    QTest::newRow("no body lines") << QStringList() << "" << QByteArray("Your Report is attached.\n") << QStringList()
                                   << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept.pdf", "Rept_1.jpg"};
    QTest::newRow("Hello and Bye, each with CR LF")
        << QStringList{"Hello", "Bye"} << "" << QByteArray("Your Report is attached.\nHello\r\nBye\r\n") << QStringList()
        << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept.pdf", "Rept_1.jpg"};
    // Text is kept as typed: < and & are not escaped, é is written as UTF-8, and the empty line
    // still ends with CR LF.
    QTest::newRow("text kept as typed, not marked up")
        << QStringList{"5 < 7 & \u00e9t\u00e9", ""} << ""
        << QByteArray("Your Report is attached.\n5 < 7 & \xc3\xa9t\xc3\xa9\r\n\r\n") << QStringList()
        << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept.pdf", "Rept_1.jpg"};
    // The note follows the body lines, starts with <br> and has no trailing line break. The PDF is
    // missing, while the HTML and its picture remain.
    QTest::newRow("PDF fails: note, no PDF")
        << QStringList{"Hello"} << "PDF"
        << QByteArray("Your Report is attached.\nHello\r\n<br>Error generating PDF attachment: No space left on device")
        << QStringList{"Unable to generate PDF report: No space left on device"}
        << QStringList{"Body.html", "Header.zvMail", "Rept.html", "Rept_1.jpg"};
    // When the HTML export fails, its picture is missing too.
    QTest::newRow("HTML fails: note, no HTML")
        << QStringList() << "HTML"
        << QByteArray("Your Report is attached.\n<br>Error generating HTML attachment: No space left on device")
        << QStringList{"Unable to generate HTML report: No space left on device"}
        << QStringList{"Body.html", "Header.zvMail", "Rept.pdf"};
    // The PDF note comes before the HTML note, and the errors follow the same order. Even with
    // both exports failed, the message is queued with only its body and header.
    QTest::newRow("both fail: PDF note first, still queued")
        << QStringList{"Hi"} << "PDF,HTML"
        << QByteArray("Your Report is attached.\nHi\r\n<br>Error generating PDF attachment: No space left on device"
                      "<br>Error generating HTML attachment: No space left on device")
        << QStringList{"Unable to generate PDF report: No space left on device",
                       "Unable to generate HTML report: No space left on device"}
        << QStringList{"Body.html", "Header.zvMail"};
}

void tst_MailQueue::body()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, failing);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, files);

    const QString base = ZemvTest::makeTempFolder();
    MailMessage m = MailTest::sampleMessage();
    m.bodyLines = lines;
    // The clock is not fixed here because the body does not depend on the id.
    MailQueue queue(base);
    const QStringList failingFormats = failing.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Listed formats get a failing exporter and the others get the registry's real one, so one
    // format can fail while the other is written.
    queue.setExporterFactory([failingFormats](const QString &format) -> std::unique_ptr<ReportExporter> {
        if (failingFormats.contains(format))
            return std::make_unique<FailingExporter>(format, QStringLiteral("No space left on device"));
        return ExportRegistry::create(format);
    });
    QCOMPARE(queue.queue(m, &m_report), MailQueue::Queued);
    QCOMPARE(ZemvTest::readFile(queue.messageFolder() + "/Body.html"), expected);
    QCOMPARE(queue.attachmentErrors(), errors);
    QCOMPARE(MailTest::entries(queue.messageFolder()), files);
    // The header lists exactly the attachments that were written.
    QCOMPARE(MailTest::incompleteReason(queue.messageFolder(), QString::fromUtf8(expected)), QString());
    // Two attachments minus the failed ones: with PDF,HTML, none remain.
    QCOMPARE(queue.attachments().size(), 2 - failingFormats.size());
}

void tst_MailQueue::reportNotPrepared()
{
    const QString base = ZemvTest::makeTempFolder();
    MailQueue queue(base);
    // A null report with a reason: no export is tried, and both formats report that reason, PDF
    // first.
    QCOMPARE(queue.queue(MailTest::sampleMessage(), nullptr, QStringLiteral("Unable to open table: Sched")),
             MailQueue::Queued);
    QCOMPARE(queue.attachmentErrors(), (QStringList{"Unable to generate PDF report: Unable to open table: Sched",
                                                    "Unable to generate HTML report: Unable to open table: Sched"}));
    QCOMPARE(MailTest::entries(queue.messageFolder()), (QStringList{"Body.html", "Header.zvMail"}));
    // With no attachment written, the header has no Attachments section.
    QVERIFY(!QString::fromUtf8(ZemvTest::readFile(queue.messageFolder() + "/Header.zvMail")).contains("Attachments"));
}

void tst_MailQueue::recipients_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cc");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<bool>("queued");

    QTest::newRow("none") << "" << "" << "" << false;
    // Spaces and tabs count as empty, so a message with only blanks in all three fields has no
    // recipient.
    QTest::newRow("only blanks") << "  " << "\t" << " " << false;
    QTest::newRow("To") << "a@example.com" << "" << "" << true;
    QTest::newRow("CC") << "" << "a@example.com" << "" << true;
    QTest::newRow("BCC") << "" << "" << "a@example.com" << true;
}

void tst_MailQueue::recipients()
{
    QFETCH(QString, to);
    QFETCH(QString, cc);
    QFETCH(QString, bcc);
    QFETCH(bool, queued);

    const QString base = ZemvTest::makeTempFolder();
    MailMessage m = MailTest::sampleMessage();
    m.to = to;
    m.cc = cc;
    m.bcc = bcc;
    // Attachments are turned off so the accepted cases need no export.
    m.pdf = m.html = false;
    MailQueue queue(base);
    const MailQueue::Status status = queue.queue(m, &m_report);
    if (queued) {
        QCOMPARE(status, MailQueue::Queued);
        return;
    }
    QCOMPARE(status, MailQueue::NoRecipient);
    QCOMPARE(queue.errorString(), QStringLiteral("You must specify at least one recipient"));
    // A refusal writes nothing, not even the outbox folder.
    QVERIFY2(MailTest::entries(base).isEmpty(), "nothing is written");
}

void tst_MailQueue::lineBreaks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The field's name as it appears in the error message; empty means the text must be accepted.
    QTest::addColumn<QString>("named"); // empty: accepted

    QTest::newRow("To with LF") << "to" << "a@example.com\nBcc: all@example.com" << "To address";
    QTest::newRow("CC with CR") << "cc" << "a@example.com\r" << "CC address";
    QTest::newRow("BCC with CR LF") << "bcc" << "a@example.com\r\nX: y" << "BCC address";
    QTest::newRow("subject with LF") << "subject" << "Daily\n[Message]" << "subject";
    // A NUL character is refused like a line break.
    QTest::newRow("subject with NUL") << "subject" << QString("Daily") + QChar(0) + "x" << "subject";
    // The Unicode line separator U+2028 is refused as well.
    QTest::newRow("subject with line separator") << "subject" << QString("Daily") + QChar(0x2028) << "subject";
    // The sender is checked the same way as the address fields.
    QTest::newRow("sender with LF") << "sender" << "Me\nStatus=Send" << "sender";
    QTest::newRow("tab is fine") << "subject" << "Daily\tschedule" << "";
    // Non-ASCII text is accepted and must come back from the header unchanged.
    QTest::newRow("non-ASCII is fine") << "subject" << "Zeitplan f\u00fcr M\u00fcller \u2013 \u65e5\u7a0b" << "";
}

void tst_MailQueue::lineBreaks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);

    const QString base = ZemvTest::makeTempFolder();
    MailMessage m = MailTest::sampleMessage();
    m.pdf = m.html = false;
    if (field == "to") m.to = text;
    if (field == "cc") m.cc = text;
    if (field == "bcc") m.bcc = text;
    if (field == "subject") m.subject = text;
    if (field == "sender") m.sender = text;
    MailQueue queue(base);
    const MailQueue::Status status = queue.queue(m, &m_report);
    if (named.isEmpty()) {
        QCOMPARE(status, MailQueue::Queued);
        // The text comes back from the header unchanged.
        QVERIFY(QString::fromUtf8(ZemvTest::readFile(queue.messageFolder() + "/Header.zvMail")).contains(text));
        return;
    }
    QCOMPARE(status, MailQueue::LineBreak);
    // named fills %1, so To address gives: The To address must be a single line: remove its line
    // breaks.
    QCOMPARE(queue.errorString(), QStringLiteral("The %1 must be a single line: remove its line breaks.").arg(named));
    QVERIFY2(MailTest::entries(base).isEmpty(), "nothing is written");
}

// Uses the real clock and a new queue for every message, so ids must stay unique even when many
// share the same second.
void tst_MailQueue::uniqueIdsAcrossManyMessages()
{
    const QString base = ZemvTest::makeTempFolder();
    MailMessage m = MailTest::sampleMessage();
    m.pdf = m.html = false;
    QSet<QString> ids;
    QSet<QString> seconds;
    for (int i = 0; i < 1000; ++i) {
        MailQueue queue(base);
        m.bodyLines = {QString::number(i)};
        QCOMPARE(queue.queue(m, nullptr), MailQueue::Queued);
        QVERIFY2(!ids.contains(queue.messageId()), qPrintable(queue.messageId()));
        ids.insert(queue.messageId());
        // Characters 4 to 15 of the id are its timestamp, as in 070305143012. Counting the
        // distinct ones only feeds the printed line.
        seconds.insert(queue.messageId().mid(4, 12));
    }
    qInfo("1000 messages in %lld second(s)", qlonglong(seconds.size()));
    const QStringList folders = MailTest::entries(base + "/EMail/Outbox");
    // One folder per message: no id was used twice.
    QCOMPARE(folders.size(), 1000);
    // Each folder holds its own message: nothing was written twice into one.
    QSet<QString> bodies;
    for (const QString &id : folders) {
        // Each folder is checked against its own Body.html.
        QCOMPARE(MailTest::incompleteReason(base + "/EMail/Outbox/" + id,
                                            QString::fromUtf8(ZemvTest::readFile(base + "/EMail/Outbox/" + id + "/Body.html"))),
                 QString());
        bodies.insert(QString::fromUtf8(ZemvTest::readFile(base + "/EMail/Outbox/" + id + "/Body.html")));
    }
    // Every body holds its loop index, so 1000 distinct bodies mean no message was written over
    // another.
    QCOMPARE(bodies.size(), 1000);
}

void tst_MailQueue::drawsAgainWhenTaken()
{
    const QString base = ZemvTest::makeTempFolder();
    // 7 was sent already: the sender moved it out of the outbox.
    QVERIFY(QDir().mkpath(base + "/EMail/Sent/ZV1_070305143012_7"));
    // First message: 41 is free, using one draw. Second message: 41 is taken in the outbox, 7 in
    // Sent, then 41 and 7 again, and 12 is free. That uses all six draws.
    const QList<int> draws{41, 41, 7, 41, 7, 12};
    int next = 0;
    MailQueue queue(base);
    queue.setClock([] { return queuedAt; });
    queue.setNumberSource([&] { return draws.at(next++); });
    MailMessage m = MailTest::sampleMessage();
    m.pdf = m.html = false;
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(queue.queue(m, nullptr), MailQueue::Queued);
        ids << queue.messageId();
    }
    QCOMPARE(ids, (QStringList{"ZV1_070305143012_41", "ZV1_070305143012_12"}));
    // All six draws were used, so the queue drew again after each taken number.
    QCOMPARE(next, 6);
}

void tst_MailQueue::writeFailuresLeaveNothing_data()
{
    // What blocks the write: a name to put in the way, = for a base path that contains it, or
    // empty for no base folder.
    QTest::addColumn<QString>("blocked"); // what is in the way
    QTest::addColumn<QString>("message");

    // A file called EMail stands where the mail folder must be created.
    QTest::newRow("outbox folder cannot be made") << "EMail" << "Unable to create the outbox folder";
    QTest::newRow("body cannot be written") << "Body.html" << "Unable to write";
    QTest::newRow("header cannot be written") << "Header.zvMail" << "Unable to write";
    // Attachment paths are written as keys before = in the header. A base path containing = is
    // refused.
    QTest::newRow("base path holds =") << "=" << "its path must not contain";
    QTest::newRow("no base folder") << "" << "No base folder is set";
}

void tst_MailQueue::writeFailuresLeaveNothing()
{
    QFETCH(QString, blocked);
    QFETCH(QString, message);

    QString base = ZemvTest::makeTempFolder();
    MailMessage m = MailTest::sampleMessage();
    MailQueue queue(base);
    if (blocked == "EMail") {
        // A file where the mail folder should be (root may write anywhere,
        // so permissions would not stop this test's writes).
        QVERIFY(ZemvTest::writeFile(base + "/EMail", "not a folder"));
    } else if (blocked.isEmpty()) {
        // base still names the temporary folder, so the final check looks there.
        queue = MailQueue(QString());
    } else if (blocked == "=") {
        // base now points into the a=b folder, where the final check looks for leftovers.
        base += "/a=b";
        QVERIFY(QDir().mkpath(base));
        queue = MailQueue(base);
    } else {
        // Both formats get the blocking exporter, which puts a folder where Body.html or
        // Header.zvMail must be written.
        queue.setExporterFactory([blocked](const QString &format) -> std::unique_ptr<ReportExporter> {
            return std::make_unique<FailingExporter>(format, QString(), blocked);
        });
    }
    QCOMPARE(queue.queue(m, &m_report), MailQueue::WriteFailed);
    QVERIFY2(queue.errorString().contains(message), qPrintable(queue.errorString()));
    // A failed queue keeps no message id.
    QVERIFY(queue.messageId().isEmpty());
    // No partial message folder is left in the outbox.
    QCOMPARE(MailTest::entries(base + "/EMail/Outbox"), QStringList());
}

void tst_MailQueue::linesOf_data()
{
    QTest::addColumn<QString>("box");
    // How the body box's text is split into body lines.
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty box") << "" << QStringList();
    QTest::newRow("one line") << "Hello" << QStringList{"Hello"};
    // A final line break does not start an empty last line.
    QTest::newRow("final line break starts no line") << "Hello\n" << QStringList{"Hello"};
    QTest::newRow("empty line between") << "Hello\n\nBye" << QStringList{"Hello", "", "Bye"};
    // CR LF counts as a single break.
    QTest::newRow("CR LF") << "Hello\r\nBye" << QStringList{"Hello", "Bye"};
    // A lone line break still gives one empty line.
    QTest::newRow("only a line break") << "\n" << QStringList{""};
}

void tst_MailQueue::linesOf()
{
    QFETCH(QString, box);
    QFETCH(QStringList, lines);
    QCOMPARE(MailMessage::linesOf(box), lines);
}

ZEMV_TEST_MAIN(tst_MailQueue)
#include "tst_mailqueue.moc"
