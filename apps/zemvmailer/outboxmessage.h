#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {

// One mailbox of an address text: the address itself and the display name
// the user gave with it, if any.
struct Mailbox {
    QString name;
    QString address;
};

// A queued message folder of the outbox, as the mail sender reads it.
//
// The header ("Header.zvMail") is an ini text: [Address] To, From, CC, BCC;
// [Message] Subject, FromName, Status, ID; [Attachments] one key per attached
// file (its full path), values empty. The folder is waiting while Status is
// "Send" in any letter case; the header is written last, so a folder whose
// header says Send is complete, and anything that contradicts that (a missing
// body, a missing attachment, no recipient) is reported, never sent.
//
// The outbox is a folder others may write to: the folder, its header and every
// file sent from it must be what they seem. A folder or header that is a
// symbolic link, a FIFO, a device or a socket is refused without being
// opened for reading, and no file is read past a bound.
//
// The id is the folder's name (the header's ID only says the same); the
// optional [Message] AttachmentName names the attachments in the message
// (Daily.pdf for the report file Rept.pdf).
class OutboxMessage
{
public:
    static constexpr const char *headerFileName = "Header.zvMail";
    static constexpr const char *bodyFileName = "Body.html";
    // Written just before the end of the message's content goes to the
    // server and removed when the server's answer is known: a folder that
    // still has it when a sender starts was cut off in mid-delivery and may
    // have arrived.
    static constexpr const char *sendingMarkName = "Sending.mark";
    static constexpr qint64 maxHeaderBytes = 1024 * 1024;

    // Whether the folder's header says Send (any letter case); a missing or
    // unreadable header is not ready.
    static bool isReadyToSend(const QString &folder);
    // Why a folder of the outbox cannot be taken as a message at all (a
    // link, a header that is no regular file), without reading it; empty
    // when it can.
    static QString unusableReason(const QString &folder);

    // Reads the header and checks the folder: false with errorString() when
    // the message cannot be sent as it stands. fallbackSender is used when
    // the header names no sender (a host that set none).
    bool load(const QString &folder, const QString &fallbackSender = {});
    QString errorString() const { return m_error; }

    QString folder() const { return m_folder; }
    QString id() const { return m_id; }
    QString subject() const { return m_subject; }
    QString fromAddress() const { return m_from.address; }
    QString fromName() const { return m_from.name; }
    QList<Mailbox> to() const { return m_to; }
    QList<Mailbox> cc() const { return m_cc; }
    QList<Mailbox> bcc() const { return m_bcc; }
    // Every envelope recipient, BCC included, each address once.
    QStringList envelopeRecipients() const;
    QString bodyPath() const;
    // Absolute paths of the attachments, in the header's order.
    QStringList attachments() const { return m_attachments; }
    // The name an attachment goes out under: the report files named after
    // the header's AttachmentName (Rept.pdf as Daily.pdf), others as they are.
    QString attachmentName(const QString &path) const;

    // Marks the folder as not waiting any more: Status = value, and the
    // reason in the key Error (kept for whoever looks at the folder later).
    static Status setStatus(const QString &folder, const QString &value, const QString &reason);

    static Status markSending(const QString &folder);
    static void clearSending(const QString &folder);
    static bool isMarkedSending(const QString &folder);

    // Splits an address text as users type it: addresses separated by commas,
    // semicolons or blanks, each either bare or "Name <address>". A failure
    // names the first item that is not an address.
    static Result<QList<Mailbox>> parseAddressList(const QString &text);
    static bool isValidAddress(const QString &address);

private:
    bool resolveAttachment(const QString &listed, QString *path);

    QString m_folder;
    QString m_id;
    QString m_subject;
    Mailbox m_from;
    QList<Mailbox> m_to;
    QList<Mailbox> m_cc;
    QList<Mailbox> m_bcc;
    QStringList m_attachments;
    QString m_attachmentBaseName;
    QString m_error;
};

} // namespace Zemv
