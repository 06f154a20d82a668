/*
 * Reads and checks one queued message folder. The static checks lstat the folder and its header
 * before anything is opened, and readHeader reads the header only as a bounded regular file. load
 * then fills the sender, recipients, subject and attachment paths, and stops at the first problem
 * with m_error set. Address texts are cut by splitItems and parsed by parseAddressList. The
 * sending mark is a file of its own: markSending writes it, clearSending removes it, and
 * isMarkedSending only tests that it exists. setStatus rewrites the Status and Error keys of the
 * header.
 */
#include "outboxmessage.h"

#include "core/initext.h"
#include "core/regularfile.h"
#include "core/textdecoding.h"
#include "setup/mailaddress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zemv {

namespace {

const QString addressSection = QStringLiteral("Address");
const QString messageSection = QStringLiteral("Message");
const QString attachmentsSection = QStringLiteral("Attachments");

QString headerPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(OutboxMessage::headerFileName));
}

QString markPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(OutboxMessage::sendingMarkName));
}

// The header, read only when it is a regular file of the folder itself.
Status readHeader(const QString &folder, IniText *header)
{
    // FileLinks::Refuse and the maxHeaderBytes bound mean a linked or oversized header fails here
    // instead of being read.
    const Result<QByteArray> bytes = readRegularFile(headerPath(folder), OutboxMessage::maxHeaderBytes, FileLinks::Refuse);
    if (!bytes)
        return Failure(QStringLiteral("Cannot read the header: ") + bytes.errorString());
    header->setText(decodeText(bytes.value()));
    return {};
}

