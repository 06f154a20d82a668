#pragma once

#include "previewtoolbar.h"
#include "reportviewpanel.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace Zemv {

// Every control of the report window, each carrying the window's own name
// for it as its objectName, and the one function that builds and lays them
// out. The window's behaviour lives in ReportWindow; keeping the widget tree
// here keeps that file about what the buttons do.
struct ReportWindowControls
{
    // Definition panel ("rptDesignPnl"): the search and the view.
    QFrame *definitionPanel = nullptr;
    QGroupBox *searchGroup = nullptr;       // "SearchPnl"
    QComboBox *sourceTableList = nullptr;   // "srcTblList"
    QLineEdit *conditionBox = nullptr;      // "ConditionBox"
    QPushButton *conditionsButton = nullptr; // "CondBtn"
    QLineEdit *sortOrderBox = nullptr;      // "SortOrderBox"
    QPushButton *sortOrderButton = nullptr; // "SortBtn"
    QPushButton *tableLinksButton = nullptr; // "BitBtn1"
    QPushButton *customSqlButton = nullptr; // "OpenSQLBtn"
    QGroupBox *viewGroup = nullptr;         // "ViewPnl"
    QLineEdit *viewNameBox = nullptr;       // "rptName"
    QPushButton *editViewButton = nullptr;  // "EditViewBtn"
    QPushButton *clearViewButton = nullptr; // "ClearViewBtn"
    QPushButton *browseViewButton = nullptr; // "FRBrowse"
    QPushButton *newViewButton = nullptr;   // "NewViewBtn"
    QPushButton *saveButton = nullptr;      // "SaveBtn"

    // Button bar ("ButtonPnl").
    QPushButton *searchButton = nullptr; // "SrcBtn"
    QPushButton *viewButton = nullptr;   // "ViewBtn"
    QPushButton *printButton = nullptr;  // "BitBtn9"
    QPushButton *exportButton = nullptr; // "BitBtn10"
    QPushButton *mailButton = nullptr;   // "EMailBtn"
    QPushButton *editButton = nullptr;   // "EditBtn": "Hide" / "Edit"
    QPushButton *helpButton = nullptr;   // "HelpBtn"

    PreviewToolBar *toolBar = nullptr;    // "ToolPnl"
    ReportViewPanel *viewPanel = nullptr; // "DataPanel": the grid or the report
    QStatusBar *statusBar = nullptr;      // "StatBar"
    QPushButton *cancelFetchButton = nullptr; // "CancelFetchButton", in the status bar

    // Creates the controls as children of `window` and lays them out.
    void build(QWidget *window);
};

} // namespace Zemv
