/*
 * Each test gets a fresh reports folder and a new NavigatorWindow, built in init and destroyed in
 * cleanup. The window receives two callbacks. The first reports the data source name, m_connected
 * and the folder at every rebuild. The second records each report it is asked to open in m_opened
 * as mode and name. Dialogs adds one thing to the scripted dialogs: it records the title, label
 * and starting text of every name prompt. Tests locate items by their text path through item(),
 * select them with select(), and call the window's action methods directly instead of going
 * through the menu.
 */
#include "reportsfixture.h"
#include "zemvtest.h"

#include "core/ui/helpviewer.h"
#include "core/userdialogs.h"
#include "navigator/ui/navigatortree.h"
#include "navigator/ui/navigatorwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

using namespace Zemv;

namespace {

// Scripted dialogs that also keep what each input dialog started with.
class Dialogs : public ScriptedUserDialogs
{
public:
    // The prompt is recorded before the scripted answer is taken, so inputs gets one entry per
    // prompt even when the answer is Cancel; for example "New Report|Enter Name|New".
    QString getText(const QString &title, const QString &label, const QString &text, bool *ok,
                    QWidget *parent) override
    {
        inputs << title + '|' + label + '|' + text;
        return ScriptedUserDialogs::getText(title, label, text, ok, parent);
    }
    QStringList inputs;
};

} // namespace

// The navigator window driven offscreen over a fresh reports folder, with a
// recording report opener and scripted dialogs.
class TestNavigatorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowAndControls();
    void treeShowsTheFolder();
    void menu_data();
    void menu();
    void expandedStateKeptAfterRefresh();
    void rightClickSelects();
    void openAndEdit();
    void newReport();
    void newFolderIsSelected();
    void renameAndCopy();
    void failureNamesTheFileAndRebuilds();
    void deleteAsksFirst();
    void folderKeptByLeftoversNamesThem_data();
    void folderKeptByLeftoversNamesThem();
    void refusedNameIsAskedAgain_data();
    void refusedNameIsAskedAgain();
    void dragAndDrop();

private:
    QTreeWidgetItem *item(const QString &textPath) const;
    void select(const QString &textPath);

    QString m_reports;
    // Read by the state callback on every rebuild; treeShowsTheFolder sets it to false to get a
    // closed data source.
    bool m_connected = true;
    QStringList m_opened; // "Run Sales\\Weekly"
    Dialogs m_dialogs;
    std::unique_ptr<NavigatorWindow> m_window;
};

