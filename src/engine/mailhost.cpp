/*
 * Reads the five mail texts of the session's defaults block into a MailDefaults and forwards
 * address lookups to the host's callback when one is set.
 */
#include "mailhost.h"

#include "core/session.h"

#include "core/textdecoding.h"

#include <cstring>

namespace Zemv {
namespace MailHost {

namespace {

// memchr stops at the first zero byte within the field's size; a 40-byte field with no zero byte
// is read as all 40 bytes.
QString blockText(const char *field, size_t size)
{
    const void *end = std::memchr(field, 0, size);
    const size_t len = end ? size_t(static_cast<const char *>(end) - field) : size;
    return decodeText(QByteArray(field, qsizetype(len)));
}

} // namespace

MailDefaults defaults(const Session &session)
{
    const ZemvDefaults *block = session.defaults();
    MailDefaults d;
    if (!block)
        return d;
    d.from = blockText(block->mailFrom, sizeof block->mailFrom);
    d.to = blockText(block->mailTo, sizeof block->mailTo);
    d.cc = blockText(block->mailCC, sizeof block->mailCC);
    d.bcc = blockText(block->mailBCC, sizeof block->mailBCC);
    d.subject = blockText(block->mailSubject, sizeof block->mailSubject);
    return d;
}

void lookUp(const Session &session, int which)
{
    // With no callback registered nothing happens, and the callback's result is ignored.
    if (ZemvEMailAddrLookupCB cb = session.eMailAddrLookupCB())
        cb(which);
}

} // namespace MailHost
} // namespace Zemv
