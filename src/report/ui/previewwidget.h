#pragma once

#include "previewlayout.h"
#include "previewobject.h"
#include "reportfinder.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSplitter;

namespace Zemv {

class FindDialog;
class PageThumbnailModel;
class PreparedReport;
class PreviewCanvas;
class PreviewOutline;
class PreviewPreparation;
class Report;

// The embeddable preview of a prepared report.
//
// Pages appear as soon as they are prepared (showReport); the user turns pages,
// zooms (a factor or the modes whole page, page width, two pages), finds text
// (the find dialog, or findText), jumps through the outline and the page
// thumbnails, scrolls or zooms with the wheel, and clicks objects
// (objectClicked carries the object's data set name and tag for drill-down).
// Page numbers in this interface are 1-based, as the status line shows them;
// pageNo() is 0 while there are no pages.
class PreviewWidget : public QWidget
{
    Q_OBJECT
public:
    using ZoomMode = PreviewLayout::ZoomMode;

    explicit PreviewWidget(QWidget *parent = nullptr);
    ~PreviewWidget() override;

    // --- Content
    // Prepares the report and shows its pages while they are prepared. Returns
    // when the preparation ends: false when it was cancelled or failed
    // (errorString()); the pages prepared before a cancel stay shown.
    bool showReport(Report *report);
    // Shows an already prepared report.
    void setPreparedReport(std::shared_ptr<PreparedReport> report);
    std::shared_ptr<PreparedReport> preparedReport() const { return m_report; }
    void clear();
    bool isPreparing() const;
    void cancelPreparation();
    QString errorString() const { return m_error; }
    // What the last preparation could not honour, one line per object.
    QStringList warnings() const;
    // How long the preparation may run before the window gets its events
    // (40 ms: pages turn without delay, preparation is not slowed down).
    void setPreparationEventInterval(int ms);

    // --- Pages
    int pageCount() const;
    int pageNo() const { return m_pageNo; }
    void setPageNo(int page); // clamped to the ready pages
    void first();
    void prior();
    void next();
    void last();

    // --- Zoom
    double zoom() const;
    void setZoom(double factor);
    ZoomMode zoomMode() const;
    void setZoomMode(ZoomMode mode);
    // The wheel zooms instead of scrolling (Ctrl + wheel always zooms).
    void setWheelZoom(bool on);
    bool wheelZoom() const;
    // Scrolls by a wheel delta (120 per notch; positive towards the top or the
    // left), or zooms by it.
    void wheelScroll(int delta, bool horizontal = false, bool zoom = false);

    // --- Find
    void find();     // opens the find dialog
    void findNext(); // the next hit of the last search (the dialog when there was none)
    // Finds the next object with the text after the last hit (or from the
    // current page); highlights it and brings it into view. Silent: false when
    // there is no further hit.
    bool findText(const QString &text, const FindOptions &options = {});
    FindHit lastHit() const { return m_hit; }
    FindDialog *findDialog() const;

    // --- Panels
    void setOutlineVisible(bool on);
    bool isOutlineVisible() const;
    void setThumbnailsVisible(bool on);
    bool isThumbnailsVisible() const;
    PreviewOutline *outline() const { return m_outline; }
    QListView *thumbnails() const { return m_thumbs; }

    // Menu shown on a right click (after objectClicked); not owned.
    void setContextMenu(QMenu *menu);
    QMenu *contextMenu() const;

    // --- Printing
    // The print dialog, then the chosen pages; false when cancelled or failed.
    bool print();
    // Straight to a configured printer (a PDF file, a known printer): all
    // pages, or those the printer's page range names.
    bool printTo(QPrinter &printer);

    PreviewCanvas *canvas() const { return m_canvas; }

Q_SIGNALS:
    void pageChanged(int pageNo, int pageCount);
    void zoomChanged(double zoom);
    void objectClicked(const Zemv::PreviewObject &object, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers);
    // While preparing: pages finished so far; the status line follows it.
    void progress(int pages);
    void preparationFinished(bool ok);
    void outlineVisibleChanged(bool visible);

private:
    void setReadyPages(int count);
    void updateSidePanel();
    void onScrolledTo(int page);
    void onObjectClicked(int page, int object, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void onWheelZoom(double factor, const QPoint &viewportPos);
    void applyZoom(const std::function<void()> &change);
    void showProgress(bool on);
    void notFound(const QString &text);

    std::shared_ptr<PreparedReport> m_report;
    const PreparedReport *m_preparing = nullptr; // the report the running preparation fills
    PreviewPreparation *m_preparation;
    PreviewCanvas *m_canvas;
    PreviewOutline *m_outline;
    QListView *m_thumbs;
    PageThumbnailModel *m_thumbModel;
    QSplitter *m_splitter;
    QSplitter *m_side;
    QWidget *m_progressBox;
    QLabel *m_progressLabel;
    QProgressBar *m_progressBar;
    QPushButton *m_cancel;
    QPointer<FindDialog> m_findDialog;
    QString m_findText;
    FindOptions m_findOptions;
    FindHit m_hit;
    QString m_error;
    int m_pageNo = 0;
    double m_lastZoom = 1.0;
    bool m_outlineVisible = false;
    bool m_thumbsVisible = false;
};

} // namespace Zemv
