/*
 * Tests the report window in DC mode, where a host callback draws each page into an image and no
 * report layout runs. start() opens a window on "Planner" and hands it a drawing callback that
 * counts its calls in m_calls and asks for pages up to a given last one. The tests then press
 * Print, Export or Mail and check the page counts, the files written, how often the host drew and
 * whether the window closed. init installs a fresh ScriptedClientDialogs for each test, and
 * cleanup removes it and the print dialog handler, so no scripted answer or handler outlives its
 * test.
 */
#include "clientuifixture.h"
#include "zemvtest.h"

#include "client/ui/reportexportflow.h"
#include "mail/ui/mailpanel.h"
#include "client/ui/reportwindow.h"
#include "report/preparation/preparedreport.h"
#include "report/ui/printdialogrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>

using namespace Zemv;
using namespace ClientUiTest;

// The report window in DC mode: what it hides, the pages the host draws in
// the preview, and its Print and Export, which work on those pages and
// close the window.
class TestDCReportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startShowsTheHostsPages();
    void printClosesOncePrinted_data();
    void printClosesOncePrinted();
    void exportOffersOnlyPdf_data();
    void exportOffersOnlyPdf();
    void sendMailsTheHostsPagesAndCloses();
    void closingWhileTheHostDraws();

private:
    // A DC window on "Planner" whose host draws lastPage pages.
    std::unique_ptr<ReportWindow> start(int lastPage);
    // Set up once for the whole case in initTestCase and shared by every test.
    Fixture m_fx;
    ScriptedUserDialogs m_dialogs;
    // Owned between init and cleanup and made anew for each test, so queued answers and recorded
    // calls always start empty.
    ScriptedClientDialogs *m_client = nullptr;
    // Counts the host's drawing calls. It is reset in init so each test sees only its own drawing.
    int m_calls = 0;
};

void TestDCReportWindow::initTestCase()
{
    QString error;
    QVERIFY2(m_fx.setUp(&error), qPrintable(error));
    // From here on every message and save dialog of the window is answered by the script, so no
    // test waits for a person.
    UserDialogs::setInstance(&m_dialogs);
}

void TestDCReportWindow::init()
{
    m_dialogs.clear();
    m_calls = 0;
    m_client = new ScriptedClientDialogs;
    ClientDialogs::setInstance(m_client);
    // Removed so the export test can see that the export flow makes this folder itself.
    QDir(m_fx.base + "/Exports").removeRecursively();
}

void TestDCReportWindow::cleanup()
{
    // The print handler in printClosesOncePrinted captures locals by reference, so it must not
    // stay installed once that test has returned.
    PrintDialogRunner::setHandler({});
    // Unset before the delete, so the window code cannot reach the freed object.
    ClientDialogs::setInstance(nullptr);
    delete m_client;
}

std::unique_ptr<ReportWindow> TestDCReportWindow::start(int lastPage)
{
    auto form = std::make_unique<ReportWindow>(m_fx.dsn->session(), QStringLiteral("Planner"));
    form->show();
    DCPageSettings settings;
    settings.scale = 0.5; // small pictures keep the test quick
    // The callback returns true to ask for another page. With lastPage 3 it is called with n = 1,
    // 2 and 3, and the false returned at 3 ends the report after three pages.
    form->startDCReport(
        [this, lastPage](QImage &page, int n) {
            ++m_calls;
            QPainter p(&page);
            // Only the top half is filled, with a hue that depends on the page number, so the
            // pages can be told apart later.
            p.fillRect(QRect(0, 0, page.width(), page.height() / 2), QColor::fromHsv(n * 40, 200, 200));
            return n < lastPage;
        },
        settings);
    return form;
}

void TestDCReportWindow::startShowsTheHostsPages()
{
    std::unique_ptr<ReportWindow> form = start(3);
    const ReportWindowControls &ui = form->controls();
    // Three calls right after start: the host drew every page before startDCReport returned.
    QCOMPARE(m_calls, 3);
    QVERIFY(form->dcReport());
    // A DC report has no definition, so the definition panel and the Edit, Search and View buttons
    // are hidden.
    QVERIFY(!ui.definitionPanel->isVisible());
    QVERIFY(!ui.editButton->isVisible());
    QVERIFY(!ui.searchButton->isVisible());
    QVERIFY(!ui.viewButton->isVisible());
    QVERIFY(ui.printButton->isVisible());
    QVERIFY(ui.exportButton->isVisible());
    QVERIFY(form->preview() && form->preview()->isVisible());
    QCOMPARE(form->preview()->pageCount(), 3);
    QCOMPARE(ui.statusBar->currentMessage(), QStringLiteral("Page 1 of 3"));
    // The pages show what the host drew on each.
    const auto prepared = form->preview()->preparedReport();
    QCOMPARE(prepared->pictures().size(), size_t(3));
    // Picture index 1 is the second page, drawn with n = 2, so its hue is 2 * 40 = 80. Pixel (2,
    // 2) lies in the filled top half.
    QCOMPARE(prepared->pictures().at(1).pixelColor(2, 2).rgb(), QColor::fromHsv(80, 200, 200).rgb());
    // A DC report has nothing to save: closing asks nothing.
    QVERIFY(!form->isModified());
    QVERIFY(form->close());
    QVERIFY(m_dialogs.records().isEmpty());
}

void TestDCReportWindow::printClosesOncePrinted_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("printed: the window closes") << true;
    QTest::newRow("print dialog cancelled: the window stays") << false;
}

