/*
 * A tool window that lays out a toolbar, a NavigatorTree and a pop-up menu. It rebuilds the tree
 * from whatever the probe reports: RefreshTree saves expanded paths and the selection, clears the
 * tree, scans the reports folder through ReportTree, re-adds and sorts the items, then restores
 * both. Menu commands and drops read the selection as Node values and build a fresh
 * ReportFileOperations from the probe. They run the file operation, then rebuild and select
 * through finish. Report windows are never opened here: the opener callback is given a mode and a
 * name without extension.
 */
#include "navigatorwindow.h"

#include "navigatorimages.h"
#include "navigatortree.h"

#include "client/ui/helpfile.h"
#include "client/ui/windowdocker.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"
#include "core/userdialogs.h"
#include "navigator/reportfileoperations.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zemv {

namespace {

// The path of a node as the expanded-state list keeps it: the texts from the
// root down, joined with "/".
QString textPath(const QTreeWidgetItem *item)
{
    // Walks up to the root, prepending each text. Root "DB", folder "Sales" and report
    // "weekly.rpt" give "DB/Sales/weekly.rpt". These are the shown texts, not the real names.
    QStringList texts;
    for (; item; item = item->parent())
        texts.prepend(item->text(0));
    return texts.join(u'/');
}

template <typename Fn>
void forEachItem(QTreeWidgetItem *item, const Fn &fn)
{
    // Pre-order: the item itself first, then each child's whole subtree.
    fn(item);
    for (int i = 0; i < item->childCount(); ++i)
        forEachItem(item->child(i), fn);
}

// Builds an item for each child of the node, recursively. Each item gets its own children before
// it is attached, and the whole level is attached in one addChildren call.
void addChildren(QTreeWidgetItem *parent, const ReportTreeNode &node)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(node.children.size()));
    for (const ReportTreeNode &child : node.children) {
        auto *item = new NavigatorItem(QStringList(child.text));
        // NodeKind's Folder and Report equal NavigatorImages' Folder and Report indices (4 and 6),
        // so the kind also picks the icon.
        const int kind = child.kind == ReportTreeNode::Folder ? NavigatorWindow::Folder : NavigatorWindow::Report;
        item->setData(0, NavigatorWindow::KindRole, kind);
        item->setData(0, NavigatorWindow::PathRole, child.relativePath);
        item->setIcon(0, NavigatorImages::stateImage(kind));
        // Only a folder whose entries could not be listed carries an error. It is shown in italic,
        // in the disabled text colour, with the reason as a tooltip.
        if (!child.error.isEmpty()) {
            item->setToolTip(0, QStringLiteral("This folder can't be read: %1").arg(child.error));
            QFont italic = item->font(0);
            italic.setItalic(true);
            item->setFont(0, italic);
            item->setForeground(0, QPalette().brush(QPalette::Disabled, QPalette::Text));
        }
        addChildren(item, child);
        items.append(item);
    }
    parent->addChildren(items);
}

QString reportNameOf(const QString &path)
{
    // Drops ".rpt" in any letter case: "Sales\Weekly.RPT" becomes "Sales\Weekly". Any other path
    // passes unchanged.
    return path.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive) ? path.chopped(4) : path;
}

} // namespace

