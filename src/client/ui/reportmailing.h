#pragma once

#include "mail/ui/mailpanel.h"

#include <QObject>

#include <functional>

class QPushButton;
class QWidget;

namespace Zemv {

class ReportClient;

// The report window's e-mail: the EMail button shows or hides the mail
// panel, and every opening fills it fresh from the host's defaults block.
// Send renders the window's report (searching first when the grid has no
// rows) into the outbox of the window's base folder; once the message is
// queued the panel hides and the window shows the report again. Logs opens
// the mail log window on the same base folder.
class ReportMailing : public QObject
{
    Q_OBJECT

public:
    // search: makes sure the grid's data set is open (searching when it is
    // not); showReportAgain: what the window does after a queued message.
    ReportMailing(ReportClient &client, QWidget *window, QPushButton *emailButton, std::function<bool()> search,
                  std::function<void()> showReportAgain);

    MailPanel *panel() const { return m_panel; }
    // The host's defaults block and address book.
    void setHost(MailPanel::DefaultsSource defaults, MailPanel::AddressLookup lookup);

public slots:
    // EMail: hides an open panel, else opens it filled from the defaults.
    void toggle();

private:
    Result<MailPanel::ReportResult> prepare(PreparedReport *out);

    ReportClient &m_client;
    MailPanel *m_panel;
    std::function<bool()> m_search;
    std::function<void()> m_showReportAgain;
};

} // namespace Zemv
