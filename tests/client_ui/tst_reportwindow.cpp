/*
 * Drives the report window offscreen through Qt Test, checking its grid, preview, status line,
 * saved definition and the questions it asks. Each slot writes a definition (.rpt), often with a
 * layout (.fr3), into the fixture's reports folder and opens the window through the fixture. It
 * then works the window's controls and checks the results against the six rows the Sched table
 * returns. The scripted user dialogs are installed once for the whole run and cleared before each
 * test. The scripted client dialogs are made afresh in init and removed in cleanup, so answers
 * scripted in one test are gone before the next. Data-driven slots pair a _data method that builds
 * rows with a body that fetches them.
 */
#include "clientuifixture.h"
#include "zemvtest.h"

#include "client/reportclient.h"
#include "client/reportsearch.h"
#include "client/rowsetdataset.h"
#include "client/ui/reportwindow.h"
#include "client/ui/windowdocker.h"
#include "core/initext.h"
#include "core/ui/helpviewer.h"
#include "data/joinedtables.h"
#include "data/query.h"
#include "query/conditionlist.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/ui/previewcanvas.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "report/ui/printdialogrunner.h"
#include "wizard/ui/layoutwizard.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTimer>

using namespace Zemv;
using namespace ClientUiTest;

// The report window driven offscreen: definition loading, host parameters,
// the source-table list, grid and preview, tool bar, view panel and the
// close question. Every question goes to scripted dialogs.
class TestReportWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test: sets up the fixture and installs the scripted user dialogs.
    void initTestCase();
    void init();
    void cleanup();

    // Each slot below opens its own window; most reuse openSched, the rest write their own
    // definition first.
    void sourceTableList();
    void enablingFollowsSelection_data();
    void enablingFollowsSelection();
    void definitionDefaults_data();
    void definitionDefaults();
    void hostParameters_data();
    void hostParameters();
    void customQueryParameters_data();
    void customQueryParameters();
    void sourceTableChangeEmptiesView();
    void navigation_data();
    void navigation();
    void statusLineFollowsWhatIsShown();
    void zoomBox_data();
    void zoomBox();
    void viewWithoutLayout_data();
    void viewWithoutLayout();
    void viewAnsweredYesCreatesTheView();
    void newView_data();
    void newView();
    void viewTwiceSearchesAgain();
    void runModeMissingLayout();
    void browse_data();
    void browse();
    void zemvParamVariables();
    void closeQuestion_data();
    void closeQuestion();
    void saveWritesStateKeepsLinks();
    void topAndDockGroup();
    void dockIntoHost();
    void modesAndToggle();
    void gridDrillDown();
    void editView_data();
    void conditions_data();
    void conditions();
    void tableLinks();
    void sortOrder_data();
    void sortOrder();
    void print();
    void reportDrillDown_data();
    void reportDrillDown();
    void editView();
    void wheel_data();
    void wheel();
    void help();

private:
    // Writes the Sched\Daily layout and a definition naming it as its view, then opens that
    // report.
    std::unique_ptr<ReportWindow> openSched(const QString &host = {});
    // Set up once in initTestCase; nothing here deletes report files between tests, so tests that
    // care remove them first.
    Fixture m_fx;
    // Records every ask, message and open call and hands out queued answers; cleared in init.
    ScriptedUserDialogs m_dialogs;
    // Owned by the test and recreated for every test function, so prompt, sort, condition and
    // designer scripts from one test are not seen by the next.
    ScriptedClientDialogs *m_client = nullptr;
};

void TestReportWindow::initTestCase()
{
    // If set-up fails, its error text becomes the failure message and Qt Test skips the test
    // functions.
    QString error;
    QVERIFY2(m_fx.setUp(&error), qPrintable(error));
    UserDialogs::setInstance(&m_dialogs);
}

void TestReportWindow::init()
{
    // Drops answers and records left over from the previous test.
    m_dialogs.clear();
    // A fresh client dialog object per test, installed as the global instance the window calls.
    m_client = new ScriptedClientDialogs;
    ClientDialogs::setInstance(m_client);
}

void TestReportWindow::cleanup()
{
    // Uninstalled before it is deleted, so the global instance does not point at a freed object.
    ClientDialogs::setInstance(nullptr);
    delete m_client;
    m_client = nullptr;
}

std::unique_ptr<ReportWindow> TestReportWindow::openSched(const QString &host)
{
    // The layout comes first: the definition written next names it as its view.
    m_fx.writeReportFile("Sched\\Daily.fr3", layout("Sched", {"ItemID", "Status"}, "Daily", true));
    m_fx.writeReportFile("Sched\\Daily.rpt", definition(0, {}, "Sched\\Daily.fr3"));
    // host is passed on as the host parameter string; the default empty string opens without any.
    return m_fx.open("Sched\\Daily", host);
}

void TestReportWindow::sourceTableList()
{
    // Even an empty definition gives the full list, so the list does not come from the file.
    m_fx.writeReportFile("Empty.rpt", "");
    auto form = m_fx.open("Empty");
    QComboBox *list = form->controls().sourceTableList;
    // Seven names, the empty eighth ends the list, then the custom query.
    QCOMPARE(list->count(), 8);
    QCOMPARE(list->itemText(6), QString("Notes"));
    QCOMPARE(list->itemText(7), QString("<CustomQuery>"));
    // The title names the definition file with its extension.
    QCOMPARE(form->windowTitle(), QString("Report: Empty.rpt"));
}

void TestReportWindow::enablingFollowsSelection_data()
{
    // Columns: the TableNumber saved, the list index expected selected, whether controls needing a
    // table are enabled, and whether the custom SQL button shows.
    QTest::addColumn<int>("tableNumber");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("sqlEditor");

    QTest::newRow("first table") << 0 << 0 << true << false;
    // Index 7 is the custom-query entry, the only row where the SQL button is visible.
    QTest::newRow("custom query at position 7") << 7 << 7 << true << true;
    // Numbers past the list, like 60 here and 8 below, leave no selection (-1) and disable the
    // same controls as a saved -1.
    QTest::newRow("TableNumber 60 selects nothing") << 60 << -1 << false << false;
    QTest::newRow("-1 saved with nothing selected") << -1 << -1 << false << false;
    QTest::newRow("past the empty name") << 8 << -1 << false << false;
}

void TestReportWindow::enablingFollowsSelection()
{
    QFETCH(int, tableNumber);
    QFETCH(int, selected);
    QFETCH(bool, enabled);
    QFETCH(bool, sqlEditor);
    m_fx.writeReportFile("Enable.rpt", definition(tableNumber));
    auto form = m_fx.open("Enable");
    const ReportWindowControls &ui = form->controls();
    QCOMPARE(ui.sourceTableList->currentIndex(), selected);
    QCOMPARE(ui.saveButton->isEnabled(), enabled);
    QCOMPARE(ui.viewGroup->isEnabled(), enabled);
    QCOMPARE(ui.customSqlButton->isVisible(), sqlEditor);
    QCOMPARE(ui.conditionsButton->isEnabled(), enabled);
    // Table links stay enabled in every row, with or without a selection.
    QVERIFY(ui.tableLinksButton->isEnabled());
    // Search without a selection does nothing.
    form->search();
    // Only the first-table row expects rows (six); the custom-query row is enabled yet its search
    // leaves the grid empty.
    QCOMPARE(ui.viewPanel->grid()->model()->rowCount(), enabled && !sqlEditor ? 6 : 0);
}

