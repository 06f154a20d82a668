#include "clientuifixture.h"
#include "dbtest.h"
#include "zemvtest.h"

#include "client/reportclient.h"
#include "client/rowfetch.h"
#include "client/ui/reportwindow.h"
#include "client/ui/rowsetmodel.h"
#include "data/query.h"
#include "report/ui/previewwidget.h"

#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

using namespace Zemv;
using namespace ClientUiTest;

// A long search in the report window: the grid shows the first rows while the
// rest are read from the event loop, the status counts them, Cancel (button
// or Esc) keeps what was read, and the window closes while rows are read.
// The reading is stepped slice by slice (RowFetch::fetchSlice), never timed.
class TestGridFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridFillsWhileReading_data();
    void gridFillsWhileReading();
    void cancelKeepsTheRowsRead_data();
    void cancelKeepsTheRowsRead();
    void closeWhileReading_data();
    void closeWhileReading();
    void viewReadsEveryRow();

private:
    // A window on a custom query of the first `rows` numbered rows,
    // searched; made the active window first when keys are to reach it.
    std::unique_ptr<ReportWindow> searchRows(int rows, bool activate = false);
    static QString statement(int rows);
    int countRows(int rows);
    static RowSetModel *model(ReportWindow *form) { return form->controls().viewPanel->model(); }
    static QString status(ReportWindow *form) { return form->controls().statusBar->currentMessage(); }

    // The rows of the Numbered table the searches read from.
    static constexpr int MostRows = 20000;
    Fixture m_fx;
    ScriptedUserDialogs m_dialogs;
    ScriptedClientDialogs *m_client = nullptr;
};

void TestGridFetch::initTestCase()
{
    QString error;
    QVERIFY2(m_fx.setUp(&error), qPrintable(error));
    const QStringList numbered{
        QStringLiteral("CREATE TABLE Numbered (ItemID INTEGER PRIMARY KEY, Note VARCHAR(20))"),
        QStringLiteral("INSERT INTO Numbered WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM k WHERE i < %1) SELECT i, 'Visit ' || i FROM k")
            .arg(MostRows)};
    QVERIFY2(ZemvDbTest::execAll(*m_fx.dsn, numbered, &error), qPrintable(error));
    UserDialogs::setInstance(&m_dialogs);
}

void TestGridFetch::init()
{
    m_dialogs.clear();
    m_client = new ScriptedClientDialogs;
    ClientDialogs::setInstance(m_client);
}

void TestGridFetch::cleanup()
{
    ClientDialogs::setInstance(nullptr);
    delete m_client;
    m_client = nullptr;
}

QString TestGridFetch::statement(int rows)
{
    return QStringLiteral("select ItemID, Note from Numbered where ItemID <= %1 order by ItemID").arg(rows);
}

// The count the database gives for the same statement, read apart from the window.
int TestGridFetch::countRows(int rows)
{
    Query count(m_fx.dsn.get());
    count.setStatement(QStringLiteral("select count(*) from (%1)").arg(statement(rows)));
    if (!count.open())
        return -1;
    return count.value(0).toInt();
}

std::unique_ptr<ReportWindow> TestGridFetch::searchRows(int rows, bool activate)
{
    m_fx.writeReportFile("Sched\\Long.fr3", layout("CustomSQL", {"ItemID", "Note"}, "Long"));
    m_fx.writeReportFile("Sched\\Long.rpt",
                         definition(7, {QStringLiteral("CustSQL=\"%1\"").arg(statement(rows))}, "Sched\\Long.fr3"));
    auto form = m_fx.open("Sched\\Long");
    if (activate) {
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            return nullptr;
    }
    // Nothing below turns the event loop until the test does: the reading
    // goes only as far as the test steps it.
    form->search();
    return form;
}

void TestGridFetch::gridFillsWhileReading_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("readLater"); // more rows than the first batch

    QTest::newRow("fewer than the first batch") << ReportWindow::FirstRows - 1 << false;
    QTest::newRow("one more than the first batch") << ReportWindow::FirstRows + 1 << true;
    QTest::newRow("many batches") << MostRows << true;
}

