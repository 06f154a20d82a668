#include "zemvengine.h"

#include "client/dcreport.h"

#include "application.h"
#include "messagetable.h"
#include "reportnamecollector.h"

#include "core/basefolders.h"
#include "core/logs.h"
#include "core/reportpaths.h"
#include "data/dsn.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <exception>

namespace Zemv {

TZemvEngine &TZemvEngine::instance()
{
    static TZemvEngine engine;
    return engine;
}

TZemvEngine::TZemvEngine()
{
    // The data source may outlive a host that never calls Zemv_Close; it must
    // then be destroyed before Qt SQL's registry goes.
    DSN::initializeConnectionRegistry();
    std::memset(&m_defaults, 0, sizeof m_defaults);
    m_defaults.scale = 1.0;
    std::memset(&m_pageInfo, 0, sizeof m_pageInfo);
}

TZemvEngine::~TZemvEngine() = default;

QString fieldText(const char *field, int size)
{
    const void *end = std::memchr(field, 0, size_t(size));
    const int len = end ? int(static_cast<const char *>(end) - field) : size;
    return QString::fromUtf8(field, len);
}

DbType::Code dbTypeForKind(int dbKind)
{
    if (dbKind == ZEMV_DBKIND_ACCESS)
        return DbType::Code(ZEMV_DBTYPE_ACCESS);
    if (dbKind >= ZEMV_DBKIND_MSSQL && dbKind <= ZEMV_DBKIND_POSTGRESQL)
        return DbType::Code(dbKind - ZEMV_DBKIND_DIRECT);
    return DbType::Code(ZEMV_DBTYPE_SYBASE);
}

QString TZemvEngine::reportsFolder() const
{
    return BaseFolders(m_baseFolder).reportsFolder();
}

int TZemvEngine::init(ZemvInitInfo *info)
{
    m_status = 0;
    m_errorString.clear();
    m_startupMessages.clear();
    info->initMarker = 100;
    ensureGuiApplication();

    m_baseFolder = fieldText(info->baseFolder, sizeof info->baseFolder);
    Logs::setBaseFolder(m_baseFolder);

    // Entries beyond the newly read count keep their values: a second
    // initialisation reads the list again over the old one.
    TableList fresh;
    if (const Status read = fresh.loadFile(joinLocal(m_baseFolder, QStringLiteral("\\Zemvora.ini"))); !read)
        Logs::errorLog(QStringLiteral("Zemv_Init()"), read.errorString());
    TableList merged = fresh;
    for (int i = fresh.count(); i < m_tableList.count(); ++i)
        merged.append(m_tableList.tableName(i), m_tableList.keyFields(i));
    m_tableList = merged;

    const DbType::Code dbType = dbTypeForKind(info->dbKind);
    const QString alias = fieldText(info->alias, sizeof info->alias);
    std::unique_ptr<DSN> dsn;
    try {
        dsn = std::make_unique<DSN>(alias, dbType);
    } catch (...) {
        dsn.reset();
    }
    if (!dsn) {
        m_errorString = QStringLiteral("Failed Open");
        m_status = ZEMV_INIT_FAILED;
        return m_status;
    }
    // The old connection goes before the new one opens: one data source at a time.
    m_dsn.reset();
    dsn->setTableList(m_tableList);
    dsn->setLogin(fieldText(info->userName, sizeof info->userName), fieldText(info->password, sizeof info->password),
                  alias, QString(), fieldText(info->serverDatabase, sizeof info->serverDatabase));
    bool opened = false;
    try {
        opened = dsn->open();
    } catch (const std::exception &e) {
        m_errorString = QStringLiteral("Unable to open Database: ") + QString::fromLocal8Bit(e.what());
        m_status = ZEMV_INIT_FAILED;
        return m_status;
    }
    info->opened = opened ? 1 : 0;
    if (!opened) {
        m_errorString = QStringLiteral("Unable to open Database: ") + dsn->errorString();
        m_status = ZEMV_INIT_FAILED;
        return m_status;
    }
    m_dsn = std::move(dsn);

    MessageTable::ensure(m_dsn.get(), joinLocal(m_baseFolder, QStringLiteral("\\ResourceTbl.txt")), &m_startupMessages);

    m_status = 0;
    return m_status;
}

void TZemvEngine::close()
{
    m_dsn.reset();
}

int TZemvEngine::getReportNames(char *buffer, int bufferSize, qsizetype *length)
{
    if (m_status != 0)
        return m_status;
    m_reportNames = collectReportNames(reportsFolder());
    const QByteArray text = reportNamesText(m_reportNames);
    if (length)
        *length = text.size();
    if (!buffer || bufferSize <= 0)
        return 0;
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
        Logs::errorLog(QStringLiteral("Zemv_DeleteReport()"), reason, reportName);
        return 0;
    };
    if (reportName.trimmed().isEmpty())
        return failed(QStringLiteral("No report name given."));
    const ReportPaths paths(reportsFolder());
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
    pageInfo();
}

} // namespace Zemv
