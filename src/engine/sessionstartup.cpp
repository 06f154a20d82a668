/*
 * Builds a session from a start-up record and opens its data source. The constructor reads the
 * table list and chooses the locale, and it logs rather than fails when either goes wrong. start()
 * can then be called; on success the opened DSN is owned here and set on the session, and the
 * message table is ensured with its notes collected for messages().
 */
#include "sessionstartup.h"

#include "messagetable.h"

#include "core/reportpaths.h"
#include "data/dsn.h"

#include <exception>

namespace Zemv {

SessionStartup::SessionStartup(const StartupRecord &record, const TableList &previousTables)
    : m_record(record), m_session(record.baseFolder)
{
    // For example, when the file lists 3 tables and previousTables has 5, entries 3 and 4 come
    // from previousTables. A failed read is logged, and whatever fresh holds is kept.
    TableList fresh;
    if (const Status read = fresh.loadFile(joinLocal(record.baseFolder, QStringLiteral("\\Zemvora.ini"))); !read)
        m_session.logs().errorLog(QStringLiteral("Zemv_Init()"), read.errorString());
    m_tables = fresh;
    for (int i = fresh.count(); i < previousTables.count(); ++i)
        m_tables.append(previousTables.tableName(i), previousTables.keyFields(i));
    // A configured locale Qt does not know is the support staff's to fix;
    // report output then follows the environment.
    if (const Status chosen = m_session.chooseLocale(); !chosen)
        m_session.logs().errorLog(QStringLiteral("Zemv_Init()"), chosen.errorString());
}

SessionStartup::~SessionStartup() = default;

std::unique_ptr<DSN> SessionStartup::takeDataSource()
{
    return std::move(m_dsn);
}

Status SessionStartup::start()
{
    // The messages, the attempt flag and the session's data source are reset, so a repeated start
    // begins clean.
    m_messages.clear();
    m_openAttempted = false;
    m_session.setDataSource(nullptr);
    std::unique_ptr<DSN> dsn;
    // Any exception from constructing the DSN becomes the bare "Failed Open" failure, with
    // openAttempted still false.
    try {
        dsn = std::make_unique<DSN>(m_record.alias, m_record.dbType, m_session);
    } catch (...) {
        dsn.reset();
    }
    if (!dsn)
        return Failure(QStringLiteral("Failed Open"));
    dsn->setTableList(m_tables);
    dsn->setLogin(m_record.userName, m_record.password, m_record.alias, QString(), m_record.serverDatabase);
    // Set before opening, so a failed open leaves openAttempted() true.
    m_openAttempted = true;
    try {
        if (const Status opened = dsn->open(); !opened)
            return Failure(QStringLiteral("Unable to open Database: ") + opened.errorString());
    } catch (const std::exception &e) {
        return Failure(QStringLiteral("Unable to open Database: ") + QString::fromLocal8Bit(e.what()));
    }
    // The DSN is kept only after a successful open; on failure the local one is destroyed on
    // return.
    m_dsn = std::move(dsn);
    m_session.setDataSource(m_dsn.get());
    // The row count is ignored; only the texts for the user are kept.
    MessageTable::ensure(m_dsn.get(), joinLocal(m_record.baseFolder, QStringLiteral("\\ResourceTbl.txt")), &m_messages);
    return {};
}

} // namespace Zemv
