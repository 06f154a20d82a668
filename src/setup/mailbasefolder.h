#pragma once

#include <QString>

namespace Zemv {

// The folder that holds the mail account file, the outbox ("EMail/Outbox")
// and the mail logs, when no --base option names one: ZEMV_MAIL_BASE when
// set; else the program's own folder when it holds the account file or is a
// folder of the user's (a copy unpacked somewhere); else, for an installed
// program, /var/lib/zemvora for root and $XDG_DATA_HOME/zemvora for others.
QString defaultMailBaseFolder(const QString &programFolder);

} // namespace Zemv
