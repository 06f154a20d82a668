#pragma once

#include "mail/maildefaults.h"

namespace Zemv {

class Session;

// The host's side of the mail panel: the five mail texts of the session's
// shared defaults block and its address-book callback.
namespace MailHost {

// The block's sender, To, CC, BCC and subject (all empty without a block).
// A field the host left unterminated ends at its size; bytes that are not
// UTF-8 are read as Windows-1252 (hosts written for the Windows version).
MailDefaults defaults(const Session &session);

// Calls the session's address lookup (0 To, 1 CC, 2 BCC) when one is
// registered; its result means nothing.
void lookUp(const Session &session, int which);

} // namespace MailHost
} // namespace Zemv
