/*
 * Builds the preview window's tool bar and turns clicks and zoom entries into signals for its
 * owner. The owner uses setZoomBoxVisible and setReportActionsEnabled to adjust it. Every control
 * gets an object name, so findChild can reach it. The four zoom-mode toggles share an exclusive
 * group, while the other toggles stay independent. From left to right come navigation, the zoom
 * label and box, the zoom modes with the wheel toggle, find and outline, then a stretching spacer
 * that pushes on-top, dock and close to the far end.
 */
#include "previewtoolbar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace Zemv {

namespace {

// SP_CustomBase means "no icon". With it the button draws its text; with an icon it draws only the
// icon, and the text stays set but is not drawn.
QToolButton *tool(QWidget *parent, const char *name, const QString &text, const QString &hint,
                  QStyle::StandardPixmap icon = QStyle::SP_CustomBase, bool checkable = false)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    // The icon comes from the parent's style, so a parent is required whenever an icon is asked
    // for.
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

// A checkable, text-only button used for every on/off control of the bar.
QToolButton *toggle(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    return tool(parent, name, text, hint, QStyle::SP_CustomBase, true);
}

} // namespace

PreviewToolBar::PreviewToolBar(QWidget *parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("ToolPnl"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));

    m_first = tool(this, "FirstBtn", QStringLiteral("First"), QStringLiteral("Go to First Page"), QStyle::SP_MediaSkipBackward);
    m_prior = tool(this, "PrevBtn", QStringLiteral("Prior"), QStringLiteral("Go to Prior Page"), QStyle::SP_MediaSeekBackward);
    m_next = tool(this, "NextBtn", QStringLiteral("Next"), QStringLiteral("Go to Next Page"), QStyle::SP_MediaSeekForward);
    m_last = tool(this, "LastBtn", QStringLiteral("Last"), QStringLiteral("Go to Last Page"), QStyle::SP_MediaSkipForward);
    m_zoomLabel = new QLabel(QStringLiteral("Zoom"), this);
    m_zoomLabel->setObjectName(QStringLiteral("ZoomLbl"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("ZoomLevel"));
    m_zoomBox->setEditable(true);
    // The box takes typed percentages, but NoInsert keeps typed values out of the preset list.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (int z : {25, 50, 75, 100, 150, 200, 250, 300, 350, 400})
        m_zoomBox->addItem(QString::number(z));
    // 100 matches the fallback in emitZoomFromBox, so an unreadable entry and the initial state
    // both mean actual size.
    m_zoomBox->setCurrentText(QStringLiteral("100"));
    m_zoomBox->setMinimumContentsLength(4);
    m_zoomLabel->setBuddy(m_zoomBox);
    m_wheelZoom = toggle(this, "WheelZoomBtn", QStringLiteral("Wheel"), QStringLiteral("Mouse Wheel Zooms"));
    m_find = tool(this, "FindBtn", QStringLiteral("Find"), QStringLiteral("Find Text in Report"));
    m_findNext = tool(this, "FindNextBtn", QStringLiteral("Find Next"), QStringLiteral("Find Text Next"));
    m_outline = toggle(this, "OutlineBtn", QStringLiteral("Outline"), QStringLiteral("Show Outline"));
    m_wholePage = toggle(this, "FullPageBtn", QStringLiteral("Page"), QStringLiteral("Full Page"));
    m_pageWidth = toggle(this, "PageWidthBtn", QStringLiteral("Width"), QStringLiteral("Page Width"));
    m_actualSize = toggle(this, "fr100PctBtn", QStringLiteral("100 %"), QStringLiteral("100 %"));
    m_twoPages = toggle(this, "TwoPageBtn", QStringLiteral("Two"), QStringLiteral("Two Pages"));
    // Checking one zoom mode unchecks the others. The actual-size button is in the group but sends
    // its own signal, not zoomModeChosen.
    m_zoomModeGroup = new QButtonGroup(this);
    m_zoomModeGroup->setExclusive(true);
    for (QToolButton *b : {m_wholePage, m_pageWidth, m_actualSize, m_twoPages})
        m_zoomModeGroup->addButton(b);
    m_keepOnTop = toggle(this, "TopBtn", QStringLiteral("On Top"), QStringLiteral("Keep on Top"));
    m_allowDock = toggle(this, "DockBtn", QStringLiteral("Dock"), QStringLiteral("Allow Dock"));
    m_close = tool(this, "SpeedButton1", QStringLiteral("X"), QStringLiteral("Close"));
    QFont bold = m_close->font();
    bold.setBold(true);
    m_close->setFont(bold);

    for (QToolButton *b : {m_first, m_prior, m_next, m_last})
        addWidget(b);
    addSeparator();
    // The actions are kept because a widget on a tool bar can only be shown and hidden through its
    // action (see setZoomBoxVisible).
    m_zoomLabelAction = addWidget(m_zoomLabel);
    m_zoomBoxAction = addWidget(m_zoomBox);
    for (QToolButton *b : {m_wholePage, m_pageWidth, m_actualSize, m_twoPages, m_wheelZoom})
        addWidget(b);
    addSeparator();
    for (QToolButton *b : {m_find, m_findNext, m_outline})
        addWidget(b);
    // The expanding spacer takes all spare width, so the controls added after it sit at the right
    // end.
    auto *spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spring);
    addWidget(m_keepOnTop);
    addWidget(m_allowDock);
    addSeparator();
    addWidget(m_close);

    // The navigation buttons all feed one signal with the move as its argument.
    connect(m_first, &QToolButton::clicked, this, [this] { emit navigate(NavigationMove::First); });
    connect(m_prior, &QToolButton::clicked, this, [this] { emit navigate(NavigationMove::Prior); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit navigate(NavigationMove::Next); });
    connect(m_last, &QToolButton::clicked, this, [this] { emit navigate(NavigationMove::Last); });
    // A zoom typed into the box applies when it is complete (Enter or leaving
    // the box), not at every keystroke; a chosen entry applies at once.
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewToolBar::emitZoomFromBox);
    // The line edit exists because the box is editable. editingFinished fires on Enter and when
    // focus leaves the box.
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &PreviewToolBar::emitZoomFromBox);
    connect(m_wholePage, &QToolButton::clicked, this, [this] { emit zoomModeChosen(PreviewLayout::WholePage); });
    connect(m_pageWidth, &QToolButton::clicked, this, [this] { emit zoomModeChosen(PreviewLayout::PageWidth); });
    connect(m_twoPages, &QToolButton::clicked, this, [this] { emit zoomModeChosen(PreviewLayout::TwoPages); });
    // The remaining buttons forward their clicks directly as the bar's signals.
    connect(m_actualSize, &QToolButton::clicked, this, &PreviewToolBar::actualSizeChosen);
    connect(m_wheelZoom, &QToolButton::clicked, this, &PreviewToolBar::wheelZoomToggled);
    connect(m_find, &QToolButton::clicked, this, &PreviewToolBar::findRequested);
    connect(m_findNext, &QToolButton::clicked, this, &PreviewToolBar::findNextRequested);
    connect(m_outline, &QToolButton::clicked, this, &PreviewToolBar::outlineToggled);
    connect(m_keepOnTop, &QToolButton::clicked, this, &PreviewToolBar::keepOnTopToggled);
    connect(m_allowDock, &QToolButton::clicked, this, &PreviewToolBar::allowDockToggled);
    connect(m_close, &QToolButton::clicked, this, &PreviewToolBar::closeRequested);
}

void PreviewToolBar::emitZoomFromBox()
{
    bool ok = false;
    // The text is trimmed and read as a whole-number percent, then scaled to a factor. For
    // example, " 150 " gives 1.5, while "75%", "abc" or an empty box fail toInt and give 1.0. Any
    // integer passes through, so the receiver decides the allowed range.
    const int percent = m_zoomBox->currentText().trimmed().toInt(&ok);
    emit zoomEntered((ok ? percent : 100) * 0.01);
}

void PreviewToolBar::setZoomBoxVisible(bool visible)
{
    // Widgets on a tool bar show and hide through their actions.
    m_zoomLabelAction->setVisible(visible);
    m_zoomBoxAction->setVisible(visible);
}

void PreviewToolBar::setReportActionsEnabled(bool enabled)
{
    // Only the zoom-mode and find buttons follow this. Navigation, wheel zoom, outline, on top,
    // dock and close stay as they are.
    for (QToolButton *b : {m_wholePage, m_pageWidth, m_actualSize, m_twoPages, m_find, m_findNext})
        b->setEnabled(enabled);
}

} // namespace Zemv
