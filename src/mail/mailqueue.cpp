/*
 * Writes a queued message into its own outbox folder. queue() checks recipients and header texts,
 * claims a fresh id folder through createMessageFolder(), and renders the PDF and HTML attachments
 * with exporters from m_exporters. It then writes the body and finally the header with QSaveFile,
 * syncing the folder after each. m_id, m_folder and m_attachments describe the last queue() call
 * and are reset at its start. When a write fails, discardFolder() removes the folder and clears
 * them. The clock, number source and exporter factory are function members, so they can be
 * replaced.
 */
#include "mailqueue.h"

#include "messageid.h"

#include "core/initext.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

namespace {

// The header's attachment keys are full paths: a path that an ini reader
// would split or cut cannot be one.
QString unusablePathReason(const QString &path)
{
    for (const QChar c : path) {
        // "=" would split a key from its value and a control character could end its line, so
        // either one rejects the whole outbox path.
        if (c == QLatin1Char('=') || c.unicode() < 0x20)
            return QStringLiteral("The outbox folder %1 cannot be used for mail: its path must not contain "
                                  "\"=\" or control characters.")
                .arg(path);
    }
    return {};
}

// Makes the directory entries written so far durable before the header
// names them complete (a power cut must not leave a header without its files).
void syncFolder(const QString &folder)
{
    // A folder that cannot be opened is left unsynced, and the caller goes on as if the sync had
    // happened.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

MailQueue::MailQueue(const QString &baseFolder)
    : m_outbox(baseFolder),
      m_clock([] { return QDateTime::currentDateTime(); }),
      m_numbers(&MessageId::drawNumber),
      m_exporters([](const QString &format) { return ExportRegistry::create(format); })
{
}

MailQueue::Status MailQueue::fail(Status status, const QString &error)
{
    m_error = error;
    return status;
}

QString MailQueue::headerText(const MailMessage &message, const QString &messageId, const QStringList &attachments)
{
    // Values go into two sections, Address and Message, and the sender fills both From and
    // FromName.
    IniText header;
    const QString address = QStringLiteral("Address");
    const QString msg = QStringLiteral("Message");
    header.setValue(address, QStringLiteral("To"), message.to);
    header.setValue(address, QStringLiteral("From"), message.sender);
    header.setValue(address, QStringLiteral("CC"), message.cc);
    header.setValue(address, QStringLiteral("BCC"), message.bcc);
    header.setValue(msg, QStringLiteral("Subject"), message.subject);
    header.setValue(msg, QStringLiteral("FromName"), message.sender);
    header.setValue(msg, QStringLiteral("Status"), QStringLiteral("Send"));
    header.setValue(msg, QStringLiteral("ID"), messageId);
    // Added for the mail sender; readers that do not know it ignore it.
    if (!message.attachmentName.isEmpty() && !attachments.isEmpty())
        header.setValue(msg, QStringLiteral("AttachmentName"), message.attachmentName);
    // Each attachment path becomes a key with an empty value in the Attachments section, which is
    // why the outbox path may not hold "=".
    for (const QString &path : attachments)
        header.setValue(QStringLiteral("Attachments"), path, QString());
    return header.text();
}

bool MailQueue::createMessageFolder()
{
    const QString outbox = m_outbox.folder();
    // An empty folder means no base folder; this is checked before the path rules and mkpath.
    if (outbox.isEmpty()) {
        m_error = QStringLiteral("No base folder is set: the outbox has no place.");
        return false;
    }
    if (const QString reason = unusablePathReason(outbox); !reason.isEmpty()) {
        m_error = reason;
        return false;
    }
    if (!QDir().mkpath(outbox)) {
        m_error = QStringLiteral("Unable to create the outbox folder %1.").arg(outbox);
        return false;
    }
    // Each attempt reads the clock and draws a number anew. An id the outbox reports as taken is
    // skipped without touching the disk.
    for (int attempt = 0; attempt < maxIdAttempts; ++attempt) {
        const QString id = MessageId::make(m_clock(), m_numbers());
        // An id is never used twice: not while its folder waits in the
        // outbox, nor after the sender has moved it on.
        if (m_outbox.isIdTaken(id))
            continue;
        const QString folder = m_outbox.messageFolder(id);
        // mkdir either makes the folder or finds it there: two processes
        // drawing the same id cannot both get it.
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0) {
            m_id = id;
            m_folder = folder;
            return true;
        }
        // EEXIST means another process claimed the id in between, so the loop draws again; any
        // other mkdir error ends the search at once.
        if (errno != EEXIST) {
            m_error = QStringLiteral("Unable to create the message folder %1: %2")
                          .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    m_error = QStringLiteral("No free message id in the outbox %1.").arg(outbox);
    return false;
}

Result<QString> MailQueue::render(const PreparedReport *report, const QString &reportError,
                                  const QString &format, const char *fileName)
{
    // Without a prepared report, each format asked for fails with the caller's reason, or with a
    // stock text when that reason is empty.
    if (!report)
        return Failure(reportError.isEmpty() ? QStringLiteral("The report could not be prepared.") : reportError);
    std::unique_ptr<ReportExporter> exporter = m_exporters(format);
    if (!exporter)
        return Failure(QStringLiteral("The %1 export is not available.").arg(format));
    // The exporter writes into the message folder under the fixed file name, so the returned path
    // is that folder joined with the name.
    exporter->setDefaultFolder(m_folder);
    exporter->setFileName(QLatin1String(fileName));
    if (!exporter->exportReport(*report))
        return Failure(exporter->errorString().isEmpty() ? QStringLiteral("The export failed.") : exporter->errorString());
    return QDir(m_folder).filePath(QLatin1String(fileName));
}

void MailQueue::discardFolder()
{
    // Removes everything written so far, attachments included, and forgets id, folder and
    // attachments, so the accessors show no message.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_id.clear();
    m_folder.clear();
    m_attachments.clear();
}

MailQueue::Status MailQueue::queue(const MailMessage &message, const PreparedReport *report,
                                   const QString &reportError)
{
    // All results of the previous call are cleared first, so a failure before the folder exists
    // leaves messageId() and messageFolder() empty.
    m_error.clear();
    m_attachmentErrors.clear();
    m_id.clear();
    m_folder.clear();
    m_attachments.clear();

    // The recipient and line-break checks come before the folder is made, so these failures leave
    // nothing on disk.
    if (!message.hasRecipient())
        return fail(NoRecipient, noRecipientMessage());
    if (const QString field = message.fieldWithLineBreak(); !field.isEmpty())
        return fail(LineBreak, QStringLiteral("The %1 must be a single line: remove its line breaks.").arg(field));
    if (!createMessageFolder())
        return fail(WriteFailed, m_error);

    QString pdfError, htmlError, pdfPath, htmlPath;
    if (message.pdf) {
        const Result<QString> pdf = render(report, reportError, QStringLiteral("PDF"), Outbox::pdfFileName);
        // A failed render leaves the path empty and keeps its reason, both for attachmentErrors()
        // and for the note in the body.
        pdfPath = pdf.valueOr({});
        pdfError = pdf.errorString();
        if (!pdf)
            m_attachmentErrors.append(QStringLiteral("Unable to generate PDF report: ") + pdfError);
    }
    if (message.html) {
        const Result<QString> html = render(report, reportError, QStringLiteral("HTML"), Outbox::htmlFileName);
        htmlPath = html.valueOr({});
        htmlError = html.errorString();
        if (!html)
            m_attachmentErrors.append(QStringLiteral("Unable to generate HTML report: ") + htmlError);
    }
    // HTML is listed before PDF whatever the render order, and only files that rendered are
    // listed.
    if (!htmlPath.isEmpty())
        m_attachments.append(htmlPath);
    if (!pdfPath.isEmpty())
        m_attachments.append(pdfPath);

    const QDir folder(m_folder);
    QSaveFile body(folder.filePath(QLatin1String(Outbox::bodyFileName)));
    // The body is committed and the folder synced before the header is written, so the header,
    // which marks the message complete, never appears before its files.
    if (!body.open(QIODevice::WriteOnly)
        || body.write(MailMessage::bodyText(message.bodyLines, pdfError, htmlError).toUtf8()) < 0
        || !body.commit()) {
        // The error text is built before discardFolder() clears m_folder and deletes the file it
        // names.
        const QString error = QStringLiteral("Unable to write %1: %2").arg(body.fileName(), body.errorString());
        discardFolder();
        return fail(WriteFailed, error);
    }
    syncFolder(m_folder);

    QSaveFile header(folder.filePath(QLatin1String(Outbox::headerFileName)));
    if (!header.open(QIODevice::WriteOnly)
        || header.write(headerText(message, m_id, m_attachments).toUtf8()) < 0 || !header.commit()) {
        const QString error = QStringLiteral("Unable to write %1: %2").arg(header.fileName(), header.errorString());
        discardFolder();
        return fail(WriteFailed, error);
    }
    // The second sync makes the header's directory entry durable before Queued is returned.
    syncFolder(m_folder);
    return Queued;
}

} // namespace Zemv
