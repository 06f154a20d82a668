/*
 * Turns a queued outbox message into one complete RFC 5322 and MIME text, held in memory. build()
 * first reads the body and checks every attachment's size against a single ContentBudget, before
 * any attachment is read. It then encodes the body as quoted-printable UTF-8, either as plain text
 * or as HTML, and each attachment as base64 lines. HTML attachments get their pictures inlined as
 * data: URIs, charged to the same budget. The header fields come last, from the static helpers,
 * and a multipart/mixed wrapper with a random boundary is added only when there are attachments.
 */
#include "mimemessage.h"

#include "outboxmessage.h"

#include "core/regularfile.h"
#include "core/textdecoding.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace Zemv {

namespace {

// True only when every character is printable ASCII (0x20 to 0x7E). Any control character, tab
// included, or any non-ASCII character makes it false, and an empty text is true.
bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

QString oneLine(QString text)
{
    // Control characters and DEL become blanks, so a header value can never carry its own line
    // break and start a new header field. Non-ASCII characters are left for the encoding step.
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return text;
}

// Every line break (CR LF, LF, lone CR) as CR LF.
QString crlfLines(const QString &text)
{
    QString out = text;
    // The order matters: CR LF collapses to LF first so it is not doubled, then a lone CR becomes
    // LF, and only then does every LF become CR LF. For example, "a\r\nb\rc" becomes
    // "a\r\nb\r\nc".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    out.replace(u'\n', QLatin1String("\r\n"));
    return out;
}

QByteArray base64Lines(const QByteArray &bytes)
{
    // Base64 cut into lines of 76 characters, each ending in CR LF, the shorter last line
    // included. Empty input gives an empty result.
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // Two bytes of CR LF for every 76 encoded characters is one byte per 38, plus room for the
    // last line break.
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Chosen by the lowercased suffix alone, not by the content, and an unknown or missing suffix
// gives application/octet-stream. build() also uses the text/html result to pick the attachments
// whose pictures are inlined.
const char *mimeTypeOf(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return "application/pdf";
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return "text/html";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "image/jpeg";
    if (ext == QLatin1String("png"))
        return "image/png";
    if (ext == QLatin1String("gif"))
        return "image/gif";
    if (ext == QLatin1String("bmp"))
        return "image/bmp";
    if (ext == QLatin1String("svg"))
        return "image/svg+xml";
    if (ext == QLatin1String("csv"))
        return "text/csv";
    if (ext == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

QString megabytes(qint64 bytes)
{
    // Binary megabytes with one decimal, so 26214400 bytes gives "25.0 MB".
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

// The parameter of a file name: quoted ASCII, plus the RFC 2231 form when the
// name is not plain ASCII (readers take the latter).
QByteArray fileNameParameter(const char *parameter, const QString &name)
{
    // The fallback turns non-ASCII characters, quotes and backslashes into '_', so the quoted
    // string needs no escaping. For example, "Übersicht.pdf" gives filename="_bersicht.pdf";
    // filename*=UTF-8''%C3%9Cbersicht.pdf.
    QString fallback = oneLine(name);
    for (QChar &c : fallback) {
        if (c.unicode() >= 0x7f || c == u'"' || c == u'\\')
            c = u'_';
    }
    QByteArray out = QByteArray(parameter) + "=\"" + fallback.toLatin1() + '"';
    // The test is on the original name, so a name holding control characters also gets the
    // extended form, percent-encoded from the unchanged text.
    if (!isAscii(name))
        out += QByteArray("; ") + parameter + "*=UTF-8''" + QUrl::toPercentEncoding(name);
    return out;
}

// A running total of content bytes against one limit, shared by the body, every attachment and the
// inlined pictures of a single build(). add() keeps counting past the limit, so the error names
// the total that would have resulted, and a total equal to the limit is still accepted.
class ContentBudget
{
public:
    explicit ContentBudget(qint64 limit) : m_limit(limit) {}

    Status add(qint64 bytes, const QString &what)
    {
        m_used += bytes;
        if (m_used > m_limit)
            return Failure(QStringLiteral("The message is larger than the limit of %1 (%2 with %3)")
                               .arg(megabytes(m_limit), megabytes(m_used), what));
        return {};
    }
    qint64 left() const { return qMax<qint64>(0, m_limit - m_used); }

private:
    qint64 m_limit;
    qint64 m_used = 0;
};

// The pictures an HTML export refers to by a plain file name beside it go
// into the page itself, so the page shows whole wherever it is opened.
Result<QByteArray> inlinePictures(const QByteArray &html, const QString &folder, ContentBudget *budget)
{
    // Captures the "<img ... src=" prefix, the opening quote and the value. The backreference
    // requires the same closing quote, so an unquoted src, or a value holding quotes or angle
    // brackets, does not match and stays as written.
    static const QRegularExpression source(QStringLiteral(R"((<img\b[^>]*?\bsrc\s*=\s*)(["'])([^"'<>]+)\2)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Latin-1 keeps every byte as it is, whatever the page's encoding.
    const QString text = QString::fromLatin1(html);
    QString out;
    qsizetype from = 0;
    for (auto it = source.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The value is percent-decoded, so "my%20chart.png" names the file "my chart.png".
        const QString name = QUrl::fromPercentEncoding(m.captured(3).toLatin1());
        // Copies the text between the previous match and this one unchanged.
        out += QStringView(text).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        // Only a file of the message folder itself: no scheme, no other folder.
        if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name.startsWith(u'.')) {
            out += m.captured(0);
            continue;
        }
        const QString path = QDir(folder).filePath(name);
        const Result<qint64> size = regularFileSize(path, FileLinks::Refuse);
        // When the size cannot be taken, the tag stays as written instead of failing the message.
        if (!size) {
            out += m.captured(0);
            continue;
        }
        // The picture is counted before it is read, so one that would exceed the limit fails the
        // whole build without being loaded.
        if (const Status fits = budget->add(size.value(), QStringLiteral("the picture ") + name); !fits)
            return Failure(fits.errorString());
        const Result<QByteArray> picture = readRegularFile(path, size.value(), FileLinks::Refuse);
        if (!picture)
            return Failure(picture.errorString());
        // Rebuilt as prefix, same quote, "data:<type>;base64,<bytes>", closing quote. The rest of
        // the tag after the attribute is copied with the next span.
        out += m.captured(1) + m.captured(2) + QLatin1String("data:") + QLatin1String(mimeTypeOf(path))
               + QLatin1String(";base64,") + QString::fromLatin1(picture.value().toBase64()) + m.captured(2);
    }
    out += QStringView(text).mid(from);
    // Only ASCII was added, so converting back to Latin-1 restores every original byte.
    return out.toLatin1();
}

// UTF-8 encoded words, one a line ("\r\n " between them): each stays under
// the line limit by taking whole characters.
QByteArray encodedWords(const QString &text)
{
    QByteArray out;
    QString chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    // A surrogate pair is taken whole, so no encoded word splits a character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        chunk += text[i];
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            chunk += text[++i];
        // A chunk is flushed once it reaches 42 bytes, so it holds at most 45 (41 plus one
        // four-byte character). That gives 60 base64 characters plus the 12 of the wrapper, so at
        // most 72 per word.
        if (chunk.toUtf8().size() >= 42)
            flush();
    }
    flush();
    return out;
}

} // namespace

// Only a reference to the message is kept, so the OutboxMessage must outlive this object. The date
// is "now" unless setDate() replaces it before build().
MimeMessage::MimeMessage(const OutboxMessage &message)
    : m_message(message)
    , m_date(QDateTime::currentDateTime())
{
}

QByteArray MimeMessage::encodeHeaderWord(const QString &text)
{
    // Line breaks become blanks first, so a text whose only problem was a line break still passes
    // as ASCII. An empty text gives an empty result.
    const QString clean = oneLine(text);
    if (isAscii(clean))
        return clean.toLatin1();
    return encodedWords(clean);
}

QByteArray MimeMessage::foldedHeader(const QByteArray &name, const QString &value)
{
    constexpr qsizetype preferred = 78;
    constexpr qsizetype hardLimit = 998;
    const QString clean = oneLine(value);
    if (isAscii(clean)) {
        QByteArray out = name + ':';
        qsizetype lineLength = out.size();
        bool fits = true;
        const QStringList words = clean.split(u' ');
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QByteArray word = words.at(i).toLatin1();
            // A fold goes before a blank; empty words keep runs of blanks.
            if (i > 0 && lineLength + 1 + word.size() > preferred && lineLength > name.size() + 1 && !word.isEmpty()) {
                // The new line begins with the blank added below, which serves as the folding
                // white space.
                out += "\r\n";
                lineLength = 0;
            }
            out += ' ' + word;
            lineLength += 1 + word.size();
            // Any line over 998 characters, such as one from a long unbroken word, sends the whole
            // value as encoded words instead.
            fits = fits && lineLength <= hardLimit;
        }
        if (fits)
            return out;
    }
    // Encoded words may be cut anywhere; a plain word that long may not.
    return name + ": " + encodedWords(clean);
}