NavigatorWindow::NavigatorWindow(DataSourceProbe probe, ReportOpener opener, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_probe(std::move(probe)), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("TNavForm"));
    setWindowTitle(QStringLiteral("Navigator"));
    resize(326, 286);
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, [this] { showHelp(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(true);
    m_toolBar->setIconSize(QSize(16, 16));
    // Makes an auto-raise tool button with the given object name, text and tooltip, and appends it
    // to the toolbar.
    auto button = [this](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(m_toolBar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        m_toolBar->addWidget(b);
        return b;
    };
    m_helpBtn = button(QStringLiteral("HelpBtn"), QStringLiteral("?"), QStringLiteral("Help"));
    m_refreshBtn = button(QStringLiteral("SpeedButton5"), QString(), QStringLiteral("Refresh"));
    m_refreshBtn->setIcon(NavigatorImages::refreshImage());
    m_closeBtn = button(QStringLiteral("SpeedButton4"), QStringLiteral("X"), QStringLiteral("Close Window"));
    layout->addWidget(m_toolBar);

    m_tree = new NavigatorTree(this);
    layout->addWidget(m_tree, 1);

    buildMenu();
    m_docker = new WindowDocker(this);

    connect(m_helpBtn, &QToolButton::clicked, this, &NavigatorWindow::showHelp);
    connect(m_refreshBtn, &QToolButton::clicked, this, &NavigatorWindow::RefreshTree);
    connect(m_closeBtn, &QToolButton::clicked, this, &QWidget::close);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Making the item current first matters because openSelected reads the selection, not the
        // clicked item.
        m_tree->setCurrentItem(item);
        openSelected();
    });
    connect(m_tree, &NavigatorTree::menuRequested, this, [this](const QPoint &pos) {
        updateMenu();
        m_menu->popup(pos);
    });
    // The move runs once the drag has ended: it shows messages and rebuilds
    // the tree, neither of which belongs inside the drop event.
    connect(m_tree, &NavigatorTree::nodeDropped, this, [this](QTreeWidgetItem *dragged, QTreeWidgetItem *target) {
        // The nodes are copied as Node values, not item pointers, so the deferred call does not
        // depend on items that a rebuild in between would delete.
        const Node from = nodeOf(dragged);
        const Node to = nodeOf(target);
        QTimer::singleShot(0, this, [this, from, to] { moveNodes(from, to); });
    });
}

QTreeWidget *NavigatorWindow::tree() const
{
    return m_tree;
}

NavigatorWindow::~NavigatorWindow()
{
    // The dock widget, if there is one, is released with deleteLater rather than deleted at once.
    if (QDockWidget *dock = m_docker->dockWidget())
        dock->deleteLater();
}

void NavigatorWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("NavPop"));
    // Adds an action connected to the given slot and named for lookup by object name.
    auto add = [this](QMenu *menu, const QString &name, const QString &text, void (NavigatorWindow::*slot)()) {
        QAction *a = menu->addAction(text, this, slot);
        a->setObjectName(name);
        return a;
    };
    m_open = add(m_menu, QStringLiteral("Open1"), QStringLiteral("Open"), &NavigatorWindow::openSelected);
    m_menu->setDefaultAction(m_open);
    m_menu->addSeparator();
    m_newMenu = m_menu->addMenu(QStringLiteral("&New"));
    m_newMenu->setObjectName(QStringLiteral("New1"));
    m_newMenu->menuAction()->setObjectName(QStringLiteral("New1"));
    m_newReport = add(m_newMenu, QStringLiteral("Report1"), QStringLiteral("Report"), &NavigatorWindow::newReport);
    m_newFolder = add(m_newMenu, QStringLiteral("Folder1"), QStringLiteral("Folder"), &NavigatorWindow::newFolder);
    m_edit = add(m_menu, QStringLiteral("Edit1"), QStringLiteral("&Edit"), &NavigatorWindow::editSelected);
    m_rename = add(m_menu, QStringLiteral("Rename1"), QStringLiteral("&Rename"), &NavigatorWindow::renameSelected);
    m_copy = add(m_menu, QStringLiteral("Copy1"), QStringLiteral("&Copy"), &NavigatorWindow::copySelected);
    m_delete = add(m_menu, QStringLiteral("Delete1"), QStringLiteral("&Delete"), &NavigatorWindow::deleteSelected);
    // Updated on aboutToShow as well as before the popup from the tree, so the menu also matches
    // the selection when shown another way.
    connect(m_menu, &QMenu::aboutToShow, this, &NavigatorWindow::updateMenu);
}

