#pragma once

#include "mail/outbox.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Zemv {

// The mail log window: what waits in the outbox (ready or not complete),
// then the messages the mail sender gave up on with their reasons, and the
// mail sender's two logs, sent messages and errors. Refresh reads the disk
// again, Clear Log deletes the active page's log, Copy puts the page's text
// on the clipboard; on the outbox page, Retry sends the failed message on
// the cursor's line again and Delete removes it (after asking). Every showing
// and every page change refreshes the page shown. The report window opens it
// on the library's base folder, zemvsetup on its own folder.
class MailLogWindow : public QDialog
{
    Q_OBJECT

public:
    enum Page { OutboxPage = 0, SentPage = 1, ErrorsPage = 2 };

    explicit MailLogWindow(const QString &baseFolder, QWidget *parent = nullptr);

    QString baseFolder() const { return m_outbox.baseFolder(); }
    void setBaseFolder(const QString &baseFolder);

    Page currentPage() const;
    void setCurrentPage(Page page);
    // The text the page shows.
    QString pageText(Page page) const;

public slots:
    void refresh();
    void clearLog();
    void copyLog();
    void retryMessage();
    void deleteMessage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *textBox(Page page) const;
    QString logPath(Page page) const;
    void showLog(Page page);
    // The id of the failed message on the outbox page's cursor line; empty
    // when that line is not a failed message.
    QString selectedFailedMessage() const;
    void updateMessageButtons();

    Outbox m_outbox;
    QTabWidget *m_pages;
    QPlainTextEdit *m_outboxText;
    QPlainTextEdit *m_sentText;
    QPlainTextEdit *m_errorsText;
    QPushButton *m_refreshButton;
    QPushButton *m_clearLogButton;
    QPushButton *m_copyButton;
    QPushButton *m_retryButton;
    QPushButton *m_deleteButton;
    int m_firstFailedLine = 0; // of the outbox page's lines
};

} // namespace Zemv
