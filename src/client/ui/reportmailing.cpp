#include "reportmailing.h"

#include "client/reportclient.h"
#include "report/preparedreport.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Zemv {

ReportMailing::ReportMailing(ReportClient &client, QWidget *window, QPushButton *emailButton,
                             std::function<bool()> search, std::function<void()> showReportAgain)
    : QObject(window),
      m_client(client),
      m_panel(new MailPanel(window)),
      m_search(std::move(search)),
      m_showReportAgain(std::move(showReportAgain))
{
    m_panel->setBaseFolder(client.baseFolder());
    m_panel->setReportSource([this](PreparedReport *out, QString *error) { return prepare(out, error); });
    m_panel->hide();
    // Between the definition panel and the preview's tool bar, above the report.
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout())) {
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

MailPanel::ReportResult ReportMailing::prepare(PreparedReport *out, QString *error)
{
    using Result = MailPanel::ReportResult;
    if (!m_client.hasSelection()) {
        *error = QStringLiteral("No source table is selected.");
        return Result::Failed;
    }
    const QString viewName = m_client.definition().viewName();
    if (viewName.isEmpty()) {
        *error = QStringLiteral("The report has no view layout.");
        return Result::Failed;
    }
    if (m_search && !m_search()) {
        // A prompt the user cancelled cancels the message too.
        if (m_client.lastSearchResult() == ReportSearch::Cancelled)
            return Result::Cancelled;
        const QString reason = m_client.search().errorString();
        *error = reason.isEmpty() ? QStringLiteral("The search found nothing to report.") : reason;
        return Result::Failed;
    }
    ReportRender &render = m_client.render();
    if (!render.loadView(viewName, error))
        return Result::Failed;
    render.setDataSets(m_client.search().allDataSets());
    return render.prepare(out, error) ? Result::Prepared : Result::Failed;
}

} // namespace Zemv