void NavigatorWindow::updateMenu()
{
    const Node node = selectedNode();
    // Kind 0 means no node is selected.
    const bool selected = node.kind != 0;
    const bool dataSource = node.kind == DataSourceClosed || node.kind == DataSourceOpen;
    // With nothing selected, every action is hidden; only the New submenu stays visible, and
    // disabled.
    for (QAction *a : {m_open, m_newReport, m_newFolder, m_edit, m_rename, m_copy, m_delete})
        a->setVisible(selected);
    m_newMenu->menuAction()->setVisible(true);
    m_newMenu->menuAction()->setEnabled(selected);
    // The data source node is the reports folder itself: it is not edited,
    // renamed, copied or deleted from here.
    m_edit->setEnabled(!dataSource);
    m_rename->setEnabled(!dataSource);
    m_copy->setEnabled(!dataSource);
    m_delete->setEnabled(!dataSource);
    QString folder;
    // The New items need a target folder. A closed data source has no folder or open source above
    // it, so they stay disabled.
    const bool hasTarget = targetFolder(&folder);
    m_newReport->setEnabled(hasTarget);
    m_newFolder->setEnabled(hasTarget);
}

NavigatorWindow::Node NavigatorWindow::nodeOf(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    // The kind and path come from the item's roles, the text from column 0. A null item gives kind
    // 0.
    return {item->data(0, KindRole).toInt(), item->data(0, PathRole).toString(), item->text(0)};
}

NavigatorWindow::Node NavigatorWindow::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return nodeOf(selected.isEmpty() ? nullptr : selected.first());
}

bool NavigatorWindow::targetFolder(QString *path) const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    // Walks up from the selected item. A report "Sales\Weekly.RPT" gives its parent folder's path
    // "Sales"; the connected root gives its empty path, meaning the reports folder itself. A
    // closed data source is passed over.
    for (QTreeWidgetItem *item = selected.isEmpty() ? nullptr : selected.first(); item; item = item->parent()) {
        const int kind = item->data(0, KindRole).toInt();
        if (kind == Folder || kind == DataSourceOpen) {
            *path = item->data(0, PathRole).toString();
            return true;
        }
    }
    return false;
}

ReportFileOperations NavigatorWindow::operations() const
{
    // Without a probe, operations work on an empty folder path.
    if (!m_probe)
        return ReportFileOperations(QString());
    // The probe is asked again each time, so every operation uses the current reports folder and
    // log sink.
    const DataSourceState state = m_probe();
    return ReportFileOperations(state.reportsFolder, state.logs);
}

QStringList NavigatorWindow::expandedPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        forEachItem(m_tree->topLevelItem(i), [&paths](QTreeWidgetItem *item) {
            if (item->isExpanded())
                paths.append(textPath(item));
        });
    }
    return paths;
}