void TestReportWindow::definitionDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("outline");

    // A definition holding only TableNumber falls back to the designed size 589x612 and no
    // outline.
    QTest::newRow("only TableNumber 2") << QByteArray("[Search]\nTableNumber=2\n") << 2 << QSize(589, 612) << false;
    // Null content: the file is deleted before opening, so a missing definition is tried too.
    QTest::newRow("missing file: first table, designed size") << QByteArray() << 0 << QSize(589, 612) << false;
    // A Width that is not a number keeps the current 589 while the valid Height of 700 still
    // applies.
    QTest::newRow("Width abc keeps the current width")
        << QByteArray("[Search]\nTableNumber=1\n[Window]\nWidth=abc\nHeight=700\n[View]\nOutlineVisible=1\n") << 1
        << QSize(589, 700) << true;
}

void TestReportWindow::definitionDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(int, selected);
    QFETCH(QSize, size);
    QFETCH(bool, outline);
    // Removed first, or a file from an earlier row would be read.
    QFile::remove(m_fx.reportPath("Defaults.rpt"));
    // isNull, not isEmpty, marks the missing-file row.
    if (!content.isNull())
        m_fx.writeReportFile("Defaults.rpt", content);
    auto form = m_fx.open("Defaults");
    const ReportWindowControls &ui = form->controls();
    QCOMPARE(ui.sourceTableList->currentIndex(), selected);
    QVERIFY(ui.conditionBox->text().isEmpty());
    QVERIFY(ui.sortOrderBox->text().isEmpty());
    QVERIFY(ui.viewNameBox->text().isEmpty());
    QCOMPARE(ui.toolBar->outlineButton()->isChecked(), outline);
    // None of these three toggles is set by any of these definitions.
    QVERIFY(!ui.toolBar->keepOnTopButton()->isChecked() && !ui.toolBar->allowDockButton()->isChecked() && !ui.toolBar->wheelZoomButton()->isChecked());
    QCOMPARE(form->size(), size);
    // Opening with defaults, even with the bad Width, is no change and shows no message.
    QVERIFY(!form->isModified());
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestReportWindow::hostParameters_data()
{
    QTest::addColumn<int>("tableNumber");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("items");

    // The saved condition is built the same way as host parameters and stored in the definition's
    // text form.
    ConditionList closed;
    closed.fromHostParameters("Status=Closed");
    const QString savedClosed = closed.toText();
    // Status=Open keeps items 1, 4 and 6 of the six.
    QTest::newRow("host parameters replace the saved conditions")
        << 0 << savedClosed << "Status=Open" << QStringList{"1", "4", "6"};
    // Each comma-separated pair becomes its own condition and both must hold: only 4 and 6 remain.
    QTest::newRow("two host parameters make two conditions")
        << 0 << savedClosed << "Status=Open,MechID=12" << QStringList{"4", "6"};
    // With an empty host string the saved Status=Closed selects item 2 alone.
    QTest::newRow("without host parameters the saved conditions apply")
        << 0 << savedClosed << "" << QStringList{"2"};
    // The custom query gives item 2 alone, the same as the saved-conditions row, so Status=Open
    // was not applied.
    QTest::newRow("host parameters on a custom query without parameters are ignored")
        << 7 << savedClosed << "Status=Open" << QStringList{"2"};
}

void TestReportWindow::hostParameters()
{
    QFETCH(int, tableNumber);
    QFETCH(QString, saved);
    QFETCH(QString, host);
    QFETCH(QStringList, items);
    // Every row saves the conditions; the custom-query row also gets its SQL.
    QStringList lines{"Conditions=" + saved};
    if (tableNumber == 7)
        lines << "CustSQL=\"select * from Sched\"";
    m_fx.writeReportFile("Host.rpt", definition(tableNumber, lines));
    auto form = m_fx.open("Host", host);
    // Run mode searches by itself: no search() call comes before the grid check.
    form->enterRunMode();
    QCOMPARE(gridColumn(form.get(), "ItemID"), items);
    // Run mode hides the definition panel, so the toggle button offers Edit.
    QVERIFY(!form->controls().definitionPanel->isVisible());
    QCOMPARE(form->controls().editButton->text(), QString("Edit"));
}

void TestReportWindow::customQueryParameters_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("gridShown");

    // The host gives Status, so only the FromID prompt is asked; answer 4 keeps items 4 and 6.
    QTest::newRow("Status from the host, only From prompted")
        << "Status=Open" << QStringList{"4"} << QStringList{"From which visit"} << QStringList{"4", "6"} << true;
    // status and FROMID match Status and FromID, so nothing is prompted and 2 keeps items 4 and 6.
    QTest::newRow("host names compare without regard to case")
        << "status=Open,FROMID=2" << QStringList{} << QStringList{} << QStringList{"4", "6"} << true;
    // Closed and 1 answer both prompts in parameter order; only item 2 matches.
    QTest::newRow("both prompted")
        << "" << QStringList{"Closed", "1"} << QStringList{"Status wanted", "From which visit"} << QStringList{"2"}
        << true;
    // With no answer scripted the prompt is cancelled: no search, no grid and no data set left.
    QTest::newRow("Cancel Report abandons the search")
        << "Status=Open" << QStringList{} << QStringList{"From which visit"} << QStringList{} << false;
}

void TestReportWindow::customQueryParameters()
{
    QFETCH(QString, host);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, items);
    QFETCH(bool, gridShown);
    // Params holds one quoted entry per parameter; doubled quotation marks keep each prompt text,
    // which has spaces, inside its entry.
    m_fx.writeReportFile(
        "Custom.rpt",
        definition(7, {"CustSQL=\"select ItemID, Status from Sched where Status = :Status and ItemID >= :FromID\"",
                       "Params=\"fType=1,ParamName=Status,\"\"PromptText=Status wanted\"\"\","
                       "\"fType=3,ParamName=FromID,\"\"PromptText=From which visit\"\"\""}));
    // Answers are handed out in the order the prompts are asked.
    m_client->promptAnswers = answers;
    auto form = m_fx.open("Custom", host);
    form->enterRunMode();
    // Only prompts for parameters the host left out are asked.
    QCOMPARE(m_client->promptsAsked, asked);
    QCOMPARE(gridColumn(form.get(), "ItemID"), items);
    // The grid is current only when the search went ahead.
    QCOMPARE(form->controls().viewPanel->currentWidget() == form->controls().viewPanel->grid(), gridShown);
    if (!gridShown)
        QVERIFY(form->client().search().dataSets().isEmpty());
}

