#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// One message as the mail panel or the command line hands it to the outbox.
// The address texts are kept as the user typed them (several addresses in
// the separators the user chose): the mail sender reads them.
struct MailMessage {
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString sender;
    QStringList bodyLines; // the body box's lines
    bool html = false;     // attach the report as "Rept.html" (with its pictures)
    bool pdf = true;       // attach the report as "Rept.pdf"
    // The name the attachments carry in the message ("Daily" for Daily.pdf);
    // the files in the folder keep their own names. Empty: as the files.
    QString attachmentName;

    // At least one of To, CC and BCC holds more than blanks.
    bool hasRecipient() const;
    // The first of To, CC, BCC, subject and sender that holds a line break or
    // another control character (it would end the header line it is written
    // to), as the user knows it ("To address", "subject"); empty when none.
    QString fieldWithLineBreak() const;

    // The lines of a multi-line box's text: none for an empty box; a final
    // line break ends the last line and starts no new one.
    static QStringList linesOf(const QString &boxText);
    // The attachment name for a view: its last part without ".fr3"
    // (Sched\Daily.fr3 gives Daily).
    static QString attachmentNameFor(const QString &viewName);

    // "Your Report is attached.\n", every body line followed by CR LF, then
    // one note per attachment that failed (PDF first, then HTML).
    static QString bodyText(const QStringList &bodyLines, const QString &pdfError = {},
                            const QString &htmlError = {});
};

} // namespace Zemv
