/*
 * Reads and writes the mail account ini file. load() calls readIni, which stats the path without
 * following links, reads it with a size cap and narrows a file others can read to owner-only.
 * readFrom then copies each key into the fields and checks it. save() reads the file again so
 * other sections and keys stay, overlays this account's keys and writes the result through
 * writePrivateFile. The scramble key given to the constructor unscrambles on load and scrambles on
 * save.
 */
#include "mailaccount.h"

#include "passwordscrambler.h"
#include "privatefile.h"

#include "core/regularfile.h"
#include "core/textdecoding.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace Zemv {

namespace {
const QString section = QStringLiteral("MailAccount");
}

QString MailAccount::pathIn(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QString::fromLatin1(fileName));
}

MailAccount::MailAccount(const QString &scrambleKey)
    : m_key(scrambleKey)
{
}

Status MailAccount::readIni(const QString &path, IniText *ini, QString *warning)
{
    // The ini is emptied first, so a missing file (ENOENT) succeeds with no keys, and any other
    // lstat failure carries the system's message.
    ini->clear();
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    // lstat examines the entry itself rather than a link's target, so the regular-file test below
    // applies to what lies at path.
    if (::lstat(local.constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return Failure(QStringLiteral("Cannot read the mail account %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    }
    const Result<QByteArray> bytes = readRegularFile(path, maxFileBytes);
    if (!bytes)
        return Failure(QStringLiteral("Cannot read the mail account: ") + bytes.errorString());
    // The password is only scrambled: a file others can read gives it away.
    if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && warning) {
        // The mode is changed only for a regular file and only when the caller asked for a
        // warning; save passes none. Masking with 0700 keeps just the owner bits, so 0644 becomes
        // 0600.
        if (::chmod(local.constData(), st.st_mode & 0700) == 0)
            *warning = QStringLiteral("%1 was readable by others; it is now private (mode 0600)").arg(path);
        else
            *warning = QStringLiteral("%1 is readable by others and cannot be made private: %2")
                           .arg(path, QString::fromLocal8Bit(strerror(errno)));
    }
    ini->setText(decodeText(bytes.value()));
    return {};
}

bool MailAccount::load(const QString &path)
{
    IniText ini;
    // A failed read returns before readFrom, so the fields keep their earlier values.
    m_warning.clear();
    if (const Status read = readIni(path, &ini, &m_warning); !read) {
        m_error = read.errorString();
        return false;
    }
    readFrom(ini);
    m_error.clear();
    return true;
}

void MailAccount::readFrom(const IniText &ini)
{
    m_host = ini.value(section, QStringLiteral("Host")).trimmed();
    m_username = ini.value(section, QStringLiteral("Username"));
    m_password.clear();
    m_passwordProblem.clear();
    const PasswordScrambler scrambler(m_key);
    if (!scrambler.unscramble(ini.value(section, QStringLiteral("Password")).trimmed(), &m_password))
        m_passwordProblem = scrambler.errorString();
    const int port = ini.intValue(section, QStringLiteral("Port"), 0);
    // A missing or out-of-range port becomes 0: "70000" reads as 0, and effectivePort then picks
    // the mode's default.
    m_port = (port > 0 && port < 65536) ? port : 0;
    // An unknown Security word falls back to StartTls, the same as an absent key.
    if (!parseSecurity(ini.value(section, QStringLiteral("Security")), &m_security))
        m_security = Security::StartTls;
    m_caFile = ini.value(section, QStringLiteral("CAFile")).trimmed();
    m_sender = ini.value(section, QStringLiteral("From")).trimmed();
}

bool MailAccount::save(const QString &path)
{
    IniText ini;
    // With no warning pointer, save neither mends nor reports the file's mode. A missing file
    // gives an empty ini, so save creates the file.
    if (const Status read = readIni(path, &ini, nullptr); !read) {
        m_error = read.errorString();
        return false;
    }
    ini.setValue(section, QStringLiteral("Host"), m_host);
    ini.setValue(section, QStringLiteral("Username"), m_username);
    ini.setValue(section, QStringLiteral("Password"), PasswordScrambler(m_key).scramble(m_password));
    // The added keys are written only when they say something, so a plain
    // account stays a file that every version reads the same way.
    if (m_port > 0)
        ini.setIntValue(section, QStringLiteral("Port"), m_port);
    else
        ini.removeKey(section, QStringLiteral("Port"));
    // StartTls is still written when the key already exists, so a file that said "tls" becomes
    // "starttls" instead of keeping the old word; a file without the key stays without it.
    if (m_security != Security::StartTls || ini.hasKey(section, QStringLiteral("Security")))
        ini.setValue(section, QStringLiteral("Security"), securityName(m_security));
    if (!m_caFile.isEmpty())
        ini.setValue(section, QStringLiteral("CAFile"), m_caFile);
    else
        ini.removeKey(section, QStringLiteral("CAFile"));
    if (!m_sender.isEmpty())
        ini.setValue(section, QStringLiteral("From"), m_sender);
    else
        ini.removeKey(section, QStringLiteral("From"));
    if (const Status written = writePrivateFile(path, ini.text().toUtf8()); !written) {
        m_error = written.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

int MailAccount::effectivePort() const
{
    // Example: port 0 with Tls gives 465, while port 2525 gives 2525 in every mode.
    return m_port > 0 ? m_port : defaultPort(m_security);
}

QString MailAccount::securityName(Security security)
{
    switch (security) {
    case Security::Tls:
        return QStringLiteral("tls");
    case Security::None:
        return QStringLiteral("none");
    case Security::StartTls:
        break;
    }
    // StartTls breaks out to this shared return, which also answers for any value outside the
    // three cases.
    return QStringLiteral("starttls");
}

bool MailAccount::parseSecurity(const QString &text, Security *security)
{
    const QString t = text.trimmed().toLower();
    // Matching trims spaces and ignores case; an empty text counts as StartTls and "ssl" as Tls.
    // When nothing matches, *security is left unchanged.
    if (t.isEmpty() || t == QLatin1String("starttls"))
        *security = Security::StartTls;
    else if (t == QLatin1String("tls") || t == QLatin1String("ssl"))
        *security = Security::Tls;
    else if (t == QLatin1String("none"))
        *security = Security::None;
    else
        return false;
    return true;
}

int MailAccount::defaultPort(Security security)
{
    switch (security) {
    case Security::Tls:
        return 465;
    case Security::None:
        return 25;
    case Security::StartTls:
        break;
    }
    return 587;
}

} // namespace Zemv