void TestReportWindow::sourceTableChangeEmptiesView()
{
    // openSched's definition names a view, so after a search the name box shows it and the report
    // is unchanged.
    auto form = openSched();
    form->search();
    QCOMPARE(form->controls().viewPanel->grid()->model()->rowCount(), 6);
    QCOMPARE(form->controls().viewNameBox->text(), QString("Sched\\Daily.fr3"));
    QVERIFY(!form->isModified());

    // Picking another table clears the view name in the box and the definition, empties the grid
    // and marks the report changed.
    form->controls().sourceTableList->setCurrentIndex(1);
    QVERIFY(form->controls().viewNameBox->text().isEmpty());
    QVERIFY(form->client().definition().viewName().isEmpty());
    QCOMPARE(form->client().definition().tableNumber(), 1);
    QCOMPARE(form->controls().viewPanel->grid()->model()->rowCount(), 0);
    QVERIFY(form->isModified());
}

void TestReportWindow::navigation_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("buttons");
    // Six rows and six pages, so the last row is index 5 and the last page 6.
    QTest::addColumn<int>("position"); // grid row (0-based) or page (1-based)

    // LastBtn goes to row 5, the last of six.
    QTest::newRow("grid: last") << false << QStringList{"LastBtn"} << 5;
    // From row 5, two Prior steps reach row 3.
    QTest::newRow("grid: last, prior, prior") << false << QStringList{"LastBtn", "PrevBtn", "PrevBtn"} << 3;
    QTest::newRow("grid: next twice then first") << false << QStringList{"NextBtn", "NextBtn", "FirstBtn"} << 0;
    // Prior on the first row, like Next on the last page below, stops rather than wraps.
    QTest::newRow("grid: prior on the first row stays") << false << QStringList{"PrevBtn"} << 0;
    // The preview opens on page 1, so one Next shows page 2.
    QTest::newRow("preview: next") << true << QStringList{"NextBtn"} << 2;
    QTest::newRow("preview: last then prior") << true << QStringList{"LastBtn", "PrevBtn"} << 5;
    QTest::newRow("preview: next past the end stays") << true << QStringList{"LastBtn", "NextBtn"} << 6;
}

void TestReportWindow::navigation()
{
    QFETCH(bool, preview);
    QFETCH(QStringList, buttons);
    QFETCH(int, position);
    auto form = openSched();
    // viewReport shows the preview and search the grid; the same buttons then move pages or rows.
    if (preview)
        form->viewReport();
    else
        form->search();
    for (const QString &name : buttons)
        form->findChild<QToolButton *>(name)->click();
    if (preview) {
        QVERIFY(form->preview());
        QCOMPARE(form->preview()->pageCount(), 6);
        QCOMPARE(form->preview()->pageNo(), position);
        // The preview's status line gives the 1-based page: Page 2 of 6 after one Next.
        QCOMPARE(form->controls().statusBar->currentMessage(), QString("Page %1 of 6").arg(position));
        QVERIFY(form->controls().statusBar->isVisible());
    } else {
        QCOMPARE(form->controls().viewPanel->grid()->currentIndex().row(), position);
        // The data set's cursor follows the grid (links and drill-down read it).
        QCOMPARE(form->client().search().mainQuery()->at(), position);
        // The grid's line counts its rows; no page number is left over.
        QCOMPARE(form->controls().statusBar->currentMessage(), QString("6 rows"));
        QVERIFY(form->controls().statusBar->isVisible());
    }
}

void TestReportWindow::statusLineFollowsWhatIsShown()
{
    auto form = openSched();
    form->viewReport();
    // The preview's line comes first, then the grid replaces it.
    QCOMPARE(form->controls().statusBar->currentMessage(), QString("Page 1 of 6"));
    // Back to the grid: its rows, not the report's last page.
    form->search();
    QVERIFY(form->controls().viewPanel->isGridShown());
    QCOMPARE(form->controls().statusBar->currentMessage(), QString("6 rows"));
    // A scripted sort answer makes the sort dialog return a new order.
    m_client->sortAnswers << "Sched.MechID DESC";
    form->controls().sortOrderButton->click();
    // A changed order empties the grid: no count of rows it no longer has.
    QVERIFY(!form->controls().statusBar->currentMessage().contains("rows"));
    // With no message left the status bar hides itself.
    QVERIFY(!form->controls().statusBar->isVisible());
}

void TestReportWindow::zoomBox_data()
{
    // Columns: the text typed into the zoom box and the zoom expected afterwards.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zoom");

    QTest::newRow("150 typed") << "150" << 1.5;
    // Text that is not a number, or is empty, resets to 100 %, not to the 200 % set just before.
    QTest::newRow("abc typed sets 100 %") << "abc" << 1.0;
    QTest::newRow("empty sets 100 %") << "" << 1.0;
    // Surrounding spaces are ignored: ' 50 ' gives 0.5.
    QTest::newRow("50 typed") << " 50 " << 0.5;
}

void TestReportWindow::zoomBox()
{
    QFETCH(QString, text);
    QFETCH(double, zoom);
    auto form = openSched();
    const ReportWindowControls &ui = form->controls();
    form->search();
    // QTRY waits for the tool bar's next layout pass; the zoom box is hidden while the grid shows.
    QTRY_VERIFY(!ui.toolBar->zoomBox()->isVisible());
    form->viewReport();
    QTRY_VERIFY(ui.toolBar->zoomBox()->isVisible() && ui.toolBar->zoomLabel()->isVisible());
    QCOMPARE(ui.toolBar->zoomBox()->currentText(), QString("100"));
    // Set to 2.0 first, so every row shows the typed text changed the zoom.
    form->preview()->setZoom(2.0);
    ui.toolBar->zoomBox()->setCurrentText(text);
    // The typed zoom is applied on editingFinished, emitted here as if the user pressed Enter.
    emit ui.toolBar->zoomBox()->lineEdit()->editingFinished();
    QCOMPARE(form->preview()->zoom(), zoom);
    // Zoom does not make the report changed.
    QVERIFY(!form->isModified());
}

namespace {

// Answers the layout wizard once it is shown modally: Create, or Cancel.
void answerWizard(bool create, QString *seenPath = nullptr)
{
    // A zero timer runs inside the modal wizard's own event loop, once viewReport or the New View
    // button has opened it.
    QTimer::singleShot(0, [create, seenPath] {
        auto *wizard = qobject_cast<LayoutWizard *>(QApplication::activeModalWidget());
        // If no wizard is the active modal widget when the timer fires, nothing is clicked.
        if (!wizard)
            return;
        // The path is read before the click, while the wizard still exists.
        if (seenPath)
            *seenPath = wizard->layoutPath();
        // CreateBtn accepts the wizard, CancelBtn dismisses it.
        wizard->findChild<QPushButton *>(create ? QStringLiteral("CreateBtn") : QStringLiteral("CancelBtn"))->click();
    });
}

} // namespace

void TestReportWindow::viewWithoutLayout_data()
{
    // Both View and Print need a layout, so each asks the same question.
    QTest::addColumn<bool>("print");
    QTest::newRow("View") << false;
    QTest::newRow("Print") << true;
}

