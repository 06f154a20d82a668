/*
 * Drives the navigator in-process through NavigatorHost and TZemvEngine, over a demo folder made
 * once in initTestCase and shared by every slot. The slots depend on running in declaration order:
 * refusedBeforeAStart needs an engine that has never started, oneWindowRebuiltOnEachOpen starts it
 * and opens the window, and opensReportWindows reuses that window without opening it again. The
 * scripted dialogs are installed for the whole run, so no dialog waits for a user. cleanupTestCase
 * closes the engine before removing them.
 */
#include "demofolder.h"
#include "zemvtest.h"

#include "core/userdialogs.h"
#include "engine/ui/navigatorhost.h"
#include "engine/ui/reportwindows.h"
#include "engine/zemvengine.h"
#include "navigator/ui/navigatorwindow.h"

#include <QFile>
#include <QToolButton>
#include <QTreeWidget>

using namespace Zemv;

// The navigator as the engine opens it: the status rules, one window for the
// library's life, and report windows opened from it on the demo reports.
class TestNavigatorHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedBeforeAStart();
    void oneWindowRebuiltOnEachOpen();
    void opensReportWindows();

private:
    QTreeWidgetItem *find(const QString &textPath) const;

    // Queued answers feed the name prompts, and recorded messages let opensReportWindows check
    // that the navigator reported nothing.
    ScriptedUserDialogs m_dialogs;
    QString m_base;
    // Holds the reason DemoFolder::make gave when it returned an empty base; the slots that need
    // the demo skip with this text.
    QString m_skip;
};

void TestNavigatorHost::initTestCase()
{
    UserDialogs::setInstance(&m_dialogs);
    m_base = DemoFolder::make(&m_skip);
}

void TestNavigatorHost::cleanupTestCase()
{
    TZemvEngine::instance().close();
    UserDialogs::setInstance(nullptr);
}

// Searches the whole tree for the last path segment, then rebuilds each hit's path by walking up
// its parents and joining their texts with '/'. The first hit whose path matches is returned, so
// two items with the same name in different folders are told apart. For "ZemvDemo/Sched/Daily.rpt"
// it searches "Daily.rpt" and keeps the hit whose chain reads ZemvDemo, Sched, Daily.rpt. Returns
// null when nothing matches.
QTreeWidgetItem *TestNavigatorHost::find(const QString &textPath) const
{
    const QList<QTreeWidgetItem *> hits =
        NavigatorHost::window()->tree()->findItems(textPath.section('/', -1), Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : hits) {
        QStringList texts;
        for (QTreeWidgetItem *i = item; i; i = i->parent())
            texts.prepend(i->text(0));
        if (texts.join('/') == textPath)
            return item;
    }
    return nullptr;
}

void TestNavigatorHost::refusedBeforeAStart()
{
    // No init has run yet, so open refuses with not-initialised and creates no window.
    QCOMPARE(NavigatorHost::open(), int(ZEMV_ERR_NOT_INITIALISED));
    QVERIFY(!NavigatorHost::window());

    const QString base = ZemvTest::makeTempFolder();
    ZemvInitInfo info = DemoFolder::initInfo("NoSuchAliasAnywhere", base);
    QCOMPARE(TZemvEngine::instance().init(&info), int(ZEMV_INIT_FAILED));
    // After a failed start-up, open returns the failure status of that start-up rather than
    // not-initialised.
    QCOMPARE(NavigatorHost::open(), int(ZEMV_INIT_FAILED));
    QVERIFY(!NavigatorHost::window());
}

void TestNavigatorHost::oneWindowRebuiltOnEachOpen()
{
    if (m_base.isEmpty())
        QSKIP(qPrintable(m_skip));
    ZemvInitInfo info = DemoFolder::initInfo("ZemvDemo", m_base);
    QCOMPARE(TZemvEngine::instance().init(&info), 0);

    QCOMPARE(NavigatorHost::open(), 0);
    NavigatorWindow *window = NavigatorHost::window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QTreeWidgetItem *root = window->tree()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("ZemvDemo"));
    // The root's KindRole tells an open data source from a closed one.
    QCOMPARE(root->data(0, NavigatorWindow::KindRole).toInt(), int(NavigatorWindow::DataSourceOpen));
    QVERIFY(find("ZemvDemo/Sched/Daily.rpt"));

    // Closed, a report added elsewhere, opened again: the same window, rebuilt.
    window->findChild<QToolButton *>("SpeedButton4")->click();
    QVERIFY(!window->isVisible());
    // The report is added on disk behind the navigator's back, so only the rebuild done by the
    // next open can show it.
    QVERIFY(QFile::copy(m_base + "/Reports/Sched/Daily.rpt", m_base + "/Reports/Sched/Later.rpt"));
    QCOMPARE(NavigatorHost::open(), 0);
    QCOMPARE(NavigatorHost::window(), window);
    QVERIFY(window->isVisible());
    QVERIFY(find("ZemvDemo/Sched/Later.rpt"));
    // Opened while shown: rebuilt all the same.
    QVERIFY(QFile::remove(m_base + "/Reports/Sched/Later.rpt"));
    // Open on a window that is already shown rebuilds it too, so the removed report disappears.
    QCOMPARE(NavigatorHost::open(), 0);
    QVERIFY(!find("ZemvDemo/Sched/Later.rpt"));
}

void TestNavigatorHost::opensReportWindows()
{
    if (m_base.isEmpty())
        QSKIP(qPrintable(m_skip));
    NavigatorWindow *window = NavigatorHost::window();
    QVERIFY(window);
    // A baseline, because the count grows by one for each report window opened and earlier slots
    // may already have opened some.
    const int before = ReportWindows::processEvents();

    window->tree()->setCurrentItem(find("ZemvDemo/Sched/Daily.rpt"));
    window->openSelected();
    QCOMPARE(ReportWindows::processEvents(), before + 1);

    window->tree()->setCurrentItem(find("ZemvDemo/Mechanics/Roster.rpt"));
    window->editSelected();
    QCOMPARE(ReportWindows::processEvents(), before + 2);

    window->tree()->setCurrentItem(find("ZemvDemo/Sched"));
    // Answers the name prompt that newReport shows; the report window is opened for a file that is
    // not yet on disk.
    m_dialogs.queueText("Brand New");
    window->newReport();
    QCOMPARE(ReportWindows::processEvents(), before + 3);
    QVERIFY(!QFile::exists(m_base + "/Reports/Sched/Brand New.rpt")); // written when saved
    // The report windows may talk (a run reports its rows); the navigator had nothing to say.
    for (const QString &m : m_dialogs.messages())
        QVERIFY2(!m.contains("Can't") && !m.contains("exists") && m != "Unknown.", qPrintable(m));

    // After Zemv_Close the window stays but has no data source to act on.
    TZemvEngine::instance().close();
    // After the engine is closed, a rebuild leaves the root with no children and marks it closed.
    window->RefreshTree();
    QCOMPARE(window->tree()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(window->tree()->topLevelItem(0)->data(0, NavigatorWindow::KindRole).toInt(),
             int(NavigatorWindow::DataSourceClosed));
    QCOMPARE(NavigatorHost::open(), int(ZEMV_ERR_NOT_INITIALISED));
}

ZEMV_TEST_MAIN(TestNavigatorHost)
#include "tst_navigatorhost.moc"