void TestNavigatorWindow::init()
{
    // A new folder for each test, so changes made by one test never show in the next.
    m_reports = ReportsFixture::make();
    m_connected = true;
    m_opened.clear();
    m_dialogs.clear();
    // This list belongs to Dialogs, so it is cleared on its own, apart from the base class's
    // queues and records.
    m_dialogs.inputs.clear();
    UserDialogs::setInstance(&m_dialogs);
    m_window = std::make_unique<NavigatorWindow>(
        [this] { return NavigatorWindow::DataSourceState{"ZemvDemo", m_connected, m_reports}; },
        [this](NavigatorWindow::OpenMode mode, const QString &name) {
            // The mode is used as an index into this array, so the names follow the order of
            // OpenMode's values as int.
            const char *modes[] = {"Run", "Edit", "New"};
            m_opened << QString("%1 %2").arg(modes[int(mode)], name);
        });
    m_window->showNavigator();
    // Item rectangles and mouse events used later need a window that has been laid out and
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestNavigatorWindow::cleanup()
{
    m_window.reset();
    UserDialogs::setInstance(nullptr);
}

// Walks down from the single top-level item, which must match the first segment. At each level it
// takes the first child whose text equals the next segment, and returns null as soon as a level
// has no match. For "ZemvDemo/Sales/Weekly.rpt" that is root, then Sales, then Weekly.rpt.
QTreeWidgetItem *TestNavigatorWindow::item(const QString &textPath) const
{
    QTreeWidgetItem *current = m_window->tree()->topLevelItem(0);
    const QStringList parts = textPath.split('/');
    if (!current || current->text(0) != parts.first())
        return nullptr;
    for (const QString &part : parts.mid(1)) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < current->childCount() && !next; ++i) {
            if (current->child(i)->text(0) == part)
                next = current->child(i);
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

void TestNavigatorWindow::select(const QString &textPath)
{
    // An empty path means no selection: the current item is cleared and the selection emptied,
    // which the "nothing selected" menu row relies on. A failed check here ends only this helper,
    // but QTest still counts the failure.
    QTreeWidgetItem *it = textPath.isEmpty() ? nullptr : item(textPath);
    QVERIFY2(textPath.isEmpty() || it, qPrintable(textPath));
    m_window->tree()->setCurrentItem(it);
    if (!it)
        m_window->tree()->clearSelection();
}

void TestNavigatorWindow::windowAndControls()
{
    NavigatorWindow *w = m_window.get();
    QCOMPARE(w->objectName(), QStringLiteral("TNavForm"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Navigator"));
    // The fixed size the window opens at: 326 by 286.
    QCOMPARE(w->size(), QSize(326, 286));
    const struct { const char *name, *text, *hint; } buttons[] = {
        {"HelpBtn", "?", "Help"}, {"SpeedButton5", "", "Refresh"}, {"SpeedButton4", "X", "Close Window"}};
    for (const auto &b : buttons) {
        auto *button = w->findChild<QToolButton *>(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString(b.text));
        QCOMPARE(button->toolTip(), QString(b.hint));
    }
    // The Refresh button has empty text, so its icon must be set for it to show anything.
    QVERIFY(!w->findChild<QToolButton *>("SpeedButton5")->icon().isNull());
    QCOMPARE(w->tree()->objectName(), QStringLiteral("Tree"));
    QVERIFY(w->tree()->font().bold());
    QCOMPARE(w->tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(w->popupMenu()->objectName(), QStringLiteral("NavPop"));

    QStringList texts;
    for (QAction *a : w->popupMenu()->actions())
        texts << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(texts, QStringList({"Open", "-", "&New", "&Edit", "&Rename", "&Copy", "&Delete"}));
    QCOMPARE(w->popupMenu()->defaultAction()->text(), QStringLiteral("Open"));
    QStringList newItems;
    // The third action, "&New", carries a submenu holding Report and Folder.
    for (QAction *a : w->popupMenu()->actions().at(2)->menu()->actions())
        newItems << a->text();
    QCOMPARE(newItems, QStringList({"Report", "Folder"}));

    // Help opens the navigator's page of the manual; Close hides; showing again rebuilds.
    w->findChild<QToolButton *>("HelpBtn")->click();
    QVERIFY(m_dialogs.messages().isEmpty());
    // The help viewer is deleted after the check, so no viewer stays open.
    QVERIFY(HelpViewer::current());
    QCOMPARE(HelpViewer::current()->currentPage(), QStringLiteral("navigator.html"));
    delete HelpViewer::current();
    w->findChild<QToolButton *>("SpeedButton4")->click();
    QVERIFY(!w->isVisible());
    // Written while the window is hidden; the item appears only if showing the window again
    // rebuilds the tree.
    QVERIFY(ZemvTest::writeFile(m_reports + "/Later.rpt", "x"));
    w->showNavigator();
    QVERIFY(w->isVisible());
    QVERIFY(item("ZemvDemo/Later.rpt"));
}

void TestNavigatorWindow::treeShowsTheFolder()
{
    QTreeWidget *tree = m_window->tree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("ZemvDemo"));
    QCOMPARE(root->data(0, NavigatorWindow::KindRole).toInt(), int(NavigatorWindow::DataSourceOpen));
    QVERIFY(root->isExpanded()); // the first build opens the data source
    QStringList texts;
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    // Only reports and folders are listed: the layouts, the ini file, notes.txt, Old.bak and the
    // Escape link are absent, and Old.RPT is shown as Old.rpt.
    QCOMPARE(texts, QStringList({"Archive", "Old.rpt", "Sales", "Weekly.rpt"}));
    // Old.RPT keeps its Folder kind even though its text looks like a report's.
    QCOMPARE(item("ZemvDemo/Old.rpt")->data(0, NavigatorWindow::KindRole).toInt(), int(NavigatorWindow::Folder));
    QCOMPARE(item("ZemvDemo/Sales/Monthly.rpt")->data(0, NavigatorWindow::KindRole).toInt(),
             int(NavigatorWindow::Report));
    QVERIFY(!item("ZemvDemo/Sales/Monthly.rpt")->icon(0).isNull());

    // The callback now reports the data source as disconnected; RefreshTree picks that up.
    m_connected = false;
    m_window->RefreshTree();
    QCOMPARE(tree->topLevelItem(0)->data(0, NavigatorWindow::KindRole).toInt(),
             int(NavigatorWindow::DataSourceClosed));
    // Not connected: Open says so, and there is no folder to make things in.
    select("ZemvDemo");
    m_window->openSelected();
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Unknown."));
    m_dialogs.queueText("Never");
    m_window->newReport();
    // With the data source closed there is no folder to create in, so no report window is asked
    // for, even with a name queued.
    QVERIFY(m_opened.isEmpty());
}

void TestNavigatorWindow::menu_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("visible"); // names of the visible items
    QTest::addColumn<QString>("enabled"); // of those, the enabled ones
    // The eight named actions of the popup menu and its New submenu; each row lists which of them
    // are visible and which of the visible ones are enabled.
    const QString all = "Open1 New1 Report1 Folder1 Edit1 Rename1 Copy1 Delete1";
    // With nothing selected, only New1 is visible, and it is disabled.
    QTest::newRow("nothing selected") << "" << "New1" << "";
    QTest::newRow("report") << "ZemvDemo/Sales/Weekly.rpt" << all << all;
    QTest::newRow("folder") << "ZemvDemo/Sales" << all << all;
    // On the data source everything is visible, but Edit, Rename, Copy and Delete are disabled.
    QTest::newRow("data source") << "ZemvDemo" << all << "Open1 New1 Report1 Folder1";
}

void TestNavigatorWindow::menu()
{
    QFETCH(QString, selection);
    QFETCH(QString, visible);
    QFETCH(QString, enabled);
    m_window->tree()->expandAll();
    select(selection);
    m_window->updateMenu();
    QStringList shown, usable;
    // findChildren searches recursively, so the submenu's Report1 and Folder1 are found too;
    // actions without an object name, such as separators, are skipped.
    for (QAction *a : m_window->popupMenu()->findChildren<QAction *>()) {
        if (a->objectName().isEmpty())
            continue;
        if (a->isVisible())
            shown << a->objectName();
        if (a->isVisible() && a->isEnabled())
            usable << a->objectName();
    }
    // Both sides are sorted so the order findChildren returns does not matter.
    shown.sort();
    usable.sort();
    QStringList v = visible.split(' ', Qt::SkipEmptyParts), e = enabled.split(' ', Qt::SkipEmptyParts);
    v.sort();
    e.sort();
    QCOMPARE(shown, v);
    QCOMPARE(usable, e);
}

void TestNavigatorWindow::expandedStateKeptAfterRefresh()
{
    item("ZemvDemo/Sales")->setExpanded(true);
    // Gives Old.RPT a child, so there is something under it to expand.
    QVERIFY(ZemvTest::writeFile(m_reports + "/Old.RPT/Inner.rpt", "x"));
    m_window->RefreshTree();
    item("ZemvDemo/Old.rpt")->setExpanded(true);
    m_window->RefreshTree();
    QVERIFY(item("ZemvDemo")->isExpanded());
    QVERIFY(item("ZemvDemo/Sales")->isExpanded());
    QVERIFY(item("ZemvDemo/Old.rpt")->isExpanded());
    // Three expanded paths are kept: the root, Sales and Old.rpt.
    QCOMPARE(m_window->expandedPaths().size(), 3);

    // A folder renamed elsewhere comes back collapsed under its new name.
    QVERIFY(QDir(m_reports).rename("Sales", "Shop"));
    m_window->findChild<QToolButton *>("SpeedButton5")->click();
    QVERIFY(!item("ZemvDemo/Sales"));
    QVERIFY(!item("ZemvDemo/Shop")->isExpanded());
    QVERIFY(item("ZemvDemo/Old.rpt")->isExpanded());
}

void TestNavigatorWindow::rightClickSelects()
{
    QTreeWidget *tree = m_window->tree();
    select("ZemvDemo/Archive");
    const QRect sales = tree->visualItemRect(item("ZemvDemo/Sales"));
    // A right press on Sales replaces the selection of Archive.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, sales.center());
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{item("ZemvDemo/Sales")});
    // A press near the bottom of the viewport, below every item, clears the selection, and the
    // menu then hides Rename1.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, QPoint(5, tree->viewport()->height() - 5));
    QVERIFY(tree->selectedItems().isEmpty());
    m_window->updateMenu();
    QVERIFY(!m_window->findChild<QAction *>("Rename1")->isVisible());
}

void TestNavigatorWindow::openAndEdit()
{
    m_window->tree()->expandAll();
    select("ZemvDemo/Sales/Monthly.rpt");
    m_window->openSelected();
    m_window->editSelected();
    select("ZemvDemo/Sales");
    // Neither the folder nor the data source adds anything to m_opened; the final comparison shows
    // three entries only.
    m_window->openSelected(); // a folder opens nothing
    select("ZemvDemo");
    m_window->openSelected();
    // Double click opens too.
    QTreeWidgetItem *weekly = item("ZemvDemo/Weekly.rpt");
    const QRect rect = m_window->tree()->visualItemRect(weekly);
    // Press, release, double click, release: what a mouse sends.
    QWidget *viewport = m_window->tree()->viewport();
    const QPointF at = rect.center();
    const QPointF global = viewport->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // Both releases carry no buttons held, while the press and the double click carry the left
        // button, as a real mouse would report them.
        const Qt::MouseButtons down = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, down, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // Names are backslash-separated relative paths without the extension, so the root-level
    // Weekly.rpt opens as "Weekly".
    QCOMPARE(m_opened, QStringList({"Run Sales\\Monthly", "Edit Sales\\Monthly", "Run Weekly"}));
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestNavigatorWindow::newReport()
{
    m_window->tree()->expandAll();
    const auto before = ReportsFixture::snapshot(m_reports);
    select("ZemvDemo/Sales/Weekly.rpt"); // a report: its folder is the target
    m_dialogs.queueText("Weekly");
    m_window->newReport();
    // Sales already has Weekly.rpt, so this name is refused.
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("A report by that name already exists"));
    // ".RPT" is not treated as the report extension, so this name passes and is opened as
    // "Sales\Weekly.RPT".
    m_dialogs.queueText("Weekly.RPT");
    m_window->newReport();
    select("ZemvDemo/Archive");
    m_dialogs.queueText("Weekly"); // exists elsewhere, not here
    // Archive has no Weekly, so it is accepted there and opened as "Archive\Weekly".
    m_window->newReport();
    m_dialogs.queueText(QString()); // cancelled
    m_window->newReport();
    select("ZemvDemo");
    m_dialogs.queueText("..");
    m_window->newReport();
    QVERIFY(m_dialogs.lastMessage().contains("cannot be used"));
    QCOMPARE(m_opened, QStringList({"New Sales\\Weekly.RPT", "New Archive\\Weekly"}));
    // newReport only opens a report window; nothing is written to disk.
    QCOMPARE(ReportsFixture::snapshot(m_reports), before);
    QCOMPARE(m_dialogs.inputs.first(), QStringLiteral("New Report|Enter Name|New"));
}

void TestNavigatorWindow::newFolderIsSelected()
{
    select("ZemvDemo/Archive");
    m_dialogs.queueText("2026");
    m_window->newFolder();
    // A new folder's prompt starts empty, while a new report's starts with "New".
    QCOMPARE(m_dialogs.inputs.first(), QStringLiteral("New Folder|Enter new Name|"));
    QVERIFY(QFileInfo(m_reports + "/Archive/2026").isDir());
    // The new folder becomes the current item, and its parent is expanded so that it can be seen.
    QCOMPARE(m_window->tree()->currentItem(), item("ZemvDemo/Archive/2026"));
    QVERIFY(item("ZemvDemo/Archive")->isExpanded());
    m_dialogs.queueText("2026");
    m_window->newFolder(); // Archive/2026 is selected: the folder goes inside it
    QVERIFY(QFileInfo(m_reports + "/Archive/2026/2026").isDir());
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestNavigatorWindow::renameAndCopy()
{
    select("ZemvDemo/Weekly.rpt");
    m_dialogs.queueText("Daily");
    m_window->renameSelected();
    // The rename takes the default layout along: Weekly.fr3 becomes Daily.fr3.
    QVERIFY(QFile::exists(m_reports + "/Daily.rpt"));
    QVERIFY(QFile::exists(m_reports + "/Daily.fr3"));
    // The current item follows the report to its new name.
    QCOMPARE(m_window->tree()->currentItem(), item("ZemvDemo/Daily.rpt"));

    m_dialogs.queueText("daily"); // only the letter case: nothing happens
    m_window->renameSelected();
    QVERIFY(QFile::exists(m_reports + "/Daily.rpt"));

    // Copy answers are paths from the data source root with a leading backslash; the prompt
    // started as "\Daily", as the inputs check shows.
    m_dialogs.queueText("\\Archive\\Daily2");
    m_window->copySelected();
    QVERIFY(QFile::exists(m_reports + "/Archive/Daily2.rpt"));
    QVERIFY(QFile::exists(m_reports + "/Archive/Daily2.fr3"));
    QCOMPARE(m_window->tree()->currentItem(), item("ZemvDemo/Archive/Daily2.rpt"));

    select("ZemvDemo/Sales");
    m_window->renameSelected();
    m_window->copySelected();
    // A folder is refused for both rename and copy, with a message for each.
    QCOMPARE(m_dialogs.messages(), QStringList({"Can't rename directories", "You Can't duplicate directories"}));
    // Folders are refused before anything is asked.
    QCOMPARE(m_dialogs.inputs, QStringList({"Rename|Enter new Name|Weekly", "Rename|Enter new Name|Daily",
                                            "Duplicate|Enter new Name|\\Daily"}));
}

void TestNavigatorWindow::failureNamesTheFileAndRebuilds()
{
    // The report vanishes between listing and acting: the message names it
    // and the reason, and the tree no longer shows it.
    m_window->tree()->expandAll();
    select("ZemvDemo/Sales/Weekly.rpt");
    QVERIFY(QFile::remove(m_reports + "/Sales/Weekly.rpt"));
    m_dialogs.queueText("Daily");
    m_window->renameSelected();
    // The message names the report as a backslash path and gives the reason it failed.
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Can't rename Sales\\Weekly.rpt: Sales\\Weekly.rpt no longer exists"));
    // After a failure the tree is rebuilt, so the vanished report is gone while Sales keeps its
    // expanded state.
    QVERIFY(!item("ZemvDemo/Sales/Weekly.rpt"));
    QVERIFY(item("ZemvDemo/Sales")->isExpanded());

    select("ZemvDemo/Sales/Monthly.rpt");
    m_dialogs.queueText("\\Weekly"); // Weekly.RPT would collide with Weekly.rpt
    m_window->copySelected();
    // Monthly.RPT keeps its upper-case extension, so the copy would be Weekly.RPT; that collides
    // with Weekly.rpt because the comparison ignores letter case.
    QCOMPARE(m_dialogs.lastMessage(),
             QStringLiteral("Can't copy Sales\\Monthly.RPT to Weekly.RPT: a file of that name exists"));
}

void TestNavigatorWindow::deleteAsksFirst()
{
    select("ZemvDemo/Weekly.rpt");
    // Answering No to the confirmation leaves the file in place.
    m_dialogs.queueAnswer(UserDialogs::No);
    m_window->deleteSelected();
    QVERIFY(QFile::exists(m_reports + "/Weekly.rpt"));
    QCOMPARE(m_dialogs.records().last().text, QStringLiteral("Okay to Delete Weekly.rpt?"));
    m_dialogs.queueAnswer(UserDialogs::Yes);
    m_window->deleteSelected();
    QVERIFY(!QFile::exists(m_reports + "/Weekly.rpt"));
    // Delete renames the report to a .bak file next to it instead of removing its bytes.
    QVERIFY(QFile::exists(m_reports + "/Weekly.rpt.bak"));
    QVERIFY(!item("ZemvDemo/Weekly.rpt"));

    select("ZemvDemo/Sales");
    m_dialogs.queueAnswer(UserDialogs::Yes);
    m_window->deleteSelected();
    // Confirmation does not help: Sales still holds reports, so the delete is refused.
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Can't delete the folder Sales: it is not empty"));
    QVERIFY(item("ZemvDemo/Sales"));
}

void TestNavigatorWindow::folderKeptByLeftoversNamesThem_data()
{
    QTest::addColumn<bool>("deleteThem");
    QTest::newRow("deleted with them into Sales.bak") << true;
    QTest::newRow("kept when the offer is declined") << false;
}

void TestNavigatorWindow::folderKeptByLeftoversNamesThem()
{
    QFETCH(bool, deleteThem);
    m_window->tree()->expandAll();
    // Both reports are deleted, one confirmation each; their backups and Weekly.fr3 stay in Sales.
    for (const char *report : {"ZemvDemo/Sales/Weekly.rpt", "ZemvDemo/Sales/Monthly.rpt"}) {
        select(report);
        m_dialogs.queueAnswer(UserDialogs::Yes);
        m_window->deleteSelected();
    }
    QCOMPARE(item("ZemvDemo/Sales")->childCount(), 0); // looks empty

    select("ZemvDemo/Sales");
    m_dialogs.clear();
    // Two answers, used in order: the first confirms the delete, the second answers the offer to
    // delete the leftovers too.
    m_dialogs.queueAnswer(UserDialogs::Yes);
    m_dialogs.queueAnswer(deleteThem ? UserDialogs::Yes : UserDialogs::No);
    m_window->deleteSelected();
    const QString offer = m_dialogs.records().last().text;
    // The offer names each leftover and Sales.bak, the name the folder will be moved to.
    for (const char *name : {"Weekly.rpt.bak", "Monthly.RPT.bak", "Weekly.fr3", "Sales.bak"})
        QVERIFY2(offer.contains(QLatin1String(name)), qPrintable(offer));
    QCOMPARE(QFileInfo::exists(m_reports + "/Sales"), !deleteThem);
    // Accepting moves the whole folder, contents included, to Sales.bak.
    QCOMPARE(QFileInfo::exists(m_reports + "/Sales.bak/Weekly.fr3"), deleteThem);
    QCOMPARE(item("ZemvDemo/Sales") != nullptr, !deleteThem);
    // Sales.bak is never listed in the tree.
    QVERIFY(!item("ZemvDemo/Sales.bak"));
    QVERIFY(m_dialogs.messages().isEmpty()); // the offer said it all
}

void TestNavigatorWindow::refusedNameIsAskedAgain_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("new report of a taken name") << "ZemvDemo" << "newReport" << "Weekly"
                                                << "A report by that name already exists";
    QTest::newRow("new folder with a slash") << "ZemvDemo" << "newFolder" << "2026/Q1" << "a new folder is made inside";
    QTest::newRow("rename into another folder") << "ZemvDemo/Weekly.rpt" << "rename" << "Archive\\Weekly"
                                                << "drag it onto that folder";
    QTest::newRow("copy into a missing folder") << "ZemvDemo/Weekly.rpt" << "copy" << "\\Nowhere\\Weekly"
                                                << "does not exist";
}

void TestNavigatorWindow::refusedNameIsAskedAgain()
{
    QFETCH(QString, node);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const auto before = ReportsFixture::snapshot(m_reports);
    select(node);
    m_dialogs.queueText(typed);
    m_dialogs.queueText(QString()); // the second time: Cancel
    if (action == "newReport")
        m_window->newReport();
    else if (action == "newFolder")
        m_window->newFolder();
    else if (action == "rename")
        m_window->renameSelected();
    else
        m_window->copySelected();
    // Exactly two prompts: the first, and the one asked again after the refusal.
    QCOMPARE(m_dialogs.inputs.size(), 2);
    // The name dialog comes back with what was typed, after saying why.
    QVERIFY2(m_dialogs.inputs.at(1).endsWith('|' + typed), qPrintable(m_dialogs.inputs.at(1)));
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.lastMessage().contains(refusal), qPrintable(m_dialogs.lastMessage()));
    QVERIFY(m_opened.isEmpty());
    // A refused name changes nothing on disk.
    QCOMPARE(ReportsFixture::snapshot(m_reports), before);
}

void TestNavigatorWindow::dragAndDrop()
{
    m_window->tree()->expandAll();
    // Onto the report next to it: refused.
    m_window->moveNode(item("ZemvDemo/Sales/Weekly.rpt"), item("ZemvDemo/Sales/Monthly.rpt"));
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("You must move to a folder or DataSource"));
    // A drop with no target is refused the same way.
    m_window->moveNode(item("ZemvDemo/Sales/Weekly.rpt"), nullptr);
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("You must move to a folder or DataSource"));
    m_window->moveNode(item("ZemvDemo/Sales"), item("ZemvDemo/Archive"));
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Can't move a folder or DataSource"));
    m_window->moveNode(item("ZemvDemo"), item("ZemvDemo/Archive"));
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("Can't move a folder or DataSource"));
    // Four refusals so far, one message each.
    QCOMPARE(m_dialogs.messages().size(), 4);

    m_window->moveNode(item("ZemvDemo/Sales/Monthly.rpt"), item("ZemvDemo/Archive"));
    // The file keeps its upper-case extension on disk, while the tree shows it as Monthly.rpt.
    QVERIFY(QFile::exists(m_reports + "/Archive/Monthly.RPT"));
    QVERIFY(item("ZemvDemo/Archive/Monthly.rpt"));
    // A drop from the tree: the move runs once the drag has ended.
    auto *tree = static_cast<NavigatorTree *>(m_window->tree());
    // A drop reported by the tree is not acted on at once: the file is still in Archive right
    // after the signal, and QTRY_VERIFY waits, processing events, until the move has run.
    emit tree->nodeDropped(item("ZemvDemo/Archive/Monthly.rpt"), item("ZemvDemo"));
    QVERIFY(QFile::exists(m_reports + "/Archive/Monthly.RPT"));
    QTRY_VERIFY(QFile::exists(m_reports + "/Monthly.RPT"));
    QVERIFY(item("ZemvDemo/Monthly.rpt"));
    // The moves that succeeded added no messages.
    QCOMPARE(m_dialogs.messages().size(), 4);
}

ZEMV_TEST_MAIN(TestNavigatorWindow)
#include "tst_navigatorwindow.moc"
