/*
 * Assembles the preview window's content: a splitter with an outline and thumbnail side panel
 * beside a PreviewCanvas, plus a progress strip shown during preparation. It holds the navigation
 * state (the shared prepared report, the 1-based current page m_pageNo with 0 meaning none, the
 * last find hit and the last announced zoom) and keeps the canvas, thumbnail model and outline in
 * step with it. showReport prepares synchronously through PreviewPreparation, whose pagesReady
 * signals feed setReadyPages while the event loop runs; navigation, zoom and find then move the
 * canvas and emit pageChanged and zoomChanged. pageCount is the canvas's ready page count, not the
 * report's.
 */
#include "previewwidget.h"

#include "dialogpagewindow.h"
#include "finddialog.h"
#include "pagethumbnailmodel.h"
#include "previewcanvas.h"
#include "previewoutline.h"
#include "previewpreparation.h"
#include "printdialogrunner.h"
#include "printplan.h"
#include "reportprinter.h"

#include "core/userdialogs.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtMath>

namespace Zemv {

PreviewWidget::PreviewWidget(QWidget *parent)
    : QWidget(parent), m_preparation(new PreviewPreparation(this)), m_canvas(new PreviewCanvas(this)),
      m_outline(new PreviewOutline(this)), m_thumbs(new QListView(this)),
      m_thumbModel(new PageThumbnailModel(this))
{
    // Registers PreviewObject so it can be carried in QVariant and queued signal connections.
    qRegisterMetaType<Zemv::PreviewObject>();
    setObjectName(QStringLiteral("PreviewWidget"));

    m_thumbs->setObjectName(QStringLiteral("PageThumbnails"));
    m_thumbs->setModel(m_thumbModel);
    m_thumbs->setViewMode(QListView::IconMode);
    m_thumbs->setFlow(QListView::TopToBottom);
    m_thumbs->setWrapping(false);
    m_thumbs->setMovement(QListView::Static);
    m_thumbs->setResizeMode(QListView::Adjust);
    m_thumbs->setUniformItemSizes(false);
    m_thumbs->setSpacing(6);
    // Icons are half again as tall as wide; a thumbnail width of 120 gives 120 by 180.
    m_thumbs->setIconSize(QSize(m_thumbModel->thumbnailWidth(), m_thumbModel->thumbnailWidth() * 3 / 2));
    m_thumbs->setSelectionMode(QAbstractItemView::SingleSelection);
    // Thumbnails are rendered for this widget's device pixel ratio, so they stay sharp on
    // high-density screens.
    m_thumbModel->setDevicePixelRatio(devicePixelRatioF());

    m_side = new QSplitter(Qt::Vertical, this);
    m_side->setObjectName(QStringLiteral("PreviewSidePanel"));
    m_side->addWidget(m_outline);
    m_side->addWidget(m_thumbs);
    m_side->setChildrenCollapsible(false);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_side);
    m_splitter->addWidget(m_canvas);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    // Starts with a 200 to 800 split; the stretch factor gives any extra width to the canvas.
    m_splitter->setSizes({200, 800});

