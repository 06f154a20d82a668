/*
 * Connects the report window to its mail panel. The constructor builds the hidden panel, places it
 * in the window's box layout before the tool bar, and hands it callbacks for the view name and the
 * prepared report. The EMail button toggles the panel, and the panel's queued signal hides it and
 * runs the window's showReportAgain. prepare() is the report source the panel calls when a message
 * needs the report.
 */
#include "reportmailing.h"

#include "client/reportclient.h"
#include "report/preparation/preparedreport.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Zemv {

// Parented to the window, as the panel is, so both live exactly as long as the window.
ReportMailing::ReportMailing(ReportClient &client, QWidget *window, QPushButton *emailButton,
                             std::function<bool()> search, std::function<void()> showReportAgain)
    : QObject(window),
      m_client(client),
      m_panel(new MailPanel(window)),
      m_search(std::move(search)),
      m_showReportAgain(std::move(showReportAgain))
{
    m_panel->setBaseFolder(client.baseFolder());
    // The panel calls prepare() only when it needs the report, so opening the panel renders
    // nothing.
    m_panel->setReportSource([this](PreparedReport *out) { return prepare(out); });
    m_panel->setViewNameSource([this] { return m_client.definition().viewName(); });
    m_panel->hide();
    // Between the definition panel and the preview's tool bar, above the report.
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout())) {
        // The panel goes just before the first widget named "ToolPnl", or at the end when there is
        // none. A layout that is not a box layout gets no panel inserted.
        int at = box->count();
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemAt(i)->widget() && box->itemAt(i)->widget()->objectName() == QLatin1String("ToolPnl")) {
                at = i;
                break;
            }
        }
        box->insertWidget(at, m_panel);
    }
    connect(emailButton, &QPushButton::clicked, this, &ReportMailing::toggle);
    connect(m_panel, &MailPanel::queued, this, [this] {
        m_panel->hide();
        // The callback may be empty; the panel still hides.
        if (m_showReportAgain)
            m_showReportAgain();
    });
}

void ReportMailing::setHost(MailPanel::DefaultsSource defaults, MailPanel::AddressLookup lookup)
{
    m_panel->setDefaultsSource(std::move(defaults));
    m_panel->setAddressLookup(std::move(lookup));
}

void ReportMailing::toggle()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    m_panel->show();
    m_panel->openFresh();
}

Result<MailPanel::ReportResult> ReportMailing::prepare(PreparedReport *out)
{
    // The cheap checks come first, so a missing selection or view name fails before any search is
    // started.
    if (!m_client.hasSelection())
        return Failure(QStringLiteral("No source table is selected."));
    const QString viewName = m_client.definition().viewName();
    if (viewName.isEmpty())
        return Failure(QStringLiteral("The report has no view layout."));
    // Cancelled is returned as a value, not as a Failure, so the panel can tell a user's cancel
    // from an error. An empty search error text becomes a generic message.
    if (m_search && !m_search()) {
        // A prompt the user cancelled cancels the message too.
        if (m_client.lastSearchResult() == ReportSearch::Cancelled)
            return MailPanel::ReportResult::Cancelled;
        const QString reason = m_client.search().errorString();
        return Failure(reason.isEmpty() ? QStringLiteral("The search found nothing to report.") : reason);
    }
    ReportRender &render = m_client.render();
    // Unlike Export, a view that does not load stops here with its error instead of going on with
    // an empty layout.
    if (const Status loaded = render.loadView(viewName); !loaded)
        return Failure(loaded.errorString());
    render.setDataSets(m_client.search().allDataSets());
    if (const Status prepared = render.prepare(out); !prepared)
        return Failure(prepared.errorString());
    return MailPanel::ReportResult::Prepared;
}

} // namespace Zemv
