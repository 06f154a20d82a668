/*
 * Shows a modal window with a prompt, a multi-select list of texts and OK and Help buttons, and
 * reuses one shared instance for every question. A question runs in three steps: prepare loads the
 * caption, prompt and entries with nothing marked, exec shows the window, and markedEntries reads
 * back the selected texts. selectFromList chains these three steps. F1 and the Help button both
 * emit helpRequested with helpTopic and then open that topic's help page. Double-clicking an entry
 * marks it and accepts the window.
 */
#include "listselectiondialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zemv {

ListSelectionDialog::ListSelectionDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListSelectionDialog"));
    WindowPlacement::manage(this);
    // F1 does the same two steps as the Help button, in the same order: the signal goes out first,
    // then the page for topic 128 opens with this window as its parent.
    HelpViewer::installF1(this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
    setWindowTitle(QStringLiteral("Select From List"));
    setMinimumSize(250, 180);
    // The window starts at 369x238 and cannot shrink below 250x180. The list gets stretch factor 1
    // below, so any height the user adds through the size grip goes to the list.
    resize(369, 238);
    setSizeGripEnabled(true);

    m_promptTxt = new QLabel(QStringLiteral("Make a selection"), this);
    m_promptTxt->setObjectName(QStringLiteral("PromptTxt"));
    m_promptTxt->setWordWrap(true);

    m_listBox = new QListWidget(this);
    m_listBox->setObjectName(QStringLiteral("ListBox"));
    // Click marks one entry, Ctrl+click adds or removes, Shift+click a range.
    m_listBox->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_okBtn = new QPushButton(QStringLiteral("OK"), this);
    m_okBtn->setObjectName(QStringLiteral("BitBtn1"));
    // OK is the default button, so Enter accepts. Help has autoDefault off, so it never takes over
    // Enter even when it has focus.
    m_okBtn->setDefault(true);
    m_helpBtn = new QPushButton(QStringLiteral("Help"), this);
    m_helpBtn->setObjectName(QStringLiteral("BitBtn2"));
    m_helpBtn->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okBtn);
    buttons->addWidget(m_helpBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_promptTxt);
    layout->addWidget(m_listBox, 1);
    layout->addLayout(buttons);

    connect(m_okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_helpBtn, &QPushButton::clicked, this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
    // A double click goes through acceptEntry rather than straight to accept, so the clicked entry
    // is sure to be marked.
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, &ListSelectionDialog::acceptEntry);
}

ListSelectionDialog *ListSelectionDialog::instance()
{
    // A QPointer becomes null once its dialog is destroyed, so the next call builds a new window
    // instead of returning a dangling pointer.
    static QPointer<ListSelectionDialog> form;
    if (!form)
        form = new ListSelectionDialog;
    return form;
}

void ListSelectionDialog::prepare(const QString &caption, const QString &prompt, const QStringList &entries)
{
    setWindowTitle(caption);
    m_promptTxt->setText(prompt);
    // Clearing the entries and then the selection leaves nothing marked from the previous
    // question.
    m_listBox->clear();
    m_listBox->addItems(entries);
    m_listBox->clearSelection();
    // The current row is moved to the first entry without selecting it. For entries [A, B] the
    // keyboard cursor sits on A, but markedEntries stays empty until the user marks something.
    if (m_listBox->count() > 0)
        m_listBox->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // The result is reset to 0 (rejected) so an Accepted left over from the last question does not
    // show through for callers that check result().
    setResult(0);
}

QStringList ListSelectionDialog::markedEntries() const
{
    QStringList marked;
    // The rows are walked in order, so the answer follows list order, not click order.
    // Ctrl-clicking C and then A in [A, B, C] gives [A, C].
    for (int i = 0; i < m_listBox->count(); ++i) {
        if (m_listBox->item(i)->isSelected())
            marked.append(m_listBox->item(i)->text());
    }
    return marked;
}

bool ListSelectionDialog::selectFromList(const QString &caption, const QString &prompt, QStringList &list)
{
    prepare(caption, prompt, list);
    // Made without a parent, the window first opens centred on the screen,
    // as it was designed, and afterwards where the user last left it.
    exec();
    // The close box counts like OK: what is marked is the answer.
    list = markedEntries();
    // The list is overwritten even when nothing was marked; the caller then gets an empty list and
    // false.
    return !list.isEmpty();
}

void ListSelectionDialog::acceptEntry(QListWidgetItem *item)
{
    // The double-clicked entry is marked before accepting, so it is part of the answer along with
    // whatever else is still selected.
    if (item)
        item->setSelected(true);
    accept();
}

} // namespace Zemv
