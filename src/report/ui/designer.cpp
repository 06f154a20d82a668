/*
 * Main window of the report layout designer. A DesignerDocument wraps the Report and holds the
 * selection, undo stack, page index and modified state; the canvas inside a scroll area draws and
 * edits the current page, while docked panels show the data tree and the selected objects'
 * properties. buildActions creates every action once with an object name, and
 * buildMenusAndToolBars and the update methods find them again through action(), so that order
 * must hold. Document signals drive the title, status line and enabled actions. exec shows the
 * window application-modal in its own event loop, which closeEvent ends after asking whether to
 * save or revert changes.
 */
#include "designer.h"

#include "datatreepanel.h"
#include "designercanvas.h"
#include "designerdocument.h"
#include "expressioneditor.h"
#include "previewwidget.h"
#include "previewwindow.h"
#include "propertypanel.h"
#include "uiicons.h"

#include "core/helptopics.h"
#include "core/layoutbackup.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"
#include "core/userdialogs.h"
#include "report/model/band.h"
#include "report/datasets/dataset.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace Zemv {

namespace {
// Pairs a band kind with its untranslated menu text; bandDefs drives both the insert actions and
// the Band menu, in this order.
struct BandDef {
    BandKind kind;
    const char *text;
};
const BandDef bandDefs[] = {
    {BandKind::ReportTitle, QT_TRANSLATE_NOOP("Zemv::Designer", "Report Title")},
    {BandKind::ReportSummary, QT_TRANSLATE_NOOP("Zemv::Designer", "Report Summary")},
    {BandKind::PageHeader, QT_TRANSLATE_NOOP("Zemv::Designer", "Page Header")},
    {BandKind::PageFooter, QT_TRANSLATE_NOOP("Zemv::Designer", "Page Footer")},
    {BandKind::ColumnHeader, QT_TRANSLATE_NOOP("Zemv::Designer", "Column Header")},
    {BandKind::ColumnFooter, QT_TRANSLATE_NOOP("Zemv::Designer", "Column Footer")},
    {BandKind::Header, QT_TRANSLATE_NOOP("Zemv::Designer", "Header")},
    {BandKind::Footer, QT_TRANSLATE_NOOP("Zemv::Designer", "Footer")},
    {BandKind::GroupHeader, QT_TRANSLATE_NOOP("Zemv::Designer", "Group Header")},
    {BandKind::GroupFooter, QT_TRANSLATE_NOOP("Zemv::Designer", "Group Footer")},
    {BandKind::MasterData, QT_TRANSLATE_NOOP("Zemv::Designer", "Master Data")},
    {BandKind::DetailData, QT_TRANSLATE_NOOP("Zemv::Designer", "Detail Data")},
    {BandKind::SubdetailData, QT_TRANSLATE_NOOP("Zemv::Designer", "Subdetail Data")},
    {BandKind::Child, QT_TRANSLATE_NOOP("Zemv::Designer", "Child")},
};
} // namespace