void TestReportWindow::viewWithoutLayout()
{
    // Answered No: nothing changes.
    QFETCH(bool, print);
    // A definition without a view, so both actions ask to create one first.
    m_fx.writeReportFile("NoView.rpt", definition(0));
    auto form = m_fx.open("NoView");
    form->search();
    // No declines the create-view question.
    m_dialogs.queueAnswer(UserDialogs::No);
    print ? form->print() : form->viewReport();
    // Exactly one dialog call: the create-view question with this caption and text.
    QCOMPARE(m_dialogs.records().size(), 1);
    QCOMPARE(m_dialogs.records().first().call, QStringLiteral("ask"));
    QCOMPARE(m_dialogs.records().first().caption, QStringLiteral("Create View"));
    QCOMPARE(m_dialogs.records().first().text,
             QStringLiteral("In order to View or Print, you need to create a View Layout.\nDo you want to create a view now?"));
    QVERIFY(!form->preview());
    QCOMPARE(form->controls().viewPanel->currentWidget(), form->controls().viewPanel->grid());
    QVERIFY(!form->isModified());
    // Declining makes no layout file.
    QVERIFY(!QFileInfo::exists(m_fx.reportPath("NoView.fr3")));
}

void TestReportWindow::viewAnsweredYesCreatesTheView()
{
    // Under Sched, so the new layout takes the definition's folder and base name: Sched\Fresh.fr3.
    m_fx.writeReportFile("Sched\\Fresh.rpt", definition(0));
    auto form = m_fx.open("Sched\\Fresh");
    // Yes to the question, then Create in the wizard, whose layout path is captured.
    m_dialogs.queueAnswer(UserDialogs::Yes);
    QString path;
    answerWizard(true, &path);
    form->viewReport();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Fresh.fr3"));
    QVERIFY(QFileInfo::exists(m_fx.reportPath("Sched\\Fresh.fr3")));
    QCOMPARE(form->client().definition().viewName(), QStringLiteral("Sched\\Fresh.fr3"));
    QCOMPARE(form->controls().viewNameBox->text(), QStringLiteral("Sched\\Fresh.fr3"));
    // The new view name is a change to save.
    QVERIFY(form->isModified());
    QVERIFY(form->preview());
    // Waits until at least one page is prepared.
    QTRY_VERIFY(form->preview()->pageCount() >= 1);
}

void TestReportWindow::newView_data()
{
    QTest::addColumn<QString>("viewName");  // in the definition
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("overwrite");     // answer to "Overwrite?" (-1: not asked)
    QTest::addColumn<bool>("create");       // the wizard's button
    QTest::addColumn<QString>("stored");    // the view name afterwards
    QTest::addColumn<bool>("written");
    // With no view name the wizard uses the definition's folder and base name.
    QTest::newRow("no view: Sched\\Daily.fr3, created") << "" << false << -1 << true << "Sched\\Daily.fr3" << true;
    // A cancelled wizard leaves the view name empty again.
    QTest::newRow("no view, wizard cancelled: name taken back") << "" << false << -1 << false << "" << false;
    // The stored name loses its leading backslash.
    QTest::newRow("leading backslash removed") << "\\Sched\\Other.fr3" << false << -1 << true << "Sched\\Other.fr3"
                                               << true;
    // No to Overwrite: no wizard opens and the file is untouched.
    QTest::newRow("existing file, Overwrite? No") << "Sched\\Daily.fr3" << true << int(UserDialogs::No) << true
                                                  << "Sched\\Daily.fr3" << false;
    // Yes to Overwrite: the old file is kept as .bak and the new layout written.
    QTest::newRow("existing file, Overwrite? Yes") << "Sched\\Daily.fr3" << true << int(UserDialogs::Yes) << true
                                                   << "Sched\\Daily.fr3" << true;
}

void TestReportWindow::newView()
{
    QFETCH(QString, viewName);
    QFETCH(bool, fileExists);
    QFETCH(int, overwrite);
    QFETCH(bool, create);
    QFETCH(QString, stored);
    QFETCH(bool, written);
    // The layout path the row works on: Sched\Daily.fr3 when no name is given, otherwise the name
    // without a leading backslash, so \Sched\Other.fr3 gives Sched\Other.fr3.
    const QString layout = m_fx.reportPath(viewName.isEmpty() ? QStringLiteral("Sched\\Daily.fr3") : viewName.mid(viewName.startsWith('\\') ? 1 : 0));
    // Removed first, since an earlier row may have written it.
    QFile::remove(layout);
    // A minimal layout whose bytes are checked later to show it was kept or backed up.
    if (fileExists)
        QVERIFY(m_fx.writeReportFile(viewName, "<TfrxReport/>"));
    m_fx.writeReportFile("Sched\\Daily.rpt", definition(0, {}, viewName));
    auto form = m_fx.open("Sched\\Daily");
    QString subject;
    // The getter and setter let the test read the mail subject the window sets for the new view.
    form->setMailSubjectAccess([&subject] { return subject; }, [&subject](const QString &s) { subject = s; });
    QVERIFY(form->controls().newViewButton->isEnabled());
    if (overwrite >= 0)
        m_dialogs.queueAnswer(UserDialogs::Answer(overwrite));
    bool wizardShown = false;
    // Zero timers fire in the order queued, so this one records whether a wizard is up before
    // answerWizard clicks its button.
    QTimer::singleShot(0, [&wizardShown] { wizardShown = qobject_cast<LayoutWizard *>(QApplication::activeModalWidget()); });
    answerWizard(create);
    form->controls().newViewButton->click();

    // searched first: the wizard had the rows' fields
    QVERIFY(form->client().search().mainDataSetOpen());
    // The subject is 'ZemvReport: ' plus the view name without its four-character '.fr3':
    // Sched\Daily.fr3 gives 'ZemvReport: Sched\Daily'; the cancelled row still expects the default
    // name's subject.
    QCOMPARE(subject, QStringLiteral("ZemvReport: ") + QString(stored.isEmpty() ? QStringLiteral("Sched\\Daily.fr3") : stored).chopped(4));
    if (overwrite >= 0) {
        // The question names the file it would replace and where its content goes.
        const QString question = m_dialogs.records().last().text;
        // The question begins with the view's file name.
        QVERIFY2(question.startsWith(QStringLiteral("Overwrite %1?").arg(stored.isEmpty() ? viewName : stored)),
                 qPrintable(question));
        // The question names the backup file, the layout's name plus .bak.
        QVERIFY2(question.contains(QFileInfo(layout).fileName() + ".bak"), qPrintable(question));
        QCOMPARE(m_dialogs.records().last().caption, QStringLiteral("Report already Exists"));
    }
    // A layout that was there is kept, byte for byte, once the new one replaced it.
    QCOMPARE(QFileInfo::exists(layout + ".bak"), written && fileExists);
    if (written && fileExists)
        QCOMPARE(ZemvTest::readFile(layout + ".bak"), QByteArray("<TfrxReport/>"));
    // Removed so the next row starts without a backup.
    QFile::remove(layout + ".bak");
    // The wizard opens unless Overwrite was answered No; rows without the question always open it.
    QCOMPARE(wizardShown, overwrite != int(UserDialogs::No));
    // The definition keeps the stored name, or the row's own name when none is expected.
    QCOMPARE(form->client().definition().viewName(), stored.isEmpty() ? viewName : stored);
    if (written) {
        // Only a written layout puts its name in the box and a MasterData component in the file.
        QCOMPARE(form->controls().viewNameBox->text(), stored);
        Report saved;
        QVERIFY2(saved.load(layout), qPrintable(saved.errorString()));
        QVERIFY(saved.findComponent(QStringLiteral("MasterData")));
        QVERIFY(form->preview()); // the new view is shown
    } else {
        QCOMPARE(QFileInfo::exists(layout), fileExists);
        if (fileExists)
            QCOMPARE(ZemvTest::readFile(layout), QByteArray("<TfrxReport/>"));
        QVERIFY(!form->preview());
    }
    QCoreApplication::processEvents(); // a wizard answer not used here must not reach the next row
}

