#include "logs.h"

#include "basefolders.h"
#include "reportpaths.h"

#include <QDateTime>
#include <QFile>

namespace Zemv {

namespace {

void append(const QString &path, const QByteArray &entry, qint64 limit)
{
    QFile f(path);
    if (limit > 0 && f.size() > limit) {
        // Emptied rather than rotated: the log is for support staff and keeps
        // one entry beyond the limit at most.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
    } else if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    f.write(entry);
}

} // namespace

LogSink::LogSink(const QString &baseFolder) : m_baseFolder(baseFolder) {}

QString LogSink::errorLogPath() const
{
    return m_baseFolder.isEmpty() ? QString() : joinLocal(m_baseFolder, QStringLiteral("\\Errors.log"));
}

QString LogSink::sqlLogPath() const
{
    const QString reports = BaseFolders(m_baseFolder).reportsFolder();
    return reports.isEmpty() ? QString() : joinLocal(reports, QStringLiteral("\\SQL.log"));
}

void LogSink::errorLog(const QString &location, const QString &message, const QString &details) const
{
    // Without a base folder there is nowhere sensible to write: the file
    // system root is not ours.
    const QString path = errorLogPath();
    if (path.isEmpty())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString entry = QStringLiteral("[%1 V%2] [%3] %4:%5")
                        .arg(stamp, QLatin1String(Logs::versionText), QString(), location, message);
    if (!details.isEmpty())
        entry += QStringLiteral("\nDETAILS: ") + details;
    entry += u'\n';
    append(path, entry.toUtf8(), Logs::errorLogLimit);
}

bool LogSink::sqlTraceEnabled()
{
#ifdef ZEMV_SQL_TRACE
    return true;
#else
    return false;
#endif
}

void LogSink::logSQL(const QString &statement) const
{
    if (!sqlTraceEnabled())
        return;
    const QString path = sqlLogPath();
    if (path.isEmpty())
        return;
    append(path, (statement + QStringLiteral("\n-----\n\n=====\n")).toUtf8(), 0);
}

} // namespace Zemv