// The document is created in the initializer with the window as parent, because the canvas, panels
// and actions built below all use m_doc.
Designer::Designer(Report *report, QWidget *parent)
    : QMainWindow(parent), m_report(report), m_doc(new DesignerDocument(report, this))
{
    setObjectName(QStringLiteral("Designer"));
    // Without delete-on-close, closing only hides the window, so the object is still there for the
    // caller after exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    WindowPlacement::manage(this);

    // The canvas and scroll area must exist before buildActions, which adds the clipboard actions
    // to the scroll area.
    m_canvas = new DesignerCanvas(m_doc);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("DesignerScroll"));
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The same grey around the page as on the canvas itself.
    QPalette pal = m_scroll->viewport()->palette();
    pal.setColor(QPalette::Window, DesignerCanvas::backgroundColor());
    m_scroll->viewport()->setPalette(pal);
    m_scroll->viewport()->setAutoFillBackground(true);
    // The scroll area does not resize its widget, so the canvas is given its size hint to start
    // with.
    m_canvas->resize(m_canvas->sizeHint());

    m_pages = new QTabBar(this);
    m_pages->setObjectName(QStringLiteral("PageTabs"));
    m_pages->setDocumentMode(true);
    // Tab indexes map one-to-one to page indexes, so a click on a tab switches the document's page
    // directly.
    connect(m_pages, &QTabBar::currentChanged, m_doc, &DesignerDocument::setPageIndex);

    auto *central = new QWidget(this);
    auto *cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    cl->addWidget(m_pages);
    cl->addWidget(m_scroll, 1);
    setCentralWidget(central);

    m_dataTree = new DataTreePanel(report, this);
    auto *dataDock = new QDockWidget(tr("Data"), this);
    dataDock->setObjectName(QStringLiteral("DataTreeDock"));
    dataDock->setWidget(m_dataTree);
    dataDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, dataDock);

    m_properties = new PropertyPanel(m_doc, this);
    auto *propDock = new QDockWidget(tr("Properties"), this);
    propDock->setObjectName(QStringLiteral("PropertiesDock"));
    propDock->setWidget(m_properties);
    propDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, propDock);
    // Opening widths in pixels for the data dock (200) and the properties dock (290).
    resizeDocks({dataDock, propDock}, {200, 290}, Qt::Horizontal);

    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("DesignerStatus"));
    statusBar()->addWidget(m_statusText, 1);

    // Actions first, then menus and toolbars that look them up by name, then the page tabs that
    // need the document's page index.
    buildActions();
    buildMenusAndToolBars();
    refreshPages();

    connect(m_canvas, &DesignerCanvas::editTextRequested, this, &Designer::editText);
    // setChecked emits toggled rather than triggered, so this only moves the tool buttons back to
    // Select without calling setTool.
    connect(m_canvas, &DesignerCanvas::toolFinished, this,
            [this] { action(QStringLiteral("SelectToolAction"))->setChecked(true); });
    connect(m_canvas, &DesignerCanvas::insertRefused, this,
            [this](const QString &why) { UserDialogs::instance()->message(why, UserDialogs::Information, this); });
    connect(m_properties, &PropertyPanel::expressionEditRequested, this, &Designer::editProperty);
    connect(m_properties, &PropertyPanel::pictureLoadRequested, this, [this] {
        const QString path = UserDialogs::instance()->getOpenFileName(
            tr("Load Picture"), QFileInfo(fileName()).absolutePath(),
            tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"), this);
        // An empty path means the dialog was cancelled; only a load that was attempted and failed
        // shows the document's error.
        if (!path.isEmpty() && !m_doc->loadPicture(path))
            UserDialogs::instance()->message(m_doc->errorString(), UserDialogs::Error, this);
    });
    connect(m_dataTree, &DataTreePanel::expressionActivated, this, [this](const QString &e) {
        // Double-clicking a field with one text selected puts the field into that text.
        const auto sel = m_doc->selectedObjects();
        // The expression is appended to the end of the current text, and only when exactly one
        // object is selected and it is a text; any other selection ignores the double click.
        if (sel.size() == 1 && sel.first()->kind() == ObjectKind::Text)
            m_doc->setProperty(QStringLiteral("Text"), static_cast<TextObject *>(sel.first())->text() + e);
    });
    connect(m_doc, &DesignerDocument::selectionChanged, this, &Designer::updateActions);
    connect(m_doc, &DesignerDocument::selectionChanged, this, &Designer::updateStatus);
    connect(m_doc, &DesignerDocument::changed, this, &Designer::updateStatus);
    // A data set named for the first time (or taken back by undo) shows in the tree.
    connect(m_doc, &DesignerDocument::changed, this, [this] {
        // The tree is rebuilt only when the number of layout data set references differs from the
        // count stored on it, so ordinary edits do not rebuild it.
        const int n = int(m_report->layoutDataSets().size());
        if (n != m_dataTree->property("zemvLayoutDataSets").toInt()) {
            m_dataTree->setProperty("zemvLayoutDataSets", n);
            m_dataTree->rebuild();
        }
    });
    // Seeds the stored count so the first change signal does not rebuild the tree for nothing.
    m_dataTree->setProperty("zemvLayoutDataSets", int(m_report->layoutDataSets().size()));
    connect(m_doc, &DesignerDocument::modifiedChanged, this, &Designer::updateTitle);
    connect(m_doc, &DesignerDocument::fileNameChanged, this, &Designer::updateTitle);
    // Paste is enabled from the clipboard's contents, so any clipboard change, even from another
    // program, re-evaluates it.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &Designer::updateActions);

    updateTitle();
    updateActions();
    updateStatus();
    // The size it opens at the first time; the window placement shrinks it
    // to the screen and remembers what the user makes of it.
    resize(1200, 820);
    // The clipboard shortcuts act only within the scroll area and its children, so focus starts on
    // the canvas for them to work at once.
    m_canvas->setFocus();
}