    // Progress strip: shown only while a report is being prepared.
    m_progressBox = new QWidget(this);
    m_progressBox->setObjectName(QStringLiteral("PreparationProgress"));
    m_progressLabel = new QLabel(m_progressBox);
    m_progressBar = new QProgressBar(m_progressBox);
    // A 0 to 0 range makes the bar show a busy indicator instead of a percentage.
    m_progressBar->setRange(0, 0); // the page count is unknown until the end
    m_progressBar->setMaximumWidth(200);
    m_progressBar->setTextVisible(false);
    m_cancel = new QPushButton(tr("Cancel"), m_progressBox);
    m_cancel->setObjectName(QStringLiteral("CancelPreparationButton"));
    auto *pl = new QHBoxLayout(m_progressBox);
    pl->setContentsMargins(6, 3, 6, 3);
    pl->addWidget(m_progressLabel, 1);
    pl->addWidget(m_progressBar);
    pl->addWidget(m_cancel);
    m_progressBox->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_progressBox);

    updateSidePanel();

    connect(m_cancel, &QPushButton::clicked, this, &PreviewWidget::cancelPreparation);
    // m_preparing is set only during showReport's run, so pages from a report replaced meanwhile
    // are dropped.
    connect(m_preparation, &PreviewPreparation::pagesReady, this, [this](int count) {
        // Pages of a preparation whose report is no longer shown are not ours to show.
        if (m_report.get() == m_preparing)
            setReadyPages(count);
    });
    connect(m_preparation, &PreviewPreparation::progress, this, [this](int pages, int) {
        // pages counts finished pages, so the label names the one in progress: 2 finished shows
        // "Preparing page 3...".
        m_progressLabel->setText(tr("Preparing page %1...").arg(pages + 1));
        Q_EMIT progress(pages);
    });
    connect(m_canvas, &PreviewCanvas::scrolledTo, this, &PreviewWidget::onScrolledTo);
    connect(m_canvas, &PreviewCanvas::objectClicked, this, &PreviewWidget::onObjectClicked);
    connect(m_canvas, &PreviewCanvas::wheelZoomRequested, this, &PreviewWidget::onWheelZoom);
    connect(m_canvas, &PreviewCanvas::viewportResized, this, [this] {
        // A resize can change a fitting mode's zoom; only a real change is announced.
        if (!qFuzzyCompare(m_canvas->layout().zoom(), m_lastZoom)) {
            m_lastZoom = m_canvas->layout().zoom();
            Q_EMIT zoomChanged(m_lastZoom);
        }
    });
    connect(m_outline, &PreviewOutline::entryActivated, this, [this](int page, double y) {
        // Entries on pages not ready yet are ignored while the report is still being prepared.
        if (page < 0 || page >= pageCount())
            return;
        m_pageNo = page + 1;
        // The reference page is set first, so a fitting mode sizes the zoom to the entry's page
        // before scrolling.
        m_canvas->layout().setReferencePage(page);
        m_canvas->scrollToPage(page, y);
        Q_EMIT pageChanged(m_pageNo, pageCount());
    });
    connect(m_thumbs, &QListView::clicked, this, [this](const QModelIndex &index) { setPageNo(index.row() + 1); });
}

PreviewWidget::~PreviewWidget()
{
    // A preparation still running stops at its next page.
    m_preparation->cancel();
}

// --- Content -----------------------------------------------------------------

QStringList PreviewWidget::warnings() const { return m_preparation->warnings(); }

bool PreviewWidget::showReport(Report *report)
{
    // One preparation at a time; the event loop running inside it could otherwise start a second
    // one.
    if (m_preparation->isRunning()) {
        m_error = tr("A report is still being prepared.");
        return false;
    }
    // A layout's dialog pages ask their values first; cancelled, nothing prints.
    if (report && report->runsScripts()) {
        // Only reports that run scripts ask their dialog pages; a cancel or failure ends here and
        // the report already shown stays.
        if (const Status asked = DialogPageWindow::askAll(*report, this); !asked) {
            m_error = asked.errorString();
            Q_EMIT preparationFinished(false);
            return false;
        }
    }
    // An empty prepared report is shown at once, so pages appear as soon as they finish.
    auto prepared = std::make_shared<PreparedReport>();
    setPreparedReport(prepared);
    m_canvas->setReadyPages(0);
    m_thumbModel->setReadyPages(0);
    m_progressLabel->setText(tr("Preparing the report..."));
    showProgress(true);
    // Marks which report the pagesReady slot may update; cleared right after the run.
    m_preparing = prepared.get();
    // Returns only when preparation ends, but the event loop keeps running inside the call.
    const bool ok = m_preparation->run(report, prepared.get());
    m_preparing = nullptr;
    showProgress(false);
    m_error = ok ? QString() : m_preparation->errorString();
    // Keep what the run left (it may have been replaced meanwhile by a clear()).
    if (m_report == prepared) {
        // The final count, after PreviewPreparation dropped any incomplete pages.
        setReadyPages(prepared->pageCount());
        m_outline->sync();
    }
    Q_EMIT preparationFinished(ok);
    return ok;
}

void PreviewWidget::setPreparedReport(std::shared_ptr<PreparedReport> report)
{
    // showReport holds its own reference during a run, so replacing the report here does not free
    // one still being filled.
    m_report = std::move(report);
    m_hit = {};
    m_pageNo = 0;
    m_canvas->setReport(m_report.get());
    m_thumbModel->setReport(m_report.get());
    m_outline->setReport(m_report.get());
    // During a run, pages are announced by pagesReady instead, since the last page may still be
    // incomplete.
    if (m_report && !m_preparation->isRunning())
        setReadyPages(m_report->pageCount());
    // Page 0 means there is no current page.
    Q_EMIT pageChanged(m_pageNo, pageCount());
}

void PreviewWidget::clear()
{
    // cancel only sets a flag, so a run in progress is still running when this returns.
    cancelPreparation();
    if (m_preparation->isRunning())
        return; // the running preparation still fills the current report
    setPreparedReport(nullptr);
}

