#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace Zemv {

// "Select From List": the user marks one or more entries of a list of texts
// (export formats, tables to link, fields). One window serves every question
// of the library; each call replaces its caption, prompt and entries.
class ListSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ListSelectionDialog(QWidget *parent = nullptr);

    // The library's one window, made on first use (an application object must
    // exist by then).
    static ListSelectionDialog *instance();

    // SelectFromList: shows the entries of `list` modally; however the window
    // is closed (OK, close box, double click on an entry) `list` then holds
    // the marked entries in list order. True when at least one was marked.
    bool selectFromList(const QString &caption, const QString &prompt, QStringList &list);

    // The two halves of selectFromList, for callers that show the window
    // themselves: set caption, prompt and entries (none marked) ...
    void prepare(const QString &caption, const QString &prompt, const QStringList &entries);
    // ... and read back the marked entries in list order.
    QStringList markedEntries() const;

    QListWidget *listBox() const { return m_listBox; }

    static constexpr int helpTopic = 128;

signals:
    void helpRequested(int topic);

private slots:
    void acceptEntry(QListWidgetItem *item);

private:
    QLabel *m_promptTxt;
    QListWidget *m_listBox;
    QPushButton *m_okBtn;
    QPushButton *m_helpBtn;
};

} // namespace Zemv
