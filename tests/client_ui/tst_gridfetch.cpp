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

#include <map>

using namespace Zemv;
using namespace ClientUiTest;

// A long search in the report window, on every database: the grid shows the
// first rows while the rest are read from the event loop, the status counts
// them, Cancel (button or Esc) keeps what was read, and the window closes
// while rows are read. The reading is stepped slice by slice
// (RowFetch::fetchSlice), never timed.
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
    void viewReadsEveryRow_data() { ZemvDbTest::addDatabaseRows(); }
    void viewReadsEveryRow();

private:
    // The fixture of the row's database ("db" column); null when absent.
    Fixture *fixture();
    // A window on a custom query of the first `rows` numbered rows,
    // searched; made the active window first when keys are to reach it.
    std::unique_ptr<ReportWindow> searchRows(Fixture &fx, int rows, bool activate = false);
    static QString statement(int rows);
    static int countRows(Fixture &fx, int rows);
    static RowSetModel *model(ReportWindow *form) { return form->controls().viewPanel->model(); }
    static QString status(ReportWindow *form) { return form->controls().statusBar->currentMessage(); }

    // The rows of the Numbered table the searches read from.
    static constexpr int MostRows = 20000;
    std::map<QString, std::unique_ptr<Fixture>> m_fixtures; // by database label
    QMap<QString, QString> m_absent;                         // why a database is not there
    ScriptedUserDialogs m_dialogs;
    ScriptedClientDialogs *m_client = nullptr;
};

void TestGridFetch::initTestCase()
{
    for (const ZemvDbTest::TestDatabase &db : ZemvDbTest::allDatabases()) {
        auto fx = std::make_unique<Fixture>();
        QString error;
        bool skip = false;
        if (!fx->setUp(&error, db.label, &skip)) {
            QVERIFY2(skip, qPrintable(error));
            m_absent[db.label] = error;
            continue;
        }
        QStringList numbered{QStringLiteral("CREATE TABLE Numbered (ItemID INTEGER PRIMARY KEY, Note VARCHAR(20))")};
        for (int from = 1; from <= MostRows; from += 1000) {
            QStringList values;
            for (int i = from; i < from + 1000 && i <= MostRows; ++i)
                values << QStringLiteral("(%1, 'Visit %1')").arg(i);
            numbered << QStringLiteral("INSERT INTO Numbered (ItemID, Note) VALUES ") + values.join(u',');
        }
        QVERIFY2(ZemvDbTest::execAll(*fx->dsn, numbered, &error), qPrintable(error));
        m_fixtures[db.label] = std::move(fx);
    }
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

Fixture *TestGridFetch::fixture()
{
    QFETCH(QString, db);
    const auto found = m_fixtures.find(db);
    return found == m_fixtures.end() ? nullptr : found->second.get();
}

#define ZEMV_FIXTURE(fx)                                                                           \
    Fixture *fx##Ptr = fixture();                                                                  \
    if (!fx##Ptr) {                                                                                \
        QFETCH(QString, db);                                                                       \
        QSKIP(qPrintable(m_absent.value(db, QStringLiteral("database not available"))));           \
    }                                                                                              \
    Fixture &fx = *fx##Ptr

// The count the database gives for the same statement, read apart from the window.
int TestGridFetch::countRows(Fixture &fx, int rows)
{
    Query count(fx.dsn.get());
    count.setStatement(QStringLiteral("select count(*) from (%1) numbered").arg(statement(rows)));
    if (!count.open())
        return -1;
    return count.value(0).toInt();
}

std::unique_ptr<ReportWindow> TestGridFetch::searchRows(Fixture &fx, int rows, bool activate)
{
    fx.writeReportFile("Sched\\Long.fr3", layout("CustomSQL", {"ItemID", "Note"}, "Long"));
    fx.writeReportFile("Sched\\Long.rpt",
                       definition(7, {QStringLiteral("CustSQL=\"%1\"").arg(statement(rows))}, "Sched\\Long.fr3"));
    auto form = fx.open("Sched\\Long");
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
    QTest::addColumn<QString>("db");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("readLater"); // more rows than the first batch

    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(d.label + QStringLiteral(": ") + QLatin1String(name))); };
        *row("fewer than the first batch") << d.label << ReportWindow::FirstRows - 1 << false;
        *row("one more than the first batch") << d.label << ReportWindow::FirstRows + 1 << true;
        *row("many batches") << d.label << MostRows << true;
    }
}

void TestGridFetch::gridFillsWhileReading()
{
    QFETCH(int, rows);
    QFETCH(bool, readLater);
    ZEMV_FIXTURE(fx);
    auto form = searchRows(fx, rows);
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
    QCOMPARE(grid->rowCount(), countRows(fx, rows));
    QCOMPARE(form->client().search().mainQuery()->recordCount(), rows);
    QCOMPARE(grid->data(grid->index(rows - 1, 0)).toString(), QString::number(rows));
    QVERIFY(!grid->canFetchMore());
    QVERIFY(!cancel->isVisibleTo(form.get()));
    QCOMPARE(status(form.get()), QStringLiteral("%1 rows").arg(rows));
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TestGridFetch::cancelKeepsTheRowsRead_data()
{
    QTest::addColumn<QString>("db");
    QTest::addColumn<bool>("escape"); // the Esc key, else the Cancel button

    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        QTest::newRow(qPrintable(d.label + QStringLiteral(": Cancel button"))) << d.label << false;
        QTest::newRow(qPrintable(d.label + QStringLiteral(": Esc"))) << d.label << true;
    }
}

void TestGridFetch::cancelKeepsTheRowsRead()
{
    QFETCH(bool, escape);
    ZEMV_FIXTURE(fx);
    const int rows = 5000;
    auto form = searchRows(fx, rows, escape);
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
    QTest::addColumn<QString>("db");
    QTest::addColumn<bool>("deleteOnly"); // destroyed without a close first

    for (const ZemvDbTest::TestDatabase &d : ZemvDbTest::allDatabases()) {
        QTest::newRow(qPrintable(d.label + QStringLiteral(": closed, then deleted"))) << d.label << false;
        QTest::newRow(qPrintable(d.label + QStringLiteral(": deleted"))) << d.label << true;
    }
}

void TestGridFetch::closeWhileReading()
{
    QFETCH(bool, deleteOnly);
    ZEMV_FIXTURE(fx);
    auto form = searchRows(fx, 5000);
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
    ZEMV_FIXTURE(fx);
    const int rows = 1000;
    auto form = searchRows(fx, rows);
    QVERIFY(form->rowFetch()->isRunning());
    form->viewReport();
    QVERIFY(!form->rowFetch()->isRunning());
    QCOMPARE(form->client().search().mainQuery()->recordCount(), countRows(fx, rows));
    QVERIFY(form->preview());
    QVERIFY(form->preview()->pageCount() > 1);
    // The report goes down to the last row of the search.
    QVERIFY(form->preview()->findText(QStringLiteral("Visit %1").arg(rows)));
    QCOMPARE(form->preview()->lastHit().page + 1, form->preview()->pageCount());
}

QTEST_MAIN(TestGridFetch)
#include "tst_gridfetch.moc"
