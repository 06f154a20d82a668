/*
 * Wraps the preview widget in a main window with a toolbar, a page box, a zoom box and a status
 * line, and exports the prepared report to a file. The widget's pageChanged, progress, zoomChanged
 * and preparationFinished signals drive updateStatus and updateZoomBox, which keep the page box,
 * the status text and the enabled state of the actions in step with the widget. Actions are
 * created with object names and found again by name through action(), so buildToolBar must run
 * before anything looks them up. A close during preparation is held back until the preparation has
 * finished.
 */
#include "previewwindow.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "previewexport.h"
#include "previewwidget.h"
#include "uiicons.h"

#include "core/userdialogs.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"

#ifdef ZEMV_HAVE_EXPORT_FILTERS
#include "report/export/reportexporter.h"
#include "report/export/ui/exportdialogs.h"
#include "report/export/ui/exportprogressdialog.h"
#endif

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace Zemv {

namespace {
// Percent values offered in the zoom box; applyZoomText scales them by 0.01, so 150 becomes a
// factor of 1.5.
const int zoomSteps[] = {25, 50, 75, 100, 150, 200, 250, 300, 350, 400};
}

// The preview is created in the initializer so that buildToolBar can connect the actions to it.
PreviewWindow::PreviewWindow(QWidget *parent) : QMainWindow(parent), m_preview(new PreviewWidget(this))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, HelpTopics::pageForName(QStringLiteral("PreviewWindow")));
    setWindowTitle(tr("Preview"));
    setCentralWidget(m_preview);
    // Starting folder of the export dialog; each successful export replaces it with the folder
    // written to.
    m_exportFolder = QDir::homePath();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusText"));
    // Stretch 1 lets the label take the width the status bar has left.
    statusBar()->addWidget(m_status, 1);

    // Must come before the connections below, which look up OutlineBtn by its object name.
    buildToolBar();
    resize(1000, 760);

    connect(m_preview, &PreviewWidget::pageChanged, this, &PreviewWindow::updateStatus);
    connect(m_preview, &PreviewWidget::progress, this, &PreviewWindow::updateStatus);
    connect(m_preview, &PreviewWidget::zoomChanged, this, &PreviewWindow::updateZoomBox);
    // closeEvent ignores a close while preparing and sets m_closePending; the close is carried out
    // here once the preparation has ended.
    connect(m_preview, &PreviewWidget::preparationFinished, this, [this] {
        updateStatus();
        if (m_closePending)
            close();
    });
    // Keeps the toolbar toggle checked or unchecked when the widget changes the outline's
    // visibility itself.
    connect(m_preview, &PreviewWidget::outlineVisibleChanged, action(QStringLiteral("OutlineBtn")),
            &QAction::setChecked);
    // Sets the initial state with no pages: page box range 0 to 0, navigation, print and export
    // disabled.
    updateStatus();
}

PreviewWindow::~PreviewWindow() = default;

