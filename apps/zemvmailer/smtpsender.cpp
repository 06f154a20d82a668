#include "smtpsender.h"

#include "outboxmessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <curl/curl.h>

namespace Zemv {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The server's last reply lines, for the log when something fails. Only what
// the server said is kept, never what was sent (that would hold the login).
struct Transcript {
    QStringList lines;
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *t = static_cast<Transcript *>(user);
    const QString line = QString::fromLatin1(data, qsizetype(size)).trimmed();
    if (!line.isEmpty()) {
        t->lines << line;
        if (t->lines.size() > 4)
            t->lines.removeFirst();
    }
    return 0;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return text;
}

QByteArray normaliseLineEnds(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out += '\r';
        out += c;
    }
    return out;
}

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
    if (ext == QLatin1String("csv"))
        return "text/csv";
    if (ext == QLatin1String("txt"))
        return "text/plain";
    return "application/octet-stream";
}

bool isServerProblem(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_AUTH_ERROR:
        return true;
    default:
        return false;
    }
}

} // namespace

SmtpSender::SmtpSender(const MailAccount &account)
    : m_account(account)
{
    static CurlGlobal global;
    m_curl = curl_easy_init();
}

SmtpSender::~SmtpSender()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void SmtpSender::setAccount(const MailAccount &account)
{
    const bool sameServer = account.host() == m_account.host() && account.effectivePort() == m_account.effectivePort()
                            && account.security() == m_account.security() && account.username() == m_account.username()
                            && account.password() == m_account.password() && account.caFile() == m_account.caFile();
    m_account = account;
    if (!sameServer && m_curl) {
        // A changed account must not ride on the old account's open connection.
        curl_easy_cleanup(m_curl);
        m_curl = curl_easy_init();
    }
}

QString SmtpSender::url() const
{
    QString host = m_account.host();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']'; // an IPv6 literal
    const QString scheme = m_account.security() == MailAccount::Security::Tls ? QStringLiteral("smtps")
                                                                              : QStringLiteral("smtp");
    // The path is the name the client greets with (EHLO).
    return QStringLiteral("%1://%2:%3/%4").arg(scheme, host).arg(m_account.effectivePort())
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(QSysInfo::machineHostName())));
}

QByteArray SmtpSender::encodeHeaderWord(const QString &text)
{
    const QString clean = oneLine(text);
    if (isAscii(clean))
        return clean.toLatin1();
    // Encoded words stay under the line limit by splitting whole characters.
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
    for (qsizetype i = 0; i < clean.size(); ++i) {
        chunk += clean[i];
        if (clean[i].isHighSurrogate() && i + 1 < clean.size())
            chunk += clean[++i];
        if (chunk.toUtf8().size() >= 42)
            flush();
    }
    flush();
    return out;
}

QByteArray SmtpSender::formatMailbox(const QString &name, const QString &address)
{
    if (name.isEmpty())
        return address.toLatin1();
    QByteArray shown;
    const QString clean = oneLine(name);
    if (isAscii(clean)) {
        QString quoted = clean;
        quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        shown = '"' + quoted.toLatin1() + '"';
    } else {
        shown = encodeHeaderWord(clean);
    }
    return shown + " <" + address.toLatin1() + '>';
}

