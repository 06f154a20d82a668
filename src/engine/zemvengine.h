#pragma once

#include "zemvora.h"

#include "core/session.h"
#include "data/dialect.h"
#include "data/tablelist.h"

#include <QStringList>

#include <memory>

namespace Zemv {

class DSN;

// The C interface's one engine object: the host's session (base folder,
// data source, defaults block, callbacks, logs, locale) with what only the
// C interface keeps beside it (the status of the last initialisation, the
// table list read over again by a second start-up, the page record).
// Lives from library load to unload; all calls come from the host's
// user-interface thread. Only the exports reach it through instance():
// everything below them is handed the session.
class TZemvEngine
{
public:
    static TZemvEngine &instance();

    // The start-up sequence; returns 0 or -3 and writes the record's out
    // fields. A failure's reason is errorString(); what the start-up has to
    // tell the user (the message table's load) is startupMessages(). Nothing
    // is shown: the caller decides.
    int init(ZemvInitInfo *info);
    QStringList startupMessages() const { return m_startupMessages; }
    // The reason of the last failed init() or deleteReport().
    QString errorString() const { return m_errorString; }
    // Destroys the data source; windows, status, table list and callbacks stay.
    void close();

    int status() const { return m_status; }
    bool initialised() const { return m_status == 0 && m_dsn; }

    // The host's session; its data source is null before start-up and after close().
    const Session &session() const { return m_session; }

    void setDrillDownCB(ZemvDrillDownCB cb) { m_session.setDrillDownCB(cb); }
    ZemvDrillDownCB drillDownCB() const { return m_session.drillDownCB(); }
    void setEMailAddrLookupCB(ZemvEMailAddrLookupCB cb) { m_session.setEMailAddrLookupCB(cb); }
    ZemvEMailAddrLookupCB eMailAddrLookupCB() const { return m_session.eMailAddrLookupCB(); }

    // Fills the host's buffer with the sorted report names (CR LF after each;
    // zero-filled when shorter, cut and unterminated when not).
    // *length: the bytes of the whole list (more than bufferSize - 1: cut).
    int getReportNames(char *buffer, int bufferSize, qsizetype *length = nullptr);
    // Turns reportName.rpt into reportName.bak, replacing an older backup.
    // Returns the engine status when it is not 0, else 0 even when the files
    // could not be moved (a missing report, a name outside the reports
    // folder): errorString() then says why. A missing report leaves an
    // existing backup alone.
    int deleteReport(const QString &reportName);

    QString baseFolder() const { return m_session.baseFolder(); }
    QString reportsFolder() const { return m_session.reportsFolder(); }
    const TableList &tableList() const { return m_tableList; }
    DSN *dataSource() const { return m_dsn.get(); }

    ZemvDefaults *defaults() { return &m_defaults; }
    // Null until a DC report has been started; afterwards the page of the
    // last one started, at the defaults block's current scale (the values
    // are kept: the report's window may be gone).
    ZemvPageInfo *pageInfo();
    void noteDCReportOpened(bool landscape);

private:
    TZemvEngine();
    ~TZemvEngine();

    int m_status = 0;
    QStringList m_reportNames;
    QString m_errorString;
    QStringList m_startupMessages;

    Session m_session;
    TableList m_tableList;
    std::unique_ptr<DSN> m_dsn;
    ZemvDefaults m_defaults;
    ZemvPageInfo m_pageInfo;
    bool m_dcReportOpened = false;
    bool m_dcLandscape = false;
};

// Database type code for the init record's database kind: 1 -> 5, 2 -> 4,
// 100 + code -> code for the codes this build knows, anything else -> 5.
DbType::Code dbTypeForKind(int dbKind);

// A fixed-size, possibly unterminated text field of a host record.
QString fieldText(const char *field, int size);

} // namespace Zemv
