/*
 * Maps a base folder to the mail folder layout, then reads, lists, moves and deletes the message
 * folders under it. Every path is built by underBase, so an empty base gives empty paths: the
 * listings come back empty, and retry and remove fail. Headers pass through readHeader, which
 * reads a bounded regular file and decodes it into an IniText. isLink is tested before a message
 * folder is read, moved or deleted, so a symbolic link is never read or removed through. Ids from
 * outside pass checkId in retry and remove before they are joined into a path.
 */
#include "outbox.h"

#include "core/initext.h"
#include "core/regularfile.h"
#include "core/reportpaths.h"
#include "core/textdecoding.h"
#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

namespace {

// The header section that holds both Status and Error.
const QString messageSection = QStringLiteral("Message");

QString headerPathIn(const QString &messageFolder)
{
    return QDir(messageFolder).filePath(QLatin1String(Outbox::headerFileName));
}

// The header of a message folder, read only from a regular file of bounded size.
Status readHeader(const QString &messageFolder, IniText *header)
{
    // The size limit and the refusal of links are applied by readRegularFile; its error text
    // becomes the Status, which failedMessages shows as a reason.
    const Result<QByteArray> bytes =
        readRegularFile(headerPathIn(messageFolder), Outbox::maxHeaderBytes, FileLinks::Refuse);
    if (!bytes)
        return Failure(bytes.errorString());
    // The bytes are decoded to text before IniText parses them.
    header->setText(decodeText(bytes.value()));
    return {};
}

bool isLink(const QString &path)
{
    struct stat st {};
    // lstat examines the link itself rather than its target; a path lstat cannot examine, such as
    // a missing one, counts as no link.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A message id names one folder directly inside the mail folders.
Status checkId(const QString &messageId)
{
    // Rejecting empty, ".", "..", both separators and NUL keeps QDir::filePath(id) exactly one
    // level inside its folder: "../x" fails on the slash.
    if (messageId.isEmpty() || messageId == QLatin1String(".") || messageId == QLatin1String("..")
        || messageId.contains(u'/') || messageId.contains(u'\\') || messageId.contains(QChar(0)))
        return Failure(QStringLiteral("\"%1\" is not a message id").arg(messageId));
    return {};
}

} // namespace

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

QString Outbox::failedFolder() const
{
    return underBase(QStringLiteral("\\EMail\\Failed"));
}

QString Outbox::messageFolder(const QString &messageId) const
{
    // The id is appended as given; retry checks it with checkId before calling this.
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
    // A header that cannot be read (or is no regular file) counts as absent.
    if (isLink(messageFolder) || !readHeader(messageFolder, &header))
        return false;
    // The value is upper-cased first, so "send", "Send" and "SEND" all count; any other value, or
    // no Status key, leaves the folder Not Complete.
    return header.value(messageSection, QStringLiteral("Status")).toUpper() == QLatin1String("SEND");
}

QStringList Outbox::lines() const
{
    QStringList out;
    // QDir with an empty path would list the current directory, so an empty outbox path returns
    // before that.
    if (folder().isEmpty())
        return out;
    const QDir outbox(folder());
    // Hidden and System are included so that no message folder escapes the listing; Unsorted keeps
    // the file system's order.
    const QFileInfoList entries =
        outbox.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // A folder ZV1_070305143012_41 whose Status is Send gives "Ready
        // ZV1_070305143012_41".
        out.append((isReadyToSend(entry.filePath()) ? readyStatus() : notCompleteStatus()) + name);
    }
    return out;
}