// Creates an action owned by the window, with the hint as both tool tip and status tip. Adding it
// to the window as well makes its shortcut work even when it is not on a toolbar, as for the zoom
// in and zoom out actions. The object name is what action() finds it by.
QAction *PreviewWindow::addAction(const QString &name, const QString &text, const QString &hint,
                                  const QIcon &icon, const QKeySequence &key)
{
    auto *a = new QAction(icon, text, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (!key.isEmpty())
        a->setShortcut(key);
    QWidget::addAction(a);
    return a;
}

// Searches the window's children recursively and returns the first action with this object name,
// or nullptr when there is none; the names used here must therefore stay unique.
QAction *PreviewWindow::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void PreviewWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(tr("Preview"));
    bar->setObjectName(QStringLiteral("ToolPnl"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    QAction *print = addAction(QStringLiteral("PrintBtn"), tr("Print"), tr("Print the report"),
                               UiIcons::icon(UiIcons::Print), QKeySequence::Print);
    QAction *exp = addAction(QStringLiteral("ExportBtn"), tr("Export"), tr("Export the report to a file"),
                             UiIcons::icon(UiIcons::Export),
                             QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(print, &QAction::triggered, this, &PreviewWindow::print);
    connect(exp, &QAction::triggered, this, &PreviewWindow::exportReport);
    bar->addAction(print);
    bar->addAction(exp);
    bar->addSeparator();

    QAction *first = addAction(QStringLiteral("FirstBtn"), tr("First"), tr("Go to First Page"),
                               UiIcons::icon(UiIcons::First), QKeySequence(Qt::CTRL | Qt::Key_Home));
    QAction *prior = addAction(QStringLiteral("PrevBtn"), tr("Prior"), tr("Go to Prior Page"),
                               UiIcons::icon(UiIcons::Prior), QKeySequence(Qt::Key_PageUp));
    QAction *next = addAction(QStringLiteral("NextBtn"), tr("Next"), tr("Go to Next Page"),
                              UiIcons::icon(UiIcons::Next), QKeySequence(Qt::Key_PageDown));
    QAction *last = addAction(QStringLiteral("LastBtn"), tr("Last"), tr("Go to Last Page"),
                              UiIcons::icon(UiIcons::Last), QKeySequence(Qt::CTRL | Qt::Key_End));
    connect(first, &QAction::triggered, m_preview, &PreviewWidget::first);
    connect(prior, &QAction::triggered, m_preview, &PreviewWidget::prior);
    connect(next, &QAction::triggered, m_preview, &PreviewWidget::next);
    connect(last, &QAction::triggered, m_preview, &PreviewWidget::last);
    // First and Prior go before the page box and Next and Last after it, so the box sits between
    // them.
    for (QAction *a : {first, prior})
        bar->addAction(a);
    // The page number can be typed.
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("PageEdit"));
    m_pageBox->setToolTip(tr("Page number"));
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setMinimumWidth(56);
    // With tracking off, valueChanged fires only on Return or loss of focus, not after every typed
    // digit.
    m_pageBox->setKeyboardTracking(false);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v != m_preview->pageNo())
            m_preview->setPageNo(v);
    });
    bar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(bar);
    m_pageCountLabel->setObjectName(QStringLiteral("PageCountLabel"));
    m_pageCountLabel->setContentsMargins(4, 0, 6, 0);
    bar->addWidget(m_pageCountLabel);
    for (QAction *a : {next, last})
        bar->addAction(a);
    bar->addSeparator();

    auto *zoomLabel = new QLabel(tr("Zoom"), bar);
    zoomLabel->setObjectName(QStringLiteral("ZoomLbl"));
    zoomLabel->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(zoomLabel);
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("ZoomLevel"));
    m_zoom->setEditable(true);
    // Typed factors are applied but never added to the list.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (int z : zoomSteps)
        m_zoom->addItem(QString::number(z));
    m_zoom->setCurrentText(QStringLiteral("100"));
    m_zoom->setMinimumContentsLength(4);
    connect(m_zoom, &QComboBox::textActivated, this, &PreviewWindow::applyZoomText);
    // A typed factor that is not in the list is applied on Return too.
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { applyZoomText(m_zoom->lineEdit()->text()); });
    bar->addWidget(m_zoom);

    auto *modes = new QActionGroup(this);
    // At most one mode is checked, yet all may be unchecked, which applyZoomText relies on when a
    // typed factor is applied.
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    struct ModeDef {
        const char *name;
        const char *text;
        int mode; // -1: 100 %
        UiIcons::Name icon;
    };
    const ModeDef defs[] = {{"FullPageBtn", QT_TR_NOOP("Full Page"), PreviewLayout::WholePage, UiIcons::WholePage},
                            {"PageWidthBtn", QT_TR_NOOP("Page Width"), PreviewLayout::PageWidth, UiIcons::PageWidth},
                            {"fr100PctBtn", QT_TR_NOOP("100 %"), -1, UiIcons::ActualSize},
                            {"TwoPageBtn", QT_TR_NOOP("Two Pages"), PreviewLayout::TwoPages, UiIcons::TwoPages}};
    for (const ModeDef &d : defs) {
        QAction *a = addAction(QString::fromLatin1(d.name), tr(d.text), tr(d.text), UiIcons::icon(d.icon));
        a->setCheckable(true);
        modes->addAction(a);
        bar->addAction(a);
        // Copied out of the loop so each lambda keeps its own mode.
        const int mode = d.mode;
        connect(a, &QAction::triggered, this, [this, mode] {
            if (mode < 0)
                m_preview->setZoom(1.0);
            else
                m_preview->setZoomMode(PreviewLayout::ZoomMode(mode));
            updateStatus();
        });
    }
    // Matches the zoom box's initial 100.
    action(QStringLiteral("fr100PctBtn"))->setChecked(true);
    bar->addSeparator();

    QAction *find = addAction(QStringLiteral("FindBtn"), tr("Find"), tr("Find Text in Report"),
                              UiIcons::icon(UiIcons::Find), QKeySequence::Find);
    QAction *findNext = addAction(QStringLiteral("FindNextBtn"), tr("Find Next"), tr("Find Text Next"),
                                  UiIcons::icon(UiIcons::FindNext), QKeySequence::FindNext);
    connect(find, &QAction::triggered, m_preview, &PreviewWidget::find);
    connect(findNext, &QAction::triggered, m_preview, &PreviewWidget::findNext);
    bar->addAction(find);
    bar->addAction(findNext);

    QAction *outline = addAction(QStringLiteral("OutlineBtn"), tr("Outline"), tr("Show Outline"),
                                 UiIcons::icon(UiIcons::Outline));
    outline->setCheckable(true);
    connect(outline, &QAction::toggled, m_preview, &PreviewWidget::setOutlineVisible);
    QAction *thumbs = addAction(QStringLiteral("ThumbnailsBtn"), tr("Pages"), tr("Show Page Thumbnails"),
                                UiIcons::icon(UiIcons::Thumbnails));
    thumbs->setCheckable(true);
    connect(thumbs, &QAction::toggled, m_preview, &PreviewWidget::setThumbnailsVisible);
    bar->addAction(outline);
    bar->addAction(thumbs);
    bar->addSeparator();

    QAction *close = addAction(QStringLiteral("CloseBtn"), tr("Close"), tr("Close"),
                               UiIcons::icon(UiIcons::Close), QKeySequence(Qt::Key_Escape));
    // Escape goes through close(), so closeEvent also handles a running preparation here.
    connect(close, &QAction::triggered, this, &QWidget::close);
    bar->addAction(close);
    // The main commands keep their words; the rest are icons with tool tips.
    for (QAction *a : {print, exp, close})
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Zoom in and out from the keyboard.
    QAction *zoomIn = addAction(QStringLiteral("ZoomInAction"), tr("Zoom In"), tr("Zoom In"), {}, QKeySequence::ZoomIn);
    QAction *zoomOut = addAction(QStringLiteral("ZoomOutAction"), tr("Zoom Out"), tr("Zoom Out"), {}, QKeySequence::ZoomOut);
    // One wheel notch of delta (120) with the zoom flag set, the same step the wheel zoom takes.
    connect(zoomIn, &QAction::triggered, this, [this] { m_preview->wheelScroll(120, false, true); });
    connect(zoomOut, &QAction::triggered, this, [this] { m_preview->wheelScroll(-120, false, true); });
}

