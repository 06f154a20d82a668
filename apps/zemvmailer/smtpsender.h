#pragma once

#include "setup/mailaccount.h"

#include <QString>

typedef void CURL;

namespace Zemv {

class OutboxMessage;

// Delivers outbox messages to the account's SMTP server with libcurl: MIME
// built with curl_mime (the HTML body, the attachments in base64), STARTTLS or
// TLS with the server's certificate and name checked (plain text only when the
// account says "none"), AUTH when the account has a user name. BCC addresses
// are envelope recipients only, never a header. The connection is kept open
// between messages.
class SmtpSender
{
public:
    enum class Outcome {
        Delivered,
        // The message may succeed later (4xx, connection lost mid-message).
        Temporary,
        // The server refused this message for good (5xx to its sender,
        // recipients or content).
        Permanent,
        // Nothing can be sent now (server unreachable, TLS or login refused):
        // the queue waits; no message is to blame.
        ServerProblem,
    };
    struct Result {
        Outcome outcome = Outcome::Temporary;
        int responseCode = 0; // last SMTP reply code, 0 when none
        QString detail; // for the log: what failed and the server's answer
    };

    explicit SmtpSender(const MailAccount &account);
    ~SmtpSender();
    SmtpSender(const SmtpSender &) = delete;
    SmtpSender &operator=(const SmtpSender &) = delete;

    void setAccount(const MailAccount &account);
    // Seconds before a silent server counts as gone (connect and transfer).
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }

    Result send(const OutboxMessage &message);

    // A header text as RFC 2047 encoded words when it is not plain ASCII.
    static QByteArray encodeHeaderWord(const QString &text);
    // "Name" <address>, or the address alone.
    static QByteArray formatMailbox(const QString &name, const QString &address);

private:
    QString url() const;

    MailAccount m_account;
    CURL *m_curl = nullptr;
    int m_timeoutSeconds = 60;
};

} // namespace Zemv
