/*
 * Builds the report window's widget tree in one call. build() creates every control as a child of
 * the given window, stores each pointer in a struct field and gives each an objectName. It then
 * stacks the button bar, the definition panel, the preview tool bar, the view panel and the status
 * bar in one vertical layout. Helpers in the unnamed namespace name widgets, make buttons that are
 * never the default, make tinted read-only boxes and make dimmed hint labels. build() must run
 * before any field is used, since every pointer stays null until then.
 */
#include "reportwindowcontrols.h"

#include "previewtoolbar.h"
#include "reportviewpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace Zemv {

namespace {

// Sets the objectName and hands the same widget back, so a control is created, named and stored in
// one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// SP_CustomBase serves as "no icon": only a real standard pixmap gets an icon, taken from the
// parent's style.
QPushButton *button(QWidget *parent, const char *name, const QString &text, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto *b = named(new QPushButton(text, parent), name);
    // Auto-default is off, so pressing Enter in the window never presses this button.
    b->setAutoDefault(false);
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    // Read-only boxes look read-only: the window's colour, not an input field's.
    QPalette pal = box->palette();
    // lighter(103) gives a colour 3 % brighter than the window background, a shade apart from it
    // but not white like an editable field.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window).lighter(103));
    box->setPalette(pal);
    return box;
}

QLabel *hint(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    // The hint borrows the disabled text colour, so it reads as guidance rather than as a field
    // label.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Disabled, QPalette::WindowText));
    l->setPalette(pal);
    return l;
}

} // namespace