void TestGridFetch::gridFillsWhileReading()
{
    QFETCH(int, rows);
    QFETCH(bool, readLater);
    auto form = searchRows(rows);
    RowFetch *fetch = form->rowFetch();
    fetch->setBatchRows(97);
    RowSetModel *grid = model(form.get());
    QPushButton *cancel = form->controls().cancelFetchButton;

    QCOMPARE(fetch->isRunning(), readLater);
    QCOMPARE(grid->canFetchMore(), readLater);
    QCOMPARE(cancel->isVisibleTo(form.get()), readLater);
    if (readLater) {
        // The first rows are in the grid before the reading is done.
        QCOMPARE(grid->rowCount(), ReportWindow::FirstRows);
        QCOMPARE(status(form.get()), QStringLiteral("%1 rows\u2026").arg(ReportWindow::FirstRows));
        // Each slice adds rows and the count in the status line follows.
        fetch->setSliceMs(0);
        fetch->fetchSlice();
        const int afterSlice = qMin(rows, ReportWindow::FirstRows + 97);
        QCOMPARE(grid->rowCount(), afterSlice);
        if (fetch->isRunning())
            QCOMPARE(status(form.get()), QStringLiteral("%1 rows\u2026").arg(afterSlice));
        fetch->setSliceMs(1000);
        int slices = 0;
        while (fetch->isRunning() && ++slices < 100000)
            fetch->fetchSlice();
    }
    QVERIFY(!fetch->isRunning());
    QCOMPARE(fetch->outcome(), RowFetch::Outcome::Complete);
    QCOMPARE(grid->rowCount(), countRows(rows));
    QCOMPARE(form->client().search().mainQuery()->recordCount(), rows);
    QCOMPARE(grid->data(grid->index(rows - 1, 0)).toString(), QString::number(rows));
    QVERIFY(!grid->canFetchMore());
    QVERIFY(!cancel->isVisibleTo(form.get()));
    QCOMPARE(status(form.get()), QStringLiteral("%1 rows").arg(rows));
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestGridFetch::cancelKeepsTheRowsRead_data()
{
    QTest::addColumn<bool>("escape"); // the Esc key, else the Cancel button

    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
}

void TestGridFetch::cancelKeepsTheRowsRead()
{
    QFETCH(bool, escape);
    const int rows = 5000;
    auto form = searchRows(rows, escape);
    QVERIFY(form);
    RowFetch *fetch = form->rowFetch();
    fetch->setBatchRows(50);
    fetch->setSliceMs(0);
    fetch->fetchSlice();
    QVERIFY(fetch->isRunning());
    const int read = model(form.get())->rowCount();
    QCOMPARE(read, ReportWindow::FirstRows + 50);

    if (escape) {
        QTest::keyClick(form->controls().viewPanel->grid(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(form->controls().cancelFetchButton, Qt::LeftButton);
    }

    QVERIFY(!fetch->isRunning());
    QCOMPARE(fetch->outcome(), RowFetch::Outcome::Cancelled);
    Query *query = form->client().search().mainQuery();
    QVERIFY(!query->canFetchMore());
    // The events that would have read further rows find nothing left to read.
    QCoreApplication::processEvents();
    QCOMPARE(model(form.get())->rowCount(), read);
    QCOMPARE(query->recordCount(), read);
    QCOMPARE(model(form.get())->data(model(form.get())->index(read - 1, 1)).toString(),
             QStringLiteral("Visit %1").arg(read));
    QVERIFY(!form->controls().cancelFetchButton->isVisibleTo(form.get()));
    QVERIFY2(status(form.get()).startsWith(QStringLiteral("%1 rows  \u2014  reading cancelled").arg(read)),
             qPrintable(status(form.get())));
    // Nothing to save came of it.
    QVERIFY(!form->isModified());
}

void TestGridFetch::closeWhileReading_data()
{
    QTest::addColumn<bool>("deleteOnly"); // destroyed without a close first

    QTest::newRow("closed, then deleted") << false;
    QTest::newRow("deleted") << true;
}

void TestGridFetch::closeWhileReading()
{
    QFETCH(bool, deleteOnly);
    auto form = searchRows(5000);
    QPointer<RowFetch> fetch = form->rowFetch();
    QVERIFY(fetch->isRunning());
    if (!deleteOnly) {
        QVERIFY(form->close());
        QVERIFY(!fetch->isRunning());
        QVERIFY(m_dialogs.records().isEmpty()); // nothing to save: no question
        const int read = model(form.get())->rowCount();
        QVERIFY(read >= ReportWindow::FirstRows && read < 5000);
        QCoreApplication::processEvents();
        QCOMPARE(model(form.get())->rowCount(), read);
    }
    form.reset();
    QVERIFY(fetch.isNull());
    // No slice is left to run on a window that is gone.
    QCoreApplication::processEvents();
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestGridFetch::viewReadsEveryRow()
{
    const int rows = 1000;
    auto form = searchRows(rows);
    QVERIFY(form->rowFetch()->isRunning());
    form->viewReport();
    QVERIFY(!form->rowFetch()->isRunning());
    QCOMPARE(form->client().search().mainQuery()->recordCount(), countRows(rows));
    QVERIFY(form->preview());
    QVERIFY(form->preview()->pageCount() > 1);
    // The report goes down to the last row of the search.
    QVERIFY(form->preview()->findText(QStringLiteral("Visit %1").arg(rows)));
    QCOMPARE(form->preview()->lastHit().page + 1, form->preview()->pageCount());
}

QTEST_MAIN(TestGridFetch)
#include "tst_gridfetch.moc"