void PreviewWidget::setPreparationEventInterval(int ms)
{
    m_preparation->setEventInterval(ms);
}

bool PreviewWidget::isPreparing() const
{
    return m_preparation->isRunning();
}

void PreviewWidget::cancelPreparation()
{
    m_preparation->cancel();
    m_progressLabel->setText(tr("Cancelling..."));
}

void PreviewWidget::showProgress(bool on)
{
    m_progressBox->setVisible(on);
    m_cancel->setEnabled(on);
}

void PreviewWidget::setReadyPages(int count)
{
    // Outline entries appear with their pages while the report is prepared.
    if (m_outlineVisible && m_preparation->isRunning())
        m_outline->sync();
    // Read before the update, to tell afterwards whether the ready count changed.
    const int before = m_canvas->readyPages();
    m_canvas->setReadyPages(count);
    m_thumbModel->setReadyPages(count);
    // The first ready page becomes current: the layout fits to it and the view scrolls to its top.
    if (m_pageNo == 0 && count > 0) {
        m_pageNo = 1;
        m_canvas->layout().setReferencePage(0);
        m_canvas->relayout();
        m_canvas->scrollToPage(0);
    } else if (m_pageNo > count) {
        m_pageNo = count;
    }
    // Also emits when the current page is the last ready one, so page 3 of 3 is announced.
    if (before != m_canvas->readyPages() || m_pageNo == count)
        Q_EMIT pageChanged(m_pageNo, pageCount());
    // Zoom can change here when a fitting mode first sees a page.
    if (!qFuzzyCompare(m_canvas->layout().zoom(), m_lastZoom)) {
        m_lastZoom = m_canvas->layout().zoom();
        Q_EMIT zoomChanged(m_lastZoom);
    }
}

// --- Pages -------------------------------------------------------------------

int PreviewWidget::pageCount() const
{
    return m_canvas->readyPages();
}

void PreviewWidget::setPageNo(int page)
{
    const int count = pageCount();
    // With no ready pages nothing is shown and m_pageNo stays as it is.
    if (count == 0)
        return;
    // Requests are clamped, so prior() on page 1 and next() on the last page stay put.
    page = qBound(1, page, count);
    // Fitting modes fit the page being shown (pages may differ in size).
    PreviewLayout &layout = m_canvas->layout();
    if (layout.zoomMode() != PreviewLayout::CustomZoom) {
        const double before = layout.zoom();
        layout.setReferencePage(page - 1);
        // The canvas is re-laid out only when the new reference page changed the fitted zoom.
        if (!qFuzzyCompare(before, layout.zoom()))
            m_canvas->relayout();
    }
    const bool moved = page != m_pageNo;
    m_pageNo = page;
    // Scrolls even when the page is unchanged, bringing that page's top back into view.
    m_canvas->scrollToPage(page - 1);
    if (moved)
        Q_EMIT pageChanged(m_pageNo, count);
    if (!qFuzzyCompare(m_canvas->layout().zoom(), m_lastZoom)) {
        m_lastZoom = m_canvas->layout().zoom();
        Q_EMIT zoomChanged(m_lastZoom);
    }
    // The thumbnail selection follows only while the list is shown.
    if (m_thumbs->isVisible())
        m_thumbs->setCurrentIndex(m_thumbModel->index(page - 1));
}

void PreviewWidget::first() { setPageNo(1); }
void PreviewWidget::prior() { setPageNo(m_pageNo - 1); }
void PreviewWidget::next() { setPageNo(m_pageNo + 1); }
void PreviewWidget::last() { setPageNo(pageCount()); }

void PreviewWidget::onScrolledTo(int page)
{
    // Ignored when the scroll stays on the current page or no page is at the top.
    if (page < 0 || page + 1 == m_pageNo)
        return;
    // In two-page rows the scroll position names the row; keep the page the
    // user chose when it is in that row.
    if (m_canvas->layout().columns() == 2 && (m_pageNo - 1) / 2 == page / 2)
        return;
    // The scroll position, not a navigation call, made this page current.
    m_pageNo = page + 1;
    Q_EMIT pageChanged(m_pageNo, pageCount());
    if (m_thumbs->isVisible())
        m_thumbs->setCurrentIndex(m_thumbModel->index(page));
}

// --- Zoom --------------------------------------------------------------------

double PreviewWidget::zoom() const
{
    return m_canvas->layout().zoom();
}

PreviewWidget::ZoomMode PreviewWidget::zoomMode() const
{
    return m_canvas->layout().zoomMode();
}