void NavigatorWindow::RefreshTree()
{
    // Checked before clear: an empty tree means this is the first build.
    const bool firstBuild = m_tree->topLevelItemCount() == 0;
    // Expanded paths and the selected path are read before clear deletes the items they come from.
    const QStringList expandedList = expandedPaths();
    const QString current = selectedNode().path;
    const bool hadSelection = selectedNode().kind != 0;

    // Repaints are paused during the rebuild. Sorting stays off so items are not re-sorted as they
    // arrive; sortItems sorts every level once at the end.
    m_tree->setUpdatesEnabled(false);
    m_tree->setSortingEnabled(false);
    m_tree->clear();

    const DataSourceState source = m_probe ? m_probe() : DataSourceState();
    // The root shows the data source name. Its empty path stands for the reports folder.
    auto *root = new NavigatorItem(QStringList(source.name));
    const int rootKind = source.connected ? DataSourceOpen : DataSourceClosed;
    root->setData(0, KindRole, rootKind);
    root->setData(0, PathRole, QString());
    root->setIcon(0, NavigatorImages::stateImage(rootKind));
    // With no reports folder, the root has no children and no tooltip.
    if (!source.reportsFolder.isEmpty()) {
        const ReportTreeNode top = ReportTree::scan(source.reportsFolder);
        if (!top.error.isEmpty())
            root->setToolTip(0, QStringLiteral("The reports folder %1 can't be read: %2").arg(source.reportsFolder, top.error));
        else
            root->setToolTip(0, source.reportsFolder);
        addChildren(root, top);
    }
    m_tree->addTopLevelItem(root);
    m_tree->sortItems(0, Qt::AscendingOrder);

    // Everything collapsed, then what was expanded before opens again; a
    // node whose path is gone (renamed elsewhere) comes back collapsed.
    const QSet<QString> expanded(expandedList.cbegin(), expandedList.cend());
    // When nothing was expanded, only the first build opens the root; later rebuilds leave
    // everything collapsed.
    if (!expanded.isEmpty()) {
        forEachItem(root, [&expanded](QTreeWidgetItem *item) {
            // Only nodes with children are expanded again. A folder that has become empty stays
            // collapsed even if its path matches.
            if (item->childCount() && expanded.contains(textPath(item)))
                item->setExpanded(true);
        });
    } else if (firstBuild) {
        root->setExpanded(true);
    }
    if (hadSelection) {
        // The first item in pre-order with the old path becomes current. If nothing was selected,
        // the root, whose path is empty, is matched. If the path is gone, nothing is selected.
        forEachItem(root, [this, &current](QTreeWidgetItem *item) {
            if (item->data(0, PathRole).toString() == current && !m_tree->currentItem())
                m_tree->setCurrentItem(item);
        });
    }
    m_tree->setUpdatesEnabled(true);
}

void NavigatorWindow::showNavigator()
{
    // Offered to a host that takes dock widgets, floating where it stood.
    if (!m_docker->isInDockWidget() && !isVisible())
        m_docker->setDockable(true);
    // Already on screen, with its dock if it has one, it only needs a rebuild. Otherwise show()
    // rebuilds through showEvent.
    if (isVisible() && (!m_docker->dockWidget() || m_docker->dockWidget()->isVisible()))
        RefreshTree();
    else
        show();
    if (QDockWidget *dock = m_docker->dockWidget())
        dock->raise();
    else
        raise();
    activateWindow();
}

void NavigatorWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Inside its dock widget the window shows and hides with it.
    if (QDockWidget *dock = m_docker ? m_docker->dockWidget() : nullptr)
        dock->setVisible(visible);
}

void NavigatorWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Only shows made by the application rebuild the tree.
    if (!event->spontaneous())
        RefreshTree();
}

void NavigatorWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; it lives as long as the library.
    event->accept();
    // The dock widget is hidden along with the window.
    if (QDockWidget *dock = m_docker->dockWidget())
        dock->hide();
}

QString NavigatorWindow::ask(const QString &caption, const QString &prompt, const QString &text, bool *ok)
{
    // The dialog reports through ok whether the user confirmed; callers stop when it is false.
    return UserDialogs::instance()->getText(caption, prompt, text, ok, this);
}

void NavigatorWindow::report(const ReportFileOperations &ops)
{
    // Shows the operation's error text as a warning.
    UserDialogs::instance()->message(ops.errorString(), UserDialogs::Warning, this);
}

void NavigatorWindow::showHelp()
{
    HelpFile::showTopic(QStringLiteral("Navigator"), this);
}

void NavigatorWindow::openSelected()
{
    const Node node = selectedNode();
    // Nothing selected, a folder, or a connected data source does nothing. A closed data source
    // falls through to the default case and gets "Unknown.".
    switch (node.kind) {
    case 0:
    case Folder:
    case DataSourceOpen:
        return;
    case Report:
        if (m_opener)
            m_opener(OpenMode::Run, reportNameOf(node.path));
        return;
    default:
        UserDialogs::instance()->message(QStringLiteral("Unknown."), UserDialogs::Information, this);
    }
}

