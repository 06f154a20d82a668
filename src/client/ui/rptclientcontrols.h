#pragma once

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

namespace Zemv {

// Every control of the report window, by the name it carries as its
// objectName, and the one function that builds and lays them out. The
// window's behaviour lives in TRptClientForm; keeping the widget tree here
// keeps that file about what the buttons do.
struct RptClientControls
{
    // Definition panel: search and view.
    QFrame *rptDesignPnl = nullptr;
    QGroupBox *SearchPnl = nullptr;
    QComboBox *srcTblList = nullptr;
    QLineEdit *ConditionBox = nullptr;
    QPushButton *CondBtn = nullptr;
    QLineEdit *SortOrderBox = nullptr;
    QPushButton *SortBtn = nullptr;
    QPushButton *BitBtn1 = nullptr; // Table Links
    QGroupBox *ViewPnl = nullptr;
    QLineEdit *rptName = nullptr;
    QPushButton *EditViewBtn = nullptr;
    QPushButton *ClearViewBtn = nullptr;
    QPushButton *FRBrowse = nullptr;
    QPushButton *NewViewBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *OpenSQLBtn = nullptr;

    // Button bar.
    QPushButton *HelpBtn = nullptr;
    QPushButton *SrcBtn = nullptr;
    QPushButton *ViewBtn = nullptr;
    QPushButton *BitBtn9 = nullptr;  // Print
    QPushButton *BitBtn10 = nullptr; // Export
    QPushButton *EMailBtn = nullptr;
    QPushButton *EditBtn = nullptr;  // "Hide" / "Edit"

    // Preview tool bar.
    QToolBar *ToolPnl = nullptr; // buttons that do not fit move into its overflow menu
    QToolButton *FirstBtn = nullptr;
    QToolButton *PrevBtn = nullptr;
    QToolButton *NextBtn = nullptr;
    QToolButton *LastBtn = nullptr;
    QLabel *ZoomLbl = nullptr;
    QComboBox *ZoomLevel = nullptr;
    QToolButton *WheelZoomBtn = nullptr;
    QToolButton *FindBtn = nullptr;
    QToolButton *FindNextBtn = nullptr;
    QToolButton *TopBtn = nullptr;
    QToolButton *DockBtn = nullptr;
    QToolButton *SpeedButton1 = nullptr; // "X"
    QToolButton *OutlineBtn = nullptr;
    QToolButton *FullPageBtn = nullptr;
    QToolButton *PageWidthBtn = nullptr;
    QToolButton *fr100PctBtn = nullptr;
    QToolButton *TwoPageBtn = nullptr;
    QButtonGroup *zoomModeGroup = nullptr;
    // The zoom box and its label show only while the embedded preview does.
    void setZoomBoxVisible(bool visible);

    // Data area: the grid, or the embedded preview once there is one.
    QStackedWidget *DataPanel = nullptr;
    QTableView *MyGrid = nullptr;
    QStatusBar *StatBar = nullptr;

    // Creates the controls as children of `form` and lays them out.
    void build(QWidget *form);

private:
    QAction *m_zoomLblAction = nullptr;
    QAction *m_zoomLevelAction = nullptr;
};

} // namespace Zemv