QByteArray MimeMessage::formatMailbox(const QString &name, const QString &address)
{
    // An empty name gives the bare address. The address is taken as it is in every case.
    if (name.isEmpty())
        return address.toLatin1();
    QByteArray shown;
    const QString clean = oneLine(name);
    if (isAscii(clean)) {
        QString quoted = clean;
        // Backslashes are escaped first and quotes second, so the backslash added for a quote is
        // not doubled again.
        quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        shown = '"' + quoted.toLatin1() + '"';
    } else {
        shown = encodeHeaderWord(clean);
    }
    return shown + " <" + address.toLatin1() + '>';
}

QByteArray MimeMessage::quotedPrintable(const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    qsizetype lineLength = 0;
    const auto put = [&](const QByteArray &piece) {
        // A soft break "=" CR LF comes before any piece that would push the line past 75
        // characters, so with the "=" no line exceeds 76. Pieces are whole, so an escape is never
        // split.
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        // Only a CR LF pair is a real line break; it is kept and resets the count. A lone CR or LF
        // is escaped as =0D or =0A.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "\r\n";
            lineLength = 0;
            ++i;
            continue;
        }
        // A blank counts as being at a line end when it is the last byte or stands before a CR.
        const bool lineEnd = i + 1 >= bytes.size() || bytes[i + 1] == '\r';
        // A blank before a line end would be lost in transit; a dot at the
        // start of a line is left to the transfer's own dot-stuffing.
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        if (plain)
            put(QByteArray(1, char(c)));
        else
        {
            // For example, byte 0xE9 becomes "=E9", and "=" itself is always written as "=3D".
            const char escaped[3] = {'=', hex[c >> 4], hex[c & 15]};
            put(QByteArray(escaped, 3));
        }
    }
    return out;
}

