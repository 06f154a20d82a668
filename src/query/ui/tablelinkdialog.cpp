/*
 * Implements the Table Link Expert window over a link editor, m_editor, that holds the master
 * tables, their linked tables, the field pairs of the shown link and its alias. prepare loads the
 * links of a path into the editor, shows them and warns about problems; editLinks adds exec and
 * copies the result into a JoinedTables after Save. Each list selection and button runs one editor
 * call through DialogParts::editorEvent, after which showEditor refills the three lists and the
 * alias box and recomputes which buttons are enabled. Save writes the links to the path before
 * closing, and a failed write keeps the window open. Add and New Link ask the user through ask,
 * which uses m_selector when set, else the shared list selection dialog.
 */
#include "tablelinkdialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "dialogparts.h"

#include "core/userdialogs.h"
#include "data/joinedtables.h"
#include "wizard/ui/listselectiondialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zemv {

namespace {

QToolButton *makeArrow(QWidget *parent, const char *name, Qt::ArrowType arrow, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    b->setToolTip(hint);
    return b;
}

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Single selection keeps the current row and the selection the same thing.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

// When the item count is unchanged only the texts are replaced, keeping the existing items;
// otherwise the list is rebuilt. With 3 items and 3 new texts, each item is renamed; with 3 items
// and 4 texts, the list is cleared and refilled. A row of -1 leaves no current row.
void fillList(QListWidget *list, const QStringList &items, int row)
{
    if (list->count() != items.size()) {
        list->clear();
        list->addItems(items);
    } else {
        for (int i = 0; i < items.size(); ++i)
            list->item(i)->setText(items.at(i));
    }
    list->setCurrentRow(row);
}

} // namespace

TableLinkDialog::TableLinkDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TTableLinkForm"));
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });
    setWindowTitle(QStringLiteral("Table Link Expert"));
    resize(449, 352);
    setMinimumSize(440, 330);

    m_tableList = makeList(this, "TableList");
    m_linkedList = makeList(this, "LinkedList");
    m_fieldLinks = makeList(this, "FieldLinks");
    m_aliasBox = new QLineEdit(this);
    m_aliasBox->setObjectName(QStringLiteral("AliasBox"));
    QLabel *masterLbl = makeLabel(this, "Label1", QStringLiteral("Master Tables"), m_tableList);
    QLabel *linkedLbl = makeLabel(this, "Label2", QStringLiteral("Linked Tables"), m_linkedList);
    QLabel *fieldsLbl = makeLabel(this, "Label3", QStringLiteral("Linking Fields"), m_fieldLinks);
    QLabel *aliasLbl = makeLabel(this, "Label4", QStringLiteral("Alias Name"), m_aliasBox);

    m_addBtn = DialogParts::button(this, "AddBtn", QStringLiteral("Add"));
    m_rmvBtn = DialogParts::button(this, "RmvBtn", QStringLiteral("Remove"));
    m_upBtn = makeArrow(this, "SpeedButton1", Qt::UpArrow, QStringLiteral("Move the linked table up"));
    m_downBtn = makeArrow(this, "SpeedButton2", Qt::DownArrow, QStringLiteral("Move the linked table down"));
    m_newLinkBtn = DialogParts::button(this, "BitBtn4", QStringLiteral("New Link"));
    m_removeLinkBtn = DialogParts::button(this, "BitBtn5", QStringLiteral("Remove Link"));
    QPushButton *saveBtn = DialogParts::button(this, "BitBtn1", QStringLiteral("Save"));
    saveBtn->setDefault(true);
    QPushButton *cancelBtn = DialogParts::button(this, "BitBtn2", QStringLiteral("Cancel"));
    QPushButton *helpBtn = DialogParts::button(this, "BitBtn3", QStringLiteral("Help"));

    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(m_upBtn);
    arrows->addWidget(m_downBtn);
    arrows->addStretch(1);
    auto *linkedRow = new QHBoxLayout;
    linkedRow->addWidget(m_linkedList, 1);
    linkedRow->addLayout(arrows);
    auto *linkedButtons = new QHBoxLayout;
    linkedButtons->addWidget(m_addBtn);
    linkedButtons->addWidget(m_rmvBtn);
    linkedButtons->addStretch(1);

    auto *tables = new QGridLayout;
    tables->addWidget(masterLbl, 0, 0);
    tables->addWidget(linkedLbl, 0, 1);
    tables->addWidget(m_tableList, 1, 0, 2, 1);
    tables->addLayout(linkedRow, 1, 1);
    tables->addLayout(linkedButtons, 2, 1);
    tables->setColumnStretch(0, 1);
    tables->setColumnStretch(1, 1);

    auto *pairButtons = new QHBoxLayout;
    pairButtons->addWidget(m_newLinkBtn);
    pairButtons->addWidget(m_removeLinkBtn);
    pairButtons->addStretch(1);
    pairButtons->addWidget(aliasLbl);
    pairButtons->addWidget(m_aliasBox);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(helpBtn);
    bottom->addStretch(1);
    bottom->addWidget(cancelBtn);
    bottom->addWidget(saveBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tables, 3);
    layout->addWidget(fieldsLbl);
    layout->addWidget(m_fieldLinks, 2);
    layout->addLayout(pairButtons);
    layout->addLayout(bottom);

    // Wraps one editor call: it is skipped while the window fills its controls and followed by
    // showEditor. Row handlers receive currentRowChanged's int; the button handlers take no
    // arguments, so clicked's bool is dropped.
    const auto on = [this](auto action) {
        return DialogParts::editorEvent(m_updating, action, [this] { showEditor(); });
    };
    // Adapter handed to the editor's add and newPair, so the editor's questions go through this
    // window's ask.
    const auto ask = [this](const QString &c, const QString &p, QStringList &l) { return this->ask(c, p, l); };
    connect(m_tableList, &QListWidget::currentRowChanged, this, on([this](int row) { m_editor.selectMaster(row); }));
    connect(m_linkedList, &QListWidget::currentRowChanged, this, on([this](int row) { m_editor.selectLinked(row); }));
    connect(m_fieldLinks, &QListWidget::currentRowChanged, this, on([this](int row) { m_editor.selectPair(row); }));
    // A failed add, or a failed new pair below, shows the editor's error text; the window is shown
    // again either way.
    connect(m_addBtn, &QPushButton::clicked, this, on([this, ask] { report(m_editor.add(ask)); }));
    connect(m_rmvBtn, &QPushButton::clicked, this, on([this] { m_editor.remove(); }));
    connect(m_upBtn, &QToolButton::clicked, this, on([this] { m_editor.moveUp(); }));
    connect(m_downBtn, &QToolButton::clicked, this, on([this] { m_editor.moveDown(); }));
    connect(m_newLinkBtn, &QPushButton::clicked, this, on([this, ask] { report(m_editor.newPair(ask)); }));
    connect(m_removeLinkBtn, &QPushButton::clicked, this, on([this] { m_editor.removePair(); }));
    // The alias follows every keystroke; the box keeps its own text meanwhile.
    connect(m_aliasBox, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_updating)
            m_editor.setAlias(text);
    });
    connect(saveBtn, &QPushButton::clicked, this, &TableLinkDialog::save);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpBtn, &QPushButton::clicked, this, [this] {
        emit helpRequested(helpTopic);
        HelpViewer::showPage(HelpTopics::pageForTopic(helpTopic), this);
    });

    // Sets the enabled state of the buttons for the empty editor before any links are loaded.
    showEditor();
}