void NavigatorWindow::newReport()
{
    QString folder;
    if (!targetFolder(&folder))
        return;
    // A refused name is asked for again, starting from what was typed.
    QString text = QStringLiteral("New");
    for (;;) {
        bool ok = false;
        const QString answer = ask(QStringLiteral("New Report"), QStringLiteral("Enter Name"), text, &ok);
        if (!ok)
            return;
        // A fresh ReportFileOperations on each attempt, so an error left by the previous try is
        // not carried over.
        ReportFileOperations ops = operations();
        // An empty name means the attempt failed; ops then holds the reason.
        const QString name = ops.newReportName(folder, answer);
        if (!name.isEmpty()) {
            // Nothing is written here: the report window creates the file when saved.
            if (m_opener)
                m_opener(OpenMode::New, name);
            return;
        }
        report(ops);
        // Only a refused name leads to another prompt; any other failure ends the command after
        // its message.
        if (!ops.nameRefused())
            return;
        text = answer;
    }
}

void NavigatorWindow::newFolder()
{
    QString parent;
    if (!targetFolder(&parent))
        return;
    QString text;
    for (;;) {
        bool ok = false;
        const QString name = ask(QStringLiteral("New Folder"), QStringLiteral("Enter new Name"), text, &ok);
        if (!ok)
            return;
        ReportFileOperations ops = operations();
        const bool done = ops.createFolder(parent, name);
        // Rebuilt after every attempt, successful or not, so the tree shows the disk.
        RefreshTree();
        if (done) {
            // The folder just made becomes the current node.
            selectPath(ops.resultItem());
            return;
        }
        report(ops);
        if (!ops.nameRefused())
            return;
        text = name;
    }
}

void NavigatorWindow::editSelected()
{
    const Node node = selectedNode();
    // Edit on a folder goes to rename, which only shows that folders can't be renamed.
    if (node.kind == Folder)
        renameSelected();
    else if (node.kind == Report && m_opener)
        m_opener(OpenMode::Edit, reportNameOf(node.path));
}

void NavigatorWindow::renameSelected()
{
    const Node node = selectedNode();
    if (node.kind == 0)
        return;
    ReportFileOperations ops = operations();
    if (node.kind == Folder) {
        UserDialogs::instance()->message(ReportFileOperations::cantRenameFolders(), UserDialogs::Warning, this);
        return;
    }
    // For a data-source node, rename runs with empty names and its error is shown.
    if (node.kind != Report) {
        ops.rename(QString(), QString());
        report(ops);
        return;
    }
    QString text = ReportFileOperations::renameProposal(node.path);
    for (;;) {
        bool ok = false;
        const QString answer = ask(QStringLiteral("Rename"), QStringLiteral("Enter new Name"), text, &ok);
        if (!ok)
            return;
        const ReportFileOperations::Outcome result = ops.rename(node.path, answer);
        finish(ops, result);
        // Asks again only when the rename failed on a refused name, starting from what was typed.
        if (result != ReportFileOperations::Outcome::Failed || !ops.nameRefused())
            return;
        text = answer;
    }
}

void NavigatorWindow::copySelected()
{
    const Node node = selectedNode();
    if (node.kind == 0)
        return;
    ReportFileOperations ops = operations();
    if (node.kind == Folder) {
        UserDialogs::instance()->message(ReportFileOperations::cantCopyFolders(), UserDialogs::Warning, this);
        return;
    }
    if (node.kind != Report) {
        ops.copy(QString(), QString());
        report(ops);
        return;
    }
    QString text = ReportFileOperations::copyProposal(node.path);
    for (;;) {
        bool ok = false;
        const QString answer = ask(QStringLiteral("Duplicate"), QStringLiteral("Enter new Name"), text, &ok);
        if (!ok)
            return;
        const ReportFileOperations::Outcome result = ops.copy(node.path, answer);
        finish(ops, result);
        // A copy can succeed and still carry a warning. It is shown after the rebuild and the
        // selection of the new report.
        if (result == ReportFileOperations::Outcome::Done && !ops.warningString().isEmpty())
            UserDialogs::instance()->message(ops.warningString(), UserDialogs::Warning, this);
        if (result != ReportFileOperations::Outcome::Failed || !ops.nameRefused())
            return;
        text = answer;
    }
}

