#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// Reading the mail sender's logs for the log window and the command line.
// The sender appends plain text lines; the reader never trusts them:
// - each line is decoded on its own (UTF-8 where it is valid, else
//   Windows-1252), so one foreign line does not garble the rest;
// - NUL and other control characters (but tab) show as U+FFFD, CR LF and a
//   lone CR end lines like LF;
// - a log longer than the limit shows its last part only, after a line that
//   says how much was left out (the latest entries are what users look for).
class MailLog
{
public:
    enum Result {
        Read,    // *lines holds the log (possibly empty)
        Missing, // no such file: the caller keeps what it showed
        Failed   // the file exists but cannot be read (errorString)
    };

    static constexpr qint64 defaultLimit = 2 * 1024 * 1024;

    explicit MailLog(const QString &path) : m_path(path) {}

    QString path() const { return m_path; }
    void setLimit(qint64 bytes) { m_limit = bytes; }

    Result read(QStringList *lines);
    // Deletes the log; false when it exists and cannot be deleted.
    bool remove();
    QString errorString() const { return m_error; }

    static QStringList splitLines(const QByteArray &bytes);

private:
    QString m_path;
    qint64 m_limit = defaultLimit;
    QString m_error;
};

} // namespace Zemv
