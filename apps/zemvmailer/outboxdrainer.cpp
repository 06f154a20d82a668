/*
 * Sends the messages waiting in EMail/Outbox below the base folder and moves each one to Sent or
 * Failed. lock() takes an exclusive flock on a lock file, and the handling of leftover sending
 * marks in drain() relies on that lock. run() loops, calling drain() about once a second while no
 * server wait is pending, and cuts that wait short when the account file changes. drain() walks
 * the message folders by name, skipping handled, delayed or unready ones, loads the account once
 * per pass and hands each message to the SmtpSender. The per-folder retry, header and done state
 * is pruned to the folders still present at the start of each pass.
 */
#include "outboxdrainer.h"

#include "outboxmessage.h"
#include "setup/passwordscrambler.h"
#include "smtpsender.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Zemv {

// The sender starts with an empty account; drain() gives it the loaded account before the first
// send.
OutboxDrainer::OutboxDrainer(const Options &options, MailerLog *log)
    : m_options(options)
    , m_log(log)
    , m_sender(std::make_unique<SmtpSender>(MailAccount()))
{
    m_sender->setTimeout(options.timeoutSeconds);
    m_sender->setMaxContentBytes(options.maxContentBytes);
}

OutboxDrainer::~OutboxDrainer()
{
    // Closing the descriptor also releases the flock.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

// Outbox, Sent and Failed all live under EMail in the base folder.
QString OutboxDrainer::outboxPath() const
{
    return QDir(m_options.baseFolder).filePath(QStringLiteral("EMail/Outbox"));
}

QString OutboxDrainer::sentPath() const
{
    return QDir(m_options.baseFolder).filePath(QStringLiteral("EMail/Sent"));
}

QString OutboxDrainer::failedPath() const
{
    return QDir(m_options.baseFolder).filePath(QStringLiteral("EMail/Failed"));
}

// Renames the folder into place under its own name, or as name_1, name_2 and so on when that name
// is taken. A dangling link also counts as taken, which exists() alone would miss. Returns the new
// path, or an empty string when the place cannot be created or the rename fails.
QString OutboxDrainer::moveFolder(const QString &folder, const QString &place)
{
    const QString name = QFileInfo(folder).fileName();
    QString target = QDir(place).filePath(name);
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QDir(place).filePath(QStringLiteral("%1_%2").arg(name).arg(n));
    if (!QDir().mkpath(place) || !QDir().rename(folder, target))
        return {};
    return target;
}

Status OutboxDrainer::lock()
{
    const QString folder = QDir(m_options.baseFolder).filePath(QStringLiteral("EMail"));
    if (!QDir().mkpath(folder))
        return Failure(QStringLiteral("Cannot create %1").arg(folder));
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".zemvmailer.lock")));
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of child processes.
    m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lockFd < 0)
        return Failure(QStringLiteral("Cannot open the lock file %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(strerror(errno))));
    // With LOCK_NB a second instance fails at once instead of waiting. The lock lasts as long as
    // m_lockFd stays open.
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const QString reason = QStringLiteral("Another zemvmailer is already sending the mail of %1").arg(m_options.baseFolder);
        ::close(m_lockFd);
        m_lockFd = -1;
        return Failure(reason);
    }
    return {};
}

bool OutboxDrainer::isWaiting(const QString &name, const QString &folder)
{
    // Caches OutboxMessage::isReadyToSend() per folder name, keyed on the header file's lstat, so
    // an unchanged header is not parsed again on every pass. A header lstat cannot see drops the
    // entry and counts as not waiting.
    struct stat st {};
    const QByteArray header = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(OutboxMessage::headerFileName));
    if (::lstat(header.constData(), &st) != 0) {
        m_headers.remove(name);
        return false;
    }
    HeaderStamp stamp;
    // The modification time is in nanoseconds, so 1 s and 5 ns gives 1000000005.
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
    // The inode also catches a file replaced by one with the same time and size.
    stamp.inode = st.st_ino;
    const auto known = m_headers.constFind(name);
    if (known != m_headers.constEnd() && known->modified == stamp.modified && known->size == stamp.size
        && known->inode == stamp.inode)
        return known->waiting;
    stamp.waiting = OutboxMessage::isReadyToSend(folder);
    m_headers.insert(name, stamp);
    return stamp.waiting;
}

double OutboxDrainer::delayFor(int failures) const
{
    // The delay doubles with each failure, starting from retryDelaySeconds, and is capped at
    // maxRetryDelaySeconds or at retryDelaySeconds if that is larger. With 30 s and a 600 s cap,
    // failures 1 to 5 give 30, 60, 120, 240 and 480, and later ones 600. The exponent is held to
    // 30.
    const double delay = m_options.retryDelaySeconds * std::pow(2.0, std::min(failures - 1, 30));
    return std::min(delay, std::max(m_options.maxRetryDelaySeconds, m_options.retryDelaySeconds));
}

