#pragma once

#include <QString>

namespace Zemv {

// The mail sender's two logs in the base folder: "ZemvMailerSent.log" (one
// line per delivered message) and "ZemvMailer.log" (problems and retries).
// Each line is appended with one write; a log that cannot be written (a full
// disk) loses only that line, which then goes to standard error (the journal
// when running as a service). Messages are never held back by a log. The
// logs name recipients, so a new log is not readable by everyone.
class MailerLog
{
public:
    static constexpr const char *sentLogName = "ZemvMailerSent.log";
    static constexpr const char *errorLogName = "ZemvMailer.log";

    explicit MailerLog(const QString &baseFolder);

    void sent(const QString &line);
    void error(const QString &line);
    // Also echo every line to standard error (interactive and --once runs).
    void setEcho(bool echo) { m_echo = echo; }

    QString sentLogPath() const;
    QString errorLogPath() const;

private:
    void append(const QString &path, const QString &line);

    QString m_baseFolder;
    bool m_echo = false;
};

} // namespace Zemv
