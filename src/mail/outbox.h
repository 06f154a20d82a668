#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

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
//
// A message the mail sender gave up on waits in base + "\EMail\Failed"
// with the reason in its header ([Message] Error); it is listed after the
// outbox and can be sent again (moved back with Status Send) or deleted.
//
// Headers are read only when they are regular files of at most
// maxHeaderBytes, so a FIFO or a huge file put into the outbox by someone
// else cannot stall or flood the listing.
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
    // base + "\EMail\Failed".
    QString failedFolder() const;
    QString messageFolder(const QString &messageId) const;
    // base + "\ZemvMailerSent.log" and base + "\ZemvMailer.log".
    QString sentLogPath() const;
    QString errorLogPath() const;

    // "Ready        " or "Not Complete ", thirteen characters each.
    static QString readyStatus() { return QStringLiteral("Ready        "); }
    static QString notCompleteStatus() { return QStringLiteral("Not Complete "); }
    static QString failedStatus() { return QStringLiteral("Failed       "); }
    static constexpr qint64 maxHeaderBytes = 1024 * 1024;

    struct FailedMessage {
        QString id;
        QString reason;
    };

    static bool isReadyToSend(const QString &messageFolder);
    // One line per folder directly inside the outbox, in the order the file
    // system lists them: the status, then the folder's name. A missing
    // outbox lists nothing; plain files are skipped.
    QStringList lines() const;
    // The messages given up on, sorted by id, each with its reason.
    QList<FailedMessage> failedMessages() const;
    // "Failed       ", the id, two blanks and the reason, one per failed message.
    QStringList failedLines() const;

    // Puts a failed message back into the outbox to be sent on the sender's
    // next pass: its Status becomes Send and its Error goes.
    Status retry(const QString &messageId);
    // Deletes a message, waiting or failed, with everything in its folder.
    Status remove(const QString &messageId);

    // Whether an id is taken anywhere under the mail folder (the outbox, or
    // where the sender keeps what it has handled), so it is never used twice.
    bool isIdTaken(const QString &messageId) const;

private:
    QString underBase(const QString &backslashTail) const;

    QString m_baseFolder;
};

} // namespace Zemv
