#include "outboxmessage.h"

#include "core/initext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Zemv {

namespace {

const QString addressSection = QStringLiteral("Address");
const QString messageSection = QStringLiteral("Message");
const QString attachmentsSection = QStringLiteral("Attachments");

QString headerPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(OutboxMessage::headerFileName));
}

// Splits at commas and semicolons that are not inside quotes or angle brackets.
QStringList splitItems(const QString &text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (const QChar c : text) {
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
    items << current;
    return items;
}

} // namespace

bool OutboxMessage::isValidAddress(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[!#-'*+\-/-9=?A-Z^-~.]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*$)"));
    return address.size() <= 254 && pattern.match(address).hasMatch() && !address.startsWith(u'.')
           && !address.contains(QLatin1String("..")) && !address.contains(QLatin1String(".@"));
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
            m.address = item.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
            m.name = item.left(open).trimmed();
            if (m.name.size() >= 2 && m.name.startsWith(u'"') && m.name.endsWith(u'"'))
                m.name = m.name.mid(1, m.name.size() - 2).trimmed();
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

bool OutboxMessage::isReadyToSend(const QString &folder)
{
    IniText header;
    if (!header.load(headerPath(folder)))
        return false;
    return header.value(messageSection, QStringLiteral("Status")).trimmed().toUpper() == QLatin1String("SEND");
}

bool OutboxMessage::load(const QString &folder, const QString &fallbackSender)
{
    m_folder = QDir(folder).absolutePath();
    m_id = QFileInfo(m_folder).fileName();
    m_attachments.clear();
    IniText header;
    const QString path = headerPath(m_folder);
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("The message has no header (%1)").arg(QString::fromLatin1(headerFileName));
        return false;
    }
    if (!header.load(path)) {
        m_error = header.errorString();
        return false;
    }
    if (!header.hasSection(addressSection) || !header.hasSection(messageSection)) {
        m_error = QStringLiteral("The header has no [Address] or no [Message] section");
        return false;
    }
    const QString id = header.value(messageSection, QStringLiteral("ID")).trimmed();
    if (!id.isEmpty())
        m_id = id;
    m_subject = header.value(messageSection, QStringLiteral("Subject"));

    QString fromText = header.value(addressSection, QStringLiteral("From"));
    if (fromText.trimmed().isEmpty())
        fromText = fallbackSender;
    const Result<QList<Mailbox>> from = parseAddressList(fromText);
    if (!from || from.value().size() != 1) {
        m_error = QStringLiteral("The sender \"%1\" is not one e-mail address").arg(fromText);
        return false;
    }
    m_from = from.value().first();
    const QString fromName = header.value(messageSection, QStringLiteral("FromName")).trimmed();
    // FromName usually repeats the sender's address; only a real name is shown as one.
    if (!fromName.isEmpty() && fromName != m_from.address)
        m_from.name = fromName;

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
    if (m_to.isEmpty() && m_cc.isEmpty() && m_bcc.isEmpty()) {
        m_error = QStringLiteral("The message has no recipient");
        return false;
    }
    if (!QFileInfo(bodyPath()).isFile()) {
        m_error = QStringLiteral("The message body %1 is missing").arg(QString::fromLatin1(bodyFileName));
        return false;
    }
    for (const QString &listed : header.keys(attachmentsSection)) {
        QString file;
        if (!resolveAttachment(listed, &file)) {
            m_error = QStringLiteral("The attachment %1 is missing").arg(listed);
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
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QDir dir(m_folder);
    QString candidate = dir.filePath(name);
    if (!QFileInfo(candidate).isFile()) {
        // Folders copied from Windows may differ in letter case.
        const QStringList entries = dir.entryList(QDir::Files);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const QString &e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == entries.end())
            return false;
        candidate = dir.filePath(*it);
    }
    const QFileInfo info(candidate);
    // A link out of the folder would mail whatever it points at.
    if (!info.canonicalFilePath().startsWith(QFileInfo(m_folder).canonicalFilePath() + u'/'))
        return false;
    *path = info.absoluteFilePath();
    return true;
}

QStringList OutboxMessage::envelopeRecipients() const
{
    QStringList out;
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
    if (!header.load(path))
        return Failure(header.errorString());
    header.setValue(messageSection, QStringLiteral("Status"), value);
    QString oneLine = reason;
    oneLine.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    if (oneLine.isEmpty())
        header.removeKey(messageSection, QStringLiteral("Error"));
    else
        header.setValue(messageSection, QStringLiteral("Error"), oneLine);
    if (!header.save(path))
        return Failure(header.errorString());
    return {};
}

} // namespace Zemv