// Each section is built and then laid out in turn; every widget has a Qt parent, so the struct
// never deletes anything itself.
void ReportWindowControls::build(QWidget *window)
{
    // --- button bar ------------------------------------------------------------
    auto *buttonBar = named(new QFrame(window), "ButtonPnl");
    searchButton = button(buttonBar, "SrcBtn", QStringLiteral("Search"));
    viewButton = button(buttonBar, "ViewBtn", QStringLiteral("View"));
    printButton = button(buttonBar, "BitBtn9", QStringLiteral("Print"));
    exportButton = button(buttonBar, "BitBtn10", QStringLiteral("Export"), QStyle::SP_DialogSaveButton);
    mailButton = button(buttonBar, "EMailBtn", QStringLiteral("EMail"));
    editButton = button(buttonBar, "EditBtn", QStringLiteral("Hide"));
    helpButton = button(buttonBar, "HelpBtn", QStringLiteral("Help"));
    // The window's designed width is 589: let the buttons give up their
    // spare padding rather than widen the window.
    for (QPushButton *b : {searchButton, viewButton, printButton, exportButton, mailButton, editButton, helpButton})
        b->setMinimumWidth(56);
    // The five action buttons sit on the left, and the stretch pushes Hide and Help to the right
    // edge.
    auto *barLayout = new QHBoxLayout(buttonBar);
    barLayout->setContentsMargins(6, 6, 6, 4);
    barLayout->setSpacing(4);
    for (QPushButton *b : {searchButton, viewButton, printButton, exportButton, mailButton})
        barLayout->addWidget(b);
    barLayout->addStretch(1);
    barLayout->addWidget(editButton);
    barLayout->addWidget(helpButton);

    // --- definition panel ------------------------------------------------------
    definitionPanel = named(new QFrame(window), "rptDesignPnl");
    searchGroup = named(new QGroupBox(QStringLiteral("Search"), definitionPanel), "SearchPnl");
    sourceTableList = named(new QComboBox(searchGroup), "srcTblList");
    // Sized for 12 characters, so a long table name does not widen the Search group.
    sourceTableList->setMinimumContentsLength(12);
    sourceTableList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    conditionBox = readOnlyBox(searchGroup, "ConditionBox");
    conditionsButton = button(searchGroup, "CondBtn", QStringLiteral("Conditions"));
    sortOrderBox = readOnlyBox(searchGroup, "SortOrderBox");
    sortOrderButton = button(searchGroup, "SortBtn", QStringLiteral("Sort Order"));
    tableLinksButton = button(searchGroup, "BitBtn1", QStringLiteral("Table Links"));
    customSqlButton = button(searchGroup, "OpenSQLBtn", QStringLiteral("Open SQL Editor"));
    // There are three columns: label, field and button. The hint spans all three on row 0, and the
    // SQL editor button sits alone under the other buttons on row 4.
    auto *searchGrid = new QGridLayout(searchGroup);
    searchGrid->addWidget(hint(searchGroup, QStringLiteral("Create a filter to find the records you are looking for.")),
                          0, 0, 1, 3);
    searchGrid->addWidget(new QLabel(QStringLiteral("Table to Search"), searchGroup), 1, 0);
    searchGrid->addWidget(sourceTableList, 1, 1);
    searchGrid->addWidget(tableLinksButton, 1, 2);
    searchGrid->addWidget(new QLabel(QStringLiteral("Filter By"), searchGroup), 2, 0);
    searchGrid->addWidget(conditionBox, 2, 1);
    searchGrid->addWidget(conditionsButton, 2, 2);
    searchGrid->addWidget(new QLabel(QStringLiteral("Sort By"), searchGroup), 3, 0);
    searchGrid->addWidget(sortOrderBox, 3, 1);
    searchGrid->addWidget(sortOrderButton, 3, 2);
    searchGrid->addWidget(customSqlButton, 4, 2);
    // Column 1 holds the fields and takes all the spare width.
    searchGrid->setColumnStretch(1, 1);

    viewGroup = named(new QGroupBox(QStringLiteral("View"), definitionPanel), "ViewPnl");
    viewNameBox = readOnlyBox(viewGroup, "rptName");
    editViewButton = button(viewGroup, "EditViewBtn", QStringLiteral("Edit View"));
    clearViewButton = button(viewGroup, "ClearViewBtn", QStringLiteral("Clear"));
    browseViewButton = button(viewGroup, "FRBrowse", QStringLiteral("Browse"));
    newViewButton = button(viewGroup, "NewViewBtn", QStringLiteral("New View"));
    // Save is parented to the definition panel rather than the View group; it sits right-aligned
    // under the group in the view column.
    saveButton = button(definitionPanel, "SaveBtn", QStringLiteral("Save"), QStyle::SP_DialogSaveButton);
    auto *viewGrid = new QGridLayout(viewGroup);
    viewGrid->addWidget(hint(viewGroup, QStringLiteral("Select how the selected records will be shown.")), 0, 0, 1, 2);
    viewGrid->addWidget(viewNameBox, 1, 0, 1, 2);
    viewGrid->addWidget(editViewButton, 2, 0);
    viewGrid->addWidget(newViewButton, 2, 1);
    viewGrid->addWidget(browseViewButton, 3, 0);
    viewGrid->addWidget(clearViewButton, 3, 1);
    // The empty row 4 absorbs extra height, so the view buttons stay at the top when the group
    // grows taller.
    viewGrid->setRowStretch(4, 1);

    auto *viewColumn = new QVBoxLayout;
    viewColumn->addWidget(viewGroup, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(saveButton);
    viewColumn->addLayout(saveRow);
    auto *designLayout = new QHBoxLayout(definitionPanel);
    designLayout->setContentsMargins(6, 0, 6, 4);
    // With stretch factors 3 and 2, 500 spare pixels split as 300 for the Search group and 200 for
    // the view column.
    designLayout->addWidget(searchGroup, 3);
    designLayout->addLayout(viewColumn, 2);

    // --- tool bar, data area and status --------------------------------------
    toolBar = new PreviewToolBar(window);
    viewPanel = new ReportViewPanel(window);
    statusBar = named(new QStatusBar(window), "StatBar");
    statusBar->setSizeGripEnabled(false);
    // Shown only while the grid's rows are still being read.
    cancelFetchButton = named(new QPushButton(QStringLiteral("Cancel"), statusBar), "CancelFetchButton");
    cancelFetchButton->setToolTip(QStringLiteral("Stop reading rows; the rows read so far stay (Esc)"));
    // NoFocus lets a click on Cancel leave keyboard focus where it was, such as on the grid.
    cancelFetchButton->setFocusPolicy(Qt::NoFocus);
    // A permanent widget stays at the right of the status bar and is not covered by temporary
    // messages.
    statusBar->addPermanentWidget(cancelFetchButton);
    cancelFetchButton->hide();

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buttonBar);
    layout->addWidget(definitionPanel);
    layout->addWidget(toolBar);
    // Only the view panel has a stretch factor, so it alone takes height the window gains; the
    // bars keep their natural height.
    layout->addWidget(viewPanel, 1);
    layout->addWidget(statusBar);
}

} // namespace Zemv
