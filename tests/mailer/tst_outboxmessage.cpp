/*
 * Exercises the outbox side of the mailer: each test builds a message folder in a fresh temporary
 * outbox with writeMessage, usually filling its Header.zvMail from header(), and then checks how
 * OutboxMessage parses, loads and rewrites it, or checks MimeMessage's header and body helpers
 * directly. The data-driven tests pair an X_data slot, which declares columns and adds rows, with
 * an X slot that fetches the columns by the same names and types. In the address-list rows, a lone
 * "!" in the addresses column marks a text that must fail to parse. A failed load is checked by
 * requiring a given fragment in errorString, and a successful one by comparing the fields it
 * parsed.
 */
#include "mimemessage.h"
#include "outboxmessage.h"
#include "zemvtest.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace Zemv;

namespace {

// Creates outbox/id, which also creates the outbox when needed, and returns that folder's path.
// Body.html gets a fixed text unless body is false. The header is written only when it is not
// null, so a default QByteArray() models a folder whose header does not exist yet, while a
// non-null empty array would still write an empty file.
QString writeMessage(const QString &outbox, const QString &id, const QByteArray &header, bool body = true)
{
    const QString folder = QDir(outbox).filePath(id);
    QDir().mkpath(folder);
    if (body)
        ZemvTest::writeFile(folder + "/Body.html", "Your Report is attached.\n");
    if (!header.isNull())
        ZemvTest::writeFile(folder + "/Header.zvMail", header);
    return folder;
}

QByteArray header(const QByteArray &to, const QByteArray &status = "Send", const QByteArray &attachments = {})
{
    QByteArray h = "[Address]\nTo=" + to + "\nFrom=reports@example.com\nCC=\nBCC=\n\n[Message]\nSubject=Daily\n"
                   "FromName=reports@example.com\nStatus=" + status + "\nID=ZV1_070305143012_41\n";
    if (!attachments.isEmpty())
        h += "\n[Attachments]\n" + attachments;
    return h;
}

} // namespace

// Qt Test runs each private slot as a test function, and a slot named X_data supplies the rows for
// the slot named X.
class TestOutboxMessage : public QObject
{
    Q_OBJECT

private slots:
    void addressLists_data();
    void addressLists();
    void readyToSend_data();
    void readyToSend();
    void incompleteFolders_data();
    void incompleteFolders();
    void attachmentsStayInTheFolder();
    void envelopeHasEveryRecipientOnce();
    void failedStatusIsWritten();
    void headerWords_data();
    void headerWords();
    void longSubjectsAreFolded_data();
    void longSubjectsAreFolded();
    void messageIdComesFromTheFolderName_data();
    void messageIdComesFromTheFolderName();
    void plainBodiesAreNotHtml_data();
    void plainBodiesAreNotHtml();
};

void TestOutboxMessage::addressLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << "" << QStringList() << QStringList();
    QTest::newRow("one") << "a@example.com" << QStringList{"a@example.com"} << QStringList{""};
    // Commas, semicolons and a trailing separator with a blank before it all separate entries, so
    // this text yields three bare addresses, each with an empty name.
    QTest::newRow("commas and semicolons") << "a@x.org, b@y.org;c@z.org ;" << QStringList{"a@x.org", "b@y.org", "c@z.org"}
                                           << QStringList{"", "", ""};
    QTest::newRow("blanks between bare addresses") << "a@x.org  b@y.org" << QStringList{"a@x.org", "b@y.org"}
                                                   << QStringList{"", ""};
    // A quoted display name may contain a comma without splitting the list. An unquoted name such
    // as Ann Lee is taken up to the angle bracket.
    QTest::newRow("display names") << "\"Doe, John\" <john@x.org>; Ann Lee <ann@y.org>"
                                   << QStringList{"john@x.org", "ann@y.org"} << QStringList{"Doe, John", "Ann Lee"};
    QTest::newRow("not an address") << "john" << QStringList{"!"} << QStringList();
    QTest::newRow("unclosed bracket") << "John <john@x.org" << QStringList{"!"} << QStringList();
    QTest::newRow("header injection") << "a@x.org\r\nBcc: evil@y.org" << QStringList{"a@x.org", "!"} << QStringList();
    QTest::newRow("two at signs") << "a@b@c.org" << QStringList{"!"} << QStringList();
}