void TestDCReportWindow::printClosesOncePrinted()
{
    QFETCH(bool, confirm);
    const QString pdf = m_fx.base + "/printed.pdf";
    QFile::remove(pdf);
    int dialogPages = 0;
    // Stands in for the print dialog. It records the page count, sends the output to a PDF file
    // and returns confirm as the user's answer.
    PrintDialogRunner::setHandler([&](QPrinter &printer, int pageCount, int, QWidget *) {
        dialogPages = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return confirm;
    });
    std::unique_ptr<ReportWindow> form = start(3);
    QVERIFY(form->isVisible());
    form->controls().printButton->click();
    QCOMPARE(dialogPages, 3);
    // The pages as drawn: the host is not asked again.
    QCOMPARE(m_calls, 3);
    QCOMPARE(form->isVisible(), !confirm);
    QCOMPARE(QFile::exists(pdf), confirm);
}

void TestDCReportWindow::exportOffersOnlyPdf_data()
{
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QString>("saveAnswer"); // empty: the save dialog is cancelled
    QTest::addColumn<bool>("written");
    QTest::newRow("saved: the window closes") << true << QStringLiteral("Chosen/planner") << true;
    QTest::newRow("nothing marked: the window stays") << false << QString() << false;
    QTest::newRow("save dialog cancelled: the window stays") << true << QString() << false;
}

void TestDCReportWindow::exportOffersOnlyPdf()
{
    QFETCH(bool, mark);
    QFETCH(QString, saveAnswer);
    QFETCH(bool, written);
    QDir(m_fx.base + "/Chosen").removeRecursively();
    QDir().mkpath(m_fx.base + "/Chosen");
    if (mark)
        m_client->listAnswers << QStringList{QStringLiteral("PDF")};
    // A null text cancels the scripted save dialog. In the nothing-marked row the queued text is
    // never used.
    m_dialogs.queueText(saveAnswer.isEmpty() ? QString() : m_fx.base + "/" + saveAnswer);
    std::unique_ptr<ReportWindow> form = start(2);
    form->controls().exportButton->click();

    // A DC window offers PDF as its only export format.
    QCOMPARE(m_client->listOffers, QList<QStringList>{QStringList{QStringLiteral("PDF")}});
    QCOMPARE(m_client->listCaptions, QStringList{ReportExportFlow::caption()});
    // The folder exists even when nothing is exported.
    QVERIFY(QDir(m_fx.base + "/Exports").exists());
    // The save dialog comes only after PDF was marked.
    const bool saveAsked = std::any_of(m_dialogs.records().cbegin(), m_dialogs.records().cend(),
                                       [](const ScriptedUserDialogs::Record &r) { return r.call == "save"; });
    QCOMPARE(saveAsked, mark);
    // The chosen name "planner" has no extension, so the format name "PDF" is appended to it.
    QCOMPARE(QFile::exists(m_fx.base + "/Chosen/planner.PDF"), written);
    QCOMPARE(form->isVisible(), !written);
    // The two pages drawn at start are the ones exported, so the host is not asked again.
    QCOMPARE(m_calls, 2);
}

void TestDCReportWindow::sendMailsTheHostsPagesAndCloses()
{
    QDir(m_fx.base + "/EMail").removeRecursively();
    std::unique_ptr<ReportWindow> form = start(2);
    // The first callback supplies the mail defaults. The second one ignores the number it is
    // given.
    form->setMailHost([] { return MailDefaults{QStringLiteral("planner@example.org"), {}, {}, {}, {}}; },
                      [](int) {});
    form->controls().mailButton->click();
    auto *panel = form->findChild<MailPanel *>();
    QVERIFY(panel && panel->isVisible());
    panel->findChild<QLineEdit *>(QStringLiteral("ToAdd"))->setText(QStringLiteral("dispatch@example.org"));
    QVERIFY(panel->send());
    // The attachment is the host's pages, drawn once more for the message.
    QCOMPARE(m_calls, 4);
    QStringList pdfs;
    // The attachment is looked up by name anywhere under the outbox folder.
    QDirIterator it(m_fx.base + "/EMail/Outbox", {QStringLiteral("Rept.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pdfs << it.next();
    QCOMPARE(pdfs.size(), 1);
    QVERIFY(QFileInfo(pdfs.first()).size() > 500);
    // Queued: the window's work is done.
    QVERIFY(!form->isVisible());
}

void TestDCReportWindow::closingWhileTheHostDraws()
{
    // The user closes the window while the host is still drawing: the
    // preparation stops at the next page and the window then closes.
    auto form = std::make_unique<ReportWindow>(m_fx.dsn->session(), QStringLiteral("Planner"));
    form->show();
    // A plain pointer lets the callback close the window it is drawing for.
    ReportWindow *raw = form.get();
    DCPageSettings settings;
    settings.scale = 0.25;
    form->startDCReport(
        [&](QImage &, int n) {
            ++m_calls;
            // The window is closed from inside the drawing of page 2. The callback would go on to
            // page 50, so only the window's own stop can end the drawing.
            if (n == 2)
                raw->close();
            return n < 50;
        },
        settings);
    // QTRY_VERIFY turns the event loop until the window is hidden, so the drawing goes on after
    // startDCReport has returned.
    QTRY_VERIFY(!form->isVisible());
    // Fewer than 50 calls shows the preparation stopped before the host ran out of pages.
    QVERIFY(m_calls < 50);
}

ZEMV_TEST_MAIN(TestDCReportWindow)
#include "tst_dcreportwindow.moc"