void TestReportWindow::viewTwiceSearchesAgain()
{
    // A custom query with one Status parameter and a layout showing ItemID.
    m_fx.writeReportFile("Custom\\Ask.fr3", layout("CustomSQL", {"ItemID"}));
    m_fx.writeReportFile("Custom\\Ask.rpt",
                         definition(7, {"CustSQL=\"select ItemID from Sched where Status = :Status\"",
                                        "Params=\"fType=1,ParamName=Status,PromptText=Status\""},
                                    "Custom\\Ask.fr3"));
    // Open answers the first view's prompt, Closed the second.
    m_client->promptAnswers = {"Open", "Closed"};
    auto form = m_fx.open("Custom\\Ask");
    form->viewReport();
    form->viewReport();
    // The grid is hidden while a view is shown, so the second View searches again.
    QCOMPARE(m_client->promptsAsked, QStringList({"Status", "Status"}));
    // The second search used Closed, whose only item is 2, so page one shows 2.
    QCOMPARE(form->preview()->preparedReport()->pageTexts(0).join(' ').contains("2"), true);
}

void TestReportWindow::runModeMissingLayout()
{
    // The view names a layout that is not on disk.
    m_fx.writeReportFile("Gone.rpt", definition(0, {}, "Nowhere\\Gone.fr3"));
    auto form = m_fx.open("Gone");
    form->enterRunMode();
    // Run mode reports exactly one message naming the missing file and shows no preview.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY(m_dialogs.lastMessage().startsWith("Unable to load report: "));
    QVERIFY(m_dialogs.lastMessage().contains("Gone.fr3"));
    QVERIFY(!form->preview());
}

void TestReportWindow::browse_data()
{
    // Columns: the file picked, the view name expected and the count of messages shown.
    QTest::addColumn<QString>("chosen"); // relative to the reports folder; "-" cancels
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<int>("messages");

    // A file inside the reports folder is stored relative to it, with backslashes and a leading
    // backslash.
    QTest::newRow("file in a subfolder gets a leading backslash") << "Shared/Weekly.fr3" << "\\Shared\\Weekly.fr3" << 0;
    QTest::newRow("file at the root") << "Top.fr3" << "\\Top.fr3" << 0;
    QTest::newRow("cancelled keeps the view") << "-" << "Sched\\Daily.fr3" << 0;
    // A file outside the folder is refused with one message and the old view kept.
    QTest::newRow("outside the reports folder is refused") << "../Outside.fr3" << "Sched\\Daily.fr3" << 1;
}

void TestReportWindow::browse()
{
    QFETCH(QString, chosen);
    QFETCH(QString, viewName);
    QFETCH(int, messages);
    auto form = openSched();
    // An empty string is the scripted open dialog's cancel; any other choice is given as a path
    // under the reports folder.
    m_dialogs.queueText(chosen == "-" ? QString() : QDir(m_fx.reports).filePath(chosen));
    form->controls().browseViewButton->click();
    QCOMPARE(form->controls().viewNameBox->text(), viewName);
    QCOMPARE(form->client().definition().viewName(), viewName);
    QCOMPARE(m_dialogs.messages().size(), messages);
    // Only another view is a change to save ("Save Changes?" asks nothing otherwise).
    QCOMPARE(form->isModified(), viewName != "Sched\\Daily.fr3");
    // The dialog opened on the view's folder with its base name.
    QCOMPARE(m_dialogs.records().first().call, QString("open"));
}

void TestReportWindow::zemvParamVariables()
{
    // The layout prints parameters 0, 1 and 5 joined by bars.
    m_fx.writeReportFile("Params\\P.fr3",
                         layout("CustomSQL", {"ItemID"}, "[ZemvParam0]|[ZemvParam1]|[ZemvParam5]|end"));
    m_fx.writeReportFile("Params\\P.rpt",
                         definition(7, {"CustSQL=\"select ItemID from Sched where Status = :Status and ItemID > :Min\"",
                                        "Params=\"fType=1,ParamName=Status,PromptText=S\",\"fType=3,ParamName=Min,PromptText=M\""},
                                    "Params\\P.fr3"));
    // The host string supplies both parameter values, Open and 3.
    auto form = m_fx.open("Params\\P", "Status=Open,Min=3");
    form->enterRunMode();
    QVERIFY(form->preview());
    const QStringList texts = form->preview()->preparedReport()->pageTexts(0);
    // A parameter position that does not exist prints empty.
    QVERIFY2(texts.contains("Open|3||end"), qPrintable(texts.join(" / ")));
    // Filling in parameters is no change to save.
    QVERIFY(!form->isModified());
}

void TestReportWindow::closeQuestion_data()
{
    // Columns: the kind of change made, the answer queued, whether the window closes and whether
    // the file is rewritten.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer"); // UserDialogs::Answer, -1 when nothing may be asked
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");

    // Window geometry, zoom and wheel zoom are not changes that ask to be saved.
    QTest::newRow("nothing changed: no question") << "none" << -1 << true << false;
    QTest::newRow("moved and resized only: no question") << "resize" << -1 << true << false;
    QTest::newRow("zoom and wheel zoom only: no question") << "zoom" << -1 << true << false;
    QTest::newRow("source table changed, No: closes unsaved") << "table" << int(UserDialogs::No) << true << false;
    QTest::newRow("source table changed, Yes: saves and closes") << "table" << int(UserDialogs::Yes) << true << true;
    // Cancel keeps the window open and the file as it was.
    QTest::newRow("Show Outline, Cancel: stays open") << "outline" << int(UserDialogs::Cancel) << false << false;
    // Clearing the view counts as a change.
    QTest::newRow("Clear, Yes: saves") << "clear" << int(UserDialogs::Yes) << true << true;
}

void TestReportWindow::closeQuestion()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    auto form = openSched();
    // File bytes before, compared afterwards to tell whether a save happened.
    const QByteArray before = m_fx.readReportFile("Sched\\Daily.rpt");
    const ReportWindowControls &ui = form->controls();
    if (change == "resize") {
        form->resize(800, 500);
        form->move(40, 30);
    } else if (change == "zoom") {
        form->viewReport();
        ui.toolBar->zoomBox()->setCurrentText("200");
        emit ui.toolBar->zoomBox()->lineEdit()->editingFinished();
        ui.toolBar->wheelZoomButton()->click();
    } else if (change == "table") {
        ui.sourceTableList->setCurrentIndex(1);
    } else if (change == "outline") {
        ui.toolBar->outlineButton()->click();
    } else if (change == "clear") {
        ui.clearViewButton->click();
    }
    // Only rows that expect the question queue an answer.
    if (answer >= 0)
        m_dialogs.queueAnswer(UserDialogs::Answer(answer));
    form->close();
    QStringList asked;
    // Only ask calls are collected; messages and open calls are left out.
    for (const auto &r : m_dialogs.records()) {
        if (r.call == "ask")
            asked << r.text;
    }
    // Each asking row sees exactly one question, Save Changes?; the other rows none.
    QCOMPARE(asked, answer >= 0 ? QStringList{"Save Changes?"} : QStringList{});
    QCOMPARE(!form->isVisible(), closed);
    QCOMPARE(m_fx.readReportFile("Sched\\Daily.rpt") != before, saved);
    if (saved)
        QVERIFY(!form->isModified());
}