void TestOutboxMessage::addressLists()
{
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, names);
    const Result<QList<Mailbox>> parsed = OutboxMessage::parseAddressList(text);
    // Any row whose expected addresses contain "!" expects a failed result with a non-empty
    // message, and its names column is not checked.
    if (addresses.contains("!")) {
        QVERIFY(!parsed.ok());
        QVERIFY(!parsed.errorString().isEmpty());
        return;
    }
    QVERIFY2(parsed.ok(), qPrintable(parsed.errorString()));
    const QList<Mailbox> out = parsed.value();
    QStringList gotAddresses, gotNames;
    // Names are compared as well, so a bare address must leave Mailbox::name empty rather than
    // repeat the address.
    for (const Mailbox &m : out) {
        gotAddresses << m.address;
        gotNames << m.name;
    }
    QCOMPARE(gotAddresses, addresses);
    QCOMPARE(gotNames, names);
}

// Status is matched without regard to case or surrounding blanks: "send" and " SEND " are ready,
// while "Sent", "Failed" and an empty value are not. A missing header file, or one cut off inside
// a section name, is never ready.
void TestOutboxMessage::readyToSend_data()
{
    QTest::addColumn<QByteArray>("headerText");
    QTest::addColumn<bool>("ready");
    QTest::newRow("Send") << header("a@x.org") << true;
    QTest::newRow("send in lower case") << header("a@x.org", "send") << true;
    QTest::newRow("SEND with blanks") << header("a@x.org", " SEND ") << true;
    QTest::newRow("Sent") << header("a@x.org", "Sent") << false;
    QTest::newRow("Failed") << header("a@x.org", "Failed") << false;
    QTest::newRow("empty status") << header("a@x.org", "") << false;
    QTest::newRow("no header yet") << QByteArray() << false;
    QTest::newRow("torn header") << QByteArray("[Address]\nTo=a@x.org\n[Mess") << false;
}

void TestOutboxMessage::readyToSend()
{
    QFETCH(QByteArray, headerText);
    QFETCH(bool, ready);
    // Each row gets its own temporary outbox, so reusing the id ZV1_1 never mixes files between
    // rows.
    const QString folder = writeMessage(ZemvTest::makeTempFolder(), "ZV1_1", headerText);
    QCOMPARE(OutboxMessage::isReadyToSend(folder), ready);
}

// Every row must make load() fail, and reason is a fragment that errorString() has to contain. The
// missing attachment is reported with the path exactly as the header gives it.
void TestOutboxMessage::incompleteFolders_data()
{
    QTest::addColumn<QByteArray>("headerText");
    QTest::addColumn<bool>("body");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no body") << header("a@x.org") << false << "Body.html is missing";
    QTest::newRow("no recipient") << header("") << true << "no recipient";
    QTest::newRow("bad recipient") << header("someone") << true << "\"someone\" is not an e-mail address";
    QTest::newRow("missing attachment") << header("a@x.org", "Send", "/elsewhere/Rept.pdf=\n") << true
                                        << "attachment /elsewhere/Rept.pdf is missing";
    // This row has no [Message] section at all, while the next has one but gives neither From nor
    // a fallback sender.
    QTest::newRow("no message section") << QByteArray("[Address]\nTo=a@x.org\nFrom=r@x.org\n") << true << "[Message]";
    QTest::newRow("no sender") << QByteArray("[Address]\nTo=a@x.org\n[Message]\nStatus=Send\n") << true << "sender";
}

void TestOutboxMessage::incompleteFolders()
{
    QFETCH(QByteArray, headerText);
    QFETCH(bool, body);
    QFETCH(QString, reason);
    const QString folder = writeMessage(ZemvTest::makeTempFolder(), "ZV1_1", headerText, body);
    OutboxMessage m;
    QVERIFY(!m.load(folder));
    QVERIFY2(m.errorString().contains(reason), qPrintable(m.errorString()));
}

// Attachment entries are resolved by their file name alone, inside the message folder, without
// regard to case. The Windows path ending in Rept.pdf finds rept.PDF, and the Unix path from
// another place finds Rept.html. attachments() keeps the header's order and returns the names as
// they are on disk.
void TestOutboxMessage::attachmentsStayInTheFolder()
{
    const QString outbox = ZemvTest::makeTempFolder();
    // The secret file lives in a second temporary folder, so it lies outside the outbox.
    const QString secret = ZemvTest::makeTempFolder() + "/secret.txt";
    QVERIFY(ZemvTest::writeFile(secret, "not for mail"));
    // Written on Windows: drive letter and backslashes; the file's name differs in case.
    QString folder = writeMessage(outbox, "ZV1_1",
                                  header("a@x.org", "Send", "C:\\Zemv\\EMail\\Outbox\\ZV1_1\\Rept.pdf=\n"
                                                            "/srv/other/place/ZV1_1/Rept.html=\n"));
    QVERIFY(ZemvTest::writeFile(folder + "/rept.PDF", "%PDF"));
    QVERIFY(ZemvTest::writeFile(folder + "/Rept.html", "<html>"));
    OutboxMessage m;
    QVERIFY2(m.load(folder), qPrintable(m.errorString()));
    QCOMPARE(m.attachments(), QStringList({folder + "/rept.PDF", folder + "/Rept.html"}));

    // A path outside the folder is never followed, nor a link out of it.
    folder = writeMessage(outbox, "ZV1_2", header("a@x.org", "Send", secret.toUtf8() + "=\n"));
    QVERIFY(!m.load(folder));
    // Once the link exists, a file of that name is in the folder, but it points outside. load
    // still fails and reports it as missing, just as it would for an absent file.
    QVERIFY(QFile::link(secret, folder + "/secret.txt"));
    QVERIFY(!m.load(folder));
    QVERIFY(m.errorString().contains("missing"));
}