void NavigatorWindow::deleteSelected()
{
    const Node node = selectedNode();
    if (node.kind == 0)
        return;
    // The question names the node by its shown text.
    if (UserDialogs::instance()->ask(QStringLiteral("Okay to Delete %1?").arg(node.text), UserDialogs::YesNo, this)
        != UserDialogs::Yes)
        return;
    ReportFileOperations ops = operations();
    // Only folders and reports pass their path; any other kind passes an empty path.
    bool done = ops.remove(node.kind == Folder || node.kind == Report ? node.path : QString());
    // The folder could not be removed and ops lists leftovers.
    if (!done && !ops.leftovers().isEmpty()) {
        // A folder kept only by files the tree does not show: say which, and
        // offer to take them along into the folder's backup.
        const QString question = QStringLiteral("%1.\n\nDelete the folder with them? They are kept in %2.bak.")
                                     .arg(ops.errorString(), node.text);
        // Declining still rebuilds, so the tree shows the disk.
        if (UserDialogs::instance()->ask(question, UserDialogs::YesNo, this) != UserDialogs::Yes) {
            RefreshTree();
            return;
        }
        done = ops.removeWithLeftovers(node.path);
    }
    // A data-source node causes no rebuild.
    if (node.kind == Folder || node.kind == Report)
        RefreshTree();
    if (!done)
        report(ops);
}

void NavigatorWindow::moveNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    // The same handling as a drop, run at once instead of deferred.
    moveNodes(nodeOf(dragged), nodeOf(target));
}

void NavigatorWindow::moveNodes(const Node &dragged, const Node &target)
{
    if (dragged.kind == 0)
        return;
    // Anything but a report, folders and the data source included, gets the folder message.
    if (dragged.kind != Report) {
        UserDialogs::instance()->message(ReportFileOperations::cantMoveFolders(), UserDialogs::Warning, this);
        return;
    }
    // The target must be a folder or the connected data source. A drop on a report, on empty space
    // (kind 0) or on a closed data source gets this warning.
    if (target.kind != Folder && target.kind != DataSourceOpen) {
        UserDialogs::instance()->message(ReportFileOperations::mustMoveToFolder(), UserDialogs::Warning, this);
        return;
    }
    ReportFileOperations ops = operations();
    // Dropping on the connected data source passes an empty path, which is the reports folder
    // itself.
    finish(ops, ops.move(dragged.path, target.kind == Folder ? target.path : QString()));
}

void NavigatorWindow::finish(const ReportFileOperations &ops, ReportFileOperations::Outcome result)
{
    // Nothing changed on disk, so there is no rebuild and no message.
    if (result == ReportFileOperations::Outcome::Unchanged)
        return;
    // Rebuilt after a failure too: the tree shows what is really on disk.
    RefreshTree();
    if (result == ReportFileOperations::Outcome::Failed)
        report(ops);
    else
        selectPath(ops.resultItem());
}

void NavigatorWindow::selectPath(const QString &path)
{
    // An empty path or an empty tree selects nothing.
    if (path.isEmpty() || !m_tree->topLevelItemCount())
        return;
    // Searches the root's subtree. Every match is made current in turn, so the last match in
    // pre-order stays current.
    forEachItem(m_tree->topLevelItem(0), [this, &path](QTreeWidgetItem *item) {
        if (item->data(0, PathRole).toString() == path) {
            m_tree->setCurrentItem(item);
            m_tree->scrollToItem(item);
        }
    });
}

} // namespace Zemv