Designer::~Designer() = default;

QString Designer::fileName() const
{
    // The report holds the file name; the designer keeps no copy of its own.
    return m_report->fileName();
}

QAction *Designer::action(const QString &objectName) const
{
    // findChild searches recursively by object name and returns null when none matches; callers
    // use the result directly, so every name they pass must have been created in buildActions.
    return findChild<QAction *>(objectName);
}

QAction *Designer::makeAction(const QString &name, const QString &text, const QKeySequence &key, const QIcon &icon)
{
    // Each action is parented to the window, so action() still finds it even after it is moved to
    // another widget.
    auto *a = new QAction(icon, text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    // With a shortcut the tooltip reads "text (shortcut)" in the platform's notation; without one
    // it is the text alone.
    a->setToolTip(key.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    // Adding the action to the window makes its shortcut work anywhere inside it.
    addAction(a);
    return a;
}

void Designer::buildActions()
{
    connect(makeAction(QStringLiteral("SaveAction"), tr("&Save"), QKeySequence::Save, UiIcons::icon(UiIcons::Save)),
            &QAction::triggered, this, &Designer::save);
    connect(makeAction(QStringLiteral("SaveAsAction"), tr("Save &As..."), QKeySequence::SaveAs),
            &QAction::triggered, this, &Designer::saveAs);
    connect(makeAction(QStringLiteral("PreviewAction"), tr("&Preview"), QKeySequence(Qt::CTRL | Qt::Key_P),
                       UiIcons::icon(UiIcons::Preview)),
            &QAction::triggered, this, &Designer::preview);
    connect(makeAction(QStringLiteral("CloseAction"), tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, &QWidget::close);

    // Actions made by the undo stack enable, disable and relabel themselves as commands are pushed
    // or undone.
    QAction *undo = m_doc->undoStack()->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIcon(UiIcons::icon(UiIcons::Undo));
    addAction(undo);
    QAction *redo = m_doc->undoStack()->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    // Ctrl+Y as well as the desktop's own redo keys (Ctrl+Shift+Z here).
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    // Ctrl+Y is added only where the platform's redo bindings lack it, so no key sequence is
    // registered twice.
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setShortcuts(redoKeys);
    redo->setIcon(UiIcons::icon(UiIcons::Redo));
    addAction(redo);

    // Clipboard keys act on the page only: in the editors they edit text.
    auto canvasAction = [this](const QString &name, const QString &text, const QKeySequence &key, UiIcons::Name icon) {
        // removeAction only takes the action off the window's list; it stays a child of the
        // window, and its shortcut now fires only while focus is in the scroll area or the canvas.
        QAction *a = makeAction(name, text, key, UiIcons::icon(icon));
        removeAction(a);
        m_scroll->addAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    connect(canvasAction(QStringLiteral("CutAction"), tr("Cu&t"), QKeySequence::Cut, UiIcons::Cut),
            &QAction::triggered, this, &Designer::cut);
    connect(canvasAction(QStringLiteral("CopyAction"), tr("&Copy"), QKeySequence::Copy, UiIcons::Copy),
            &QAction::triggered, this, &Designer::copy);
    connect(canvasAction(QStringLiteral("PasteAction"), tr("&Paste"), QKeySequence::Paste, UiIcons::Paste),
            &QAction::triggered, this, &Designer::paste);
    connect(canvasAction(QStringLiteral("DeleteAction"), tr("&Delete"), QKeySequence::Delete, UiIcons::Delete),
            &QAction::triggered, m_doc, &DesignerDocument::deleteSelection);
    connect(canvasAction(QStringLiteral("SelectAllAction"), tr("Select &All"), QKeySequence::SelectAll, UiIcons::Select),
            &QAction::triggered, m_doc, &DesignerDocument::selectAll);

    // A QActionGroup is exclusive by default, so checking one tool unchecks the previous one.
    auto *tools = new QActionGroup(this);
    const struct { const char *name; const char *text; DesignerCanvas::Tool tool; UiIcons::Name icon; } toolDefs[] = {
        {"SelectToolAction", QT_TR_NOOP("Select"), DesignerCanvas::SelectTool, UiIcons::Select},
        {"TextToolAction", QT_TR_NOOP("Text"), DesignerCanvas::TextTool, UiIcons::Text},
        {"PictureToolAction", QT_TR_NOOP("Picture"), DesignerCanvas::PictureTool, UiIcons::Picture},
        {"LineToolAction", QT_TR_NOOP("Line"), DesignerCanvas::LineTool, UiIcons::Line},
        {"RectangleToolAction", QT_TR_NOOP("Rectangle"), DesignerCanvas::RectangleTool, UiIcons::Rectangle}};
    for (const auto &d : toolDefs) {
        QAction *a = makeAction(QString::fromLatin1(d.name), tr(d.text), {}, UiIcons::icon(d.icon));
        a->setCheckable(true);
        a->setToolTip(d.tool == DesignerCanvas::SelectTool ? tr("Select, move and resize objects")
                                                          : tr("Insert: draw the new object on a band"));
        tools->addAction(a);
        const DesignerCanvas::Tool tool = d.tool;
        // The tool is captured by value so each action sets its own tool rather than the loop's
        // last one.
        connect(a, &QAction::triggered, this, [this, tool] { m_canvas->setTool(tool); });
    }
    action(QStringLiteral("SelectToolAction"))->setChecked(true);

    for (const BandDef &b : bandDefs) {
        // The object name drops the first four characters of the band's class name; the Band menu
        // rebuilds the same name to find each action again.
        QAction *a = makeAction(QStringLiteral("InsertBand_") + Band::classNameOf(b.kind).mid(4), tr(b.text));
        const BandKind kind = b.kind;
        connect(a, &QAction::triggered, this, [this, kind] { m_doc->insertBand(kind); });
    }

    const struct { const char *name; const char *text; DesignerDocument::Arrangement how; UiIcons::Name icon; } arrangeDefs[] = {
        {"AlignLeftsAction", QT_TR_NOOP("Align Left Edges"), DesignerDocument::AlignLefts, UiIcons::AlignLefts},
        {"AlignRightsAction", QT_TR_NOOP("Align Right Edges"), DesignerDocument::AlignRights, UiIcons::AlignRights},
        {"AlignTopsAction", QT_TR_NOOP("Align Top Edges"), DesignerDocument::AlignTops, UiIcons::AlignTops},
        {"AlignBottomsAction", QT_TR_NOOP("Align Bottom Edges"), DesignerDocument::AlignBottoms, UiIcons::AlignBottoms},
        {"AlignHCentersAction", QT_TR_NOOP("Center Horizontally"), DesignerDocument::AlignHorizontalCenters,
         UiIcons::AlignHCenters},
        {"AlignVCentersAction", QT_TR_NOOP("Center Vertically"), DesignerDocument::AlignVerticalCenters,
         UiIcons::AlignVCenters},
        {"SpaceHorizontallyAction", QT_TR_NOOP("Space Evenly Across"), DesignerDocument::SpaceHorizontally,
         UiIcons::SpaceAcross},
        {"SpaceVerticallyAction", QT_TR_NOOP("Space Evenly Down"), DesignerDocument::SpaceVertically,
         UiIcons::SpaceDown},
        {"SameWidthAction", QT_TR_NOOP("Same Width"), DesignerDocument::SameWidth, UiIcons::SameWidth},
        {"SameHeightAction", QT_TR_NOOP("Same Height"), DesignerDocument::SameHeight, UiIcons::SameHeight}};
    for (const auto &d : arrangeDefs) {
        QAction *a = makeAction(QString::fromLatin1(d.name), tr(d.text), {}, UiIcons::icon(d.icon));
        // The tooltip notes that every arrangement is measured against the first selected object.
        a->setToolTip(tr("%1 (to the first selected object)").arg(tr(d.text)));
        const DesignerDocument::Arrangement how = d.how;
        connect(a, &QAction::triggered, this, [this, how] { m_doc->arrange(how); });
    }
    connect(makeAction(QStringLiteral("HelpAction"), tr("Designer &Help"), QKeySequence::HelpContents),
            &QAction::triggered, this,
            [this] { HelpViewer::showPage(HelpTopics::pageForName(objectName()), this); });

    // The check mark starts from the document's setting; toggling stores it and repaints the
    // canvas so the grid follows at once.
    QAction *snap = makeAction(QStringLiteral("SnapToGridAction"), tr("Snap to &Grid"), {}, UiIcons::icon(UiIcons::Grid));
    snap->setCheckable(true);
    snap->setChecked(m_doc->snapToGrid());
    connect(snap, &QAction::toggled, this, [this](bool on) {
        m_doc->setSnapToGrid(on);
        m_canvas->update();
    });
}

void Designer::buildMenusAndToolBars()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    // Each name here must match an object name given in buildActions, since action() returns null
    // for unknown names.
    for (const char *n : {"SaveAction", "SaveAsAction"})
        file->addAction(action(QString::fromLatin1(n)));
    file->addSeparator();
    file->addAction(action(QStringLiteral("PreviewAction")));
    file->addSeparator();
    file->addAction(action(QStringLiteral("CloseAction")));

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    for (const char *n : {"UndoAction", "RedoAction", "", "CutAction", "CopyAction", "PasteAction", "DeleteAction", "",
                          "SelectAllAction"}) {
        // An empty name marks a separator; the same convention is used for every list below.
        if (!*n)
            edit->addSeparator();
        else
            edit->addAction(action(QString::fromLatin1(n)));
    }

    QMenu *insert = menuBar()->addMenu(tr("&Insert"));
    for (const char *n : {"TextToolAction", "PictureToolAction", "LineToolAction", "RectangleToolAction"})
        insert->addAction(action(QString::fromLatin1(n)));
    QMenu *bands = insert->addMenu(tr("&Band"));
    bands->setObjectName(QStringLiteral("InsertBandMenu"));
    for (const BandDef &b : bandDefs)
        bands->addAction(action(QStringLiteral("InsertBand_") + Band::classNameOf(b.kind).mid(4)));

    QMenu *arrange = menuBar()->addMenu(tr("&Arrange"));
    for (const char *n : {"AlignLeftsAction", "AlignRightsAction", "AlignHCentersAction", "", "AlignTopsAction",
                          "AlignBottomsAction", "AlignVCentersAction", "", "SpaceHorizontallyAction",
                          "SpaceVerticallyAction", "", "SameWidthAction", "SameHeightAction", "", "SnapToGridAction"}) {
        if (!*n)
            arrange->addSeparator();
        else
            arrange->addAction(action(QString::fromLatin1(n)));
    }

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(action(QStringLiteral("HelpAction")));

    QToolBar *main = addToolBar(tr("Standard"));
    main->setObjectName(QStringLiteral("StandardToolBar"));
    main->setMovable(false);
    main->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char *n : {"SaveAction", "PreviewAction", "", "UndoAction", "RedoAction", "", "CutAction", "CopyAction",
                          "PasteAction", "DeleteAction"}) {
        if (!*n)
            main->addSeparator();
        else
            main->addAction(action(QString::fromLatin1(n)));
    }
    // Save and Preview show their text beside the icon; widgetForAction returns the tool button
    // created for each action.
    for (const char *n : {"SaveAction", "PreviewAction"})
        if (auto *b = qobject_cast<QToolButton *>(main->widgetForAction(action(QString::fromLatin1(n)))))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    main->addSeparator();
    auto *zoomLabel = new QLabel(tr("Zoom"), main);
    zoomLabel->setContentsMargins(6, 0, 4, 0);
    main->addWidget(zoomLabel);
    m_zoom = new QComboBox(main);
    m_zoom->setObjectName(QStringLiteral("DesignerZoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Index 2 is the 100 % entry.
    m_zoom->setCurrentIndex(2);
    // activated fires only on user choice, not on setCurrentIndex, so updating the box from
    // zoomChanged below does not set the zoom again.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { m_canvas->setZoom(m_zoom->itemData(i).toDouble()); });
    connect(m_canvas, &DesignerCanvas::zoomChanged, this, [this](double z) {
        // findData matches the factor exactly; a zoom missing from the list, e.g. 0.9, is written
        // as rounded edit text "90 %".
        const int i = m_zoom->findData(z);
        if (i >= 0)
            m_zoom->setCurrentIndex(i);
        else
            m_zoom->setEditText(QStringLiteral("%1 %").arg(qRound(z * 100)));
    });
    main->addWidget(m_zoom);

    addToolBarBreak();
    QToolBar *objects = addToolBar(tr("Objects"));
    objects->setObjectName(QStringLiteral("ObjectsToolBar"));
    objects->setMovable(false);
    objects->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Collects the tool actions and the band button that show their text beside the icon.
    QList<QAction *> worded;
    for (const char *n : {"SelectToolAction", "TextToolAction", "PictureToolAction", "LineToolAction",
                          "RectangleToolAction"}) {
        objects->addAction(action(QString::fromLatin1(n)));
        worded << action(QString::fromLatin1(n));
    }
    auto *bandButton = new QAction(UiIcons::icon(UiIcons::Band), tr("Band"), this);
    bandButton->setObjectName(QStringLiteral("InsertBandButton"));
    bandButton->setToolTip(tr("Insert a band"));
    // The menu is found by the object name given to it in the Insert menu, so the menu bar must be
    // built before this toolbar.
    bandButton->setMenu(menuBar()->findChild<QMenu *>(QStringLiteral("InsertBandMenu")));
    objects->addAction(bandButton);
    worded << bandButton;
    for (QAction *a : worded)
        if (auto *b = qobject_cast<QToolButton *>(objects->widgetForAction(a))) {
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            if (a == bandButton)
                b->setPopupMode(QToolButton::InstantPopup);
        }
    objects->addSeparator();
    for (const char *n : {"AlignLeftsAction", "AlignRightsAction", "AlignTopsAction", "AlignBottomsAction",
                          "SpaceHorizontallyAction", "SpaceVerticallyAction", "SameWidthAction", "SameHeightAction"})
        objects->addAction(action(QString::fromLatin1(n)));
    objects->addSeparator();
    objects->addAction(action(QStringLiteral("SnapToGridAction")));
}

void Designer::refreshPages()
{
    // Blocking signals keeps the removals and additions from emitting currentChanged, which would
    // otherwise push interim tab indexes into the document.
    const QSignalBlocker block(m_pages);
    while (m_pages->count())
        m_pages->removeTab(0);
    for (ReportPage *p : m_report->pages())
        m_pages->addTab(p->name().isEmpty() ? tr("Page") : p->name());
    m_pages->setCurrentIndex(m_doc->pageIndex());
    // The tab bar is shown only when the report has more than one page.
    m_pages->setVisible(m_pages->count() > 1);
}

void Designer::updateTitle()
{
    // An empty file name or one naming a directory counts as a layout that has never been saved.
    const QString name = fileName().isEmpty() || QFileInfo(fileName()).isDir() ? tr("New layout")
                                                                                : QFileInfo(fileName()).fileName();
    // Qt replaces "[*]" with the modified marker according to setWindowModified.
    setWindowTitle(tr("Report Designer - %1[*]").arg(name));
    setWindowModified(m_doc->isModified());
}

void Designer::updateActions()
{
    // Cut and Copy need at least one selected object; Paste needs clipboard data in the document's
    // own format.
    const bool objects = !m_doc->selectedObjects().isEmpty();
    action(QStringLiteral("CutAction"))->setEnabled(objects);
    action(QStringLiteral("CopyAction"))->setEnabled(objects);
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    action(QStringLiteral("PasteAction"))->setEnabled(mime && mime->hasFormat(DesignerDocument::mimeType()));
    bool deletable = false;
    // Delete is enabled when at least one selected component is neither the page nor the report
    // itself.
    for (ReportComponent *c : m_doc->selection())
        deletable = deletable || (c->kind() != ObjectKind::Page && c->kind() != ObjectKind::Report);
    action(QStringLiteral("DeleteAction"))->setEnabled(deletable);
    const int n = int(m_doc->selectedObjects().size());
    // Alignment and same-size actions need two or more selected objects, and even spacing needs at
    // least three.
    for (const char *a : {"AlignLeftsAction", "AlignRightsAction", "AlignTopsAction", "AlignBottomsAction",
                          "AlignHCentersAction", "AlignVCentersAction", "SameWidthAction", "SameHeightAction"})
        action(QString::fromLatin1(a))->setEnabled(n >= 2);
    for (const char *a : {"SpaceHorizontallyAction", "SpaceVerticallyAction"})
        action(QString::fromLatin1(a))->setEnabled(n >= 3);
}

void Designer::updateStatus()
{
    const auto sel = m_doc->selection();
    // Geometry is shown only for a single selected object other than a page, each value to one
    // decimal, e.g. a left of 12.34 shows as 12.3.
    if (sel.size() == 1 && sel.first()->hasGeometry() && sel.first()->kind() != ObjectKind::Page) {
        const ReportComponent *c = sel.first();
        m_statusText->setText(tr("%1: left %2, top %3, width %4, height %5")
                                  .arg(c->name())
                                  .arg(c->left(), 0, 'f', 1)
                                  .arg(c->top(), 0, 'f', 1)
                                  .arg(c->width(), 0, 'f', 1)
                                  .arg(c->height(), 0, 'f', 1));
    } else if (sel.size() > 1) {
        // %n picks the translated plural form for the count.
        m_statusText->setText(tr("%n objects selected", nullptr, int(sel.size())));
    } else {
        m_statusText->setText(tr("Drag fields from the Data panel onto a band; double-click a text to edit it."));
    }
}

// --- Clipboard ---------------------------------------------------------------

void Designer::copy()
{
    // An empty copy means nothing could be copied, and the clipboard is then left as it was.
    const QByteArray data = m_doc->copySelection();
    if (data.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(DesignerDocument::mimeType(), data);
    // The texts of the selected text objects, one per line, go along as plain text for other
    // programs.
    QStringList texts;
    for (ReportComponent *c : m_doc->selectedObjects())
        if (c->kind() == ObjectKind::Text)
            texts << static_cast<TextObject *>(c)->text();
    mime->setText(texts.join(QLatin1Char('\n')));
    QApplication::clipboard()->setMimeData(mime);
}

void Designer::cut()
{
    // Copying first fills the clipboard before cutSelection removes the objects.
    copy();
    m_doc->cutSelection();
}

void Designer::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    // Anything not in the document's format is ignored, matching the enabled state of the Paste
    // action.
    if (mime && mime->hasFormat(DesignerDocument::mimeType()))
        m_doc->paste(mime->data(DesignerDocument::mimeType()));
}

// --- Expressions -------------------------------------------------------------

void Designer::editText(TextObject *text)
{
    // A null text is ignored; otherwise it becomes the selection so that editProperty edits its
    // Text property.
    if (!text)
        return;
    m_doc->select(text);
    editProperty(QStringLiteral("Text"));
}

void Designer::editProperty(const QString &property)
{
    const auto sel = m_doc->selection();
    // Nothing is opened without a selection; the dialog starts from the first selected component's
    // current value.
    if (sel.isEmpty())
        return;
    // Window-modal, not a nested loop: the result arrives through finished().
    auto *editor = new ExpressionEditor(m_report, this);
    // The dialog frees itself once closed, so the accepted handler is the only place its text is
    // read.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Only the Condition property is edited as a bare expression.
    editor->setBareExpression(property == QLatin1String("Condition"));
    editor->setText(ComponentProperties::value(sel.first(), property).toString());
    editor->setWindowTitle(tr("%1 - %2").arg(property, sel.first()->name()));
    // The handler captures the selection as it was when the dialog opened; at accept time it keeps
    // only the components whose report is still this one and sets the property on all of them
    // together.
    connect(editor, &QDialog::accepted, this, [this, editor, property, sel] {
        QList<ReportComponent *> alive;
        for (ReportComponent *c : sel)
            if (c->report() == m_report)
                alive.append(c);
        m_doc->setProperty(alive, property, editor->text());
    });
    editor->setWindowModality(Qt::WindowModal);
    editor->show();
}

// --- File --------------------------------------------------------------------

bool Designer::save()
{
    // Without a usable file name saving becomes Save As, and its result is returned.
    if (fileName().isEmpty() || QFileInfo(fileName()).isDir())
        return saveAs();
    if (!m_doc->save()) {
        UserDialogs::instance()->message(m_doc->errorString(), UserDialogs::Error, this);
        return false;
    }
    // The saved path is shown in native form for 4000 ms.
    statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(fileName())), 4000);
    return true;
}

bool Designer::saveAs()
{
    QString start = fileName();
    // The home folder is the starting point when the layout has never been saved.
    if (start.isEmpty())
        start = QDir::homePath();
    QString path = UserDialogs::instance()->getSaveFileName(tr("Save Layout As"), start,
                                                           tr("Report Views (*.fr3)"), this);
    if (path.isEmpty())
        return false;
    // A name without a suffix gets ".fr3", e.g. "sales" becomes "sales.fr3".
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".fr3");
        // The file dialog asked about the name without ".fr3"; this one is asked about here.
        if (QFileInfo::exists(path) && QFileInfo(path).absoluteFilePath() != QFileInfo(fileName()).absoluteFilePath()
            && UserDialogs::instance()->ask(LayoutBackup::replaceQuestion(QDir::toNativeSeparators(path), path),
                                            UserDialogs::YesNo, this)
                   != UserDialogs::Yes)
            return false;
    }
    // An error from the document is shown and false returned, so a caller such as closeEvent keeps
    // the window open.
    if (!m_doc->saveAs(path)) {
        UserDialogs::instance()->message(m_doc->errorString(), UserDialogs::Error, this);
        return false;
    }
    updateTitle();
    return true;
}

