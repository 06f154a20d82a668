#pragma once

#include "zemvora_version.h"

#include <QString>

namespace Zemv {

// The error log (base folder/Errors.log) and the statement trace
// (reports folder/SQL.log). Logging never fails loudly: a log that cannot be
// opened is skipped. Both files are opened and closed for every entry.
namespace Logs {

inline constexpr const char *versionText = ZEMV_VERSION_TEXT;
inline constexpr qint64 errorLogLimit = 100000;

// Set by initialisation; until then nothing is written (there is no folder).
void setBaseFolder(const QString &baseFolder);
QString baseFolder();
QString reportsFolder();
QString errorLogPath();
QString sqlLogPath();

// One entry: "[stamp V1.00] [] location:message", then "DETAILS: details" when
// the details are not empty. A log longer than 100000 bytes is emptied first.
void errorLog(const QString &location, const QString &message, const QString &details = {});

// The statement trace; compiled in only with ZEMV_SQL_TRACE.
bool sqlTraceEnabled();
void logSQL(const QString &statement);

} // namespace Logs
} // namespace Zemv
