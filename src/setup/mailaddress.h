#pragma once

#include <QString>

namespace Zemv {

// Whether a text is one bare e-mail address (local part @ domain) that can go
// into an SMTP envelope as it is: no display name, no blanks, no line breaks.
// zemvsetup checks the account's sender with it, the mail sender every address.
bool isValidMailAddress(const QString &address);

} // namespace Zemv
