#pragma once

#include "mailmessage.h"
#include "outbox.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/result.h"

namespace Zemv {

class PreparedReport;
class ReportExporter;

// Queues a message: writes one folder into the outbox that the mail sender
// picks up. Widget-free; the mail panel, the command line and the tests use
// it, and the caller shows what it reports.
//
// Order on disk: the folder (under a fresh id), the attachments, "Body.html",
// then "Header.zvMail". Every file appears whole or not at all (written to a
// temporary file and renamed), and the header is written only when all the
// others are on disk, so a folder with a header is a complete message. When
// writing the body or the header fails, the folder is removed again; only a
// crash can leave a folder without a header, which lists as "Not Complete"
// and is never sent.
//
// An attachment that cannot be rendered does not stop the message: it is
// left out, attachmentErrors() says why, and the body carries a note.
class MailQueue
{
public:
    enum Status {
        Queued,
        NoRecipient, // To, CC and BCC all empty; nothing written
        LineBreak,   // a header text holds a line break; nothing written
        WriteFailed  // the folder, the body or the header could not be written; nothing left behind
    };

    explicit MailQueue(const QString &baseFolder);

    // For tests: where the time stamp and the number of an id come from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setNumberSource(std::function<int()> numbers) { m_numbers = std::move(numbers); }
    // For tests: the exporter of a format ("PDF", "HTML"); the registry's by default.
    using ExporterFactory = std::function<std::unique_ptr<ReportExporter>(const QString &format)>;
    void setExporterFactory(ExporterFactory factory) { m_exporters = std::move(factory); }

    // report: the prepared report the attachments are rendered from; when it
    // is null, every attachment asked for fails with reportError.
    Status queue(const MailMessage &message, const PreparedReport *report, const QString &reportError = {});

    QString errorString() const { return m_error; }
    // "Unable to generate PDF report: ..." / "Unable to generate HTML report: ..."
    // for the attachments that failed in the last queue().
    QStringList attachmentErrors() const { return m_attachmentErrors; }
    QString messageId() const { return m_id; }
    QString messageFolder() const { return m_folder; }
    // Full paths of the attachments the header lists (HTML first).
    QStringList attachments() const { return m_attachments; }

    // The header file's text for a message, its id and the attachment paths.
    static QString headerText(const MailMessage &message, const QString &messageId, const QStringList &attachments);

    static QString noRecipientMessage() { return QStringLiteral("You must specify at least one recipient"); }
    static QString queuedMessage() { return QStringLiteral("Message Queued for delivery"); }

    // Attempts at a free id before giving up (each draws a new number and
    // reads the clock again).
    static constexpr int maxIdAttempts = 100000;

private:
    Status fail(Status status, const QString &error);
    bool createMessageFolder();
    // Renders one attachment: the file's path, or why it could not be made.
    Result<QString> render(const PreparedReport *report, const QString &reportError, const QString &format,
                           const char *fileName);
    void discardFolder();

    Outbox m_outbox;
    std::function<QDateTime()> m_clock;
    std::function<int()> m_numbers;
    ExporterFactory m_exporters;
    QString m_error;
    QStringList m_attachmentErrors;
    QString m_id;
    QString m_folder;
    QStringList m_attachments;
};

} // namespace Zemv