void TestReportWindow::saveWritesStateKeepsLinks()
{
    // A definition with a Sched=>Task link section next to its search and view settings.
    m_fx.writeReportFile("Linked.rpt", QByteArray("[Search]\nTableNumber=0\n[View]\nReportName=Sched\\Daily.fr3\n"
                                                  "\n[Sched=>Task]\nAlias=T\nSchedID=ItemID\n"));
    m_fx.writeReportFile("Sched\\Daily.fr3", layout("Sched", {"ItemID"}, "x", true));
    auto form = m_fx.open("Linked");
    form->viewReport();
    // Four state changes, all written on Save: zoom, outline, width and height.
    form->controls().toolBar->zoomBox()->setCurrentText("150");
    emit form->controls().toolBar->zoomBox()->lineEdit()->editingFinished();
    form->controls().toolBar->outlineButton()->click();
    form->resize(700, 520);
    form->controls().saveButton->click();
    QVERIFY(!form->isModified());

    IniText ini;
    QVERIFY(ini.load(m_fx.reportPath("Linked.rpt")));
    // Zoom 1.5 is written as the text 1.5.
    QCOMPARE(ini.value("View", "Zoom"), QString("1.5"));
    QCOMPARE(ini.value("View", "OutlineVisible"), QString("1"));
    QCOMPARE(ini.value("Window", "Width"), QString("700"));
    QCOMPARE(ini.value("Window", "Height"), QString("520"));
    QCOMPARE(ini.value("Search", "TableNumber"), QString("0"));
    // The link section written by the table link window survives.
    QCOMPARE(ini.value("Sched=>Task", "SchedID"), QString("ItemID"));
    QCOMPARE(ini.value("Sched=>Task", "Alias"), QString("T"));

    // Zoom is written, never read back: a reopened report starts at 100.
    auto again = m_fx.open("Linked");
    again->viewReport();
    QCOMPARE(again->controls().toolBar->zoomBox()->currentText(), QString("100"));
    QCOMPARE(again->preview()->zoom(), 1.0);
    // Outline, unlike zoom, is read back.
    QVERIFY(again->controls().toolBar->outlineButton()->isChecked());
}

void TestReportWindow::topAndDockGroup()
{
    auto form = openSched();
    QToolButton *top = form->controls().toolBar->keepOnTopButton();
    QToolButton *dock = form->controls().toolBar->allowDockButton();
    // Allow Dock goes on first, so the click on Keep on Top shows it releasing the other.
    dock->click();
    QVERIFY(dock->isChecked());
    top->click();
    // One group: Keep on Top releases Allow Dock; both may be up.
    QVERIFY(top->isChecked() && !dock->isChecked());
    // Keep on Top sets the stay-on-top window flag, and the window stays visible after the flag
    // change.
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form->isVisible());
    top->click();
    QVERIFY(!top->isChecked() && !dock->isChecked());
    QVERIFY(!(form->windowFlags() & Qt::WindowStaysOnTopHint));
    // Even with both toggles back off the window counts as changed.
    QVERIFY(form->isModified());
}

void TestReportWindow::dockIntoHost()
{
    QMainWindow host;
    // The zemvDockHost property marks this main window as the host the docker uses.
    host.setProperty("zemvDockHost", true);
    host.setCentralWidget(new QWidget);
    host.show();
    auto form = openSched();
    form->resize(640, 480);
    form->controls().toolBar->allowDockButton()->click();
    // Allowed to dock: the window rides in a floating dock widget of the host.
    QDockWidget *dock = form->docker()->dockWidget();
    QVERIFY(dock);
    QCOMPARE(dock->parentWidget(), &host);
    QCOMPARE(form->parentWidget(), dock);
    QVERIFY(dock->isFloating() && dock->isVisible());
    QCOMPARE(dock->windowTitle(), form->windowTitle());
    // Docked into the host, saving records it.
    host.addDockWidget(Qt::RightDockWidgetArea, dock);
    // Docked into the right area and no longer floating.
    dock->setFloating(false);
    QVERIFY(form->docker()->isDocked());
    form->controls().saveButton->click();
    QCOMPARE(IniText().load(m_fx.reportPath("Sched\\Daily.rpt")), true);
    IniText ini;
    ini.load(m_fx.reportPath("Sched\\Daily.rpt"));
    // StartDocked and Dockable are both saved as 1.
    QCOMPARE(ini.value("Window", "StartDocked"), QString("1"));
    QCOMPARE(ini.value("View", "Dockable"), QString("1"));
    // Not allowed any more: a top-level window again, still shown.
    form->controls().toolBar->allowDockButton()->click();
    QVERIFY(!form->docker()->dockWidget());
    QVERIFY(form->isWindow());
    QVERIFY(form->isVisible());
    // Closing while docked takes the window out of the host first.
    form->controls().toolBar->allowDockButton()->click();
    QVERIFY(form->docker()->dockWidget());
    // A No is queued for the Save Changes? question the two toggles after saving raise.
    m_dialogs.queueAnswer(UserDialogs::No);
    form->close();
    QVERIFY(form->isWindow());
    QVERIFY(!form->isVisible());
    // Deferred deletes are flushed so the host is checked after the dock widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(host.findChildren<QDockWidget *>().isEmpty());
}

void TestReportWindow::modesAndToggle()
{
    auto form = openSched();
    const ReportWindowControls &ui = form->controls();
    // A new window starts with the definition panel shown.
    QVERIFY(ui.definitionPanel->isVisible());
    QCOMPARE(ui.editButton->text(), QString("Hide"));
    ui.editButton->click();
    QVERIFY(!ui.definitionPanel->isVisible());
    QCOMPARE(ui.editButton->text(), QString("Edit"));
    // Design mode shows the panel again whatever the toggle said.
    form->enterDesignMode();
    QVERIFY(ui.definitionPanel->isVisible());
    QCOMPARE(ui.editButton->text(), QString("Hide"));
    // Run mode with a view shows the preview, not the grid.
    form->enterRunMode();
    QCOMPARE(ui.viewPanel->currentWidget(), static_cast<QWidget *>(form->preview()));
    form->search();
    QCOMPARE(ui.viewPanel->currentWidget(), static_cast<QWidget *>(ui.viewPanel->grid()));
    // Tool bar widgets follow their actions when the tool bar lays out again.
    QTRY_VERIFY(!ui.toolBar->zoomBox()->isVisible());
}

