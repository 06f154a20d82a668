#include "passwordscrambler.h"

#include "core/textdecoding.h"

#include <QDir>
#include <QFile>

namespace Zemv {

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

PasswordScrambler::PasswordScrambler(const QString &key)
    : m_key(key.isEmpty() ? QString::fromLatin1(defaultKey) : key)
{
}

QString PasswordScrambler::scrambleKey(const QString &baseFolder)
{
    const QString fromEnv = qEnvironmentVariable("ZEMV_MAIL_KEY");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QFile f(QDir(baseFolder).filePath(QStringLiteral("ZemvMailKey")));
    if (f.open(QIODevice::ReadOnly)) {
        const QString line = decodeText(f.readLine()).trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString::fromLatin1(defaultKey);
}

QString PasswordScrambler::scramble(const QString &password) const
{
    const QByteArray plain = password.toUtf8();
    const QByteArray key = m_key.toUtf8();
    QByteArray out;
    out.reserve(plain.size() * 2);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto sum = static_cast<quint8>(static_cast<quint8>(plain[i]) + static_cast<quint8>(key[i % key.size()]));
        out += QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
    }
    return QString::fromLatin1(out);
}

bool PasswordScrambler::unscramble(const QString &scrambled, QString *password) const
{
    const QByteArray key = m_key.toUtf8();
    QByteArray plain;
    const qsizetype pairs = scrambled.size() / 2;
    plain.reserve(pairs);
    for (qsizetype j = 0; j < pairs; ++j) {
        const int high = hexDigit(scrambled[2 * j]);
        const int low = hexDigit(scrambled[2 * j + 1]);
        if (high < 0 || low < 0) {
            m_error = QStringLiteral("The stored password is not in the scrambled form (characters %1-%2 are not hex digits)")
                          .arg(2 * j + 1)
                          .arg(2 * j + 2);
            return false;
        }
        plain += static_cast<char>(static_cast<quint8>(high * 16 + low - static_cast<quint8>(key[j % key.size()])));
    }
    m_error.clear();
    *password = decodeText(plain);
    return true;
}

} // namespace Zemv
