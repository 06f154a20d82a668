#pragma once

#include "report/ui/previewlayout.h"

#include <QToolBar>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QToolButton;

namespace Zemv {

// Where a navigation button moves: in the grid by rows, in the report by pages.
enum class NavigationMove { First, Prior, Next, Last };

// The report window's tool bar ("ToolPnl"): navigation, zoom, find, outline,
// keep on top, allow dock and close. It only turns clicks into signals; the
// window decides what they do to the grid or the report. Buttons that do not
// fit move into the tool bar's overflow menu.
class PreviewToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit PreviewToolBar(QWidget *parent = nullptr);

    QToolButton *firstButton() const { return m_first; }
    QToolButton *priorButton() const { return m_prior; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    QLabel *zoomLabel() const { return m_zoomLabel; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QToolButton *wholePageButton() const { return m_wholePage; }
    QToolButton *pageWidthButton() const { return m_pageWidth; }
    QToolButton *actualSizeButton() const { return m_actualSize; }
    QToolButton *twoPagesButton() const { return m_twoPages; }
    QToolButton *wheelZoomButton() const { return m_wheelZoom; }
    QToolButton *findButton() const { return m_find; }
    QToolButton *findNextButton() const { return m_findNext; }
    QToolButton *outlineButton() const { return m_outline; }
    QToolButton *keepOnTopButton() const { return m_keepOnTop; }
    QToolButton *allowDockButton() const { return m_allowDock; }
    QToolButton *closeButton() const { return m_close; }

    // The zoom box and its label show only while the embedded report does.
    void setZoomBoxVisible(bool visible);
    // Zoom modes and find act on a shown report only.
    void setReportActionsEnabled(bool enabled);

signals:
    void navigate(NavigationMove move);
    // A zoom typed or chosen in the box, as a factor (1.0 = 100 %); text that
    // is not a number means 100 %.
    void zoomEntered(double factor);
    void zoomModeChosen(PreviewLayout::ZoomMode mode);
    void actualSizeChosen();
    void wheelZoomToggled(bool on);
    void findRequested();
    void findNextRequested();
    void outlineToggled(bool on);
    void keepOnTopToggled(bool on);
    void allowDockToggled(bool on);
    void closeRequested();

private:
    void emitZoomFromBox();

    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
    QLabel *m_zoomLabel;
    QComboBox *m_zoomBox;
    QToolButton *m_wholePage;
    QToolButton *m_pageWidth;
    QToolButton *m_actualSize;
    QToolButton *m_twoPages;
    QToolButton *m_wheelZoom;
    QToolButton *m_find;
    QToolButton *m_findNext;
    QToolButton *m_outline;
    QToolButton *m_keepOnTop;
    QToolButton *m_allowDock;
    QToolButton *m_close;
    QButtonGroup *m_zoomModeGroup;
    QAction *m_zoomLabelAction = nullptr;
    QAction *m_zoomBoxAction = nullptr;
};

} // namespace Zemv