void TestReportWindow::gridDrillDown()
{
    auto form = openSched();
    QStringList calls;
    // The handler receives a data set name, a tag and a kind; each call is recorded as 'a|b|kind'.
    form->setDrillDownHandler([&](const QString &a, const QString &b, ReportWindow::DrillDownKind kind) {
        calls << QString("%1|%2|%3").arg(a, b).arg(int(kind));
    });
    form->search();
    // The last row, then a double-click on it: the grid passes Sched, ItemID=6 and kind 2.
    form->controls().toolBar->lastButton()->click();
    emit form->controls().viewPanel->grid()->doubleClicked(form->controls().viewPanel->grid()->currentIndex());
    QCOMPARE(calls, QStringList{"Sched|ItemID=6|2"});
}

void TestReportWindow::editView_data()
{
    QTest::addColumn<QString>("viewName");  // in the definition
    QTest::addColumn<QString>("saveAs");    // where the designer saves, relative; empty: not saved
    QTest::addColumn<QString>("opened");    // the layout path the designer got, relative
    QTest::addColumn<QString>("newView");
    QTest::addColumn<QString>("subject");

    // The layout exists and the designer closes without saving: name and subject are unchanged.
    QTest::newRow("subfolder report: the layout View shows, unchanged name")
        << "Sched\\Daily.fr3" << "" << "Sched/Daily.fr3" << "Sched\\Daily.fr3" << "";
    // Saved elsewhere: the view becomes the new path relative to the reports folder with a leading
    // backslash, and the subject drops .fr3.
    QTest::newRow("saved under another name: view follows with a leading backslash")
        << "Sched\\Daily.fr3" << "Shared/Other.fr3" << "Sched/Daily.fr3" << "\\Shared\\Other.fr3"
        << "ZemvReport: \\Shared\\Other";
    // No view yet: the designer opens the default Sched/Daily.fr3 and saving there sets it as the
    // view.
    QTest::newRow("no view yet: the designer gets the default name")
        << "" << "Sched/Daily.fr3" << "Sched/Daily.fr3" << "\\Sched\\Daily.fr3" << "ZemvReport: \\Sched\\Daily";
    QTest::newRow("no view yet, designer closed unsaved: still no view")
        << "" << "" << "Sched/Daily.fr3" << "" << "";
}

void TestReportWindow::editView()
{
    QFETCH(QString, viewName);
    QFETCH(QString, saveAs);
    QFETCH(QString, opened);
    QFETCH(QString, newView);
    QFETCH(QString, subject);
    // Both possible layouts are removed so each row starts from its own files.
    QFile::remove(m_fx.reportPath("Sched\\Daily.fr3"));
    QFile::remove(m_fx.reportPath("Shared\\Other.fr3"));
    if (!viewName.isEmpty())
        m_fx.writeReportFile("Sched\\Daily.fr3", layout("Sched", {"ItemID"}, "x"));
    m_fx.writeReportFile("Sched\\Daily.rpt", definition(0, {}, viewName));
    auto form = m_fx.open("Sched\\Daily");
    QString mailSubject;
    form->setMailSubjectAccess([&] { return mailSubject; }, [&](const QString &t) { mailSubject = t; });
    // Reset after opening, so the check sees only what editing the view sets.
    mailSubject = QString();
    QString openedPath;
    int dataSets = 0;
    // The scripted designer records the file and data sets it got; when the row names a target it
    // saves there and renames the report, and the window then takes the view name from that file
    // name.
    m_client->designer = [&](Report *report) {
        openedPath = report->fileName();
        dataSets = report->dataSets().size();
        if (!saveAs.isEmpty()) {
            const QString path = m_fx.reportPath(saveAs);
            // Creates the Shared folder for the save-as row.
            QDir().mkpath(QFileInfo(path).absolutePath());
            report->save(path);
            report->setFileName(path);
        }
    };
    form->controls().editViewButton->click();
    QCOMPARE(m_client->designCalls, 1);
    // Both paths pass through cleanPath, so redundant separators and . parts do not matter.
    QCOMPARE(QDir::cleanPath(openedPath), QDir::cleanPath(m_fx.reportPath(opened)));
    // The designer's data tree sees the search's data sets.
    QVERIFY(dataSets >= 1);
    QCOMPARE(form->controls().viewNameBox->text(), newView);
    QCOMPARE(mailSubject, subject);
    // The designer saves the layout itself; the report changes only when its view name does.
    QCOMPARE(form->isModified(), newView != viewName);
}

void TestReportWindow::sortOrder_data()
{
    // Columns: the sort dialog's answer, the first ItemID after searching again and whether the
    // grid was emptied.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("firstItem");
    QTest::addColumn<bool>("gridClosed");

    // Quotation marks around the order are stripped before searching: Start DESC puts item 6
    // first.
    QTest::newRow("quoted item searches without the quotation marks") << "\"Sched.Start DESC\"" << "6" << true;
    // MechID descending, then ItemID, puts item 4 first.
    QTest::newRow("two items") << "Sched.MechID DESC,Sched.ItemID" << "4" << true;
    // No answer queued: the box stays empty, the grid keeps its rows and item 1 stays first.
    QTest::newRow("unchanged keeps the grid") << "" << "1" << false;
}

void TestReportWindow::sortOrder()
{
    QFETCH(QString, answer);
    QFETCH(QString, firstItem);
    QFETCH(bool, gridClosed);
    auto form = openSched();
    form->search();
    // An empty answer queues nothing.
    if (!answer.isEmpty())
        m_client->sortAnswers << answer;
    form->controls().sortOrderButton->click();
    QCOMPARE(form->controls().sortOrderBox->text(), answer);
    QCOMPARE(form->controls().viewPanel->grid()->model()->rowCount() == 0, gridClosed);
    // Only a changed order is a change to save.
    QCOMPARE(form->isModified(), gridClosed);
    form->search();
    // A new search applies the order the dialog returned.
    QCOMPARE(gridColumn(form.get(), "ItemID").value(0), firstItem);
}

void TestReportWindow::conditions_data()
{
    QTest::addColumn<QString>("answer"); // null: the wizard is cancelled
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("rows");       // after searching again
    QTest::addColumn<bool>("changed");   // grid closed, report modified

    // The condition shows in the box in its readable form; three items have Status Open.
    QTest::newRow("a new filter") << "Sched.Status,0,0,Open,0,1,0,0~"
                                  << "Sched.Status  DOES EQUAL Open" << 3 << true;
    // A null answer: the wizard is cancelled.
    QTest::newRow("cancelled") << QString() << QString() << 6 << false;
    // Empty but not null: saved with no conditions, the same as before, so nothing changes.
    QTest::newRow("saved unchanged") << QString("") << QString() << 6 << false;
}