bool TableLinkDialog::editLinks(JoinedTables &links, DSN *dataSource, const QString &path)
{
    // A failed load has already shown its message; the window is not shown.
    if (!prepare(dataSource, path))
        return false;
    if (exec() != QDialog::Accepted)
        return false;
    // The links are copied only after Save, which has already written them to the path; Cancel
    // leaves links untouched.
    m_editor.applyTo(links);
    return true;
}

bool TableLinkDialog::prepare(DSN *dataSource, const QString &path)
{
    // Kept for save, which writes back to the path the links were read from.
    m_path = path;
    if (!m_editor.loadLinks(dataSource, path)) {
        // The message is parented to the owner, since this window is not shown yet.
        UserDialogs::instance()->message(
            QStringLiteral("Unable to read the table links of %1: %2").arg(path, m_editor.errorString()),
            UserDialogs::Error, parentWidget());
        return false;
    }
    m_editor.fill();
    // The list takes the focus and would pick its first row anyway: start there.
    m_editor.selectMaster(0);
    showEditor();
    // Problems are reported only after the window holds the links, and the window still opens.
    if (!m_editor.problems().isEmpty()) {
        // Shown, not refused: this window is where such links are mended.
        UserDialogs::instance()->message(m_editor.problems().join(QLatin1Char('\n')), UserDialogs::Warning,
                                         parentWidget());
    }
    return true;
}

bool TableLinkDialog::ask(const QString &caption, const QString &prompt, QStringList &list)
{
    // A set m_selector replaces the list selection dialog for every question.
    if (m_selector)
        return m_selector(caption, prompt, list);
    return ListSelectionDialog::instance()->selectFromList(caption, prompt, list);
}

void TableLinkDialog::showEditor()
{
    // The flag keeps the currentRowChanged signals of the refill from running editor calls.
    m_updating = true;
    fillList(m_tableList, m_editor.masterTables(), m_editor.masterRow());
    fillList(m_linkedList, m_editor.linkedTables(), m_editor.linkedRow());
    fillList(m_fieldLinks, m_editor.pairs(), m_editor.pairRow());
    // setText only on a real difference, so typing in the box is not disturbed when another action
    // shows the editor again.
    if (m_aliasBox->text() != m_editor.alias())
        m_aliasBox->setText(m_editor.alias());
    m_updating = false;

    // Add needs a selected master table and a data source; the buttons below that change a link
    // need a shown link.
    const bool master = m_editor.masterRow() >= 0 && m_editor.dataSource();
    const bool link = m_editor.shownLink() != nullptr;
    m_addBtn->setEnabled(master);
    m_rmvBtn->setEnabled(link);
    // Up needs a linked row above 0; Down needs one below the last. With 3 linked tables, row 2
    // disables Down because 2 < 2 is false.
    m_upBtn->setEnabled(link && m_editor.linkedRow() > 0);
    m_downBtn->setEnabled(link && m_editor.linkedRow() < m_editor.linkedTables().size() - 1);
    m_newLinkBtn->setEnabled(link);
    // Remove Link also needs a selected field pair.
    m_removeLinkBtn->setEnabled(link && m_editor.pairRow() >= 0);
    m_aliasBox->setEnabled(link);
}

void TableLinkDialog::report(bool ok)
{
    // Only failures speak; a successful action shows nothing.
    if (!ok)
        UserDialogs::instance()->message(QStringLiteral("Error: ") + m_editor.errorString(), UserDialogs::Error, this);
}

void TableLinkDialog::save()
{
    // Writes to the path given at prepare; only a successful write closes the window.
    if (!m_editor.saveLinks(m_path)) {
        // The window stays open: nothing is lost, the user can mend or cancel.
        UserDialogs::instance()->message(QStringLiteral("Error: ") + m_editor.errorString(), UserDialogs::Error, this);
        return;
    }
    accept();
}

} // namespace Zemv
