#pragma once

#include "core/result.h"
#include "core/session.h"
#include "data/dialect.h"
#include "data/tablelist.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Zemv {

class DSN;

// What a session is started with: the init record's texts, decoded.
struct StartupRecord {
    QString baseFolder;
    QString alias;
    QString userName;
    QString password;
    QString serverDatabase;
    DbType::Code dbType = DbType::Sybase;
};

// The start-up of a session, shared by the C interface's Zemv_Init and the
// command line: the table list of Zemvora.ini, the data source on the alias
// (looked up from the session's base folder), the locale, the message
// table. Nothing is shown: what the user should be told is in messages(),
// a failure's reason in the returned status.
class SessionStartup
{
public:
    // previousTables: a second start-up reads the list again over the old
    // one, so entries beyond the newly read count keep these values.
    explicit SessionStartup(const StartupRecord &record, const TableList &previousTables = {});
    ~SessionStartup();
    SessionStartup(const SessionStartup &) = delete;
    SessionStartup &operator=(const SessionStartup &) = delete;

    // Creates and opens the data source. On a failure the session has no
    // data source; dataSourceOpened() tells whether opening was tried and failed.
    Status start();

    // The session on the base folder, referring to dataSource() once started.
    // Set the host's defaults and callbacks here before start(): the data
    // source then belongs to the whole session.
    const Session &session() const { return m_session; }
    Session &session() { return m_session; }
    const TableList &tableList() const { return m_tables; }
    // Owned here until taken; the session refers to it either way.
    DSN *dataSource() const { return m_dsn.get(); }
    std::unique_ptr<DSN> takeDataSource();
    bool openAttempted() const { return m_openAttempted; }
    QStringList messages() const { return m_messages; }

private:
    StartupRecord m_record;
    Session m_session;
    TableList m_tables;
    std::unique_ptr<DSN> m_dsn;
    bool m_openAttempted = false;
    QStringList m_messages;
};

} // namespace Zemv
