#pragma once

#include "zemvora.h"

#include "core/logs.h"
#include "core/result.h"

#include <QLocale>
#include <QProcessEnvironment>
#include <QString>

namespace Zemv {

class DSN;

// Everything one user of the library works in, as one value passed down:
// the base folder and its reports folder, the data source, the host's
// defaults block and callbacks, the log sink and the locale of report
// output. The C interface keeps one for its host; the command line and the
// tests make their own, as many as they like, side by side.
//
// A session refers to its data source, defaults block and callbacks; it
// owns none of them (whoever opened the data source closes it). Copies are
// cheap and independent.
class Session
{
public:
    // No folder: nothing is logged, no report is found.
    Session() = default;
    // The reports folder is base folder/Reports, the logs lie in the base
    // folder; the locale comes from the base folder's Zemvora.ini, else the
    // environment (see FormatLocale::resolve; a bad setting falls back to
    // the environment: chooseLocale() says why).
    explicit Session(const QString &baseFolder);

    QString baseFolder() const { return m_baseFolder; }
    QString reportsFolder() const { return m_reportsFolder; }
    // The logs of this session's base folder.
    const LogSink &logs() const { return m_logs; }

    DSN *dataSource() const { return m_dataSource; }
    void setDataSource(DSN *dataSource) { m_dataSource = dataSource; }

    // The host's shared defaults block (mail texts, page scale); null when
    // nobody shares one (the command line, most tests).
    ZemvDefaults *defaults() const { return m_defaults; }
    void setDefaults(ZemvDefaults *defaults) { m_defaults = defaults; }

    ZemvDrillDownCB drillDownCB() const { return m_drillDownCB; }
    void setDrillDownCB(ZemvDrillDownCB cb) { m_drillDownCB = cb; }
    ZemvEMailAddrLookupCB eMailAddrLookupCB() const { return m_eMailAddrLookupCB; }
    void setEMailAddrLookupCB(ZemvEMailAddrLookupCB cb) { m_eMailAddrLookupCB = cb; }

    // The locale report output formats dates and numbers with.
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    // Sets the locale FormatLocale::resolve() gives for an explicit name
    // (empty: none), this base folder's setting and the environment; on a
    // failure the locale stays as it was.
    Status chooseLocale(const QString &explicitName = {},
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

private:
    QString m_baseFolder;
    QString m_reportsFolder;
    LogSink m_logs;
    DSN *m_dataSource = nullptr;
    ZemvDefaults *m_defaults = nullptr;
    ZemvDrillDownCB m_drillDownCB = nullptr;
    ZemvEMailAddrLookupCB m_eMailAddrLookupCB = nullptr;
    QLocale m_locale = QLocale::c();
};

} // namespace Zemv
