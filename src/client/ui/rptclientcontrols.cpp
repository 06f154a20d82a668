/*
 * Builds the whole report client form in one call. build() creates every control as a child of the
 * given form and names each after its field. It stacks the button bar, the definition panel, the
 * preview tool bar, the data area and the status bar in a vertical layout. The tool bar holds page
 * navigation, zoom, find and window buttons; four zoom-mode buttons share an exclusive group. The
 * zoom label and box are kept as tool bar actions so setZoomBoxVisible can show or hide them
 * later. The data area is a stacked widget whose first page is a read-only, row-selecting table
 * view with fixed row heights.
 */
#include "rptclientcontrols.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zemv {

namespace {

// Sets the objectName and returns the widget unchanged, so a control is made, named and stored in
// one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// SP_CustomBase means no icon, and auto-default is off so Enter never presses these buttons.
QPushButton *button(QWidget *parent, const char *name, const QString &text, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

// A tool button shows only its icon when one is given and only its text otherwise. The hint
// becomes the tooltip, and checkable buttons toggle.
QToolButton *tool(QWidget *parent, const char *name, const QString &text, const QString &hint,
                  QStyle::StandardPixmap icon = QStyle::SP_CustomBase, bool checkable = false)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    // autoRaise draws the button flat until the mouse is over it.
    b->setAutoRaise(true);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    // Read-only boxes look read-only: the window's colour, not an input field's.
    QPalette pal = box->palette();
    // lighter(103) makes the window colour 3 % brighter, a shade off the background but unlike an
    // editable field.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window).lighter(103));
    box->setPalette(pal);
    return box;
}

QLabel *hint(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    // The hint takes the disabled text colour, so it reads as guidance rather than as a label.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Disabled, QPalette::WindowText));
    l->setPalette(pal);
    return l;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Both actions are created in build(), which must have run first.
void RptClientControls::setZoomBoxVisible(bool visible)
{
    // Widgets on a tool bar show and hide through their actions.
    m_zoomLblAction->setVisible(visible);
    m_zoomLevelAction->setVisible(visible);
}

// Every control is parented to the form or one of its panels, so Qt deletes them with the form.
void RptClientControls::build(QWidget *form)
{
    // --- button bar ------------------------------------------------------------
    auto *buttonBar = named(new QFrame(form), "ButtonPnl");
    SrcBtn = button(buttonBar, "SrcBtn", QStringLiteral("Search"));
    ViewBtn = button(buttonBar, "ViewBtn", QStringLiteral("View"));
    BitBtn9 = button(buttonBar, "BitBtn9", QStringLiteral("Print"));
    BitBtn10 = button(buttonBar, "BitBtn10", QStringLiteral("Export"), QStyle::SP_DialogSaveButton);
    EMailBtn = button(buttonBar, "EMailBtn", QStringLiteral("EMail"));
    EditBtn = button(buttonBar, "EditBtn", QStringLiteral("Hide"));
    HelpBtn = button(buttonBar, "HelpBtn", QStringLiteral("Help"));
    // The window's designed width is 589: let the buttons give up their
    // spare padding rather than widen the window.
    for (QPushButton *b : {SrcBtn, ViewBtn, BitBtn9, BitBtn10, EMailBtn, EditBtn, HelpBtn})
        b->setMinimumWidth(56);
    auto *barLayout = new QHBoxLayout(buttonBar);
    barLayout->setContentsMargins(6, 6, 6, 4);
    barLayout->setSpacing(4);
    // Only the first five buttons go on the left; the stretch pushes Hide and Help to the right
    // end.
    for (QPushButton *b : {SrcBtn, ViewBtn, BitBtn9, BitBtn10, EMailBtn})
        barLayout->addWidget(b);
    barLayout->addStretch(1);
    barLayout->addWidget(EditBtn);
    barLayout->addWidget(HelpBtn);

    // --- definition panel ------------------------------------------------------
    rptDesignPnl = named(new QFrame(form), "rptDesignPnl");
    SearchPnl = named(new QGroupBox(QStringLiteral("Search"), rptDesignPnl), "SearchPnl");
    srcTblList = named(new QComboBox(SearchPnl), "srcTblList");
    // Sized for 12 characters, so a long table name does not widen the Search group.
    srcTblList->setMinimumContentsLength(12);
    srcTblList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ConditionBox = readOnlyBox(SearchPnl, "ConditionBox");
    CondBtn = button(SearchPnl, "CondBtn", QStringLiteral("Conditions"));
    SortOrderBox = readOnlyBox(SearchPnl, "SortOrderBox");
    SortBtn = button(SearchPnl, "SortBtn", QStringLiteral("Sort Order"));
    BitBtn1 = button(SearchPnl, "BitBtn1", QStringLiteral("Table Links"));
    OpenSQLBtn = button(SearchPnl, "OpenSQLBtn", QStringLiteral("Open SQL Editor"));
    // There are three columns: label, field and button. The hint spans all three on row 0, and the
    // SQL editor button sits alone under the other buttons on row 4.
    auto *searchGrid = new QGridLayout(SearchPnl);
    searchGrid->addWidget(hint(SearchPnl, QStringLiteral("Create a filter to find the records you are looking for.")),
                          0, 0, 1, 3);
    searchGrid->addWidget(new QLabel(QStringLiteral("Table to Search"), SearchPnl), 1, 0);
    searchGrid->addWidget(srcTblList, 1, 1);
    searchGrid->addWidget(BitBtn1, 1, 2);
    searchGrid->addWidget(new QLabel(QStringLiteral("Filter By"), SearchPnl), 2, 0);
    searchGrid->addWidget(ConditionBox, 2, 1);
    searchGrid->addWidget(CondBtn, 2, 2);
    searchGrid->addWidget(new QLabel(QStringLiteral("Sort By"), SearchPnl), 3, 0);
    searchGrid->addWidget(SortOrderBox, 3, 1);
    searchGrid->addWidget(SortBtn, 3, 2);
    searchGrid->addWidget(OpenSQLBtn, 4, 2);
    // Column 1 holds the fields and takes all the spare width.
    searchGrid->setColumnStretch(1, 1);

    ViewPnl = named(new QGroupBox(QStringLiteral("View"), rptDesignPnl), "ViewPnl");
    rptName = readOnlyBox(ViewPnl, "rptName");
    EditViewBtn = button(ViewPnl, "EditViewBtn", QStringLiteral("Edit View"));
    ClearViewBtn = button(ViewPnl, "ClearViewBtn", QStringLiteral("Clear"));
    FRBrowse = button(ViewPnl, "FRBrowse", QStringLiteral("Browse"));
    NewViewBtn = button(ViewPnl, "NewViewBtn", QStringLiteral("New View"));
    // Save is parented to the definition panel, not the View group, and sits right-aligned under
    // the group.
    SaveBtn = button(rptDesignPnl, "SaveBtn", QStringLiteral("Save"), QStyle::SP_DialogSaveButton);
    auto *viewGrid = new QGridLayout(ViewPnl);
    viewGrid->addWidget(hint(ViewPnl, QStringLiteral("Select how the selected records will be shown.")), 0, 0, 1, 2);
    viewGrid->addWidget(rptName, 1, 0, 1, 2);
    viewGrid->addWidget(EditViewBtn, 2, 0);
    viewGrid->addWidget(NewViewBtn, 2, 1);
    viewGrid->addWidget(FRBrowse, 3, 0);
    viewGrid->addWidget(ClearViewBtn, 3, 1);
    // The empty row 4 absorbs extra height, so the view buttons stay at the top.
    viewGrid->setRowStretch(4, 1);

    auto *viewColumn = new QVBoxLayout;
    viewColumn->addWidget(ViewPnl, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(SaveBtn);
    viewColumn->addLayout(saveRow);
    auto *designLayout = new QHBoxLayout(rptDesignPnl);
    designLayout->setContentsMargins(6, 0, 6, 4);
    // With stretch factors 3 and 2, 500 spare pixels split as 300 for Search and 200 for the view
    // column.
    designLayout->addWidget(SearchPnl, 3);
    designLayout->addLayout(viewColumn, 2);

    // --- preview tool bar ------------------------------------------------------
    ToolPnl = named(new QToolBar(form), "ToolPnl");
    // The bar cannot be dragged to another edge or torn off into its own window.
    ToolPnl->setMovable(false);
    ToolPnl->setFloatable(false);
    ToolPnl->setIconSize(QSize(16, 16));
    FirstBtn = tool(ToolPnl, "FirstBtn", QStringLiteral("First"), QStringLiteral("Go to First Page"), QStyle::SP_MediaSkipBackward);
    PrevBtn = tool(ToolPnl, "PrevBtn", QStringLiteral("Prior"), QStringLiteral("Go to Prior Page"), QStyle::SP_MediaSeekBackward);
    NextBtn = tool(ToolPnl, "NextBtn", QStringLiteral("Next"), QStringLiteral("Go to Next Page"), QStyle::SP_MediaSeekForward);
    LastBtn = tool(ToolPnl, "LastBtn", QStringLiteral("Last"), QStringLiteral("Go to Last Page"), QStyle::SP_MediaSkipForward);
    ZoomLbl = named(new QLabel(QStringLiteral("Zoom"), ToolPnl), "ZoomLbl");
    ZoomLevel = named(new QComboBox(ToolPnl), "ZoomLevel");
    // The box is editable so any zoom can be typed; NoInsert keeps typed values out of the ten
    // preset levels.
    ZoomLevel->setEditable(true);
    ZoomLevel->setInsertPolicy(QComboBox::NoInsert);
    for (int z : {25, 50, 75, 100, 150, 200, 250, 300, 350, 400})
        ZoomLevel->addItem(QString::number(z));
    ZoomLevel->setCurrentText(QStringLiteral("100"));
    ZoomLevel->setMinimumContentsLength(4);
    ZoomLbl->setBuddy(ZoomLevel);
    // Wheel is checkable but outside the zoom-mode group, so it toggles independently.
    WheelZoomBtn = tool(ToolPnl, "WheelZoomBtn", QStringLiteral("Wheel"),
                        QStringLiteral("Mouse Wheel Zooms"), QStyle::SP_CustomBase, true);
    FindBtn = tool(ToolPnl, "FindBtn", QStringLiteral("Find"), QStringLiteral("Find Text in Report"));
    FindNextBtn = tool(ToolPnl, "FindNextBtn", QStringLiteral("Find Next"), QStringLiteral("Find Text Next"));
    OutlineBtn = tool(ToolPnl, "OutlineBtn", QStringLiteral("Outline"), QStringLiteral("Show Outline"),
                      QStyle::SP_CustomBase, true);
    FullPageBtn = tool(ToolPnl, "FullPageBtn", QStringLiteral("Page"), QStringLiteral("Full Page"), QStyle::SP_CustomBase, true);
    PageWidthBtn = tool(ToolPnl, "PageWidthBtn", QStringLiteral("Width"), QStringLiteral("Page Width"), QStyle::SP_CustomBase, true);
    fr100PctBtn = tool(ToolPnl, "fr100PctBtn", QStringLiteral("100 %"), QStringLiteral("100 %"), QStyle::SP_CustomBase, true);
    TwoPageBtn = tool(ToolPnl, "TwoPageBtn", QStringLiteral("Two"), QStringLiteral("Two Pages"), QStyle::SP_CustomBase, true);
    zoomModeGroup = new QButtonGroup(ToolPnl);
    // In the exclusive group, checking one of Page, Width, 100 % and Two unchecks the others;
    // Wheel and Outline toggle on their own.
    zoomModeGroup->setExclusive(true);
    for (QToolButton *b : {FullPageBtn, PageWidthBtn, fr100PctBtn, TwoPageBtn})
        zoomModeGroup->addButton(b);
    TopBtn = tool(ToolPnl, "TopBtn", QStringLiteral("On Top"), QStringLiteral("Keep on Top"), QStyle::SP_CustomBase, true);
    DockBtn = tool(ToolPnl, "DockBtn", QStringLiteral("Dock"), QStringLiteral("Allow Dock"), QStyle::SP_CustomBase, true);
    SpeedButton1 = tool(ToolPnl, "SpeedButton1", QStringLiteral("X"), QStringLiteral("Close"));
    // Only the close button gets a bold font, derived from its own font so that family and size
    // are kept.
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);

    for (QToolButton *b : {FirstBtn, PrevBtn, NextBtn, LastBtn})
        ToolPnl->addWidget(b);
    ToolPnl->addSeparator();
    // addWidget returns the action that carries the widget; these two are kept for
    // setZoomBoxVisible.
    m_zoomLblAction = ToolPnl->addWidget(ZoomLbl);
    m_zoomLevelAction = ToolPnl->addWidget(ZoomLevel);
    for (QToolButton *b : {FullPageBtn, PageWidthBtn, fr100PctBtn, TwoPageBtn, WheelZoomBtn})
        ToolPnl->addWidget(b);
    ToolPnl->addSeparator();
    for (QToolButton *b : {FindBtn, FindNextBtn, OutlineBtn})
        ToolPnl->addWidget(b);
    // This expanding blank widget pushes On Top, Dock and the close button to the bar's right end.
    auto *spring = new QWidget(ToolPnl);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolPnl->addWidget(spring);
    ToolPnl->addWidget(TopBtn);
    ToolPnl->addWidget(DockBtn);
    ToolPnl->addSeparator();
    ToolPnl->addWidget(SpeedButton1);

    // --- data area and status --------------------------------------------------
    DataPanel = named(new QStackedWidget(form), "DataPanel");
    MyGrid = named(new QTableView(DataPanel), "MyGrid");
    // Whole rows are selected one at a time, and no trigger opens an editor, so the grid only
    // displays.
    MyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MyGrid->setAlternatingRowColors(true);
    MyGrid->setWordWrap(false);
    MyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-pixel scrolling moves smoothly instead of jumping a whole row or column.
    MyGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    MyGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights: the view never measures 100,000 rows.
    const int rowHeight = MyGrid->fontMetrics().height() + 6;
    MyGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // For example, a 16 px font height gives 22 px rows; the default and the minimum both take
    // this height.
    MyGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    MyGrid->verticalHeader()->setMinimumSectionSize(rowHeight);
    // Row numbers are not shown.
    MyGrid->verticalHeader()->setVisible(false);
    MyGrid->horizontalHeader()->setHighlightSections(false);
    MyGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column stretches to fill whatever width the other columns leave.
    MyGrid->horizontalHeader()->setStretchLastSection(true);
    // The grid is the stack's first page, so it is the page shown first.
    DataPanel->addWidget(MyGrid);
    // The preview's own minimum would otherwise widen the whole window.
    DataPanel->setMinimumSize(240, 120);
    StatBar = named(new QStatusBar(form), "StatBar");
    StatBar->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buttonBar);
    layout->addWidget(rptDesignPnl);
    layout->addWidget(ToolPnl);
    // Only the data area has a stretch factor, so it alone takes height the form gains.
    layout->addWidget(DataPanel, 1);
    layout->addWidget(StatBar);
}

} // namespace Zemv
