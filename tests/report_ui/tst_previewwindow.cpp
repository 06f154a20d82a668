/*
 * Tests the report preview window by driving its widgets and named actions as a user would, and
 * also covers the ReportUi entry points for showing and printing a report. Before each test, init
 * builds a six-row list report that puts each row on its own page. It shows that report in a new
 * PreviewWindow whose export folder is a fresh temp folder, and installs scripted dialogs as the
 * global UserDialogs instance. The tests find child widgets by object name and actions through
 * act(), then compare the status text, the zoom box, the page box and button states with the
 * preview's own state. One test checks that closing the window during a long preparation cancels
 * it. Another replaces the print dialog through the PrintDialogRunner handler.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "core/userdialogs.h"
#include "report/model/band.h"
#include "report/preparation/preparedreport.h"
#include "report/model/reportpage.h"
#include "report/ui/previewexport.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "report/ui/printdialogrunner.h"
#include "report/ui/reportui.h"

#include <QPageRanges>
#include <QPrinter>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace Zemv;

class TestPreviewWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void zoomBoxText_data();
    void zoomBoxText();
    void zoomButtonsAreOneGroup();
    void statusAndPageBoxFollowThePage();
    void statusNamesWhatWasSkipped();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void closingWhilePreparingWaitsForTheCancel();
    void reportUiShowsInTheEmbeddedOrItsOwnWindow();
    void reportUiPrintsThroughTheDialog();

private:
    // Actions are looked up by name, so a test can trigger a toolbar command or read its checked
    // and enabled state without holding widget pointers.
    QAction *act(const char *name) const { return m_window->action(QString::fromLatin1(name)); }
    QString status() const { return m_window->findChild<QLabel *>("StatusText")->text(); }

    std::unique_ptr<PreviewWindow> m_window;
    std::unique_ptr<Report> m_report;
    // This is installed as the global dialog instance in init; queued answers are returned to the
    // window's save dialog, and every call is recorded in order for the export test to inspect.
    ScriptedUserDialogs m_dialogs;
    QString m_dir;
};

void TestPreviewWindow::init()
{
    // The scripted dialogs must be installed before showReport, so that anything the window asks
    // during preparation goes to them; clear drops answers and records left from the previous
    // test.
    UserDialogs::setInstance(&m_dialogs);
    m_dialogs.clear();
    m_dir = ZemvTest::makeTempFolder();
    ZemvUiTest::ListReportOptions o;
    o.rows = 6;
    // With one row per page the report has several pages, which the navigation test needs, since
    // it jumps to page 4.
    o.newPagePerRow = true;
    m_report = ZemvUiTest::makeListReport(o);
    m_window = std::make_unique<PreviewWindow>();
    m_window->setExportFolder(m_dir);
    QVERIFY(m_window->showReport(m_report.get()));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPreviewWindow::cleanup()
{
    // The window is destroyed before the report it was given, and the dialog instance is unset
    // only after both, so nothing left behind still refers to m_dialogs.
    m_window.reset();
    m_report.reset();
    UserDialogs::setInstance(nullptr);
}

void TestPreviewWindow::zoomBoxText_data()
{
    // Each row gives the typed box text and the zoom it must produce; text that does not parse,
    // and zero, both fall back to 1.0.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("zoom");
    QTest::newRow("a listed factor") << "150" << 1.5;
    QTest::newRow("a factor not listed") << "120" << 1.2;
    QTest::newRow("with a percent sign") << "75 %" << 0.75;
    QTest::newRow("letters mean 100 %") << "abc" << 1.0;
    QTest::newRow("zero means 100 %") << "0" << 1.0;
}

void TestPreviewWindow::zoomBoxText()
{
    QFETCH(QString, typed);
    QFETCH(double, zoom);
    // Starting at 2.0 makes every expected factor, including the 1.0 fallback, differ from the
    // previous zoom, so a match proves that Return applied the text.
    m_window->preview()->setZoom(2.0);
    auto *box = m_window->findChild<QComboBox *>("ZoomLevel");
    box->lineEdit()->setText(typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_window->preview()->zoom(), zoom);
    // After Return the box is rewritten as the rounded percent with no sign: "75 %" gives 0.75,
    // which shows as "75".
    QCOMPARE(box->currentText(), QString::number(qRound(zoom * 100)));
}

void TestPreviewWindow::zoomButtonsAreOneGroup()
{
    // These four are the zoom-mode buttons; down() lists the ones checked, so each comparison also
    // proves that no other button stayed down.
    const char *buttons[] = {"FullPageBtn", "PageWidthBtn", "fr100PctBtn", "TwoPageBtn"};
    auto down = [&] {
        QStringList d;
        for (const char *b : buttons)
            if (act(b)->isChecked())
                d << b;
        return d;
    };
    // A freshly shown report starts at 100 %.
    QCOMPARE(down(), QStringList{"fr100PctBtn"});
    act("FullPageBtn")->trigger();
    QCOMPARE(m_window->preview()->zoomMode(), PreviewLayout::WholePage);
    QCOMPARE(down(), QStringList{"FullPageBtn"});
    act("TwoPageBtn")->trigger();
    QCOMPARE(m_window->preview()->zoomMode(), PreviewLayout::TwoPages);
    QCOMPARE(down(), QStringList{"TwoPageBtn"});
    // The box shows what the mode chose.
    QCOMPARE(m_window->findChild<QComboBox *>("ZoomLevel")->currentText(),
             QString::number(qRound(m_window->preview()->zoom() * 100)));
    act("fr100PctBtn")->trigger();
    QCOMPARE(m_window->preview()->zoom(), 1.0);
    QCOMPARE(down(), QStringList{"fr100PctBtn"});
    // A typed factor releases every button of the group.
    auto *box = m_window->findChild<QComboBox *>("ZoomLevel");
    box->lineEdit()->setText("60");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    // After a typed factor, none of the four modes describes the zoom, so every button is
    // released.
    QCOMPARE(down(), QStringList{});
}

void TestPreviewWindow::statusAndPageBoxFollowThePage()
{
    const int count = m_window->preview()->pageCount();
    QCOMPARE(status(), QStringLiteral("Page 1 of %1").arg(count));
    // On page 1 the backward buttons are disabled and the forward ones enabled; the last page
    // reverses this.
    QVERIFY(!act("FirstBtn")->isEnabled() && !act("PrevBtn")->isEnabled());
    QVERIFY(act("NextBtn")->isEnabled() && act("LastBtn")->isEnabled());
    act("NextBtn")->trigger();
    QCOMPARE(status(), QStringLiteral("Page 2 of %1").arg(count));
    auto *box = m_window->findChild<QSpinBox *>("PageEdit");
    QCOMPARE(box->value(), 2);
    // Setting the spin box navigates the preview, and its value and pageNo share the same
    // numbering: value 4 gives page 4 and "Page 4 of N".
    box->setValue(4);
    QCOMPARE(m_window->preview()->pageNo(), 4);
    QCOMPARE(status(), QStringLiteral("Page 4 of %1").arg(count));
    act("LastBtn")->trigger();
    QVERIFY(!act("NextBtn")->isEnabled() && !act("LastBtn")->isEnabled());
    QCOMPARE(m_window->findChild<QLabel *>("PageCountLabel")->text(), QStringLiteral("of %1").arg(count));
}

void TestPreviewWindow::statusNamesWhatWasSkipped()
{
    Band *data = nullptr;
    // The loop keeps overwriting, so the last data band on the first page is the one used.
    for (Band *b : m_report->page(0)->bands())
        if (isDataBand(b->bandKind()))
            data = b;
    QVERIFY(data);
    // "1 +" is an incomplete expression; showReport still succeeds, but the filter is not applied
    // and is reported as one warning that names the band.
    data->setForeignAttribute(QStringLiteral("Filter"), QStringLiteral("1 +"));
    QVERIFY(m_window->showReport(m_report.get()));
    const QString expected = QStringLiteral("1 warning: %1: filter 1 + not applied").arg(data->name());
    QVERIFY2(status().contains(expected), qPrintable(status()));
    // The label's text carries the summary, and its tooltip starts with the per-band detail.
    QVERIFY(m_window->findChild<QLabel *>("StatusText")->toolTip().startsWith(data->name() + QStringLiteral(": filter")));
}

void TestPreviewWindow::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("chosen");   // what the file dialog returns; empty: cancelled
    QTest::addColumn<QString>("expected"); // the file written; empty: none
    // starts holds the leading bytes the written file must have; error says whether an error
    // message must follow the save dialog.
    QTest::addColumn<QByteArray>("starts");
    QTest::addColumn<bool>("error");
    QTest::newRow("pdf") << "out.pdf" << "out.pdf" << QByteArray("%PDF") << false;
    QTest::newRow("no extension becomes pdf") << "plain" << "plain.pdf" << QByteArray("%PDF") << false;
    // The HTML row exists only when export filters are available.
    if (PreviewExport::hasExportFilters())
        QTest::newRow("html by extension") << "page.html" << "page.html" << QByteArray("<!DOCTYPE") << false;
    QTest::newRow("unknown extension") << "out.xyz" << "" << QByteArray() << true;
    QTest::newRow("cancelled dialog") << "" << "" << QByteArray() << false;
}

void TestPreviewWindow::exportWritesTheChosenFormat()
{
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QFETCH(QByteArray, starts);
    QFETCH(bool, error);
    // The dialog answer is a full path inside the temp folder; a cancelled dialog is answered with
    // an empty string.
    m_dialogs.queueText(chosen.isEmpty() ? QString() : m_dir + "/" + chosen);
    // exportReport returns true only when a file was written.
    QCOMPARE(m_window->exportReport(), !expected.isEmpty());
    QCOMPARE(m_dialogs.records().first().call, QStringLiteral("save"));
    if (!expected.isEmpty()) {
        const QByteArray data = ZemvTest::readFile(m_dir + "/" + expected);
        QVERIFY2(data.startsWith(starts), data.left(40).constData());
    }
    // Any record after the save dialog is a message; only the unknown extension may produce one,
    // and it must be of kind Error.
    const bool messaged = m_dialogs.records().size() > 1;
    QCOMPARE(messaged, error);
    if (error)
        QCOMPARE(m_dialogs.records().last().kind, UserDialogs::Error);
    // On a cancel or an error the folder stays empty, so no partial file is left behind.
    if (expected.isEmpty())
        QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList{});
}

void TestPreviewWindow::closingWhilePreparingWaitsForTheCancel()
{
    ZemvUiTest::ListReportOptions o;
    // With 2000 rows, preparation runs long enough for the close to arrive while it is still
    // running.
    o.rows = 2000;
    o.newPagePerRow = true;
    auto big = ZemvUiTest::makeListReport(o);
    PreviewWidget *preview = m_window->preview();
    preview->setPreparationEventInterval(0);
    bool closedEarly = false, visibleAfterClose = false, exportOff = false;
    // On the first progress signal with at least two pages, the slot records whether Export and
    // Print are disabled, closes the window, and notes that the window is still visible, because
    // the close waits for the cancel to take effect.
    connect(preview, &PreviewWidget::progress, this, [&] {
        if (closedEarly || preview->pageCount() < 2)
            return;
        closedEarly = true;
        exportOff = !act("ExportBtn")->isEnabled() && !act("PrintBtn")->isEnabled();
        m_window->close();
        visibleAfterClose = m_window->isVisible();
    });
    // showReport returns false because the close cancelled preparation.
    QVERIFY(!m_window->showReport(big.get())); // cancelled by the close
    QVERIFY(closedEarly);
    QVERIFY(exportOff); // a half-prepared report is neither printed nor exported
    QVERIFY(visibleAfterClose);
    QVERIFY(!m_window->isVisible());
    // Fewer pages than rows proves that preparation stopped early.
    QVERIFY(preview->pageCount() < 2000);
}

void TestPreviewWindow::reportUiShowsInTheEmbeddedOrItsOwnWindow()
{
    // This counts visible top-level PreviewWindows; each bool adds 0 or 1.
    auto ownWindows = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<PreviewWindow *>(w) && w->isVisible();
        return n;
    };
    const int before = ownWindows();
    PreviewWidget embedded;
    // Given an embedded widget, showReport prepares into it, giving the same page count as the
    // main window and opening no new window.
    QVERIFY(ReportUi::showReport(m_report.get(), &embedded, nullptr).ok());
    QCOMPARE(embedded.pageCount(), m_window->preview()->pageCount());
    QCOMPARE(ownWindows(), before);
    // Without an embedded preview the engine opens its own window.
    QVERIFY(ReportUi::showReport(m_report.get(), nullptr, nullptr).ok());
    QCOMPARE(ownWindows(), before + 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_window.get() && qobject_cast<PreviewWindow *>(w))
            w->close(); // deletes itself
}

void TestPreviewWindow::reportUiPrintsThroughTheDialog()
{
    const QString out = m_dir + "/printed.pdf";
    // The handler replaces the print dialog: it receives the printer and the page count, then
    // sends pages 2 to count into a PDF file, and returning true accepts the dialog.
    PrintDialogRunner::setHandler([&](QPrinter &printer, int count, int, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-%1").arg(count)));
        return true;
    });
    ZEMV_VERIFY_OK(ReportUi::printReport(m_report.get(), nullptr));
    QVERIFY(ZemvTest::readFile(out).startsWith("%PDF"));
    // Returning false from the handler acts as the user cancelling the dialog.
    PrintDialogRunner::setHandler([](QPrinter &, int, int, QWidget *) { return false; });
    const Status cancelled = ReportUi::printReport(m_report.get(), nullptr);
    QVERIFY(!cancelled.ok());
    // A cancel gives a non-ok Status with an empty error string, which tells it apart from a
    // failure.
    QVERIFY(cancelled.errorString().isEmpty()); // cancelled: nothing to report
    // Clearing the handler keeps it from outliving this test.
    PrintDialogRunner::setHandler({});
}

ZEMV_TEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
