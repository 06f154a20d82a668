/*
 * Builds, by name, every window that the window tests and the capture program open, over the
 * sample data of the client UI fixture. names() and pageOf() read one table that pairs each name
 * with its manual page. make() returns a new widget on every call. The data that some windows
 * point to (a loaded Report, a ReportClient, a service manager, SQL info) lives in members of the
 * factory, so it must outlive the window, and release() drops the report and the client once the
 * window is gone. setUp() must succeed before make() is called.
 */
#include "windowfactory.h"

#include "client/reportclient.h"
#include "client/ui/reportwindow.h"
#include "mail/ui/maillogwindow.h"
#include "navigator/ui/navigatorwindow.h"
#include "query/ui/conditionwizard.h"
#include "query/ui/customquerydialog.h"
#include "query/ui/promptdialog.h"
#include "query/ui/sortorderdialog.h"
#include "query/ui/tablelinkdialog.h"
#include "report/model/report.h"
#include "report/ui/designer.h"
#include "report/ui/expressioneditor.h"
#include "report/ui/finddialog.h"
#include "report/ui/previewwindow.h"
#include "setup/scriptedservicemanager.h"
#include "setup/ui/setupwindow.h"
#include "wizard/ui/layoutwizard.h"
#include "wizard/ui/listselectiondialog.h"

#include <QImage>
#include <QPainter>

using namespace Zemv;

namespace EveryWindow {

namespace {

// The order here is the order names() returns, and so the order of test rows and screenshots; the
// expression editor shares the designer's page and the find dialog shares the preview's.
const std::pair<const char *, const char *> windows[] = {
    {"report window", "report-window.html"},
    {"DC report window", "dc-report.html"},
    {"designer", "designer.html"},
    {"navigator", "navigator.html"},
    {"layout wizard", "layout-wizard.html"},
    {"preview window", "preview.html"},
    {"expression editor", "designer.html"},
    {"find dialog", "preview.html"},
    {"condition wizard", "conditions.html"},
    {"sort order", "sort-order.html"},
    {"table links", "table-links.html"},
    {"prompt", "prompts.html"},
    {"list selection", "list-selection.html"},
    {"custom SQL editor", "custom-sql.html"},
    {"mail log window", "mail.html"},
    {"mail setup window", "mail-setup.html"},
};

} // namespace

WindowFactory::WindowFactory() = default;
WindowFactory::~WindowFactory() = default;

bool WindowFactory::setUp(QString *error)
{
    if (!m_fx.setUp(error))
        return false;
    // Big.rpt keeps a 1600x1000 window and views Big.fr3; Small.rpt keeps 600x480, the size
    // placeRememberedAfterReopening expects back. The && chain stops at the first file that fails
    // to write.
    return m_fx.writeReportFile("Big.rpt", "[Search]\r\nTableNumber=0\r\n[View]\r\nReportName=Big.fr3\r\n"
                                           "[Window]\r\nWidth=1600\r\nHeight=1000\r\n")
        && m_fx.writeReportFile("Big.fr3", ClientUiTest::layout("Sched", {"ItemID", "Descr"}, "Big"))
        && m_fx.writeReportFile("Small.rpt", "[Search]\r\nTableNumber=0\r\n[Window]\r\nWidth=600\r\nHeight=480\r\n");
}

QStringList WindowFactory::names()
{
    QStringList all;
    for (const auto &w : windows)
        all << QString::fromLatin1(w.first);
    return all;
}

QString WindowFactory::pageOf(const QString &name)
{
    for (const auto &w : windows)
        if (name == QLatin1String(w.first))
            return QString::fromLatin1(w.second);
    // A name not in the table has no page and gets an empty string.
    return {};
}

void WindowFactory::release()
{
    m_reportClient.reset();
    m_report.reset();
}

std::unique_ptr<QWidget> WindowFactory::make(const QString &name)
{
    DSN *dsn = m_fx.dsn.get();
    // This is Big.rpt unless setReportName chose another report.
    if (name == "report window")
        return std::make_unique<ReportWindow>(dsn->session(), m_reportName);
    if (name == "DC report window") {
        auto form = std::make_unique<ReportWindow>(dsn->session(), QStringLiteral("Planner"));
        // The window is shown before startDCReport begins drawing pages.
        form->show();
        DCPageSettings settings;
        settings.scale = 0.3;
        form->startDCReport(
            [](QImage &page, int n) {
                page.fill(Qt::white);
                QPainter p(&page);
                p.drawText(QRect(0, 0, page.width(), page.height() / 4), Qt::AlignCenter,
                           QStringLiteral("Day planner, page %1").arg(n + 1));
                // n < 1 holds only for the call with n = 0.
                return n < 1;
            },
            settings);
        return form;
    }
    if (name == "designer" || name == "expression editor") {
        // Each call replaces m_report and destroys the previous Report, so a designer or
        // expression editor made earlier must already be gone.
        m_report = std::make_unique<Report>();
        if (!m_report->load(m_fx.reportPath("Big.fr3")))
            return nullptr;
        if (name == "expression editor")
            return std::make_unique<ExpressionEditor>(m_report.get());
        return std::make_unique<Designer>(m_report.get());
    }
    if (name == "navigator") {
        // The navigator reads its data source state through the first lambda, here the fixture's
        // reports under ZemvDemo; the open callback does nothing.
        return std::make_unique<NavigatorWindow>(
            [this] { return NavigatorWindow::DataSourceState{QStringLiteral("ZemvDemo"), true, m_fx.reports, {}}; },
            [](NavigatorWindow::OpenMode, const QString &) {});
    }
    if (name == "layout wizard") {
        m_reportClient = std::make_unique<ReportClient>(dsn->session(), QStringLiteral("Big.rpt"));
        // The result is null if Big.rpt does not load or its search does not end Done, because the
        // wizard is built over the client's search results.
        if (!m_reportClient->load() || m_reportClient->runSearch() != ReportSearch::Done)
            return nullptr;
        return std::make_unique<LayoutWizard>(m_reportClient.get(), m_fx.reportPath("Wizard.fr3"));
    }
    if (name == "mail log window")
        return std::make_unique<MailLogWindow>(m_fx.base);
    if (name == "mail setup window") {
        // m_services is replaced on each call, like m_report, but release() leaves it in place.
        m_services = std::make_unique<ScriptedServiceManager>();
        return std::make_unique<SetupWindow>(m_services.get(), m_fx.base, m_fx.base);
    }
    if (name == "preview window")
        return std::make_unique<PreviewWindow>();
    if (name == "find dialog")
        return std::make_unique<FindDialog>();
    if (name == "condition wizard")
        return std::make_unique<ConditionWizard>();
    if (name == "sort order")
        return std::make_unique<SortOrderDialog>();
    if (name == "table links")
        return std::make_unique<TableLinkDialog>();
    if (name == "prompt")
        return std::make_unique<PromptDialog>();
    if (name == "list selection")
        return std::make_unique<ListSelectionDialog>();
    if (name == "custom SQL editor")
        return std::make_unique<CustomQueryDialog>(&m_sql);
    // Any name not handled above gives null.
    return nullptr;
}

} // namespace EveryWindow