void TestOutboxMessage::envelopeHasEveryRecipientOnce()
{
    const QString folder = writeMessage(
        ZemvTest::makeTempFolder(), "ZV1_1",
        "[Address]\nTo=a@x.org; B <b@x.org>\nFrom=\"Reports\" <r@x.org>\nCC=A@x.org, c@x.org\nBCC=hidden@y.org\n"
        "[Message]\nSubject=S\nFromName=Report Server\nStatus=Send\nID=ZV1_1\n");
    OutboxMessage m;
    QVERIFY2(m.load(folder), qPrintable(m.errorString()));
    QCOMPARE(m.envelopeRecipients(), QStringList({"a@x.org", "b@x.org", "c@x.org", "hidden@y.org"}));
    QCOMPARE(m.fromAddress(), QStringLiteral("r@x.org"));
    QCOMPARE(m.fromName(), QStringLiteral("Report Server"));
    QCOMPARE(m.id(), QStringLiteral("ZV1_1"));

    // Without a sender in the header, the fallback (the account's address) is used.
    ZemvTest::writeFile(folder + "/Header.zvMail", "[Address]\nTo=a@x.org\nFrom=\n[Message]\nStatus=Send\n");
    QVERIFY(!m.load(folder));
    QVERIFY2(m.load(folder, "account@x.org"), qPrintable(m.errorString()));
    QCOMPARE(m.fromAddress(), QStringLiteral("account@x.org"));
}

void TestOutboxMessage::failedStatusIsWritten()
{
    // header() ends with a line break, so the appended text starts its own [Own] section. The test
    // then checks that setStatus keeps this section.
    const QString folder = writeMessage(ZemvTest::makeTempFolder(), "ZV1_1", header("a@x.org") + "[Own]\nKept=1\n");
    // The CR LF in the error text must come out as a single blank: "550 no such\r\nuser" is
    // written as Error=550 no such user, on one line.
    ZEMV_VERIFY_OK(OutboxMessage::setStatus(folder, "Failed", "550 no such\r\nuser"));
    QVERIFY(!OutboxMessage::isReadyToSend(folder));
    const QByteArray text = ZemvTest::readFile(folder + "/Header.zvMail");
    QVERIFY(text.contains("Status=Failed"));
    QVERIFY(text.contains("Error=550 no such user"));
    QVERIFY(text.contains("[Own]\nKept=1"));
}

void TestOutboxMessage::headerWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");
    // Plain ASCII passes through unchanged. In the next row, CR and LF each become a blank, giving
    // two blanks, so the text can never begin a new header line. Non-ASCII text becomes one
    // encoded word: the UTF-8 bytes in base64, in the =?UTF-8?B?...?= form of RFC 2047.
    QTest::newRow("ascii stays") << "Daily report" << QByteArray("Daily report");
    QTest::newRow("line breaks become blanks") << "a\r\nBcc: x@y.org" << QByteArray("a  Bcc: x@y.org");
    QTest::newRow("non-ascii as encoded word") << QString::fromUtf8("Bericht für Mai")
                                               << QByteArray("=?UTF-8?B?QmVyaWNodCBmw7xyIE1haQ==?=");
}

void TestOutboxMessage::headerWords()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(MimeMessage::encodeHeaderWord(text), encoded);
}

void TestOutboxMessage::longSubjectsAreFolded_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("encoded");
    // The 22-character phrase is appended until the text reaches at least 1200 characters: 54
    // copies give 1188 and 55 give 1210. trimmed() then drops the final blank, leaving 1209
    // characters.
    QString words;
    while (words.size() < 1200)
        words += QStringLiteral("Schedule for the crew ");
    QTest::newRow("short subject") << "Daily" << false;
    // Plain ASCII with blanks folds at those blanks without encoding. A 1200-character word has no
    // blank to fold at, so it must be encoded, and non-ASCII text is always encoded.
    QTest::newRow("1200 characters of words fold at blanks") << words.trimmed() << false;
    QTest::newRow("one word of 1200 characters") << QString(1200, u'x') << true;
    QTest::newRow("1200 characters, not ASCII") << QString(1200, QChar(0x20AC)) << true;
}

