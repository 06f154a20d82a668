/*
 * Builds the shared fixtures of the outbox tests and judges a queued message folder. buildReport
 * and sampleMessage give the report and message that the queueing code is fed. incompleteReason
 * reads a folder's header back through IniText and compares the body with the expected text. It
 * then hands each path listed in the header's Attachments section to checkAttachment, and scans
 * the folder with entries for any name outside the Outbox file names and the Rept_*.jpg pictures.
 * Each check returns a reason at the first failure, so an empty string means every check passed.
 */
#include "mailtestutil.h"

#include "../report_export/exporttestutil.h"

#include <core/initext.h>
#include <mail/outbox.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

using namespace Zemv;

namespace MailTest {

void buildReport(PreparedReport *report)
{
    ExportTest::Builder b(*report);
    report->setTitle(QStringLiteral("Daily schedule"));
    PreparedPage *page = b.addPage();
    b.addText(page, QRectF(40, 40, 500, 30), QStringLiteral("Daily schedule"), BandKind::ReportTitle,
              ExportTest::Builder::textStyle(HAlign::Left, true));
    for (int i = 0; i < 12; ++i)
        b.addText(page, QRectF(40, 90 + i * 22, 600, 20),
                  QStringLiteral("Job %1 \u2013 Fa\u00e7ade & <roof> at 08:%2").arg(i + 1).arg(i * 5, 2, 10, QLatin1Char('0')));
    // A solid blue block on white gives the page a picture, so the HTML attachment refers to a
    // JPEG that checkAttachment then loads.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.fillRect(10, 10, 100, 40, QColor(30, 90, 160));
    // Ending the painter finishes the drawing before the image is passed to addPicture.
    p.end();
    b.addPicture(page, QRectF(600, 30, 120, 60), logo);
}

MailMessage sampleMessage()
{
    MailMessage m;
    m.to = QStringLiteral("crew@example.com");
    // The subject holds a literal backslash, the same separator the report names in the command
    // tests use, such as Sched\Daily.
    m.subject = QStringLiteral("ZemvReport: Sched\\Daily.fr3");
    m.sender = QStringLiteral("Dispatch <dispatch@example.com>");
    m.bodyLines = {QStringLiteral("Tomorrow's schedule.")};
    m.pdf = true;
    m.html = true;
    return m;
}

QStringList entries(const QString &folder)
{
    // Hidden entries are included so a dot-named leftover is not missed. Sorting by name lets
    // callers compare with literal lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

namespace {

QString checkAttachment(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("attachment %1 is missing").arg(path);
    const QByteArray bytes = f.readAll();
    if (path.endsWith(QLatin1String(".pdf"))) {
        // trimmed() allows whitespace after the trailer. A file cut short before its end lacks the
        // %%EOF marker and fails here.
        if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
            return QStringLiteral("%1 is not a whole PDF (%2 bytes)").arg(path).arg(bytes.size());
    } else if (path.endsWith(QLatin1String(".html"))) {
        if (!bytes.trimmed().endsWith("</html>"))
            return QStringLiteral("%1 is not a whole HTML page").arg(path);
        // The pictures it refers to must be there too.
        const QDir dir = QFileInfo(path).dir();
        // Only src attributes ending in .jpg are checked. Because the pattern is static, it is
        // compiled once across calls.
        static const QRegularExpression picture(QStringLiteral("src=\"([^\"]+\\.jpg)\""));
        for (auto it = picture.globalMatch(QString::fromUtf8(bytes)); it.hasNext();) {
            const QString name = it.next().captured(1);
            // A picture that is missing or cut short does not decode, which leaves a null QImage.
            if (QImage(dir.filePath(name)).isNull())
                return QStringLiteral("picture %1 of %2 does not read").arg(name, path);
        }
    }
    return {};
}

} // namespace

QString incompleteReason(const QString &messageFolder, const QString &expectedBody)
{
    const QDir dir(messageFolder);
    IniText header;
    if (!header.load(dir.filePath(QLatin1String(Outbox::headerFileName))))
        return QStringLiteral("the header does not read");
    // The header's ID must equal the folder's own name, so a header that sits under another folder
    // is caught.
    if (header.value(QStringLiteral("Message"), QStringLiteral("ID")) != dir.dirName())
        return QStringLiteral("the header's ID is \"%1\"").arg(header.value(QStringLiteral("Message"), QStringLiteral("ID")));
    // Status must be exactly Send. Any other value, an empty one included, gives this same reason.
    if (header.value(QStringLiteral("Message"), QStringLiteral("Status")) != QLatin1String("Send"))
        return QStringLiteral("the header has no Status");
    QFile body(dir.filePath(QLatin1String(Outbox::bodyFileName)));
    if (!body.open(QIODevice::ReadOnly))
        return QStringLiteral("Body.html is missing");
    // The body must match exactly after UTF-8 decoding. tst_mailcrash relies on this reason's
    // wording to go on and try another writer's body.
    if (QString::fromUtf8(body.readAll()) != expectedBody)
        return QStringLiteral("Body.html is not the body");
    // Attachment paths are the keys of the Attachments section, and each one is opened exactly as
    // written.
    for (const QString &path : header.keys(QStringLiteral("Attachments"))) {
        if (const QString reason = checkAttachment(path); !reason.isEmpty())
            return reason;
    }
    // Any name that is not one of the four message files or a Rept_*.jpg picture makes the folder
    // incomplete.
    for (const QString &name : entries(messageFolder)) {
        const bool known = name == QLatin1String(Outbox::headerFileName) || name == QLatin1String(Outbox::bodyFileName)
                           || name == QLatin1String(Outbox::pdfFileName) || name == QLatin1String(Outbox::htmlFileName)
                           || (name.startsWith(QLatin1String("Rept_")) && name.endsWith(QLatin1String(".jpg")));
        if (!known)
            return QStringLiteral("a stray file %1 is left").arg(name);
    }
    return {};
}

} // namespace MailTest