void Designer::preview()
{
    // A copy of the layout over the report's data: the preparation's events
    // may change objects, and the layout being edited must not change.
    auto copy = std::make_unique<Report>();
    // The copy is made by saving the layout to data and loading it back, so objects changed during
    // preparation belong only to the copy.
    if (!copy->loadFromData(m_report->saveToData())) {
        UserDialogs::instance()->message(copy->errorString(), UserDialogs::Error, this);
        return;
    }
    copy->setFileName(m_report->fileName());
    // The copy receives the same data set pointers and the same events as the edited report.
    for (DataSet *ds : m_report->dataSets())
        copy->addDataSet(ds);
    copy->setEvents(m_report->events());
    // The preview window is created on first use and reused while it exists; the export folder is
    // set only when it is created.
    if (!m_previewWindow) {
        m_previewWindow = new PreviewWindow(this);
        m_previewWindow->setWindowModality(Qt::WindowModal);
        m_previewWindow->setAttribute(Qt::WA_DeleteOnClose);
        if (!fileName().isEmpty())
            m_previewWindow->setExportFolder(QFileInfo(fileName()).absolutePath());
    }
    // The raw pointer is taken before the move, since copy is empty afterwards and the preview
    // window then owns the report.
    Report *r = copy.get();
    m_previewWindow->setOwnedReport(std::move(copy));
    const bool ok = m_previewWindow->showReport(r);
    // A cancelled preparation keeps its pages; a failed one says why.
    if (!ok && m_previewWindow && m_previewWindow->preview()->pageCount() == 0)
        UserDialogs::instance()->message(m_previewWindow->preview()->errorString(), UserDialogs::Error, this);
}