void PreviewWidget::applyZoom(const std::function<void()> &change)
{
    // Keep the part of the current page that is at the top of the view there.
    PreviewLayout &layout = m_canvas->layout();
    // m_pageNo is 1-based, so 0 gives no anchor and the view is not kept in place.
    const int anchor = m_pageNo > 0 ? m_pageNo - 1 : -1;
    double fraction = 0;
    if (anchor >= 0) {
        const QRectF r = layout.pageRect(anchor);
        // The scroll value is the content y at the top of the view; adding the gap measures from
        // the first page's top margin.
        const double top = m_canvas->verticalScrollBar()->value() + PreviewLayout::gap;
        // Example: page top 10, height 1000, scroll value 500 gives top 510 and fraction 0.5, so
        // that page's middle stays at the top after zooming.
        fraction = r.height() > 0 ? qBound(0.0, (top - r.top()) / r.height(), 1.0) : 0;
        layout.setReferencePage(anchor);
    }
    // The change runs only after the anchor was measured at the old zoom.
    change();
    m_canvas->relayout(anchor, fraction);
    if (!qFuzzyCompare(layout.zoom(), m_lastZoom)) {
        m_lastZoom = layout.zoom();
        Q_EMIT zoomChanged(m_lastZoom);
    }
}

void PreviewWidget::setZoom(double factor)
{
    applyZoom([&] { m_canvas->layout().setZoom(factor); });
}

void PreviewWidget::setZoomMode(ZoomMode mode)
{
    applyZoom([&] { m_canvas->layout().setZoomMode(mode); });
    // A fitting mode shows the current page from its top.
    if (mode != PreviewLayout::CustomZoom && m_pageNo > 0)
        m_canvas->scrollToPage(m_pageNo - 1);
}

void PreviewWidget::setWheelZoom(bool on)
{
    m_canvas->setWheelZoom(on);
}

bool PreviewWidget::wheelZoom() const
{
    return m_canvas->wheelZoom();
}

void PreviewWidget::wheelScroll(int delta, bool horizontal, bool zoom)
{
    if (zoom) {
        // One wheel step of 120 multiplies the zoom by 1.1, and -120 divides it by 1.1.
        setZoom(this->zoom() * std::pow(1.1, delta / 120.0));
        return;
    }
    QScrollBar *bar = horizontal ? m_canvas->horizontalScrollBar() : m_canvas->verticalScrollBar();
    // A positive delta moves the scroll bar back, towards the top or left.
    bar->setValue(bar->value() - delta);
}

void PreviewWidget::onWheelZoom(double factor, const QPoint &viewportPos)
{
    // Zoom around the point under the mouse: it stays under the mouse.
    int page = -1;
    QPointF units;
    // The point is taken before zooming, in page units, which stay the same at any zoom.
    const bool onPage = m_canvas->hitTest(viewportPos, &page, &units);
    setZoom(zoom() * factor);
    if (onPage) {
        const QPointF content = m_canvas->layout().fromPage(page, units);
        // The same page point is placed back at the same viewport position, since the scroll value
        // is content position minus viewport position.
        m_canvas->horizontalScrollBar()->setValue(qRound(content.x() - viewportPos.x()));
        m_canvas->verticalScrollBar()->setValue(qRound(content.y() - viewportPos.y()));
    }
}

// --- Find --------------------------------------------------------------------

