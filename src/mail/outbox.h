#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// The mail folders under a base folder and what the mail log window lists:
// the outbox (one folder per queued message), and the two logs the mail
// sender writes.
//
// A message folder is ready to send when its header's Message/Status is
// "Send" in any letter case. The header is written last and whole, so a
// folder without one (a crash while queueing, a sender still writing it) is
// "Not Complete": it is listed, and nothing sends or deletes it; the user
// removes it when it is no longer wanted.
class Outbox
{
public:
    static constexpr const char *headerFileName = "Header.zvMail";
    static constexpr const char *bodyFileName = "Body.html";
    static constexpr const char *pdfFileName = "Rept.pdf";
    static constexpr const char *htmlFileName = "Rept.html";

    // An empty base folder has no outbox: the paths are empty, nothing is listed.
    explicit Outbox(const QString &baseFolder);

    QString baseFolder() const { return m_baseFolder; }
    // base + "\EMail": the outbox and the folders the sender moves messages to.
    QString mailFolder() const;
    // base + "\EMail\Outbox".
    QString folder() const;
    QString messageFolder(const QString &messageId) const;
    // base + "\ZemvMailerSent.log" and base + "\ZemvMailer.log".
    QString sentLogPath() const;
    QString errorLogPath() const;

    // "Ready        " or "Not Complete ", thirteen characters each.
    static QString readyStatus() { return QStringLiteral("Ready        "); }
    static QString notCompleteStatus() { return QStringLiteral("Not Complete "); }

    static bool isReadyToSend(const QString &messageFolder);
    // One line per folder directly inside the outbox, in the order the file
    // system lists them: the status, then the folder's name. A missing
    // outbox lists nothing; plain files are skipped.
    QStringList lines() const;

    // Whether an id is taken anywhere under the mail folder (the outbox, or
    // where the sender keeps what it has handled), so it is never used twice.
    bool isIdTaken(const QString &messageId) const;

private:
    QString underBase(const QString &backslashTail) const;

    QString m_baseFolder;
};

} // namespace Zemv