SmtpSender::Result SmtpSender::send(const OutboxMessage &message)
{
    Result result;
    if (!m_curl) {
        result.outcome = Outcome::ServerProblem;
        result.detail = QStringLiteral("libcurl could not be initialised");
        return result;
    }
    if (m_account.host().isEmpty()) {
        result.outcome = Outcome::ServerProblem;
        result.detail = QStringLiteral("No SMTP server is set in %1").arg(QString::fromLatin1(MailAccount::fileName));
        return result;
    }

    QFile bodyFile(message.bodyPath());
    if (!bodyFile.open(QIODevice::ReadOnly)) {
        result.outcome = Outcome::Temporary;
        result.detail = QStringLiteral("Cannot read %1: %2").arg(message.bodyPath(), bodyFile.errorString());
        return result;
    }
    const QByteArray rawBody = bodyFile.readAll();
    // The body is 8-bit text: UTF-8 from this system, Windows-1252 from older writers.
    const bool utf8 = QString::fromUtf8(rawBody).toUtf8() == rawBody;
    const QByteArray body = normaliseLineEnds(rawBody);

    CURL *curl = m_curl;
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transcript transcript;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // feeds onDebug, which keeps the server's replies
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transcript);
    const QByteArray urlBytes = url().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_timeoutSeconds));
    // A server that stalls (less than one byte a second for the timeout) counts as gone.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(m_timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(m_account.security() == MailAccount::Security::None ? CURLUSESSL_NONE
                                                                                                     : CURLUSESSL_ALL));
    const QByteArray caFile = QFile::encodeName(m_account.caFile());
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    const QByteArray user = m_account.username().toUtf8();
    const QByteArray password = m_account.password().toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = '<' + message.fromAddress().toLatin1() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());

    curl_slist *recipients = nullptr;
    for (const QString &r : message.envelopeRecipients())
        recipients = curl_slist_append(recipients, ('<' + r.toLatin1() + '>').constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    const auto mailboxes = [](const QList<Mailbox> &list) {
        QByteArrayList parts;
        for (const Mailbox &m : list)
            parts << formatMailbox(m.name, m.address);
        return parts.join(", ");
    };
    const QByteArray folderHash =
        QCryptographicHash::hash(QFile::encodeName(message.folder()), QCryptographicHash::Sha1).toHex().left(12);
    QByteArrayList headerLines;
    headerLines << "From: " + formatMailbox(message.fromName(), message.fromAddress());
    // Without To or CC the message shows that its recipients were hidden.
    if (!message.to().isEmpty())
        headerLines << "To: " + mailboxes(message.to());
    else if (message.cc().isEmpty())
        headerLines << QByteArray("To: undisclosed-recipients:;");
    if (!message.cc().isEmpty())
        headerLines << "Cc: " + mailboxes(message.cc());
    headerLines << "Subject: " + encodeHeaderWord(message.subject());
    headerLines << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    // Stable across retries, so a server or reader can spot a repeated delivery.
    headerLines << "Message-ID: <" + message.id().toLatin1() + '.' + folderHash + "@zemvora.invalid>";
    headerLines << QByteArray("MIME-Version: 1.0");
    curl_slist *headers = nullptr;
    for (const QByteArray &h : headerLines)
        headers = curl_slist_append(headers, h.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, body.constData(), size_t(body.size()));
    curl_mime_type(part, utf8 ? "text/html; charset=utf-8" : "text/html; charset=windows-1252");
    curl_mime_encoder(part, "quoted-printable");
    bool attachError = false;
    for (const QString &path : message.attachments()) {
        part = curl_mime_addpart(mime);
        if (curl_mime_filedata(part, QFile::encodeName(path).constData()) != CURLE_OK)
            attachError = true;
        curl_mime_type(part, mimeTypeOf(path));
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    CURLcode code = CURLE_OK;
    if (attachError) {
        result.outcome = Outcome::Temporary;
        result.detail = QStringLiteral("An attachment could not be opened");
    } else {
        code = curl_easy_perform(curl);
        long response = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
        result.responseCode = int(response);
        QString detail = QString::fromLocal8Bit(errorBuffer).trimmed();
        if (detail.isEmpty())
            detail = QString::fromLatin1(curl_easy_strerror(code));
        // The server's own words say most about a refusal.
        if (code != CURLE_OK && response >= 400 && !transcript.lines.isEmpty())
            detail += QStringLiteral(" (server: %1)").arg(transcript.lines.last());
        result.detail = detail;
        if (code == CURLE_OK)
            result.outcome = Outcome::Delivered;
        else if (code == CURLE_LOGIN_DENIED || response == 530 || response == 534 || response == 535 || response == 538)
            result.outcome = Outcome::ServerProblem;
        else if (response >= 500 && response < 600)
            result.outcome = Outcome::Permanent;
        else if (response >= 400 && response < 500)
            result.outcome = Outcome::Temporary;
        else if (isServerProblem(code))
            result.outcome = Outcome::ServerProblem;
        else
            result.outcome = Outcome::Temporary;
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    if (code != CURLE_OK && result.outcome != Outcome::Permanent) {
        // After a broken exchange the next message starts on a fresh connection.
        curl_easy_cleanup(m_curl);
        m_curl = curl_easy_init();
    }
    return result;
}

} // namespace Zemv
