/*
 * Holds the single engine behind the C interface. init() turns the host's fixed-size record fields
 * into a StartupRecord, runs a SessionStartup and, on success, adopts its session, data source and
 * messages. The host's defaults block is a member here, and its address is handed to each session.
 * So pageInfo() sees scale changes the host writes into that block. close() and each repeated
 * init() drop the data source. getReportNames() and deleteReport() work on the session's reports
 * folder and are refused while the last init() status is not 0.
 */
#include "zemvengine.h"

#include "client/dcreport.h"

#include "application.h"
#include "messagetable.h"
#include "reportnamecollector.h"

#include "sessionstartup.h"

#include "core/reportpaths.h"
#include "data/dsn.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <exception>

namespace Zemv {

TZemvEngine &TZemvEngine::instance()
{
    // A function-local static: built on the first call and destroyed at program exit, so the
    // constructor runs once per process.
    static TZemvEngine engine;
    return engine;
}

TZemvEngine::TZemvEngine()
{
    // The data source may outlive a host that never calls Zemv_Close; it must
    // then be destroyed before Qt SQL's registry goes.
    DSN::initializeConnectionRegistry();
    // The defaults block is zeroed bytewise before scale gets its only non-zero default, and
    // setDefaults is given this member's address.
    std::memset(&m_defaults, 0, sizeof m_defaults);
    m_defaults.scale = 1.0;
    m_session.setDefaults(&m_defaults);
    std::memset(&m_pageInfo, 0, sizeof m_pageInfo);
}

TZemvEngine::~TZemvEngine() = default;

QString fieldText(const char *field, int size)
{
    // Stops at the first NUL within size bytes, or takes the whole field when there is none: a
    // 4-byte field holding "ab", NUL, "x" gives "ab".
    const void *end = std::memchr(field, 0, size_t(size));
    const int len = end ? int(static_cast<const char *>(end) - field) : size;
    return QString::fromUtf8(field, len);
}

DbType::Code dbTypeForKind(int dbKind)
{
    // Access has its own code. Kinds from MSSQL to PostgreSQL map by subtracting
    // ZEMV_DBKIND_DIRECT, so ZEMV_DBKIND_DIRECT + n gives code n. Every other kind falls back to
    // Sybase.
    if (dbKind == ZEMV_DBKIND_ACCESS)
        return DbType::Code(ZEMV_DBTYPE_ACCESS);
    if (dbKind >= ZEMV_DBKIND_MSSQL && dbKind <= ZEMV_DBKIND_POSTGRESQL)
        return DbType::Code(dbKind - ZEMV_DBKIND_DIRECT);
    return DbType::Code(ZEMV_DBTYPE_SYBASE);
}

int TZemvEngine::init(ZemvInitInfo *info)
{
    // Status, error text and start-up messages are reset first, so a failure reports only this
    // attempt.
    m_status = 0;
    m_errorString.clear();
    m_startupMessages.clear();
    info->initMarker = 100;
    ensureGuiApplication();

    StartupRecord record;
    record.baseFolder = fieldText(info->baseFolder, sizeof info->baseFolder);
    record.alias = fieldText(info->alias, sizeof info->alias);
    record.userName = fieldText(info->userName, sizeof info->userName);
    record.password = fieldText(info->password, sizeof info->password);
    record.serverDatabase = fieldText(info->serverDatabase, sizeof info->serverDatabase);
    record.dbType = dbTypeForKind(info->dbKind);

    // The previous table list is handed in, and the start-up's list is kept before start() runs,
    // whether or not start() then succeeds.
    SessionStartup startup(record, m_tableList);
    m_tableList = startup.tableList();
    // The host's defaults and callbacks stay with its session across start-ups.
    startup.session().setDefaults(m_session.defaults());
    startup.session().setDrillDownCB(m_session.drillDownCB());
    startup.session().setEMailAddrLookupCB(m_session.eMailAddrLookupCB());
    // The old connection goes before the new one opens: one data source at a time.
    m_session.setDataSource(nullptr);
    m_dsn.reset();
    // The session is replaced before start(), so even a failed start leaves the start-up's session
    // in place; on success it is assigned again to take what start() set.
    m_session = startup.session();
    const Status started = startup.start();
    // info->opened is written only when the start-up actually tried to open the data source;
    // otherwise the host's value stays.
    if (startup.openAttempted())
        info->opened = started ? 1 : 0;
    if (!started) {
        m_errorString = started.errorString();
        m_status = ZEMV_INIT_FAILED;
        return m_status;
    }
    m_dsn = startup.takeDataSource();
    m_session = startup.session();
    m_startupMessages = startup.messages();

    m_status = 0;
    return m_status;
}

void TZemvEngine::close()
{
    m_session.setDataSource(nullptr);
    m_dsn.reset();
}

int TZemvEngine::getReportNames(char *buffer, int bufferSize, qsizetype *length)
{
    // A failed init() blocks listing, and its status code is returned unchanged.
    if (m_status != 0)
        return m_status;
    m_reportNames = collectReportNames(reportsFolder());
    const QByteArray text = reportNamesText(m_reportNames);
    // The full length is reported even when no buffer is given, so a host can first call with a
    // null buffer to learn the size it needs.
    if (length)
        *length = text.size();
    if (!buffer || bufferSize <= 0)
        return 0;
    // Copies at most bufferSize bytes and adds no terminator when cut. A 30-byte list fills all of
    // a 20-byte buffer; into a 40-byte buffer it copies 30 bytes and zeroes the other 10.
    const int n = int(std::min<qsizetype>(text.size(), bufferSize));
    std::memcpy(buffer, text.constData(), size_t(n));
    if (n < bufferSize)
        std::memset(buffer + n, 0, size_t(bufferSize - n));
    return 0;
}

int TZemvEngine::deleteReport(const QString &reportName)
{
    m_errorString.clear();
    if (m_status != 0) {
        m_errorString = QStringLiteral("The library failed to initialise.");
        return m_status;
    }
    // Hosts rely on 0 whatever happens to the files: the reason of a file
    // failure is kept for Zemv_GetLastError and logged.
    const auto failed = [this, &reportName](const QString &reason) {
        m_errorString = reason;
        m_session.logs().errorLog(QStringLiteral("Zemv_DeleteReport()"), reason, reportName);
        return 0;
    };
    if (reportName.trimmed().isEmpty())
        return failed(QStringLiteral("No report name given."));
    const ReportPaths paths(reportsFolder());
    // Both paths are resolved through ReportPaths before any file is touched, so a name it rejects
    // fails with nothing changed.
    const Result<QString> rptPath = paths.resolve(reportName + QStringLiteral(".rpt"));
    if (!rptPath)
        return failed(rptPath.errorString());
    const Result<QString> bakPath = paths.resolve(reportName + QStringLiteral(".bak"));
    if (!bakPath)
        return failed(bakPath.errorString());
    const QString &rpt = rptPath.value();
    const QString &bak = bakPath.value();
    // A report that is not there must not cost the backup of an earlier one.
    if (!QFile::exists(rpt))
        return failed(QStringLiteral("The report \"%1\" does not exist.").arg(reportName));
    // The old backup is removed first because QFile::rename fails when the target already exists.
    if (QFile::exists(bak) && !QFile::remove(bak))
        return failed(QStringLiteral("Unable to replace the backup %1.").arg(bak));
    QFile file(rpt);
    if (!file.rename(bak))
        return failed(QStringLiteral("Unable to move %1 to %2: %3").arg(rpt, bak, file.errorString()));
    return 0;
}

ZemvPageInfo *TZemvEngine::pageInfo()
{
    if (!m_dcReportOpened)
        return nullptr;
    // A scale the host has since made unusable leaves the last good values.
    if (DCReport::isValidScale(m_defaults.scale)) {
        const DCPageInfo info = DCReport::pageInfoFor(m_dcLandscape, m_defaults.scale);
        m_pageInfo.pixelsPerInch = info.pixelsPerInch;
        m_pageInfo.pageWidth = info.pageWidth;
        m_pageInfo.pageHeight = info.pageHeight;
    }
    return &m_pageInfo;
}

void TZemvEngine::noteDCReportOpened(bool landscape)
{
    m_dcReportOpened = true;
    m_dcLandscape = landscape;
    // Fills m_pageInfo at once, so the record holds values even if the scale later becomes
    // invalid.
    pageInfo();
}

} // namespace Zemv
