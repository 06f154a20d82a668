#include "outbox.h"

#include "core/initext.h"
#include "core/reportpaths.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

Outbox::Outbox(const QString &baseFolder) : m_baseFolder(baseFolder)
{
}

// Without a base folder there is no mail folder: the paths stay empty
// rather than point at the file system's root.
QString Outbox::underBase(const QString &backslashTail) const
{
    return m_baseFolder.isEmpty() ? QString() : joinLocal(m_baseFolder, backslashTail);
}

QString Outbox::mailFolder() const
{
    return underBase(QStringLiteral("\\EMail"));
}

QString Outbox::folder() const
{
    return underBase(QStringLiteral("\\EMail\\Outbox"));
}

QString Outbox::messageFolder(const QString &messageId) const
{
    return underBase(QStringLiteral("\\EMail\\Outbox\\") + messageId);
}

QString Outbox::sentLogPath() const
{
    return underBase(QStringLiteral("\\ZemvMailerSent.log"));
}

QString Outbox::errorLogPath() const
{
    return underBase(QStringLiteral("\\ZemvMailer.log"));
}

bool Outbox::isReadyToSend(const QString &messageFolder)
{
    IniText header;
    // A header that cannot be read counts as absent.
    if (!header.load(QDir(messageFolder).filePath(QLatin1String(headerFileName))))
        return false;
    return header.value(QStringLiteral("Message"), QStringLiteral("Status")).toUpper() == QLatin1String("SEND");
}

QStringList Outbox::lines() const
{
    QStringList out;
    if (folder().isEmpty())
        return out;
    const QDir outbox(folder());
    const QFileInfoList entries =
        outbox.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        out.append((isReadyToSend(entry.filePath()) ? readyStatus() : notCompleteStatus()) + name);
    }
    return out;
}

bool Outbox::isIdTaken(const QString &messageId) const
{
    if (QFileInfo::exists(messageFolder(messageId)))
        return true;
    const QDir mail(mailFolder());
    const QStringList places = mail.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString &place : places) {
        if (QFileInfo::exists(mail.filePath(place + QLatin1Char('/') + messageId)))
            return true;
    }
    return false;
}

} // namespace Zemv