// Titles, shows and activates the window before preparing, so pages appear while they are
// prepared; returns the widget's result once the preparation has ended.
bool PreviewWindow::showReport(Report *report)
{
    if (report && !report->reportName().isEmpty())
        setWindowTitle(tr("Preview - %1").arg(report->reportName()));
    show();
    raise();
    activateWindow();
    return m_preview->showReport(report);
}

// Keeps the report alive as long as the window holds it; a new one destroys the previous one.
void PreviewWindow::setOwnedReport(std::unique_ptr<Report> report)
{
    m_owned = std::move(report);
}

// Parses the zoom box text, e.g. " 150 % " is trimmed, loses the "%" and becomes 150, so a factor
// of 1.5. Text that does not parse as a whole number, such as "12.5" or "abc", and values of zero
// or below, give 100. An explicit factor unchecks the fit modes; the 100 % button is checked only
// for exactly 100. The box is then rewritten from the factor the widget reports back.
void PreviewWindow::applyZoomText(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    bool ok = false;
    int percent = t.trimmed().toInt(&ok);
    // What is not a whole number means 100 %.
    if (!ok || percent <= 0)
        percent = 100;
    m_preview->setZoom(percent * 0.01);
    for (const char *n : {"FullPageBtn", "PageWidthBtn", "TwoPageBtn"})
        action(QString::fromLatin1(n))->setChecked(false);
    action(QStringLiteral("fr100PctBtn"))->setChecked(percent == 100);
    updateZoomBox(m_preview->zoom());
    updateStatus();
}