Result<MailAccount> OutboxDrainer::loadAccount()
{
    // A missing file, an unreadable file, an empty host or a password problem each fail with the
    // path in the reason. A warning is only logged.
    MailAccount account(PasswordScrambler::scrambleKey(m_options.baseFolder));
    const QString path = MailAccount::pathIn(m_options.baseFolder);
    if (!QFileInfo::exists(path))
        return Failure(QStringLiteral("No mail account: %1 does not exist (set it up with zemvsetup)").arg(path));
    if (!account.load(path))
        return Failure(QStringLiteral("Cannot read the mail account: ") + account.errorString());
    if (!account.warning().isEmpty())
        m_log->error(account.warning());
    if (account.host().isEmpty())
        return Failure(QStringLiteral("No SMTP server is set in %1").arg(path));
    if (!account.passwordProblem().isEmpty())
        return Failure(QStringLiteral("Cannot use the mail account in %1: %2").arg(path, account.passwordProblem()));
    return account;
}

void OutboxDrainer::waitServer(const QString &problem)
{
    ++m_serverFailures;
    const double delay = delayFor(m_serverFailures);
    // Sets the time run() waits for before the next pass. The count grows with each call until a
    // delivery or an account change resets it.
    m_serverWaitUntil = Clock::now() + std::chrono::milliseconds(qint64(delay * 1000));
    // The same problem again and again is logged once, with its growing delay.
    if (problem != m_lastServerProblem || m_serverFailures <= 1 || (m_serverFailures & (m_serverFailures - 1)) == 0)
        m_log->error(QStringLiteral("%1; nothing is sent, next try in %2 s").arg(problem).arg(QString::number(delay, 'g', 3)));
    m_lastServerProblem = problem;
}

void OutboxDrainer::delivered(const QString &folder, const OutboxMessage &message)
{
    const QString name = QFileInfo(folder).fileName();
    m_retries.remove(name);
    // Moved with its mark: should the sender die right now, the folder is
    // already out of the outbox and is not sent again.
    if (const QString target = moveFolder(folder, sentPath()); !target.isEmpty()) {
        // The mark is removed only once the folder is out of the outbox.
        OutboxMessage::clearSending(target);
    } else {
        // If the move fails, the folder is marked Sent where it is. If that fails too, m_done
        // keeps this process from sending it again while it stays in the outbox.
        const Status marked = OutboxMessage::setStatus(folder, QStringLiteral("Sent"), {});
        OutboxMessage::clearSending(folder);
        if (marked) {
            m_log->error(QStringLiteral("%1: sent, but cannot be moved to %2; its Status is now Sent").arg(message.id(), sentPath()));
        } else {
            m_done.insert(name);
            m_log->error(QStringLiteral("%1: sent, but can neither be moved to %2 nor marked (%3); it will not be "
                                        "sent again while this sender runs")
                             .arg(message.id(), sentPath(), marked.errorString()));
        }
    }
    // The log line names the To and CC addresses but gives only the number of BCC recipients.
    QStringList to;
    for (const Mailbox &m : message.to())
        to << m.address;
    QString line = QStringLiteral("Sent %1 To: %2").arg(message.id(), to.join(QStringLiteral(", ")));
    if (!message.cc().isEmpty()) {
        QStringList cc;
        for (const Mailbox &m : message.cc())
            cc << m.address;
        line += QStringLiteral(" CC: ") + cc.join(QStringLiteral(", "));
    }
    if (!message.bcc().isEmpty())
        line += QStringLiteral(" BCC: %1 hidden").arg(message.bcc().size());
    line += QStringLiteral(" Subject: ") + message.subject();
    m_log->sent(line);
}

void OutboxDrainer::refused(const QString &folder, const QString &id, const QString &reason)
{
    const QString name = QFileInfo(folder).fileName();
    m_retries.remove(name);
    OutboxMessage::clearSending(folder);
    // Unlike delivered(), the status is written before the move, so a folder that cannot be moved
    // still carries its reason. If the status cannot be written, the folder stays where it is and
    // only m_done skips it.
    const Status marked = OutboxMessage::setStatus(folder, QStringLiteral("Failed"), reason);
    if (!marked) {
        m_done.insert(name);
        m_log->error(QStringLiteral("%1: not sent: %2 (and its Status cannot be set: %3)")
                         .arg(id, reason, marked.errorString()));
        return;
    }
    const QString target = moveFolder(folder, failedPath());
    if (target.isEmpty())
        m_log->error(QStringLiteral("%1: not sent: %2 (marked Failed; it cannot be moved to %3)").arg(id, reason, failedPath()));
    else
        m_log->error(QStringLiteral("%1: not sent: %2; moved to %3").arg(id, reason, target));
}