int Designer::exec()
{
    // Application-modal, and the local loop keeps exec from returning until closeEvent quits it
    // through m_loop.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
    // Returns 0 when the document is still marked modified when the loop ends, otherwise 1.
    return m_doc->isModified() ? 0 : 1;
}

void Designer::closeEvent(QCloseEvent *event)
{
    // Yes saves, and a failed or cancelled save keeps the window open; No reverts; Cancel or any
    // other answer keeps it open.
    if (m_doc->isModified()) {
        const QString name = fileName().isEmpty() || QFileInfo(fileName()).isDir()
                                 ? tr("the new layout")
                                 : QStringLiteral("\"%1\"").arg(QFileInfo(fileName()).fileName());
        switch (UserDialogs::instance()->ask(tr("Save the changes to %1?").arg(name), UserDialogs::YesNoCancel, this)) {
        case UserDialogs::Yes:
            if (!save()) {
                event->ignore();
                return;
            }
            break;
        case UserDialogs::No:
            // The caller's report goes back to what its file holds.
            m_doc->revert();
            break;
        default:
            event->ignore();
            return;
        }
    }
    // An open preview is closed together with the designer.
    if (m_previewWindow)
        m_previewWindow->close();
    event->accept();
    // m_loop is set only while exec runs, so a close outside exec just accepts the event.
    if (m_loop)
        m_loop->quit();
}

} // namespace Zemv