void PreviewWidget::find()
{
    // The dialog is created once and kept; its requests go through findText, and a miss shows a
    // message.
    if (!m_findDialog) {
        m_findDialog = new FindDialog(this);
        connect(m_findDialog, &FindDialog::findRequested, this,
                [this](const QString &text, const FindOptions &options) {
                    if (!findText(text, options))
                        notFound(text);
                });
    }
    // Reopening the dialog fills in the last search.
    if (!m_findText.isEmpty()) {
        m_findDialog->setText(m_findText);
        m_findDialog->setOptions(m_findOptions);
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

FindDialog *PreviewWidget::findDialog() const
{
    return m_findDialog;
}

void PreviewWidget::findNext()
{
    // With no earlier search, the dialog is opened instead.
    if (m_findText.isEmpty()) {
        find();
        return;
    }
    if (!findText(m_findText, m_findOptions))
        notFound(m_findText);
}

bool PreviewWidget::findText(const QString &text, const FindOptions &options)
{
    if (!m_report || text.isEmpty())
        return false;
    // A new text or direction starts at the current page; the same search
    // goes on after its last hit.
    const bool goOn = m_hit.isValid() && text == m_findText
                      && options.caseSensitive == m_findOptions.caseSensitive
                      && options.wholeWord == m_findOptions.wholeWord;
    m_findText = text;
    m_findOptions = options;
    ReportFinder finder(m_report.get());
    // Only pages already ready are searched.
    finder.setPageLimit(pageCount());
    // The search starts at the current page, 0-based, or at page 0 when there is none.
    const int start = qMax(0, m_pageNo - 1);
    // Passing the previous hit continues after it; an empty FindHit starts afresh at start.
    const FindHit hit = finder.find(text, options, goOn ? m_hit : FindHit{}, start);
    if (!hit.isValid())
        return false;
    m_hit = hit;
    // The hit's page becomes current without a setPageNo call, and ensureVisible scrolls only as
    // far as needed.
    m_pageNo = hit.page + 1;
    m_canvas->setHighlight(hit);
    m_canvas->ensureVisible(hit.page, hit.rect);
    Q_EMIT pageChanged(m_pageNo, pageCount());
    return true;
}

void PreviewWidget::notFound(const QString &text)
{
    UserDialogs::instance()->message(tr("The text \"%1\" was not found.").arg(text),
                                     UserDialogs::Information, window());
}

// --- Panels ------------------------------------------------------------------

void PreviewWidget::setOutlineVisible(bool on)
{
    if (on == m_outlineVisible)
        return;
    m_outlineVisible = on;
    updateSidePanel();
    Q_EMIT outlineVisibleChanged(on);
}

bool PreviewWidget::isOutlineVisible() const
{
    return m_outlineVisible;
}

void PreviewWidget::setThumbnailsVisible(bool on)
{
    m_thumbsVisible = on;
    updateSidePanel();
    if (on && m_pageNo > 0)
        m_thumbs->setCurrentIndex(m_thumbModel->index(m_pageNo - 1));
}

bool PreviewWidget::isThumbnailsVisible() const
{
    return m_thumbsVisible;
}

void PreviewWidget::updateSidePanel()
{
    m_outline->setVisible(m_outlineVisible);
    m_thumbs->setVisible(m_thumbsVisible);
    const bool visible = m_outlineVisible || m_thumbsVisible;
    m_side->setVisible(visible);
    // A panel hidden since the start has no width yet: give it a usable one.
    const QList<int> sizes = m_splitter->sizes();
    if (visible && sizes.size() == 2 && sizes[0] < 40) {
        // Example: a 900-pixel width with a collapsed side panel gives total 900 and side 225,
        // within the 140 to 260 bounds.
        const int total = qMax(sizes[0] + sizes[1], width());
        const int side = qBound(140, total / 4, 260);
        m_splitter->setSizes({side, qMax(0, total - side)});
    }
}

void PreviewWidget::setContextMenu(QMenu *menu)
{
    m_canvas->setContextMenu(menu);
}

QMenu *PreviewWidget::contextMenu() const
{
    return m_canvas->contextMenu();
}

// --- Object clicks -----------------------------------------------------------

void PreviewWidget::onObjectClicked(int page, int object, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // Clicks on pages outside the report are ignored.
    if (!m_report || page < 0 || page >= m_report->pageCount())
        return;
    // The object's fields are copied into a plain PreviewObject, so the signal carries no
    // reference into the prepared report.
    const PreparedObject o = m_report->page(page).object(object);
    PreviewObject info;
    info.page = page;
    info.index = object;
    info.kind = o.kind();
    info.name = o.name();
    info.bandName = o.bandName();
    info.bandKind = o.bandKind();
    info.dataSetName = o.dataSetName();
    info.tag = o.tag();
    info.text = o.text();
    info.rect = o.rect();
    Q_EMIT objectClicked(info, button, mods);
}

// --- Printing ----------------------------------------------------------------

bool PreviewWidget::print()
{
    // Refused while preparing, since pages are still being added.
    if (!m_report || pageCount() == 0 || isPreparing())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->title());
    // The dialog gets the page count and current page, so it can offer page ranges for this
    // report.
    if (!PrintDialogRunner::exec(printer, pageCount(), m_pageNo, window()))
        return false;
    return printTo(printer);
}

bool PreviewWidget::printTo(QPrinter &printer)
{
    if (!m_report || pageCount() == 0) {
        m_error = tr("There are no pages to print.");
        return false;
    }
    // The plan gets a current page of at least 1, even when no page is current.
    const PrintPlan plan = PrintPlan::fromPrinter(printer, pageCount(), qMax(1, m_pageNo));
    ReportPrinter rp;
    if (!rp.print(*m_report, printer, plan)) {
        m_error = rp.errorString();
        // The error is both kept for errorString and shown to the user.
        UserDialogs::instance()->message(m_error, UserDialogs::Error, window());
        return false;
    }
    return true;
}

} // namespace Zemv
