#pragma once

#include "mailerlog.h"
#include "setup/mailaccount.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

#include "core/result.h"

namespace Zemv {

class SmtpSender;

// Drains <base>/EMail/Outbox: every folder whose header says Send is
// delivered and moved to <base>/EMail/Sent (a line in the sent log); a
// message given up on (refused for good by the server, a bad address, over
// the size limit, too many failed attempts) gets the Status "Failed" with the
// reason in its header's Error key and moves to <base>/EMail/Failed, where
// the outbox listing shows it and from where it can be sent again; a
// temporary failure is retried with growing delays; when the server cannot
// be used at all (unreachable, TLS or login refused) the whole queue waits,
// with growing delays too.
//
// Duplicates: a message is moved out of the outbox right after the server
// accepted it; should that move fail, its Status is set so it is not sent
// again, and failing that this process remembers it. A mark is written into
// the folder before the last piece of its content and the final "." go to
// the server: a folder found with the mark (the sender died while the server
// may have taken the message) is not sent again but moved to Sent with a
// note saying it may have arrived. A sender that dies earlier leaves no mark,
// and the server cannot have taken an unfinished message.
//
// Folders that are links, or whose header is not a regular file, are never
// read or changed: they are logged once and left for someone to remove.
class OutboxDrainer
{
public:
    struct Options {
        QString baseFolder;
        double retryDelaySeconds = 30; // first delay; doubled per failure
        double maxRetryDelaySeconds = 3600;
        int timeoutSeconds = 60;
        qint64 maxContentBytes = 25 * 1024 * 1024;
        // Temporary failures of one message before it is given up on.
        int maxAttempts = 10;
    };
    struct PassResult {
        int delivered = 0;
        int failed = 0; // refused for good
        int deferred = 0; // left for a later try
        bool serverProblem = false;
    };

    OutboxDrainer(const Options &options, MailerLog *log);
    ~OutboxDrainer();

    QString outboxPath() const;
    QString sentPath() const;
    QString failedPath() const;

    // Only one sender may drain a base folder: takes an exclusive lock held
    // for the object's life (released by the system if the process dies).
    Status lock();

    // One pass over the outbox. once: every waiting message is tried now,
    // whatever its retry delay.
    PassResult drain(bool once, const std::atomic<bool> *stop = nullptr);
    // Drains until stop is set, picking up new folders within a second.
    void run(const std::atomic<bool> &stop);

private:
    using Clock = std::chrono::steady_clock;
    struct Retry {
        int failures = 0;
        Clock::time_point next;
    };

    // Whether the folder waits to be sent; the header is read again only when
    // it changed, so a large outbox of handled folders costs a stat each.
    bool isWaiting(const QString &name, const QString &folder);
    Zemv::Result<MailAccount> loadAccount();
    double delayFor(int failures) const;
    void delivered(const QString &folder, const class OutboxMessage &message);
    void refused(const QString &folder, const QString &id, const QString &reason);
    void possiblySent(const QString &folder, const QString &name);
    // Moves a handled folder under place (Sent, Failed), beside any earlier
    // folder of that name; the new path, or empty when it could not move.
    QString moveFolder(const QString &folder, const QString &place);
    void waitServer(const QString &problem);

    Options m_options;
    MailerLog *m_log;
    std::unique_ptr<SmtpSender> m_sender;
    int m_lockFd = -1;
    QHash<QString, Retry> m_retries; // by folder name
    QSet<QString> m_done; // delivered or refused here, yet still in the outbox
    struct HeaderStamp {
        qint64 modified = 0; // ns
        qint64 size = -1;
        quint64 inode = 0;
        bool waiting = false;
    };
    QHash<QString, HeaderStamp> m_headers; // by folder name
    int m_serverFailures = 0;
    Clock::time_point m_serverWaitUntil;
    QString m_lastServerProblem;
    qint64 m_accountStamp = 0; // the account file's last change seen, ns
};

} // namespace Zemv
