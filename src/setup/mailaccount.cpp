#include "mailaccount.h"

#include "passwordscrambler.h"
#include "privatefile.h"

#include <QDir>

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

bool MailAccount::load(const QString &path)
{
    IniText ini;
    if (!ini.load(path)) {
        m_error = ini.errorString();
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
    m_port = (port > 0 && port < 65536) ? port : 0;
    if (!parseSecurity(ini.value(section, QStringLiteral("Security")), &m_security))
        m_security = Security::StartTls;
    m_caFile = ini.value(section, QStringLiteral("CAFile")).trimmed();
}

bool MailAccount::save(const QString &path)
{
    IniText ini;
    if (!ini.load(path)) {
        m_error = ini.errorString();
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
    if (m_security != Security::StartTls || ini.hasKey(section, QStringLiteral("Security")))
        ini.setValue(section, QStringLiteral("Security"), securityName(m_security));
    if (!m_caFile.isEmpty())
        ini.setValue(section, QStringLiteral("CAFile"), m_caFile);
    else
        ini.removeKey(section, QStringLiteral("CAFile"));
    if (const Status written = writePrivateFile(path, ini.text().toUtf8()); !written) {
        m_error = written.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

int MailAccount::effectivePort() const
{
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
    return QStringLiteral("starttls");
}

bool MailAccount::parseSecurity(const QString &text, Security *security)
{
    const QString t = text.trimmed().toLower();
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
