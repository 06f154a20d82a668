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

OutboxDrainer::OutboxDrainer(const Options &options, MailerLog *log)
    : m_options(options)
    , m_log(log)
    , m_sender(std::make_unique<SmtpSender>(MailAccount()))
{
    m_sender->setTimeout(options.timeoutSeconds);
}

OutboxDrainer::~OutboxDrainer()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString OutboxDrainer::outboxPath() const
{
    return QDir(m_options.baseFolder).filePath(QStringLiteral("EMail/Outbox"));
}

QString OutboxDrainer::sentPath() const
{
    return QDir(m_options.baseFolder).filePath(QStringLiteral("EMail/Sent"));
}

Status OutboxDrainer::lock()
{
    const QString folder = QDir(m_options.baseFolder).filePath(QStringLiteral("EMail"));
    if (!QDir().mkpath(folder))
        return Failure(QStringLiteral("Cannot create %1").arg(folder));
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".zemvmailer.lock")));
    m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lockFd < 0)
        return Failure(QStringLiteral("Cannot open the lock file %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(strerror(errno))));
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
    struct stat st {};
    const QByteArray header = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(OutboxMessage::headerFileName));
    if (::stat(header.constData(), &st) != 0) {
        m_headers.remove(name);
        return false;
    }
    HeaderStamp stamp;
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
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
    const double delay = m_options.retryDelaySeconds * std::pow(2.0, std::min(failures - 1, 30));
    return std::min(delay, std::max(m_options.maxRetryDelaySeconds, m_options.retryDelaySeconds));
}

Result<MailAccount> OutboxDrainer::loadAccount()
{
    MailAccount account(PasswordScrambler::scrambleKey(m_options.baseFolder));
    const QString path = MailAccount::pathIn(m_options.baseFolder);
    if (!QFileInfo::exists(path))
        return Failure(QStringLiteral("No mail account: %1 does not exist (set it up with zemvsetup)").arg(path));
    if (!account.load(path))
        return Failure(QStringLiteral("Cannot read the mail account: ") + account.errorString());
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
    QString target = QDir(sentPath()).filePath(name);
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QDir(sentPath()).filePath(QStringLiteral("%1_%2").arg(name).arg(n));
    if (!QDir().mkpath(sentPath()) || !QDir().rename(folder, target)) {
        if (const Status marked = OutboxMessage::setStatus(folder, QStringLiteral("Sent"), {}); marked) {
            m_log->error(QStringLiteral("%1: sent, but cannot be moved to %2; its Status is now Sent").arg(message.id(), sentPath()));
        } else {
            m_done.insert(name);
            m_log->error(QStringLiteral("%1: sent, but can neither be moved to %2 nor marked (%3); it will not be "
                                        "sent again while this sender runs")
                             .arg(message.id(), sentPath(), marked.errorString()));
        }
    }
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
    if (const Status marked = OutboxMessage::setStatus(folder, QStringLiteral("Failed"), reason); marked) {
        m_log->error(QStringLiteral("%1: not sent: %2").arg(id, reason));
    } else {
        m_done.insert(name);
        m_log->error(QStringLiteral("%1: not sent: %2 (and its Status cannot be set: %3)")
                         .arg(id, reason, marked.errorString()));
    }
}

OutboxDrainer::PassResult OutboxDrainer::drain(bool once, const std::atomic<bool> *stop)
{
    PassResult result;
    const QDir outbox(outboxPath());
    if (!outbox.exists())
        return result;
    const QStringList names = outbox.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Forget the retry state of folders that are gone (sent by hand, deleted).
    const QSet<QString> present(names.begin(), names.end());
    for (auto it = m_retries.begin(); it != m_retries.end();)
        it = present.contains(it.key()) ? std::next(it) : m_retries.erase(it);
    m_done.intersect(present);
    for (auto it = m_headers.begin(); it != m_headers.end();)
        it = present.contains(it.key()) ? std::next(it) : m_headers.erase(it);

    bool accountLoaded = false;
    MailAccount account;
    const auto now = Clock::now();
    for (const QString &name : names) {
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
        if (!isWaiting(name, folder))
            continue;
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
        // A message without a sender goes out as the account's user when that is an address.
        const QString fallbackSender =
            OutboxMessage::isValidAddress(account.username()) ? account.username() : QString();
        if (!message.load(folder, fallbackSender)) {
            refused(folder, name, message.errorString());
            ++result.failed;
            continue;
        }
        const SmtpSender::Result sent = m_sender->send(message);
        switch (sent.outcome) {
        case SmtpSender::Outcome::Delivered:
            m_serverFailures = 0;
            m_lastServerProblem.clear();
            delivered(folder, message);
            ++result.delivered;
            break;
        case SmtpSender::Outcome::Permanent:
            refused(folder, message.id(), sent.detail);
            ++result.failed;
            break;
        case SmtpSender::Outcome::Temporary: {
            Retry &r = m_retries[name];
            ++r.failures;
            const double delay = delayFor(r.failures);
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
        const qint64 stamp = ::stat(accountPath.constData(), &st) == 0
                                 ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + qint64(st.st_ino)
                                 : 0;
        if (stamp != m_accountStamp) {
            m_accountStamp = stamp;
            m_serverWaitUntil = Clock::now();
            m_serverFailures = 0;
        }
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