void TestOutboxMessage::longSubjectsAreFolded()
{
    QFETCH(QString, subject);
    QFETCH(bool, encoded);
    const QByteArray header = MimeMessage::foldedHeader("Subject", subject);
    QString unfolded;
    const QList<QByteArray> lines = header.split('\n');
    for (const QByteArray &raw : lines) {
        // The header is split at LF and a trailing CR is removed, so CRLF and bare LF line ends
        // are both accepted. Each line may hold at most 78 characters, and every line after the
        // first must start with a blank.
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        QVERIFY2(line.size() <= 78, line.left(80).constData());
        QVERIFY(line.startsWith("Subject:") || line.startsWith(' '));
        // Folding only inserts a line break before an existing blank, so joining the lines
        // restores the text. At the end, the "Subject: " prefix is cut off before comparing.
        if (!encoded) {
            unfolded += QString::fromLatin1(line);
            continue;
        }
        // Each encoded word's base64 payload is decoded and appended on its own, and the blanks
        // between words are ignored. The comparison therefore also requires that no multi-byte
        // UTF-8 character is split across two words.
        static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
        for (auto it = word.globalMatch(QString::fromLatin1(line)); it.hasNext();)
            unfolded += QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
    }
    QCOMPARE(encoded ? unfolded : unfolded.mid(QStringLiteral("Subject: ").size()), subject);
}

void TestOutboxMessage::messageIdComesFromTheFolderName_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QByteArray>("headerId");
    // The message id is built from the folder name, and the header's ID is ignored. When the name
    // is plain, the local part is the name followed by a dot. When the name contains a blank,
    // angle brackets or an @, the part before the 12 hex digits is empty.
    QTest::addColumn<QString>("localPart"); // before the folder hash
    QTest::newRow("the usual id") << "ZV1_070305143012_41" << QByteArray("ZV1_070305143012_41") << "ZV1_070305143012_41.";
    QTest::newRow("a hostile ID in the header") << "ZV1_1" << QByteArray("<../../../../smtp/escaped\">") << "ZV1_1.";
    QTest::newRow("a folder name that is no plain name") << "ZV1 <x>@y" << QByteArray("ZV1 <x>@y") << "";
}

void TestOutboxMessage::messageIdComesFromTheFolderName()
{
    QFETCH(QString, folderName);
    QFETCH(QByteArray, headerId);
    QFETCH(QString, localPart);
    // Only the ID line of header()'s output is replaced, so the loaded header disagrees with the
    // folder name in every row except the first.
    const QString folder = writeMessage(ZemvTest::makeTempFolder(), folderName,
                                        header("a@x.org").replace("ID=ZV1_070305143012_41", "ID=" + headerId));
    OutboxMessage message;
    QVERIFY2(message.load(folder), qPrintable(message.errorString()));
    // id() returns the folder name even when that name holds characters that are left out of the
    // message id.
    QCOMPARE(message.id(), folderName);
    const QByteArray id = MimeMessage::messageIdFor(message);
    // The local part is escaped so its dot matches literally. The anchors make the whole id match:
    // an optional local part, 12 lower-case hex digits, then the fixed .invalid domain, all inside
    // angle brackets.
    QVERIFY2(QRegularExpression(QStringLiteral("^<%1[0-9a-f]{12}@zemvora\\.invalid>$")
                                    .arg(QRegularExpression::escape(localPart)))
                 .match(QString::fromLatin1(id))
                 .hasMatch(),
             id.constData());
}

void TestOutboxMessage::plainBodiesAreNotHtml_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("html");
    // A plain body stays plain even when it holds a <br> note or comparison signs. A full <html>
    // page, or <p> paragraph tags in either case, counts as HTML.
    QTest::newRow("the usual body") << "Your Report is attached.\nHello\r\nBye\r\n" << false;
    QTest::newRow("notes of failed attachments")
        << "Your Report is attached.\n<br>Error generating PDF attachment: disk full" << false;
    QTest::newRow("comparisons in the text") << "Your Report is attached.\nQty < 5 and Cost > 10\r\n" << false;
    QTest::newRow("an HTML page") << "<html><body>Report</body></html>" << true;
    QTest::newRow("HTML paragraphs") << "<P>Dear crew,</P><p>the schedule</p>" << true;
}

void TestOutboxMessage::plainBodiesAreNotHtml()
{
    QFETCH(QString, body);
    QFETCH(bool, html);
    QCOMPARE(MimeMessage::isHtmlBody(body), html);
}

ZEMV_TEST_MAIN(TestOutboxMessage)
#include "tst_outboxmessage.moc"
