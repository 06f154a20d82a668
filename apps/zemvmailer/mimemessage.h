#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/result.h"

namespace Zemv {

class OutboxMessage;

// The text a queued message goes out as (RFC 5322 and MIME, CR LF lines),
// built whole in memory from the message folder:
// - the body as text/plain when it is plain text (its lines kept; the "<br>"
//   of the attachment notes become line breaks) and as text/html when it is
//   HTML, both UTF-8 in quoted-printable;
// - each attachment in base64 under the name the message gives it (the
//   report's view, as in Daily.pdf), an HTML attachment with its pictures
//   inlined as data: URIs so that it shows whole when opened on its own;
// - header texts that never exceed the line limit (long subjects folded).
//
// Every file is read only when it is a regular file of the folder (no link,
// FIFO or device) and the whole stays within maxContentBytes: a message over
// it is refused with the sizes in the reason, before anything large is read.
class MimeMessage
{
public:
    static constexpr qint64 defaultMaxContentBytes = 25 * 1024 * 1024;

    explicit MimeMessage(const OutboxMessage &message);

    void setMaxContentBytes(qint64 bytes) { m_maxContentBytes = bytes; }
    void setDate(const QDateTime &date) { m_date = date; }

    Result<QByteArray> build() const;

    // A header text as RFC 2047 encoded words when it is not plain ASCII.
    static QByteArray encodeHeaderWord(const QString &text);
    // "Name: value" folded to lines of at most 78 characters where blanks
    // allow it; a text that cannot be folded so (a word of 998 characters and
    // more) goes as encoded words, which can be split anywhere.
    static QByteArray foldedHeader(const QByteArray &name, const QString &value);
    // "Name" <address>, or the address alone.
    static QByteArray formatMailbox(const QString &name, const QString &address);
    static QByteArray quotedPrintable(const QByteArray &bytes);
    // Whether a body text is HTML (markup beyond the line breaks of the notes).
    static bool isHtmlBody(const QString &text);
    // The Message-ID: the message id where it is a plain name, and a hash
    // of the folder; never any other text of the header.
    static QByteArray messageIdFor(const OutboxMessage &message);

private:
    const OutboxMessage &m_message;
    qint64 m_maxContentBytes = defaultMaxContentBytes;
    QDateTime m_date;
};

} // namespace Zemv
