#pragma once

#include <QString>

namespace Zemv {

// The reversible password form of the mail account file, shared with the mail
// sender: every byte of the password plus the byte of the cycling key, modulo
// 256, as two upper-case hex digits. It keeps the password from being read at a
// glance; it is not encryption (the file itself is kept mode 0600).
//
// The key is a setting, not a constant: scrambleKey() reads it from the
// environment variable ZEMV_MAIL_KEY, else from the first line of the file
// "ZemvMailKey" in the base folder, else the shipped default, so that a site
// can change it for both programs at once.
class PasswordScrambler
{
public:
    static constexpr const char *defaultKey = "Qw7;mZp2#Lr9!vX5&tN3+hB8kE4yU";

    explicit PasswordScrambler(const QString &key = QString::fromLatin1(defaultKey));

    // The key setting for the programs that work under baseFolder.
    static QString scrambleKey(const QString &baseFolder);

    QString key() const { return m_key; }

    // The password is taken as UTF-8 bytes (ASCII passwords give exactly the
    // bytes of the 8-bit form); the empty password gives the empty text.
    QString scramble(const QString &password) const;

    // Reads pairs of hex digits in either case; a trailing odd digit is
    // ignored. A pair that is not hex makes the text unreadable: false, with
    // errorString(), and *password untouched. The bytes are decoded as UTF-8
    // when valid, else as Windows-1252 (files written by the Windows version).
    bool unscramble(const QString &scrambled, QString *password) const;

    QString errorString() const { return m_error; }

private:
    QString m_key;
    mutable QString m_error;
};

} // namespace Zemv
