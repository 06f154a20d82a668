/*
 * Exercises PreviewWidget through its public calls, signals and child widgets. init gives each
 * test a fresh preview shown at 900 by 700 and installs a ScriptedUserDialogs instance that
 * records messages. showList builds a list report with makeListReport, usually one row per page,
 * and shows it. Tests turn pages, zoom, find, click objects, and use the outline, thumbnails and
 * wheel, then check signals, page numbers, layout rectangles and grabbed viewport pictures. The
 * progressive tests set the preparation event interval to 0 and act from the progress signal while
 * showReport is still running. pageOf and viewportPosOf map row texts to pages, and page units to
 * viewport pixels.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "core/userdialogs.h"
#include "report/preparation/preparedreport.h"
#include "report/ui/finddialog.h"
#include "report/ui/previewcanvas.h"
#include "report/ui/previewoutline.h"
#include "report/ui/previewwidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace Zemv;
using ZemvUiTest::ListReportOptions;

// Registers ZoomMode so it can be a QTest data column; the rows store PreviewLayout enumerators in
// it.
Q_DECLARE_METATYPE(PreviewWidget::ZoomMode)

class TestPreviewWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void navigationTurnsPages_data();
    void navigationTurnsPages();
    void zoomModesFitTheView_data();
    void zoomModesFitTheView();
    void fittingModeFollowsResize();
    void findLandsOnObject_data();
    void findLandsOnObject();
    void findDialogAndFindNext();
    void objectClickCarriesDataSetAndTag_data();
    void objectClickCarriesDataSetAndTag();
    void outlineJumpsToEntry();
    void outlineGrowsWhilePreparingAndNests();
    void thumbnailsShowPagesAndJump();
    void wheelScrollsAndZooms_data();
    void wheelScrollsAndZooms();
    void pagesTurnWhileLaterPagesArePrepared();
    void cancelKeepsPreparedPages();

private:
    // Prepares a list report (one row per page unless told) in a shown preview.
    void showList(int rows, bool newPagePerRow = true);
    int pageOf(const QString &text) const; // 1-based page holding an object with that text
    QPoint viewportPosOf(int page, const QRectF &unitsRect) const;
    // Grabs what the viewport shows, so tests can compare pictures taken before and after an
    // action.
    QImage shown() const { return m_preview->canvas()->viewport()->grab().toImage(); }

    std::unique_ptr<PreviewWidget> m_preview;
    std::unique_ptr<Report> m_report;
    // Installed as the UserDialogs instance in init, so messages the preview gives are recorded
    // here and read back by the find test.
    ScriptedUserDialogs m_dialogs;
};

void TestPreviewWidget::init()
{
    // The dialogs go in before the preview is created, and clear drops messages left by an earlier
    // test.
    UserDialogs::setInstance(&m_dialogs);
    m_dialogs.clear();
    m_preview = std::make_unique<PreviewWidget>();
    m_preview->resize(900, 700);
    m_preview->show();
    // Waiting for exposure gives the viewport its real size, which the zoom checks and the grabs
    // depend on.
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
}

void TestPreviewWidget::cleanup()
{
    // The preview goes first because it was handed a raw pointer to the report. Destroying it also
    // ends the connections that the progressive tests made to lambdas capturing their locals.
    m_preview.reset();
    m_report.reset();
    UserDialogs::setInstance(nullptr);
}

void TestPreviewWidget::showList(int rows, bool newPagePerRow)
{
    ListReportOptions o;
    o.rows = rows;
    o.newPagePerRow = newPagePerRow;
    m_report = ZemvUiTest::makeListReport(o);
    QVERIFY2(m_preview->showReport(m_report.get()), qPrintable(m_preview->errorString()));
    // After a successful showReport the preview's page count must equal the prepared report's.
    QCOMPARE(m_preview->pageCount(), m_preview->preparedReport()->pageCount());
}

// Scans the pages in order and returns the first one holding the text, 1-based; returns 0 when no
// page does.
int TestPreviewWidget::pageOf(const QString &text) const
{
    const PreparedReport &r = *m_preview->preparedReport();
    for (int p = 0; p < r.pageCount(); ++p)
        if (r.pageTexts(p).contains(text))
            return p + 1;
    return 0;
}

// Maps the centre of a rectangle in page units to content coordinates through the canvas layout.
// It then subtracts the scroll bar values, treating them as the offset of the visible part.
QPoint TestPreviewWidget::viewportPosOf(int page, const QRectF &unitsRect) const
{
    const PreviewCanvas *c = m_preview->canvas();
    const QPointF content = c->layout().fromPage(page, unitsRect.center());
    return (content - QPointF(c->horizontalScrollBar()->value(), c->verticalScrollBar()->value())).toPoint();
}

// --- Navigation --------------------------------------------------------------

void TestPreviewWidget::navigationTurnsPages_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("expected"); // 0 = the last page
    QTest::addColumn<int>("changes"); // pageChanged emitted

    QTest::newRow("next from the first page") << QStringList{"next"} << 2 << 1;
    QTest::newRow("next twice, then prior") << QStringList{"next", "next", "prior"} << 2 << 3;
    QTest::newRow("last") << QStringList{"last"} << 0 << 1;
    QTest::newRow("last, then first") << QStringList{"last", "first"} << 1 << 2;
    QTest::newRow("prior on the first page stays") << QStringList{"prior"} << 1 << 0;
    QTest::newRow("next on the last page stays") << QStringList{"last", "next"} << 0 << 1;
    // Page numbers out of range are clamped. goto 999 lands on the last page with one change, goto
    // -3 after next goes back to page 1, and prior on page 1 changes nothing.
    QTest::newRow("a page number past the end") << QStringList{"goto 999"} << 0 << 1;
    QTest::newRow("a page number below 1") << QStringList{"next", "goto -3"} << 1 << 2;
}

void TestPreviewWidget::navigationTurnsPages()
{
    QFETCH(QStringList, actions);
    QFETCH(int, expected);
    QFETCH(int, changes);
    showList(8);
    const int count = m_preview->pageCount();
    QVERIFY(count >= 8);
    // The last page's number is known only once the report is shown, so rows use 0 for it.
    if (expected == 0)
        expected = count;
    QCOMPARE(m_preview->pageNo(), 1);
    const QImage firstShown = shown();

    QSignalSpy changed(m_preview.get(), &PreviewWidget::pageChanged);
    for (const QString &a : actions) {
        // Each action names a call. Anything else is "goto n", whose text after the space is the
        // page number.
        if (a == "next")
            m_preview->next();
        else if (a == "prior")
            m_preview->prior();
        else if (a == "first")
            m_preview->first();
        else if (a == "last")
            m_preview->last();
        else
            m_preview->setPageNo(a.section(' ', 1).toInt());
    }
    QCOMPARE(m_preview->pageNo(), expected);
    // One signal for every page change, none when the page stays.
    QCOMPARE(changed.size(), changes);
    if (changes > 0) {
        // The signal carries the new page number and the page count.
        QCOMPARE(changed.last().at(0).toInt(), expected);
        QCOMPARE(changed.last().at(1).toInt(), count);
    }
    // The page asked for is the one at the top of the view...
    QCOMPARE(m_preview->canvas()->pageAtTop(), expected - 1);
    // ...and the view shows something else than the first page did.
    QCOMPARE(shown() == firstShown, expected == 1);
}

// --- Zoom --------------------------------------------------------------------

void TestPreviewWidget::zoomModesFitTheView_data()
{
    QTest::addColumn<PreviewWidget::ZoomMode>("mode");
    // Only CustomZoom rows use factor; the fitting modes compute their own zoom.
    QTest::addColumn<double>("factor");
    QTest::newRow("whole page") << PreviewLayout::WholePage << 0.0;
    QTest::newRow("page width") << PreviewLayout::PageWidth << 0.0;
    QTest::newRow("two pages") << PreviewLayout::TwoPages << 0.0;
    QTest::newRow("50 %") << PreviewLayout::CustomZoom << 0.5;
    QTest::newRow("200 %") << PreviewLayout::CustomZoom << 2.0;
    // Above 4, the test also expects the page to be too large to cache, and checks that it is
    // drawn anyway.
    QTest::newRow("800 %, drawn without a cached page") << PreviewLayout::CustomZoom << 8.0;
}

void TestPreviewWidget::zoomModesFitTheView()
{
    QFETCH(PreviewWidget::ZoomMode, mode);
    QFETCH(double, factor);
    showList(4);
    // 100 % is set before the spy, so zoomChanged is expected only when the new zoom differs from
    // 1.0.
    m_preview->setZoom(1.0);
    const QImage at100 = shown();
    QSignalSpy zoomed(m_preview.get(), &PreviewWidget::zoomChanged);

    if (mode == PreviewLayout::CustomZoom)
        m_preview->setZoom(factor);
    else
        m_preview->setZoomMode(mode);
    QCOMPARE(m_preview->zoomMode(), mode);

    const PreviewCanvas *c = m_preview->canvas();
    const QSizeF vp = c->viewport()->size();
    const double gap = PreviewLayout::gap;
    const QSizeF units = m_preview->preparedReport()->page(0).size();
    const QRectF page = c->layout().pageRect(0);
    const double ppu = c->layout().pixelsPerUnit();
    // The zoom reported is the one drawn.
    QVERIFY(qAbs(page.width() - units.width() * ppu * m_preview->zoom()) < 0.5);
    switch (mode) {
    case PreviewLayout::WholePage:
        // The whole page fits in the viewport less one gap on each side, within half a pixel, and
        // fills it in at least one direction.
        QVERIFY(page.width() <= vp.width() - 2 * gap + 0.5 && page.height() <= vp.height() - 2 * gap + 0.5);
        QVERIFY(qAbs(page.height() - (vp.height() - 2 * gap)) < 0.5 || qAbs(page.width() - (vp.width() - 2 * gap)) < 0.5);
        break;
    case PreviewLayout::PageWidth:
        QVERIFY(qAbs(page.width() - (vp.width() - 2 * gap)) < 0.5);
        break;
    case PreviewLayout::TwoPages: {
        // Two pages sit side by side: same top, the second to the right of the first, both inside
        // the viewport.
        const QRectF second = c->layout().pageRect(1);
        QCOMPARE(second.top(), page.top());
        QVERIFY(second.left() > page.right());
        QVERIFY(second.right() <= vp.width() && page.height() <= vp.height());
        break;
    }
    case PreviewLayout::CustomZoom:
        QCOMPARE(m_preview->zoom(), factor);
        break;
    }
    // For example, the 50 % row must emit with 0.5 as the last argument, while a fitting mode that
    // happened to give exactly 1.0 would emit nothing.
    QCOMPARE(zoomed.isEmpty(), qFuzzyCompare(m_preview->zoom(), 1.0));
    if (!zoomed.isEmpty())
        QCOMPARE(zoomed.last().at(0).toDouble(), m_preview->zoom());
    QVERIFY(shown() != at100);
    if (factor > 4) {
        // Too large to keep as a picture: the visible part is drawn straight from the page.
        QVERIFY(!m_preview->canvas()->cache().canCache(0, c->layout().scale(), c->viewport()->devicePixelRatioF()));
        m_preview->canvas()->horizontalScrollBar()->setValue(0);
        // Scrolls to the left edge and to 60 units down page 0, so the grab looks at the page's
        // upper part at 800 %. More than 100 pixels darker than lightness 100 must then show.
        m_preview->canvas()->verticalScrollBar()->setValue(qRound(c->layout().fromPage(0, QPointF(0, 60)).y()));
        const QImage img = shown().convertToFormat(QImage::Format_Grayscale8);
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += img.pixelColor(x, y).lightness() < 100;
        QVERIFY(ink > 100); // the page's text shows, large
    }
    // The file name is the data tag with spaces turned into dashes, e.g. preview-two-pages.
    ZemvUiTest::saveScreenshot(m_preview.get(), QStringLiteral("preview-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
}

void TestPreviewWidget::fittingModeFollowsResize()
{
    showList(3);
    m_preview->setZoomMode(PreviewLayout::PageWidth);
    const double before = m_preview->zoom();
    QSignalSpy zoomed(m_preview.get(), &PreviewWidget::zoomChanged);
    m_preview->resize(500, 700);
    // The fitted zoom follows the resize later, so the test waits for the signal. The narrower
    // viewport must give a smaller zoom, with the page width still filling it.
    QTRY_VERIFY(!zoomed.isEmpty());
    QVERIFY(m_preview->zoom() < before);
    const QRectF page = m_preview->canvas()->layout().pageRect(0);
    QVERIFY(qAbs(page.width() - (m_preview->canvas()->viewport()->width() - 2 * PreviewLayout::gap)) < 0.5);
    // A factor leaves the mode.
    m_preview->setZoom(1.5);
    QCOMPARE(m_preview->zoomMode(), PreviewLayout::CustomZoom);
    // In CustomZoom a resize leaves the factor alone.
    m_preview->resize(800, 700);
    QCOMPARE(m_preview->zoom(), 1.5);
}

// --- Find --------------------------------------------------------------------

void TestPreviewWidget::findLandsOnObject_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("startAt");  // text on the page to start from
    QTest::addColumn<QString>("expected"); // text of the object found; empty: none
    QTest::addColumn<QString>("object");

    QTest::newRow("a name") << "Customer 7" << false << false << false << "Customer 1" << "Customer 7" << "NameText";
    QTest::newRow("another case") << "CUSTOMER 7" << false << false << false << "Customer 1" << "Customer 7" << "NameText";
    QTest::newRow("case sensitive misses") << "CUSTOMER 7" << true << false << false << "Customer 1" << "" << "";
    // Customer 1 is a prefix of Customer 10, so a plain search from row 3's page finds row 10.
    // With whole words it finds nothing, because rows 10 to 12 only extend it and the rows expect
    // no wrap back to row 1.
    QTest::newRow("starts at the current page") << "Customer 1" << false << false << false << "Customer 3" << "Customer 10" << "NameText";
    QTest::newRow("whole word only") << "Customer 1" << false << true << false << "Customer 3" << "" << "";
    QTest::newRow("backward") << "City 3" << false << false << true << "Customer 12" << "City 3" << "CityText";
    QTest::newRow("page header text") << "Page 5" << false << false << false << "Customer 1" << "Page 5" << "PageNumber";
}

void TestPreviewWidget::findLandsOnObject()
{
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWord);
    QFETCH(bool, backward);
    QFETCH(QString, startAt);
    QFETCH(QString, expected);
    QFETCH(QString, object);
    showList(12);
    // Starts from the page holding startAt; pageOf gives 1-based numbers, as setPageNo takes.
    m_preview->setPageNo(pageOf(startAt));
    FindOptions o;
    o.caseSensitive = caseSensitive;
    o.wholeWord = wholeWord;
    o.backward = backward;
    const bool found = m_preview->findText(text, o);
    QCOMPARE(found, !expected.isEmpty());
    if (!found) {
        // A failed search leaves the current page as it was.
        QCOMPARE(m_preview->pageNo(), pageOf(startAt));
        return;
    }
    // lastHit gives a 0-based page, the object's index on it and its rectangle in page units,
    // which viewportPosOf maps for the in-view check.
    const FindHit hit = m_preview->lastHit();
    const PreparedObject obj = m_preview->preparedReport()->page(hit.page).object(hit.object);
    QCOMPARE(obj.text(), expected);
    QCOMPARE(obj.name(), object);
    // Nearest hit in the asked direction: the backward search from row 12 meets row 10 first.
    if (backward)
        QCOMPARE(hit.page + 1, pageOf("Customer 10"));
    QCOMPARE(m_preview->pageNo(), hit.page + 1);
    // Highlighted and in view.
    QCOMPARE(m_preview->canvas()->highlight().object, hit.object);
    const QPoint at = viewportPosOf(hit.page, hit.rect);
    QVERIFY(m_preview->canvas()->viewport()->rect().contains(at));
}

void TestPreviewWidget::findDialogAndFindNext()
{
    showList(12);
    m_preview->find();
    // find() opens the dialog and the preview keeps it; its widgets are found by object name.
    FindDialog *dlg = m_preview->findDialog();
    QVERIFY(dlg && dlg->isVisible());
    dlg->findChild<QLineEdit *>("FindText")->setText("City 3");
    QVERIFY(!dlg->findChild<QCheckBox *>("CaseSensitive")->isChecked());
    ZemvUiTest::saveScreenshot(dlg, "find-dialog");
    // Starting from page 1, the first City 3 is on row 3's page. The later findNext repeats the
    // same text and moves on to row 10's page.
    QTest::mouseClick(dlg->findChild<QPushButton *>("FindNextButton"), Qt::LeftButton);
    QCOMPARE(m_preview->pageNo(), pageOf("Customer 3"));
    QVERIFY(dlg->isVisible()); // stays for the next hit

    m_preview->findNext();
    QCOMPARE(m_preview->pageNo(), pageOf("Customer 10"));
    QVERIFY(m_dialogs.messages().isEmpty());
    ZemvUiTest::saveScreenshot(m_preview.get(), "preview-find-hit");

    m_preview->findNext(); // no third hit
    QCOMPARE(m_preview->pageNo(), pageOf("Customer 10"));
    // A search with no further hit keeps the page and reports through UserDialogs, which the
    // scripted instance records.
    QCOMPARE(m_dialogs.lastMessage(), QStringLiteral("The text \"City 3\" was not found."));

    // Backward from there through the dialog.
    dlg->findChild<QRadioButton *>("Backward")->setChecked(true);
    // The direction comes from the dialog's Backward radio button, so from row 10's page the
    // search goes back to row 3's.
    QTest::mouseClick(dlg->findChild<QPushButton *>("FindNextButton"), Qt::LeftButton);
    QCOMPARE(m_preview->pageNo(), pageOf("Customer 3"));
}

// --- Object clicks -----------------------------------------------------------

void TestPreviewWidget::objectClickCarriesDataSetAndTag_data()
{
    QTest::addColumn<QString>("text"); // the object clicked shows this text
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("tag");

    // Name objects carry data set Cust and a tag ID=n matching their row. Cities have no tag, and
    // the page header lies outside the data bands, so both its data set and tag are empty.
    QTest::newRow("left click on a name") << "Customer 3" << Qt::LeftButton << Qt::KeyboardModifiers() << "Cust" << "ID=3";
    QTest::newRow("right click with shift") << "Customer 4" << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                            << "Cust" << "ID=4";
    QTest::newRow("object without a tag") << "City 5" << Qt::LeftButton << Qt::KeyboardModifiers() << "Cust" << "";
    QTest::newRow("page header, outside data bands") << "Page 2" << Qt::MiddleButton
                                                     << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << "";
}

void TestPreviewWidget::objectClickCarriesDataSetAndTag()
{
    QFETCH(QString, text);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, dataSet);
    QFETCH(QString, tag);
    showList(6);
    QMenu menu;
    menu.addAction("Open");
    m_preview->setContextMenu(&menu);

    const int page = pageOf(text) - 1;
    // The page is turned first, so the object is in view at the position viewportPosOf computes.
    m_preview->setPageNo(page + 1);
    const PreparedPage &pp = m_preview->preparedReport()->page(page);
    int index = -1;
    // The loop has no break, so index ends as the last object on the page with that text.
    for (int i = 0; i < pp.objectCount(); ++i)
        if (pp.object(i).text() == text)
            index = i;
    QVERIFY(index >= 0);

    QSignalSpy clicked(m_preview.get(), &PreviewWidget::objectClicked);
    QTest::mouseClick(m_preview->canvas()->viewport(), button, modifiers, viewportPosOf(page, pp.object(index).rect()));
    QCOMPARE(clicked.size(), 1);
    const auto obj = clicked.first().at(0).value<PreviewObject>();
    QCOMPARE(obj.page, page);
    QCOMPARE(obj.index, index);
    QCOMPARE(obj.text, text);
    QCOMPARE(obj.dataSetName, dataSet);
    QCOMPARE(obj.tag, tag);
    // Objects in master or detail bands are exactly those with a data set name.
    QCOMPARE(obj.isInMasterOrDetailBand(), !dataSet.isEmpty());
    // The signal's second and third arguments are the button and the modifiers that were used.
    QCOMPARE(clicked.first().at(1).value<Qt::MouseButton>(), button);
    QCOMPARE(clicked.first().at(2).value<Qt::KeyboardModifiers>(), modifiers);
    // The assigned menu opens on a right click.
    QTRY_COMPARE(menu.isVisible(), button == Qt::RightButton);
    menu.close();

    // A click beside every object reports nothing.
    clicked.clear();
    // The point (2, 2) near the viewport's corner is expected to hit no object, so no signal
    // follows.
    QTest::mouseClick(m_preview->canvas()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicked.size(), 0);
}

// --- Panels ------------------------------------------------------------------

void TestPreviewWidget::outlineJumpsToEntry()
{
    showList(10);
    // The outline starts hidden; showing it emits outlineVisibleChanged once.
    QVERIFY(!m_preview->outline()->isVisible());
    QSignalSpy shownSpy(m_preview.get(), &PreviewWidget::outlineVisibleChanged);
    m_preview->setOutlineVisible(true);
    QVERIFY(m_preview->outline()->isVisible());
    QCOMPARE(shownSpy.size(), 1);
    QTreeWidget *tree = m_preview->outline();
    // Ten rows give ten top-level entries, one per customer.
    QCOMPARE(tree->topLevelItemCount(), 10);
    QTreeWidgetItem *item = tree->findItems("Customer 9", Qt::MatchExactly).value(0);
    QVERIFY(item);
    ZemvUiTest::saveScreenshot(m_preview.get(), "preview-outline");
    // Scrolling the item into view first makes its visual rectangle a valid place to click.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(m_preview->pageNo(), pageOf("Customer 9"));
    QCOMPARE(m_preview->canvas()->pageAtTop(), pageOf("Customer 9") - 1);
    m_preview->setOutlineVisible(false);
    QVERIFY(!tree->isVisible());
}

void TestPreviewWidget::outlineGrowsWhilePreparingAndNests()
{
    ListReportOptions o;
    o.rows = 300;
    o.newPagePerRow = true;
    o.groupByCity = true;
    m_report = ZemvUiTest::makeListReport(o);
    // Interval 0 lets the window handle events after every page, so progress fires often enough to
    // look at a part-built outline.
    m_preview->setPreparationEventInterval(0);
    m_preview->setOutlineVisible(true);
    QTreeWidget *tree = m_preview->outline();
    int entriesWhilePreparing = -1;
    QTreeWidgetItem *firstSeen = nullptr;
    connect(m_preview.get(), &PreviewWidget::progress, this, [&] {
        // Acts once, on the first progress with at least five pages. It records the entry count
        // and selects the first entry as a user would.
        if (entriesWhilePreparing < 0 && m_preview->pageCount() >= 5) {
            entriesWhilePreparing = tree->topLevelItemCount();
            firstSeen = tree->topLevelItem(0);
            tree->setCurrentItem(firstSeen); // the user is looking at it
        }
    });
    QVERIFY(m_preview->showReport(m_report.get()));
    QVERIFY(entriesWhilePreparing >= 4);
    // Entries seen midway must number at least four and fewer than the finished 300, so the
    // outline grew during preparation.
    QVERIFY(entriesWhilePreparing < 300);
    // Every row's city differs from the one before: one group entry per row,
    // the customer under it.
    QCOMPARE(tree->topLevelItemCount(), 300);
    QVERIFY(tree->rootIsDecorated());
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("City 1"));
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Customer 1"));
    // Entries shown early stay, with what the user did to them.
    QCOMPARE(tree->topLevelItem(0), firstSeen);
    QCOMPARE(tree->currentItem(), firstSeen);
}

void TestPreviewWidget::thumbnailsShowPagesAndJump()
{
    showList(7);
    m_preview->setThumbnailsVisible(true);
    QListView *thumbs = m_preview->thumbnails();
    QVERIFY(thumbs->isVisible());
    // There is one thumbnail row per page. The fifth row's icon must be a real picture narrower
    // than the page is in units.
    QCOMPARE(thumbs->model()->rowCount(), m_preview->pageCount());
    const QModelIndex fifth = thumbs->model()->index(4, 0);
    const QIcon icon = fifth.data(Qt::DecorationRole).value<QIcon>();
    const QPixmap pic = icon.pixmap(icon.availableSizes().value(0));
    QVERIFY(!pic.isNull());
    QVERIFY(pic.width() < m_preview->preparedReport()->page(4).size().width());
    // The picture of the page itself, not a blank one.
    const QImage img = pic.toImage().convertToFormat(QImage::Format_Grayscale8);
    int ink = 0;
    // Skips a two-pixel border, so only the inside of the picture counts toward pixels below
    // lightness 220.
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            ink += img.pixelColor(x, y).lightness() < 220;
    QVERIFY(ink > 0);
    ZemvUiTest::saveScreenshot(m_preview.get(), "preview-thumbnails");
    thumbs->scrollTo(fifth);
    // Clicking the fifth thumbnail turns to page 5. next then moves the current thumbnail to row
    // 5, which is page 6.
    QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, thumbs->visualRect(fifth).center());
    QCOMPARE(m_preview->pageNo(), 5);
    m_preview->next();
    QCOMPARE(thumbs->currentIndex().row(), 5);
}

// --- Wheel -------------------------------------------------------------------

void TestPreviewWidget::wheelScrollsAndZooms_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("delta");
    QTest::newRow("scroll down") << "vertical" << -120;
    QTest::newRow("scroll up") << "vertical" << 240;
    QTest::newRow("scroll sideways") << "horizontal" << -120;
    // Each 120 of delta multiplies the zoom by 1.1. From 2.0, +120 gives 2.2, -240 gives 2.0 /
    // 1.21 ≈ 1.653, and -120 gives ≈ 1.818.
    QTest::newRow("zoom in by delta") << "zoom" << 120;
    QTest::newRow("zoom out by delta") << "zoom" << -240;
    QTest::newRow("ctrl + wheel zooms") << "ctrl-wheel" << 120;
    QTest::newRow("wheel zoom switched on") << "wheel-zoom" << -120;
}

void TestPreviewWidget::wheelScrollsAndZooms()
{
    QFETCH(QString, how);
    QFETCH(int, delta);
    showList(5);
    m_preview->setZoom(2.0); // wider than the view: both bars have room
    PreviewCanvas *c = m_preview->canvas();
    c->verticalScrollBar()->setValue(500);
    c->horizontalScrollBar()->setValue(200);
    // The values are read back rather than assumed, in case a bar clamps them.
    const int v = c->verticalScrollBar()->value(), h = c->horizontalScrollBar()->value();
    const double zoom = m_preview->zoom();

    if (how == "vertical" || how == "horizontal" || how == "zoom") {
        m_preview->wheelScroll(delta, how == "horizontal", how == "zoom");
    } else {
        // Wheel zoom is switched off for the ctrl-wheel row, so there the Control modifier alone
        // must turn the wheel into zoom.
        m_preview->setWheelZoom(how == "wheel-zoom");
        const QPoint pos = c->viewport()->rect().center();
        // The event carries the delta as a vertical angle delta at the viewport's centre, with no
        // buttons, and with Control only for the ctrl-wheel row.
        QWheelEvent ev(pos, c->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                       how == "ctrl-wheel" ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c->viewport(), &ev);
    }
    if (how == "vertical") {
        // A negative delta scrolls down: -120 raises the bar's value by 120.
        QCOMPARE(c->verticalScrollBar()->value(), v - delta);
        QCOMPARE(m_preview->zoom(), zoom);
    } else if (how == "horizontal") {
        QCOMPARE(c->horizontalScrollBar()->value(), h - delta);
        QCOMPARE(c->verticalScrollBar()->value(), v);
    } else {
        const double expected = zoom * std::pow(1.1, delta / 120.0);
        QVERIFY2(qAbs(m_preview->zoom() - expected) < 1e-9, qPrintable(QString::number(m_preview->zoom())));
    }
}

// --- Progressive preparation -------------------------------------------------

void TestPreviewWidget::pagesTurnWhileLaterPagesArePrepared()
{
    ListReportOptions o;
    o.rows = 2000;
    o.newPagePerRow = true;
    o.outline = false;
    m_report = ZemvUiTest::makeListReport(o);
    // The window gets its events after every page, however fast this machine is.
    m_preview->setPreparationEventInterval(0);

    bool acted = false, wasPreparing = false, progressVisible = false;
    int countWhenActed = 0, pageAfterTurning = 0;
    QImage before, after;
    connect(m_preview.get(), &PreviewWidget::progress, this, [&] {
        // Runs once, on the first progress with three pages: the user goes from page 1 to page 3
        // while later pages are still being prepared.
        if (acted || m_preview->pageCount() < 3)
            return;
        acted = true;
        wasPreparing = m_preview->isPreparing();
        // The progress panel is found by object name. It must be visible midway and hidden once
        // preparation ends.
        progressVisible = m_preview->findChild<QWidget *>("PreparationProgress")->isVisible();
        countWhenActed = m_preview->pageCount();
        before = shown();
        m_preview->next();
        m_preview->next();
        pageAfterTurning = m_preview->pageNo();
        after = shown();
        ZemvUiTest::saveScreenshot(m_preview.get(), "preview-while-preparing");
    });
    QVERIFY(m_preview->showReport(m_report.get()));
    QVERIFY(acted);
    QVERIFY(wasPreparing);
    QVERIFY(progressVisible);
    QCOMPARE(pageAfterTurning, 3);
    QVERIFY(before != after);
    // The count grew after the turn and preparation went on to all 2000 pages, yet the page stays
    // where the user went.
    QVERIFY(countWhenActed < m_preview->pageCount());
    QVERIFY(m_preview->pageCount() >= 2000);
    QCOMPARE(m_preview->pageNo(), 3); // the page the user went to stays
    QVERIFY(!m_preview->findChild<QWidget *>("PreparationProgress")->isVisible());
}

void TestPreviewWidget::cancelKeepsPreparedPages()
{
    ListReportOptions o;
    o.rows = 2000;
    o.newPagePerRow = true;
    m_report = ZemvUiTest::makeListReport(o);
    m_preview->setPreparationEventInterval(0);
    connect(m_preview.get(), &PreviewWidget::progress, this, [&] {
        // The cancel button is clicked from inside the progress handler once two pages exist, and
        // only while it is enabled and visible.
        if (m_preview->pageCount() >= 2) {
            auto *cancel = m_preview->findChild<QPushButton *>("CancelPreparationButton");
            if (cancel->isEnabled() && cancel->isVisible())
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    QSignalSpy finished(m_preview.get(), &PreviewWidget::preparationFinished);
    // A cancelled preparation makes showReport return false and emit preparationFinished once with
    // false. Its error string must mention the cancel.
    QVERIFY(!m_preview->showReport(m_report.get()));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(m_preview->errorString().contains("cancelled"));
    QVERIFY(m_preview->pageCount() >= 2);
    QVERIFY(m_preview->pageCount() < 2000);
    // Only complete pages are kept, and every one of them can be shown.
    QCOMPARE(m_preview->preparedReport()->pageCount(), m_preview->pageCount());
    m_preview->last();
    QCOMPARE(m_preview->pageNo(), m_preview->pageCount());
    // The preview is free for the next report.
    QVERIFY(!m_preview->isPreparing());
}

ZEMV_TEST_MAIN(TestPreviewWidget)
#include "tst_previewwidget.moc"