// Rounds the factor to whole percent, e.g. 0.754 shows as "75"; the text is set only when it
// differs.
void PreviewWindow::updateZoomBox(double zoom)
{
    const QString text = QString::number(qRound(zoom * 100));
    if (m_zoom->currentText() != text)
        m_zoom->setCurrentText(text);
}

// Refreshes the page box, the status text and the enabled actions from the widget's current state.
void PreviewWindow::updateStatus()
{
    const int count = m_preview->pageCount();
    const int page = m_preview->pageNo();
    {
        // Without the blocker, setting the range and value would emit valueChanged and call
        // setPageNo again.
        const QSignalBlocker block(m_pageBox);
        // With pages the range is 1 to count; with none it is 0 to 0, matching pageNo() being 0.
        m_pageBox->setRange(count > 0 ? 1 : 0, count);
        m_pageBox->setValue(page);
    }
    m_pageCountLabel->setText(tr("of %1").arg(count));
    QString text = tr("Page %1 of %2").arg(page).arg(count);
    // Warnings are shown only after preparation; the status line names the first and the count,
    // the tool tip lists them all.
    const QStringList warnings = m_preview->isPreparing() ? QStringList() : m_preview->warnings();
    if (m_preview->isPreparing())
        text += QStringLiteral("   ") + tr("(preparing...)");
    else if (!warnings.isEmpty())
        text += QStringLiteral("   ")
                + (warnings.size() == 1 ? tr("1 warning: %1").arg(warnings.first())
                                        : tr("%1 warnings: %2").arg(warnings.size()).arg(warnings.first()));
    m_status->setText(text);
    m_status->setToolTip(warnings.join(QLatin1Char('\n')));
    const bool busy = m_preview->isPreparing();
    const bool any = count > 0;
    action(QStringLiteral("PrintBtn"))->setEnabled(any && !busy);
    action(QStringLiteral("ExportBtn"))->setEnabled(any && !busy);
    // E.g. page 1 of 3 disables First and Prior and enables Next and Last; with 0 pages all four
    // are disabled.
    action(QStringLiteral("FirstBtn"))->setEnabled(page > 1);
    action(QStringLiteral("PrevBtn"))->setEnabled(page > 1);
    action(QStringLiteral("NextBtn"))->setEnabled(page < count);
    action(QStringLiteral("LastBtn"))->setEnabled(page < count);
}

bool PreviewWindow::print()
{
    return m_preview->print();
}

// Returns false without asking when there is no report, no page or a running preparation. The
// proposed file name comes from the title, with slashes replaced so they cannot name folders:
// "Q1/Q2" gives "Q1_Q2.pdf". A chosen path without a suffix gets the default extension. A
// cancelled export stays silent; other failures show the error.
bool PreviewWindow::exportReport()
{
    const auto prepared = m_preview->preparedReport();
    if (!prepared || prepared->pageCount() == 0 || m_preview->isPreparing())
        return false;
    UserDialogs *dialogs = UserDialogs::instance();
    QString base = prepared->title().isEmpty() ? tr("Report") : prepared->title();
    base.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    QString path = dialogs->getSaveFileName(tr("Export"), QDir(m_exportFolder).filePath(base + QStringLiteral(".pdf")),
                                            PreviewExport::fileFilter(), this);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + PreviewExport::defaultExtension();

    // Set by exportTo when the user cancels, so that no error is shown for it.
    bool cancelled = false;
#ifdef ZEMV_HAVE_EXPORT_FILTERS
    ExportProgressDialog progress(tr("Exporting..."), this);
    const Status exported = PreviewExport::exportTo(
        *prepared, path, progress.callback(), [this](ReportExporter *e) { return !e || ExportDialogs::edit(e, this); },
        &cancelled);
#else
    const Status exported = PreviewExport::exportTo(*prepared, path, {}, {}, &cancelled);
#endif
    if (exported) {
        // A successful export remembers its folder and shows the path for five seconds.
        m_exportFolder = QFileInfo(path).absolutePath();
        statusBar()->showMessage(tr("Exported to %1").arg(QDir::toNativeSeparators(path)), 5000);
    } else if (!cancelled) {
        dialogs->message(exported.errorString(), UserDialogs::Error, this);
    }
    return exported.ok();
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // The preparation runs inside this window's events: stop it first, close after.
    if (m_preview->isPreparing()) {
        m_closePending = true;
        m_preview->cancelPreparation();
        // Ignoring keeps the window open; the preparationFinished handler closes it later.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace Zemv