void OutboxDrainer::possiblySent(const QString &folder, const QString &name)
{
    // A folder still marked as sending is treated as sent: its status becomes Sent with a note, it
    // is moved when possible, and its mark is cleared wherever it ends up.
    m_retries.remove(name);
    const QString note = QStringLiteral("Possibly sent: the mail sender stopped while the server was taking it; "
                                        "not sent again");
    const Status marked = OutboxMessage::setStatus(folder, QStringLiteral("Sent"), note);
    QString target = moveFolder(folder, sentPath());
    if (target.isEmpty()) {
        target = folder;
        // Only when neither the move nor the status succeeded does m_done keep the folder from
        // being picked up again by this process.
        if (!marked)
            m_done.insert(name);
    }
    OutboxMessage::clearSending(target);
    m_log->error(QStringLiteral("%1: possibly sent already (the mail sender stopped during its delivery); "
                                "not sent again, see %2")
                     .arg(name, target));
    m_log->sent(QStringLiteral("Possibly sent %1 (the mail sender stopped during its delivery)").arg(name));
}

OutboxDrainer::PassResult OutboxDrainer::drain(bool once, const std::atomic<bool> *stop)
{
    // One pass in name order, counting delivered, failed and deferred messages and noting whether
    // a server problem ended it early. With once set, retry delays are ignored.
    PassResult result;
    const QDir outbox(outboxPath());
    // Without an outbox folder the pass does nothing and returns zero counts.
    if (!outbox.exists())
        return result;
    const QStringList names = outbox.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Forget the retry state of folders that are gone (sent by hand, deleted).
    const QSet<QString> present(names.begin(), names.end());
    for (auto it = m_retries.begin(); it != m_retries.end();)
        it = present.contains(it.key()) ? std::next(it) : m_retries.erase(it);
    // Names in m_done that are no longer in the outbox are forgotten too.
    m_done.intersect(present);
    for (auto it = m_headers.begin(); it != m_headers.end();)
        it = present.contains(it.key()) ? std::next(it) : m_headers.erase(it);

    bool accountLoaded = false;
    MailAccount account;
    // The time is taken once per pass, so a retry that falls due during the pass waits for the
    // next one.
    const auto now = Clock::now();
    for (const QString &name : names) {
        // The stop flag is checked only between messages; a send in progress gets the flag through
        // the sender.
        if (stop && stop->load())
            break;
        if (m_done.contains(name))
            continue;
        const auto retry = m_retries.constFind(name);
        if (!once && retry != m_retries.constEnd() && retry->next > now) {
            ++result.deferred;
            continue;
        }
        const QString folder = outbox.filePath(name);
        // An unusable folder is logged once, counted as failed and left in place. m_done skips it
        // for as long as this process runs.
        if (const QString unusable = OutboxMessage::unusableReason(folder); !unusable.isEmpty()) {
            m_done.insert(name);
            m_log->error(QStringLiteral("%1: not sent: %2; it is left as it is").arg(name, unusable));
            ++result.failed;
            continue;
        }
        if (!isWaiting(name, folder))
            continue;
        // Only this process sends from this outbox (the lock): a mark is left
        // over from a sender that died during a delivery.
        if (OutboxMessage::isMarkedSending(folder)) {
            possiblySent(folder, name);
            continue;
        }
        // The account is loaded only when a message actually needs sending, and at most once per
        // pass. A failure ends the pass and starts the server wait.
        if (!accountLoaded) {
            const Result<MailAccount> loaded = loadAccount();
            if (!loaded) {
                waitServer(loaded.errorString());
                result.serverProblem = true;
                return result;
            }
            account = loaded.value();
            m_sender->setAccount(account);
            accountLoaded = true;
        }
        OutboxMessage message;
        // A message without a sender goes out as the account's sender, else
        // as its user when that is an address.
        const QString fallbackSender = OutboxMessage::isValidAddress(account.sender()) ? account.sender()
                                       : OutboxMessage::isValidAddress(account.username()) ? account.username()
                                                                                          : QString();
        // A message that cannot be loaded is marked Failed and moved out, with the load error as
        // its reason.
        if (!message.load(folder, fallbackSender)) {
            refused(folder, name, message.errorString());
            ++result.failed;
            continue;
        }
        m_sender->setStopFlag(stop);
        // The handler runs once the content has been handed over and writes the sending mark,
        // which lets a later start spot a possible delivery. Its result goes back to the sender.
        // It holds a reference to message, so it is cleared right after send().
        m_sender->setContentEndHandler([this, folder, &message] {
            const Status marked = OutboxMessage::markSending(folder);
            if (!marked)
                m_log->error(QStringLiteral("%1: not sent now: %2").arg(message.id(), marked.errorString()));
            return bool(marked);
        });
        const SmtpSender::Result sent = m_sender->send(message);
        m_sender->setContentEndHandler({});
        // Without an answer after the whole content, the server may have the
        // message: the mark stays for the next start to see.
        if (sent.outcome != SmtpSender::Outcome::Delivered
            && !(sent.outcome == SmtpSender::Outcome::Stopped && sent.contentEnded))
            OutboxMessage::clearSending(folder);
        switch (sent.outcome) {
        case SmtpSender::Outcome::Delivered:
            // A delivery resets the server wait state, so a later server problem starts again from
            // the shortest delay.
            m_serverFailures = 0;
            m_lastServerProblem.clear();
            delivered(folder, message);
            ++result.delivered;
            break;
        case SmtpSender::Outcome::Permanent:
            // A permanent refusal moves the message to Failed at once, with the server's detail as
            // the reason.
            refused(folder, message.id(), sent.detail);
            ++result.failed;
            break;
        case SmtpSender::Outcome::Stopped:
            ++result.deferred;
            if (sent.contentEnded)
                m_log->error(QStringLiteral("%1: the mail sender was stopped while waiting for the server's answer; "
                                            "the message may have arrived and is not sent again")
                                 .arg(message.id()));
            else
                m_log->error(QStringLiteral("%1: not sent: the mail sender was stopped during its delivery").arg(message.id()));
            // A stop ends the pass. If the content had been sent, the sending mark stays for
            // possiblySent() on the next start.
            return result;
        case SmtpSender::Outcome::Temporary: {
            // Temporary failures are counted per folder name. With maxAttempts 5, the fifth one
            // gives up and marks the message Failed.
            Retry &r = m_retries[name];
            ++r.failures;
            if (r.failures >= m_options.maxAttempts) {
                refused(folder, message.id(),
                        QStringLiteral("given up after %1 attempts; the last: %2").arg(r.failures).arg(sent.detail));
                ++result.failed;
                break;
            }
            const double delay = delayFor(r.failures);
            // The retry time only applies to passes with once unset.
            r.next = Clock::now() + std::chrono::milliseconds(qint64(delay * 1000));
            ++result.deferred;
            if (once)
                m_log->error(QStringLiteral("%1: not sent yet (%2); it stays in the outbox").arg(message.id(), sent.detail));
            else
                m_log->error(QStringLiteral("%1: not sent yet (%2); attempt %3, next try in %4 s")
                                 .arg(message.id(), sent.detail)
                                 .arg(r.failures)
                                 .arg(QString::number(delay, 'g', 3)));
            break;
        }
        case SmtpSender::Outcome::ServerProblem:
            // A server problem ends the whole pass. It adds to the shared server wait, not to this
            // message's retry count.
            waitServer(QStringLiteral("%1: not sent: %2").arg(message.id(), sent.detail));
            result.serverProblem = true;
            return result;
        }
    }
    return result;
}

void OutboxDrainer::run(const std::atomic<bool> &stop)
{
    m_log->error(QStringLiteral("Mail sender started for %1").arg(m_options.baseFolder));
    const QByteArray accountPath = QFile::encodeName(MailAccount::pathIn(m_options.baseFolder));
    while (!stop.load()) {
        // A changed account (zemvsetup saved it) is worth trying at once.
        struct stat st {};
        // The stamp adds the inode to the nanosecond modification time, so a file replaced by a
        // rename counts as changed. A missing file gives 0.
        const qint64 stamp = ::stat(accountPath.constData(), &st) == 0
                                 ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + qint64(st.st_ino)
                                 : 0;
        if (stamp != m_accountStamp) {
            m_accountStamp = stamp;
            // A new stamp clears the wait and the failure count, so the next check drains at once.
            m_serverWaitUntil = Clock::now();
            m_serverFailures = 0;
        }
        // drain(false) keeps the per-message retry delays in force.
        if (Clock::now() >= m_serverWaitUntil)
            drain(false, &stop);
        // A second between passes: new folders are picked up quickly and an
        // idle sender costs nothing worth measuring.
        for (int i = 0; i < 10 && !stop.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_log->error(QStringLiteral("Mail sender stopped"));
}

} // namespace Zemv