QList<Outbox::FailedMessage> Outbox::failedMessages() const
{
    QList<FailedMessage> out;
    if (failedFolder().isEmpty())
        return out;
    const QDir failed(failedFolder());
    // Sorted by name, unlike lines(), so failed messages appear in id order.
    const QStringList names = failed.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        FailedMessage m;
        m.id = name;
        IniText header;
        const QString folder = failed.filePath(name);
        // The first match sets the reason: a link, then a header that cannot be read, then the
        // Error value trimmed.
        if (isLink(folder))
            m.reason = QStringLiteral("the folder is a symbolic link");
        else if (const Status read = readHeader(folder, &header); !read)
            m.reason = read.errorString();
        else
            m.reason = header.value(messageSection, QStringLiteral("Error")).trimmed();
        // The filler keeps text after the two blanks, so every failed line has the same shape.
        if (m.reason.isEmpty())
            m.reason = QStringLiteral("no reason recorded");
        out.append(m);
    }
    return out;
}

QStringList Outbox::failedLines() const
{
    QStringList out;
    for (const FailedMessage &m : failedMessages())
        out.append(failedStatus() + m.id + QStringLiteral("  ") + m.reason);
    return out;
}

Status Outbox::retry(const QString &messageId)
{
    if (const Status id = checkId(messageId); !id)
        return id;
    const QString from = QDir(failedFolder()).filePath(messageId);
    const QString to = messageFolder(messageId);
    // A missing failed folder, an id that is no directory there and a link all give the same "no
    // failed message" answer.
    if (failedFolder().isEmpty() || !QFileInfo(from).isDir() || isLink(from))
        return Failure(QStringLiteral("No failed message %1 in %2").arg(messageId, failedFolder()));
    // exists() follows links, so a dangling link would pass it; isLink catches that case, and the
    // move never lands on an existing entry.
    if (QFileInfo::exists(to) || isLink(to))
        return Failure(QStringLiteral("The outbox already holds a message %1").arg(messageId));
    IniText header;
    if (const Status read = readHeader(from, &header); !read)
        return Failure(QStringLiteral("Cannot send %1 again: %2").arg(messageId, read.errorString()));
    // The original header is kept so it can be put back if the move fails.
    const QString oldText = header.text();
    header.setValue(messageSection, QStringLiteral("Status"), QStringLiteral("Send"));
    header.removeKey(messageSection, QStringLiteral("Error"));
    // The header first, then the move: a folder reaches the outbox whole.
    if (const Status written = writeWholeFile(headerPathIn(from), header.text().toUtf8()); !written)
        return written;
    // mkpath creates the outbox if it is absent. On failure the old header is written back, so the
    // message stays failed with its Error; if even that write fails, its error is appended in
    // parentheses.
    if (!QDir().mkpath(folder()) || !QDir().rename(from, to)) {
        const Status restored = writeWholeFile(headerPathIn(from), oldText.toUtf8());
        return Failure(QStringLiteral("Cannot move %1 into the outbox %2%3")
                           .arg(from, folder(), restored ? QString() : QStringLiteral(" (%1)").arg(restored.errorString())));
    }
    return {};
}

Status Outbox::remove(const QString &messageId)
{
    if (const Status id = checkId(messageId); !id)
        return id;
    // The outbox is searched first, then the failed folder; the first entry found is removed, and
    // the search stops there.
    for (const QString &place : {folder(), failedFolder()}) {
        if (place.isEmpty())
            continue;
        const QString path = QDir(place).filePath(messageId);
        // A link is removed itself; what it points at is not the outbox's.
        if (isLink(path)) {
            // unlink removes only the link entry; errno is turned into readable text for the
            // message.
            if (::unlink(QFile::encodeName(path).constData()) != 0)
                return Failure(QStringLiteral("Cannot remove %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            return {};
        }
        if (QFileInfo(path).isDir()) {
            // A partial removal still reports failure, because removeRecursively gives false
            // whenever anything is left.
            if (!QDir(path).removeRecursively())
                return Failure(QStringLiteral("Cannot remove all of %1").arg(path));
            return {};
        }
    }
    // Reached when neither folder holds the id, or when both paths are empty.
    return Failure(QStringLiteral("No message %1 in the outbox or among the failed messages").arg(messageId));
}

bool Outbox::isIdTaken(const QString &messageId) const
{
    // The outbox is tested first; then every subfolder of the mail folder is tested, including
    // Outbox again and Failed.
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
