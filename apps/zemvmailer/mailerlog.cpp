/*
 * Writes timestamped one-line entries to one of two files in the base folder; sent and error
 * differ only in the file they use. Each entry opens the file, writes it in one call and closes it
 * again, so no file stays open between entries. When a write fails, the entry goes to standard
 * error instead, and with echo on, a successful entry is copied there too.
 */
#include "mailerlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Zemv {

MailerLog::MailerLog(const QString &baseFolder)
    : m_baseFolder(baseFolder)
{
}

QString MailerLog::sentLogPath() const
{
    return QDir(m_baseFolder).filePath(QString::fromLatin1(sentLogName));
}

QString MailerLog::errorLogPath() const
{
    return QDir(m_baseFolder).filePath(QString::fromLatin1(errorLogName));
}

void MailerLog::sent(const QString &line)
{
    append(sentLogPath(), line);
}

void MailerLog::error(const QString &line)
{
    append(errorLogPath(), line);
}

void MailerLog::append(const QString &path, const QString &line)
{
    QString text = line;
    // Carriage returns and line feeds become spaces so that every entry is one line; "a\r\nb"
    // becomes "a  b".
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const QByteArray bytes =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + text + u'\n').toUtf8();
    // O_APPEND and a single write: a line is never interleaved with another
    // writer's and never torn by a crash between two writes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    bool written = false;
    if (fd >= 0) {
        // A short write counts as a failure, just as a failed open does.
        written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
        ::close(fd);
    }
    if (!written) {
        // The entry already ends in a newline, so it closes the message that names the path and
        // the reason.
        fprintf(stderr, "zemvmailer: cannot write %s (%s): %s", qPrintable(path), strerror(errno), bytes.constData());
    } else if (m_echo) {
        fprintf(stderr, "zemvmailer: %s", bytes.constData());
    }
}

} // namespace Zemv
