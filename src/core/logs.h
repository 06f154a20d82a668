#pragma once

#include "zemvora_version.h"

#include <QString>

namespace Zemv {

namespace Logs {
inline constexpr const char *versionText = ZEMV_VERSION_TEXT;
inline constexpr qint64 errorLogLimit = 100000;
} // namespace Logs

// Where one session writes its error log (base folder/Errors.log) and its
// statement trace (reports folder/SQL.log). A sink is a value: every session
// has its own, so two base folders in one process never share a log.
// Logging never fails loudly: a log that cannot be opened is skipped. Both
// files are opened and closed for every entry.
class LogSink
{
public:
    // Writes nothing: there is no folder (before start-up, or a tool's data
    // source that keeps no log).
    LogSink() = default;
    explicit LogSink(const QString &baseFolder);

    QString baseFolder() const { return m_baseFolder; }
    QString errorLogPath() const;
    QString sqlLogPath() const;

    // One entry: "[stamp V1.00] [] location:message", then "DETAILS: details"
    // when the details are not empty. A log longer than 100000 bytes is
    // emptied first.
    void errorLog(const QString &location, const QString &message, const QString &details = {}) const;

    // The statement trace; compiled in only with ZEMV_SQL_TRACE.
    static bool sqlTraceEnabled();
    void logSQL(const QString &statement) const;

private:
    QString m_baseFolder;
};

} // namespace Zemv
