#pragma once

#include "mail/maildefaults.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

#include "core/result.h"

namespace Zemv {

class PreparedReport;

// The report window's mail panel: the addresses, subject, sender and body of
// a message, which attachments to render (HTML, PDF), the address-book
// buttons, Send and Logs. Send queues the message in the outbox of the base
// folder through MailQueue and says what happened; the window it sits in
// decides what follows (hiding the panel, showing the report again).
//
// The host's side comes in through three functions: the defaults block's
// mail texts, the address lookup (0 To, 1 CC, 2 BCC), and the prepared
// report the attachments are rendered from.
class MailPanel : public QWidget
{
    Q_OBJECT

public:
    using DefaultsSource = std::function<MailDefaults()>;
    using AddressLookup = std::function<void(int which)>;
    // Prepares the report for the attachments. A failure still queues the
    // message, with its reason as a note in the body; Cancelled (the user
    // cancelled a prompt of the search) queues nothing.
    enum class ReportResult { Prepared, Cancelled };
    using ReportSource = std::function<Result<ReportResult>(PreparedReport *out)>;
    // The report's view name (Sched\Daily.fr3), after which the attachments
    // are named in the message (Daily.pdf).
    using ViewNameSource = std::function<QString()>;

    explicit MailPanel(QWidget *parent = nullptr);

    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    QString baseFolder() const { return m_baseFolder; }
    void setDefaultsSource(DefaultsSource source) { m_defaults = std::move(source); }
    void setAddressLookup(AddressLookup lookup) { m_lookup = std::move(lookup); }
    void setReportSource(ReportSource source) { m_report = std::move(source); }
    void setViewNameSource(ViewNameSource source) { m_viewName = std::move(source); }

    // Fills the fields from the defaults, empties the body, unmarks HTML and
    // marks PDF, and puts the focus into the To box.
    void openFresh();
    // The five fields from the defaults block (what the user typed is replaced).
    void refill();

    QString to() const;
    QString cc() const;
    QString bcc() const;
    QString subject() const;
    QString sender() const { return m_sender; }
    // What the "From:" label shows: the host's sender, else the account's.
    QString shownSender() const;
    QString body() const;
    bool isHtmlMarked() const;
    bool isPdfMarked() const;

public slots:
    // Address-book buttons: asks the host, brings the window back to the
    // front and refills the fields.
    void lookUpTo() { lookUpAddresses(0); }
    void lookUpCC() { lookUpAddresses(1); }
    void lookUpBCC() { lookUpAddresses(2); }
    void lookUpAddresses(int which);
    // Queues the message; true when it was queued.
    bool send();
    // The mail log window on the base folder, modally.
    void showLogs();

signals:
    // A message was queued under this id.
    void queued(const QString &messageId);

private:
    QString m_baseFolder;
    QString m_sender;
    DefaultsSource m_defaults;
    AddressLookup m_lookup;
    ReportSource m_report;
    ViewNameSource m_viewName;

    QPushButton *m_toButton;
    QPushButton *m_ccButton;
    QPushButton *m_bccButton;
    QLineEdit *m_to;
    QLineEdit *m_cc;
    QLineEdit *m_bcc;
    QLineEdit *m_subject;
    QLabel *m_from;
    QPlainTextEdit *m_body;
    QListWidget *m_attach;
    QListWidgetItem *m_html;
    QListWidgetItem *m_pdf;
    QPushButton *m_send;
    QPushButton *m_logs;
};

} // namespace Zemv