bool MimeMessage::isHtmlBody(const QString &text)
{
    // One opening tag from the list is enough, in any case and with blanks allowed after "<". "br"
    // is not in the list, so a body with only <br> breaks counts as plain text. The word boundary
    // makes "<b>" match but "<base>" not.
    static const QRegularExpression markup(
        QStringLiteral(R"(<\s*(!doctype|html|head|body|p|div|span|table|tr|td|th|b|i|u|em|strong|a|font|h[1-6]|ul|ol|li|img|style|pre)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return markup.match(text).hasMatch();
}

QByteArray MimeMessage::messageIdFor(const OutboxMessage &message)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // The first 12 hex digits of the SHA-1 of the encoded folder path.
    const QByteArray folderHash =
        QCryptographicHash::hash(QFile::encodeName(message.folder()), QCryptographicHash::Sha1).toHex().left(12);
    const QString id = message.id();
    // Stable across retries, so a server or reader can spot a repeated delivery.
    const QByteArray local = plainName.match(id).hasMatch() ? id.toLatin1() + '.' + folderHash : folderHash;
    return '<' + local + "@zemvora.invalid>";
}

Result<QByteArray> MimeMessage::build() const
{
    ContentBudget budget(m_maxContentBytes);
    // The body is read with the whole limit as its cap, and its size opens the budget.
    const Result<QByteArray> rawBody = readRegularFile(m_message.bodyPath(), m_maxContentBytes, FileLinks::Refuse);
    if (!rawBody)
        return Failure(QStringLiteral("Cannot read the body: ") + rawBody.errorString());
    if (const Status fits = budget.add(rawBody.value().size(), QStringLiteral("the body")); !fits)
        return Failure(fits.errorString());
    // Every size first: a message over the limit is refused before a large file is read.
    for (const QString &path : m_message.attachments()) {
        const Result<qint64> size = regularFileSize(path, FileLinks::Refuse);
        if (!size)
            return Failure(QStringLiteral("Cannot attach ") + size.errorString());
        if (const Status fits = budget.add(size.value(), QFileInfo(path).fileName()); !fits)
            return Failure(fits.errorString());
    }

    QByteArray bodyPart;
    // The body is 8-bit text: UTF-8 from this system, Windows-1252 from older writers.
    QString bodyText = decodeText(rawBody.value());
    if (isHtmlBody(bodyText)) {
        bodyPart = "Content-Type: text/html; charset=utf-8\r\n";
    } else {
        // The notes of failed attachments are written as "<br>" lines.
        static const QRegularExpression lineBreakTag(QStringLiteral(R"(<br\s*/?>)"), QRegularExpression::CaseInsensitiveOption);
        bodyText.replace(lineBreakTag, QStringLiteral("\n"));
        bodyPart = "Content-Type: text/plain; charset=utf-8\r\n";
    }
    // Line breaks become CR LF before encoding, so quotedPrintable keeps them as real breaks.
    bodyPart += "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + quotedPrintable(crlfLines(bodyText).toUtf8());
    // The body part must end in CR LF, whether it ends the message as the only part or is followed
    // by a boundary.
    if (!bodyPart.endsWith("\r\n"))
        bodyPart += "\r\n";

    QByteArrayList attachmentParts;
    for (const QString &path : m_message.attachments()) {
        // Each file is read again with the whole limit as its cap; its size was already counted
        // above.
        Result<QByteArray> content = readRegularFile(path, m_maxContentBytes, FileLinks::Refuse);
        if (!content)
            return Failure(QStringLiteral("Cannot attach ") + content.errorString());
        const char *type = mimeTypeOf(path);
        if (qstrcmp(type, "text/html") == 0) {
            // The inlined pictures are charged to the same budget, on top of the HTML file size
            // counted earlier.
            content = inlinePictures(content.value(), m_message.folder(), &budget);
            if (!content)
                return Failure(content.errorString());
        }
        const QString shownName = m_message.attachmentName(path);
        attachmentParts << "Content-Type: " + QByteArray(type) + "; " + fileNameParameter("name", shownName) + "\r\n"
                               + "Content-Disposition: attachment; " + fileNameParameter("filename", shownName) + "\r\n"
                               + "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(content.value());
    }

    // Mailboxes are joined by a comma and a folded line break, one to a line.
    const auto mailboxes = [](const QList<Mailbox> &list) {
        QByteArrayList parts;
        for (const Mailbox &m : list)
            parts << formatMailbox(m.name, m.address);
        return parts.join(",\r\n ");
    };
    QByteArray out;
    out += "From: " + formatMailbox(m_message.fromName(), m_message.fromAddress()) + "\r\n";
    // Without To or CC the message shows that its recipients were hidden.
    if (!m_message.to().isEmpty())
        out += "To: " + mailboxes(m_message.to()) + "\r\n";
    else if (m_message.cc().isEmpty())
        out += "To: undisclosed-recipients:;\r\n";
    // Bcc recipients are never written into the header; only To and Cc are.
    if (!m_message.cc().isEmpty())
        out += "Cc: " + mailboxes(m_message.cc()) + "\r\n";
    out += foldedHeader("Subject", m_message.subject()) + "\r\n";
    out += "Date: " + m_date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "Message-ID: " + messageIdFor(m_message) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    if (attachmentParts.isEmpty()) {
        out += bodyPart;
        return out;
    }
    // A random 64-bit value in hex after a fixed prefix. The quoted-printable and base64 encoders
    // never produce "=_".
    const QByteArray boundary = "=_zemv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // A preamble that mail readers with MIME support do not show.
    out += "This is a message in MIME format.\r\n";
    // The line break before a boundary belongs to the boundary: each part's
    // own last line break needs one more.
    for (const QByteArray &part : QByteArrayList{bodyPart} + attachmentParts)
        out += "--" + boundary + "\r\n" + part + "\r\n";
    // The closing boundary with its trailing "--" ends the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace Zemv
