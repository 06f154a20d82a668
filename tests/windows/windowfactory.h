#pragma once

#include "clientuifixture.h"

#include "query/sqlinfo.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace Zemv {
class Report;
class ReportClient;
class ScriptedServiceManager;
}

namespace EveryWindow {

// Every window of the library, made over the sample database of the report
// window tests: a report saved on a big monitor (Big.rpt, 1600x1000), a small
// one (Small.rpt), and the dialogs on their own.
class WindowFactory
{
public:
    WindowFactory();
    ~WindowFactory();
    bool setUp(QString *error);

    // The windows, by the names the tests use, with their manual pages.
    static QStringList names();
    static QString pageOf(const QString &name);

    // A new window (not shown, except the DC report window, which draws its
    // pages once shown); null when its data could not be made.
    std::unique_ptr<QWidget> make(const QString &name);
    // Forgets what the last window was made over (its layout, its report).
    void release();

    void setReportName(const QString &name) { m_reportName = name; }
    ClientUiTest::Fixture &fixture() { return m_fx; }

private:
    ClientUiTest::Fixture m_fx;
    std::unique_ptr<Zemv::Report> m_report;
    std::unique_ptr<Zemv::ReportClient> m_reportClient;
    std::unique_ptr<Zemv::ScriptedServiceManager> m_services;
    Zemv::SQLInfo m_sql;
    QString m_reportName = QStringLiteral("Big.rpt");
};

} // namespace EveryWindow
