#pragma once

#include "core/initext.h"
#include "core/result.h"

#include <QString>

namespace Zemv {

// The mail account file "ZemvMail.ini" in the base folder, shared by zemvsetup
// (which writes it) and the mail sender (which reads it).
//
// Section [MailAccount]: Host, Username and Password (scrambled) as every
// version writes them; Port, Security ("starttls", "tls", "none"), CAFile
// (a PEM bundle to trust besides the system's) and From (the sender of every
// message that names none) are further keys that older readers ignore. Every
// other section and key of the file is kept on save.
//
// The file lies in a folder others may write to: it is read only when it is a
// regular file (never a FIFO or device, which would hang the reader) of at
// most maxFileBytes. It holds a password, so a file readable by others is
// made private again on load, and the load says so (warning()).
class MailAccount
{
public:
    enum class Security { StartTls, Tls, None };

    static constexpr const char *fileName = "ZemvMail.ini";
    static constexpr qint64 maxFileBytes = 1024 * 1024;
    static QString pathIn(const QString &baseFolder);

    // key: the scrambling key setting (PasswordScrambler::scrambleKey()).
    explicit MailAccount(const QString &scrambleKey = {});

    // A missing file reads as an empty account and succeeds. Fails (with
    // errorString()) only when the file exists but cannot be read. A stored
    // password that cannot be unscrambled loads as empty and sets
    // passwordProblem(), so callers can say why the box is empty.
    bool load(const QString &path);
    // Re-reads the file so that what another program wrote meanwhile is
    // kept, sets this account's keys and replaces the file mode 0600.
    bool save(const QString &path);
    QString errorString() const { return m_error; }
    QString passwordProblem() const { return m_passwordProblem; }
    // What the last load found wrong but could mend (the file's mode), for
    // the caller to pass on; empty when nothing.
    QString warning() const { return m_warning; }

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    QString username() const { return m_username; }
    void setUsername(const QString &user) { m_username = user; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    // 0 means the usual port of the security mode.
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    int effectivePort() const;
    Security security() const { return m_security; }
    void setSecurity(Security security) { m_security = security; }
    QString caFile() const { return m_caFile; }
    void setCaFile(const QString &path) { m_caFile = path; }
    // The sender address of messages whose header names none; empty when
    // the account has none.
    QString sender() const { return m_sender; }
    void setSender(const QString &address) { m_sender = address; }

    static QString securityName(Security security);
    static bool parseSecurity(const QString &text, Security *security);
    static int defaultPort(Security security);

private:
    void readFrom(const IniText &ini);
    static Status readIni(const QString &path, IniText *ini, QString *warning);

    QString m_key;
    QString m_host;
    QString m_username;
    QString m_password;
    int m_port = 0;
    Security m_security = Security::StartTls;
    QString m_caFile;
    QString m_sender;
    QString m_error;
    QString m_warning;
    QString m_passwordProblem;
};

} // namespace Zemv