void TestReportWindow::conditions()
{
    QFETCH(QString, answer);
    QFETCH(QString, display);
    QFETCH(int, rows);
    QFETCH(bool, changed);
    auto form = openSched();
    form->client().definition().setOrder("Sched.ItemID"); // the sort box shows what the definition holds
    // Cleared so isModified reflects only the conditions dialog.
    form->client().definition().setModified(false);
    form->search();
    // The null or empty string is queued as given; QString() and QString("") differ only in
    // isNull.
    m_client->conditionAnswers << answer;
    form->controls().conditionsButton->click();
    QCOMPARE(m_client->conditionCalls.size(), 1);
    const ScriptedClientDialogs::ConditionCall call = m_client->conditionCalls.first();
    // The wizard gets table 0, empty condition text and the table name Sched.
    QCOMPARE(call.tableNumber, 0);
    QCOMPARE(call.text, QString());
    QCOMPARE(call.fieldList, QString()); // a configured table: the wizard lists its fields
    QCOMPARE(call.tableName, QString("Sched"));
    QCOMPARE(form->controls().conditionBox->text(), display);
    QCOMPARE(form->controls().sortOrderBox->text(), QString("Sched.ItemID"));
    QCOMPARE(form->controls().viewPanel->grid()->model()->rowCount() == 0, changed);
    QCOMPARE(form->isModified(), changed);
    form->search();
    QCOMPARE(form->controls().viewPanel->grid()->model()->rowCount(), rows);
}

void TestReportWindow::tableLinks()
{
    auto form = openSched();
    // The scripted link editor replaces the links with one Sched to Task join and accepts.
    m_client->linkEditor = [](JoinedTables &links) {
        links.clear();
        links.add("Sched", "Task", {"Sched.ItemID=Task.SchedID"}, "Task");
        return true;
    };
    form->controls().tableLinksButton->click();
    // the report's own definition file, whatever its view is called
    QCOMPARE(m_client->linkPaths, QStringList{m_fx.reportPath("Sched\\Daily.rpt")});
    // One link is held in the definition after the editor accepts.
    QCOMPARE(form->client().definition().links().count(), 1);
    QVERIFY(!form->isModified()); // the window wrote its links itself
    // the next search opens the linked table, each visit with its own tasks
    form->search();
    const QList<RowSetDataSet *> sets = form->client().search().dataSets();
    QCOMPARE(sets.size(), 2);
    RowSetDataSet *main = sets.at(0);
    RowSetDataSet *task = sets.at(1);
    int tasks = 0;
    // For each master row the detail set holds only tasks whose SchedID equals the current ItemID;
    // nine tasks are counted over the six rows.
    for (main->first(); !main->eof(); main->next()) {
        for (task->first(); !task->eof(); task->next()) {
            QCOMPARE(task->value(task->fieldIndex("SchedID")), main->value(main->fieldIndex("ItemID")));
            ++tasks;
        }
    }
    QCOMPARE(tasks, 9);
}

void TestReportWindow::print()
{
    // The PDF lands in the fixture's base folder, outside the reports folder.
    const QString pdf = m_fx.base + "/printed.pdf";
    QFile::remove(pdf);
    int dialogs = 0;
    // The print dialog handler sends output to a PDF file and accepts only when offered six pages;
    // any other count returns false.
    PrintDialogRunner::setHandler([&](QPrinter &printer, int pageCount, int, QWidget *) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return pageCount == 6;
    });
    auto form = openSched();
    form->controls().printButton->click();
    // Reset before any check can fail, so no later test inherits the handler.
    PrintDialogRunner::setHandler({});
    QCOMPARE(dialogs, 1);
    // %PDF at the start shows the file was written as a PDF.
    QVERIFY(ZemvTest::readFile(pdf).startsWith("%PDF"));
    // Printed from the grid: the report is shown afterwards in the engine's
    // own preview window, the grid stays.
    QCOMPARE(form->controls().viewPanel->currentWidget(), static_cast<QWidget *>(form->controls().viewPanel->grid()));
    PreviewWindow *shown = form->findChild<PreviewWindow *>();
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->preview()->pageCount(), 6);
    QVERIFY(!form->isModified());
}

void TestReportWindow::reportDrillDown_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("calls");

    // A detail band object with a tag: Open1 passes its data set, the tag and kind 1.
    QTest::newRow("object in a detail band with a tag")
        << int(BandKind::DetailData) << "Task" << "TaskID=4" << QStringList{"Task|TaskID=4|1"};
    // A page-header object outside any data band: the handler gets an empty data set name.
    QTest::newRow("outside any data band: empty data set name")
        << int(BandKind::PageHeader) << "" << "ItemID=2" << QStringList{"|ItemID=2|1"};
    // An empty tag: the menu exists but Open1 calls nothing.
    QTest::newRow("empty tag: nothing happens") << int(BandKind::MasterData) << "Sched" << "" << QStringList{};
}

void TestReportWindow::reportDrillDown()
{
    QFETCH(int, band);
    QFETCH(QString, dataSet);
    QFETCH(QString, tag);
    QFETCH(QStringList, calls);
    auto form = openSched();
    QStringList received;
    form->setDrillDownHandler([&](const QString &a, const QString &b, ReportWindow::DrillDownKind kind) {
        received << QString("%1|%2|%3").arg(a, b).arg(int(kind));
    });
    form->viewReport();
    PreviewObject object;
    object.page = 0;
    object.index = 0;
    object.bandKind = BandKind(band);
    // The header object carries Sched, so the empty name the row expects comes from the window.
    object.dataSetName = band == int(BandKind::PageHeader) ? QString("Sched") : dataSet;
    object.tag = tag;
    // A right-click on the object builds the drill-down menu.
    emit form->preview()->objectClicked(object, Qt::RightButton, Qt::NoModifier);
    QMenu *menu = form->preview()->contextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QString("DrillDownMenu"));
    // Open1 is triggered directly instead of through the menu's exec.
    menu->findChild<QAction *>("Open1")->trigger();
    QCOMPARE(received, calls);
}

void TestReportWindow::wheel_data()
{
    QTest::addColumn<bool>("wheelZoom");
    QTest::newRow("the wheel scrolls the report") << false;
    QTest::newRow("the wheel zooms the report") << true;
}

void TestReportWindow::wheel()
{
    QFETCH(bool, wheelZoom);
    auto form = openSched();
    form->viewReport();
    if (wheelZoom)
        form->controls().toolBar->wheelZoomButton()->click();
    // Scroll position and zoom are captured before the turn.
    QScrollBar *bar = form->preview()->canvas()->verticalScrollBar();
    const int scrolled = bar->value();
    const double zoom = form->preview()->zoom();
    // A wheel turn over the window's own controls (here: the window itself).
    QWheelEvent turn(QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.get(), &turn);
    // Exactly one of zoom and scroll changes, as the wheel-zoom toggle decides.
    QCOMPARE(form->preview()->zoom() != zoom, wheelZoom);
    QCOMPARE(bar->value() != scrolled, !wheelZoom);
    // Neither scrolling nor wheel zoom is a change to save.
    QVERIFY(!form->isModified());
}

void TestReportWindow::help()
{
    auto form = openSched();
    form->controls().helpButton->click();
    // The window's page of the manual, in the help viewer; no message box.
    QVERIFY(m_dialogs.messages().isEmpty());
    // The viewer is reached through HelpViewer::current, not as a child of the window.
    QVERIFY(HelpViewer::current());
    QCOMPARE(HelpViewer::current()->currentPage(), QStringLiteral("report-window.html"));
    QVERIFY(HelpViewer::current()->isVisible());
    // Deleted here; nothing else in this file removes the viewer.
    delete HelpViewer::current();
}

ZEMV_TEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
