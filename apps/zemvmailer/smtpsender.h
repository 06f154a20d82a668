#pragma once

#include "setup/mailaccount.h"

#include <QString>

#include <atomic>
#include <functional>

typedef void CURL;

namespace Zemv {

class OutboxMessage;

// Delivers outbox messages to the account's SMTP server with libcurl: the
// message text from MimeMessage, STARTTLS or TLS with the server's
// certificate and name checked (plain text only when the account says
// "none"), AUTH when the account has a user name. BCC addresses are envelope
// recipients only, never a header. The connection is kept open between
// messages.
//
// Every wait is bounded by the timeout: connecting, a stalled transfer, and
// each reply of the server (the one after the message's final "." too). A
// stop request ends a delivery within about a second.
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
        // A stop request ended the delivery; the message was not accepted.
        Stopped,
    };
    struct Result {
        Outcome outcome = Outcome::Temporary;
        int responseCode = 0; // last SMTP reply code, 0 when none
        QString detail; // for the log: what failed and the server's answer
        // The whole content went out, the final "." with or after it:
        // without an answer the server may still have taken the message.
        bool contentEnded = false;
    };

    explicit SmtpSender(const MailAccount &account);
    ~SmtpSender();
    SmtpSender(const SmtpSender &) = delete;
    SmtpSender &operator=(const SmtpSender &) = delete;

    void setAccount(const MailAccount &account);
    // Seconds before a silent server counts as gone (connect and transfer).
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }

    // The bound on a message's content (body, attachments, their pictures).
    void setMaxContentBytes(qint64 bytes) { m_maxContentBytes = bytes; }
    // Checked about once a second while a delivery waits or transfers.
    void setStopFlag(const std::atomic<bool> *stop) { m_stop = stop; }
    // Called just before the last piece of the message's content goes out,
    // which the final "." follows: from then on, the message may arrive even
    // when no answer comes back. When it returns false, the delivery is
    // abandoned (Temporary) before the content is complete, so the server
    // cannot take it.
    void setContentEndHandler(std::function<bool()> handler) { m_contentEnd = std::move(handler); }

    Result send(const OutboxMessage &message);

    // For a signal handler (async-signal-safe): shuts the connection of the
    // delivery under way, if any, so that a wait inside libcurl that no
    // callback reaches (the answer after the final ".") ends at once. The
    // stop flag then tells the outcome.
    static void interruptFromSignal();

private:
    QString url() const;

    MailAccount m_account;
    CURL *m_curl = nullptr;
    int m_timeoutSeconds = 60;
    qint64 m_maxContentBytes = 25 * 1024 * 1024;
    const std::atomic<bool> *m_stop = nullptr;
    std::function<bool()> m_contentEnd;
};

} // namespace Zemv
