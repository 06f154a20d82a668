#include "smtpsender.h"

#include "mimemessage.h"
#include "outboxmessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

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

// The message text handed to libcurl piece by piece; libcurl dot-stuffs it
// and sends the final "." after the last piece.
struct Upload {
    QByteArray bytes;
    qsizetype offset = 0;
    bool ended = false;
    bool endRefused = false;
    std::function<bool()> *onEnd = nullptr;
};

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const qsizetype n = qMin<qsizetype>(qsizetype(size * count), u->bytes.size() - u->offset);
    if (n <= 0)
        return 0;
    // The last piece: once it is out, libcurl sends the final "." and the
    // server may take the message whatever happens to this process.
    if (u->offset + n == u->bytes.size() && !u->ended) {
        if (u->onEnd && *u->onEnd && !(*u->onEnd)()) {
            u->endRefused = true;
            return CURL_READFUNC_ABORT;
        }
        u->ended = true;
    }
    memcpy(buffer, u->bytes.constData() + u->offset, size_t(n));
    u->offset += n;
    return size_t(n);
}

// The socket of the connection in use, for a signal handler to shut. One
// sender works at a time in this process.
std::atomic<int> activeSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free);

curl_socket_t onOpenSocket(void *, curlsocktype, struct curl_sockaddr *address)
{
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    activeSocket.store(fd);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int onCloseSocket(void *, curl_socket_t fd)
{
    int expected = fd;
    activeSocket.compare_exchange_strong(expected, -1);
    return ::close(fd);
}

// libcurl calls this about once a second while it transfers or waits for most
// replies (not for the one after the final ".": interruptFromSignal covers that).
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *stop = static_cast<const std::atomic<bool> *>(user);
    return stop && stop->load() ? 1 : 0;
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

void SmtpSender::interruptFromSignal()
{
    const int fd = activeSocket.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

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

    MimeMessage mime(message);
    mime.setMaxContentBytes(m_maxContentBytes);
    Zemv::Result<QByteArray> text = mime.build();
    if (!text) {
        // The message cannot go as it stands: too large, or a file that is not one.
        result.outcome = Outcome::Permanent;
        result.detail = text.errorString();
        return result;
    }
    Upload upload;
    upload.bytes = std::move(text).value();
    upload.onEnd = &m_contentEnd;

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

    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));
    // Each reply of the server, the one after the final "." included, comes
    // within the timeout or the server counts as gone.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_stop);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, onCloseSocket);

    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    result.responseCode = int(response);
    result.contentEnded = upload.ended;
    QString detail = QString::fromLocal8Bit(errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromLatin1(curl_easy_strerror(code));
    // The server's own words say most about a refusal.
    if (code != CURLE_OK && response >= 400 && !transcript.lines.isEmpty()) {
        // The reply that carries the code, not the goodbye after it.
        QString said = transcript.lines.last();
        for (auto it = transcript.lines.crbegin(); it != transcript.lines.crend(); ++it) {
            if (it->startsWith(QString::number(response))) {
                said = *it;
                break;
            }
        }
        detail += QStringLiteral(" (server: %1)").arg(said);
    }
    result.detail = detail;
    if (code == CURLE_OK)
        result.outcome = Outcome::Delivered;
    else if (upload.endRefused)
        result.outcome = Outcome::Temporary;
    else if (code == CURLE_ABORTED_BY_CALLBACK || (m_stop && m_stop->load()))
        result.outcome = Outcome::Stopped;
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
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_slist_free_all(recipients);
    if (code != CURLE_OK && result.outcome != Outcome::Permanent) {
        // After a broken exchange the next message starts on a fresh connection.
        curl_easy_cleanup(m_curl);
        m_curl = curl_easy_init();
    }
    return result;
}

} // namespace Zemv
