#pragma once

#include <QString>

namespace Zemv {

// The reason of the last failed export on the calling thread, which
// Zemv_GetLastError hands to the host. Every export clears it when it starts
// and sets it when it fails, so a host thread never reads another's reason.
namespace LastError {

void clear();
void set(const QString &reason);
QString text();

} // namespace LastError
} // namespace Zemv