// A name for files: the view's last part without its extension, without
// characters that mean something in a path or a header parameter.
QString attachmentBaseName(const QString &text)
{
    // Worked example: "C:\Reports\Daily.fr3" becomes "C:/Reports/Daily.fr3", then "Daily.fr3",
    // then "Daily".
    QString name = text;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    if (name.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        name.chop(4);
    QString clean;
    for (const QChar c : name) {
        // Control characters, DEL and the characters "*:<>?|/ are dropped. Backslashes are already
        // slashes and were cut off by the section above.
        if (c.unicode() >= 0x20 && c != QChar(0x7f) && !QStringLiteral("\"*:<>?|/").contains(c))
            clean += c;
    }
    clean = clean.trimmed().left(100);
    // Leading dots go after trimming, so "." or ".." become empty, which attachmentName treats as
    // no base name, and "..x" becomes "x".
    while (clean.startsWith(u'.'))
        clean.remove(0, 1);
    return clean;
}

// Splits at commas and semicolons that are not inside quotes or angle brackets.
QStringList splitItems(const QString &text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (const QChar c : text) {
        // A quote inside angle brackets does not toggle quoting, and brackets inside quotes do not
        // count. So "\"Doe, J\" <j@x>; k@y" splits only at the semicolon, into "\"Doe, J\" <j@x>"
        // and " k@y".
        if (c == u'"' && !angle)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            angle = true;
        else if (c == u'>' && !quoted)
            angle = false;
        if ((c == u',' || c == u';') && !quoted && !angle) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The text after the last separator is always appended, even when empty; parseAddressList
    // skips empty items.
    items << current;
    return items;
}

} // namespace

bool OutboxMessage::isValidAddress(const QString &address)
{
    return isValidMailAddress(address);
}

Result<QList<Mailbox>> OutboxMessage::parseAddressList(const QString &text)
{
    QList<Mailbox> out;
    for (const QString &rawItem : splitItems(text)) {
        const QString item = rawItem.trimmed();
        if (item.isEmpty())
            continue;
        const qsizetype open = item.indexOf(u'<');
        if (open >= 0) {
            const qsizetype close = item.indexOf(u'>', open);
            Mailbox m;
            // The address is taken from between the first '<' and the next '>', and the name is
            // what comes before '<', without surrounding quotes.
            m.address = item.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
            m.name = item.left(open).trimmed();
            if (m.name.size() >= 2 && m.name.startsWith(u'"') && m.name.endsWith(u'"'))
                m.name = m.name.mid(1, m.name.size() - 2).trimmed();
            // Text after '>' fails the item, so "Doe <j@x> extra" is refused, as is a '<' with no
            // closing '>'.
            if (close < 0 || !item.mid(close + 1).trimmed().isEmpty() || !isValidAddress(m.address))
                return Failure(QStringLiteral("\"%1\" is not an e-mail address").arg(item));
            out.append(m);
            continue;
        }
        // Bare addresses may also be separated by blanks.
        for (const QString &word : item.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (!isValidAddress(word))
                return Failure(QStringLiteral("\"%1\" is not an e-mail address").arg(word));
            out.append({QString(), word});
        }
    }
    return out;
}

QString OutboxMessage::unusableReason(const QString &folder)
{
    struct stat st {};
    // lstat checks the entry itself, so a link to a folder is refused; a missing folder gets the
    // same reason.
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("The message folder is a symbolic link or no folder");
    // A missing header passes here because lstat fails; load reports it separately.
    if (::lstat(QFile::encodeName(headerPath(folder)).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("The header %1 is a symbolic link or no regular file").arg(QString::fromLatin1(headerFileName));
    return {};
}

bool OutboxMessage::isReadyToSend(const QString &folder)
{
    IniText header;
    if (!unusableReason(folder).isEmpty() || !readHeader(folder, &header))
        return false;
    // " send " trims and uppercases to "SEND", so it counts as waiting.
    return header.value(messageSection, QStringLiteral("Status")).trimmed().toUpper() == QLatin1String("SEND");
}

bool OutboxMessage::load(const QString &folder, const QString &fallbackSender)
{
    // An absolute folder makes bodyPath and every resolved attachment path absolute.
    m_folder = QDir(folder).absolutePath();
    // The folder's name, never the header's text: the id goes into file
    // names and the Message-ID.
    m_id = QFileInfo(m_folder).fileName();
    m_attachments.clear();
    IniText header;
    const QString path = headerPath(m_folder);
    if (const QString reason = unusableReason(m_folder); !reason.isEmpty()) {
        m_error = reason;
        return false;
    }
    // The link case was already refused by unusableReason, so this only separates "missing" from
    // "unreadable".
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("The message has no header (%1)").arg(QString::fromLatin1(headerFileName));
        return false;
    }
    if (const Status read = readHeader(m_folder, &header); !read) {
        m_error = read.errorString();
        return false;
    }
    if (!header.hasSection(addressSection) || !header.hasSection(messageSection)) {
        m_error = QStringLiteral("The header has no [Address] or no [Message] section");
        return false;
    }
    m_attachmentBaseName = attachmentBaseName(header.value(messageSection, QStringLiteral("AttachmentName")));
    m_subject = header.value(messageSection, QStringLiteral("Subject"));

    QString fromText = header.value(addressSection, QStringLiteral("From"));
    if (fromText.trimmed().isEmpty())
        fromText = fallbackSender;
    if (fromText.trimmed().isEmpty()) {
        m_error = QStringLiteral("The message names no sender and the mail account has none "
                                 "(set it with zemvsetup --set-account --from ADDR)");
        return false;
    }
    const Result<QList<Mailbox>> from = parseAddressList(fromText);
    // Exactly one mailbox is required: "a@x, b@y" is refused as a sender.
    if (!from || from.value().size() != 1) {
        m_error = QStringLiteral("The sender \"%1\" is not one e-mail address").arg(fromText);
        return false;
    }
    m_from = from.value().first();
    const QString fromName = header.value(messageSection, QStringLiteral("FromName")).trimmed();
    // FromName usually repeats the sender's address; only a real name is shown as one.
    if (!fromName.isEmpty() && fromName != m_from.address)
        m_from.name = fromName;

    // One table lets all three keys share the same parsing and error path. A missing key gives
    // empty text, which parses to an empty list.
    const struct {
        const char *key;
        QList<Mailbox> *list;
    } recipients[] = {{"To", &m_to}, {"CC", &m_cc}, {"BCC", &m_bcc}};
    for (const auto &r : recipients) {
        const Result<QList<Mailbox>> parsed = parseAddressList(header.value(addressSection, QLatin1String(r.key)));
        if (!parsed) {
            m_error = QStringLiteral("Bad recipient: ") + parsed.errorString();
            return false;
        }
        *r.list = parsed.value();
    }
    // Any one of To, CC or BCC is enough.
    if (m_to.isEmpty() && m_cc.isEmpty() && m_bcc.isEmpty()) {
        m_error = QStringLiteral("The message has no recipient");
        return false;
    }
    // The body is only checked to be a regular file of known size here; the message says whether
    // it is missing or unreadable.
    if (const Result<qint64> body = regularFileSize(bodyPath(), FileLinks::Refuse); !body) {
        m_error = QFileInfo::exists(bodyPath())
                      ? QStringLiteral("The message body cannot be read: ") + body.errorString()
                      : QStringLiteral("The message body %1 is missing").arg(QString::fromLatin1(bodyFileName));
        return false;
    }
    // Only the key names matter, and the header's key order gives the attachment order. The first
    // unresolvable entry fails the whole load.
    for (const QString &listed : header.keys(attachmentsSection)) {
        QString file;
        if (!resolveAttachment(listed, &file)) {
            m_error = QStringLiteral("The attachment %1 is missing or not a regular file").arg(listed);
            return false;
        }
        m_attachments << file;
    }
    m_error.clear();
    return true;
}

bool OutboxMessage::resolveAttachment(const QString &listed, QString *path)
{
    // Only files of the message folder are ever attached: the header names
    // them by full path, written wherever the folder was created (another
    // machine, another drive letter), so the name alone identifies the file.
    // A path pointing elsewhere is never followed.
    QString name = listed;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    // A listed path ending in a slash leaves an empty name, which is refused.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QDir dir(m_folder);
    QString candidate = dir.filePath(name);
    // The exact name is tried first. If several files differ from it only in case, the first one
    // in entryList order is taken.
    if (!QFileInfo(candidate).isFile()) {
        // Folders copied from Windows may differ in letter case.
        const QStringList entries = dir.entryList(QDir::Files);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const QString &e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == entries.end())
            return false;
        candidate = dir.filePath(*it);
    }
    // A link would mail whatever it points at; a FIFO or device would hang.
    if (!regularFileSize(candidate, FileLinks::Refuse))
        return false;
    *path = QFileInfo(candidate).absoluteFilePath();
    return true;
}

// Worked example: with base "Daily", "REPT.HTML" goes out as "Daily.html" because the suffix is
// lowercased; "notes.txt" keeps its name.
QString OutboxMessage::attachmentName(const QString &path) const
{
    const QString name = QFileInfo(path).fileName();
    if (m_attachmentBaseName.isEmpty())
        return name;
    for (const char *reportFile : {"Rept.pdf", "Rept.html"}) {
        if (name.compare(QLatin1String(reportFile), Qt::CaseInsensitive) == 0)
            return m_attachmentBaseName + u'.' + QFileInfo(name).suffix().toLower();
    }
    return name;
}

Status OutboxMessage::markSending(const QString &folder)
{
    const QByteArray path = QFile::encodeName(markPath(folder));
    // With O_NOFOLLOW, a link at the mark path makes open fail instead of writing through it.
    // O_TRUNC rewrites an existing mark; its content is the current UTC time.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Failure(QStringLiteral("Cannot write %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(strerror(errno))));
    const QByteArray stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
    // A short write counts as failure; the descriptor is closed either way.
    const bool written = ::write(fd, stamp.constData(), size_t(stamp.size())) == ssize_t(stamp.size());
    ::close(fd);
    if (!written)
        return Failure(QStringLiteral("Cannot write %1").arg(QFile::decodeName(path)));
    return {};
}

// The result of unlink is ignored, so clearing a folder with no mark does nothing.
void OutboxMessage::clearSending(const QString &folder)
{
    ::unlink(QFile::encodeName(markPath(folder)).constData());
}

bool OutboxMessage::isMarkedSending(const QString &folder)
{
    struct stat st {};
    // lstat makes any entry at the mark path count, a link or a folder included.
    return ::lstat(QFile::encodeName(markPath(folder)).constData(), &st) == 0;
}

QStringList OutboxMessage::envelopeRecipients() const
{
    QStringList out;
    // The order is To, CC, then BCC, with duplicates compared case-insensitively. "A@x" in To and
    // "a@x" in BCC give the single recipient "A@x".
    for (const QList<Mailbox> *list : {&m_to, &m_cc, &m_bcc}) {
        for (const Mailbox &m : *list) {
            if (!out.contains(m.address, Qt::CaseInsensitive))
                out << m.address;
        }
    }
    return out;
}

QString OutboxMessage::bodyPath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(bodyFileName));
}

Status OutboxMessage::setStatus(const QString &folder, const QString &value, const QString &reason)
{
    IniText header;
    const QString path = headerPath(folder);
    if (const Status read = readHeader(folder, &header); !read)
        return read;
    header.setValue(messageSection, QStringLiteral("Status"), value);
    QString oneLine = reason;
    // Each run of CR/LF becomes one space so the reason stays one ini line. An empty reason
    // removes the Error key instead.
    oneLine.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    if (oneLine.isEmpty())
        header.removeKey(messageSection, QStringLiteral("Error"));
    else
        header.setValue(messageSection, QStringLiteral("Error"), oneLine);
    // The whole header is saved back, so keys read from it keep their values and only Status and
    // Error change.
    if (!header.save(path))
        return Failure(header.errorString());
    return {};
}

} // namespace Zemv
