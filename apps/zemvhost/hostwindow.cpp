/*
 * Main window of the substitute host: it lists saved reports, logs every library call and
 * callback, and drives the library's exports through menus and buttons. The actions in m_needInit
 * are enabled only between a successful initialise and closeLibrary, and the buttons mirror hidden
 * actions in that list. The constructor registers the window with HostCallbacks so callbacks land
 * in onDrillDown, onAddressLookup and drawPlannerPage; the destructor withdraws it.
 * startDayPlanner loads the DayPlanner before handing the page callback to the library, and an
 * address lookup writes the chosen addresses into the library's shared defaults block.
 */
#include "hostwindow.h"

#include "addressbookdialog.h"
#include "defaultsdialog.h"
#include "hostcallbacks.h"
#include "runtofiledialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstring>

namespace {
const char *const lookupFields[] = {"To", "CC", "BCC"};
}

HostWindow::HostWindow(ZemvLibrary *library, const HostOptions &options, QWidget *parent)
    : QMainWindow(parent), m_lib(library), m_options(options)
{
    setWindowTitle(QStringLiteral("Zemvora Host - %1").arg(QDir::toNativeSeparators(options.baseFolder)));
    // Report windows with Allow Dock down may be dragged into this window.
    setProperty("zemvDockHost", true);
    setDockOptions(AllowNestedDocks | AllowTabbedDocks | AnimatedDocks);
    buildCentre();
    buildMenus();
    HostCallbacks::setReceiver(this);
    resize(900, 560);
    // Run last, once m_state and every action in m_needInit exist.
    updateActions();
}

HostWindow::~HostWindow()
{
    // Afterwards a callback arriving once the window is gone finds no receiver and does nothing.
    HostCallbacks::setReceiver(nullptr);
}

void HostWindow::buildCentre()
{
    auto *reportsBox = new QGroupBox(QStringLiteral("Saved reports"), this);
    m_reports = new QListWidget(reportsBox);
    m_reports->setAlternatingRowColors(true);
    m_params = new QLineEdit(m_options.hostParams, reportsBox);
    m_params->setPlaceholderText(QStringLiteral("e.g. Status=Open,MechID=3"));
    m_params->setToolTip(QStringLiteral("Host parameters passed to Zemv_RunReport: comma text of Name=Value items"));
    auto *runBtn = new QPushButton(QStringLiteral("Run"), reportsBox);
    auto *editBtn = new QPushButton(QStringLiteral("Edit"), reportsBox);
    auto *newBtn = new QPushButton(QStringLiteral("New..."), reportsBox);
    auto *deleteBtn = new QPushButton(QStringLiteral("Delete"), reportsBox);
    auto *fileBtn = new QPushButton(QStringLiteral("Run to File..."), reportsBox);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {runBtn, editBtn, newBtn, deleteBtn, fileBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *paramsRow = new QFormLayout;
    paramsRow->addRow(QStringLiteral("Host parameters:"), m_params);
    auto *reportsLayout = new QVBoxLayout(reportsBox);
    reportsLayout->addWidget(m_reports, 1);
    reportsLayout->addLayout(paramsRow);
    reportsLayout->addLayout(buttons);

    auto *logBox = new QGroupBox(QStringLiteral("Calls and callbacks"), this);
    m_log = new QPlainTextEdit(logBox);
    m_log->setReadOnly(true);
    m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The log keeps the last 2000 lines; older ones are dropped.
    m_log->setMaximumBlockCount(2000);
    auto *logLayout = new QVBoxLayout(logBox);
    logLayout->addWidget(m_log);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(reportsBox);
    split->addWidget(logBox);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    setCentralWidget(split);

    m_state = new QLabel(this);
    statusBar()->addPermanentWidget(m_state);

    connect(m_reports, &QListWidget::itemDoubleClicked, this, &HostWindow::runSelected);
    connect(runBtn, &QPushButton::clicked, this, &HostWindow::runSelected);
    connect(editBtn, &QPushButton::clicked, this, &HostWindow::editSelected);
    connect(newBtn, &QPushButton::clicked, this, &HostWindow::newReport);
    connect(deleteBtn, &QPushButton::clicked, this, &HostWindow::deleteSelected);
    connect(fileBtn, &QPushButton::clicked, this, &HostWindow::runToFile);
    for (QPushButton *b : {runBtn, editBtn, newBtn, deleteBtn, fileBtn}) {
        auto *a = new QAction(this); // buttons follow the init state through these
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        m_needInit << a;
    }
}

void HostWindow::buildMenus()
{
    QMenu *lib = menuBar()->addMenu(QStringLiteral("&Library"));
    QAction *init = lib->addAction(QStringLiteral("&Initialise"), this, &HostWindow::initialise);
    init->setObjectName(QStringLiteral("initAction"));
    m_needInit << lib->addAction(QStringLiteral("&Close"), this, &HostWindow::closeLibrary);
    lib->addSeparator();
    lib->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, qApp, &QApplication::closeAllWindows);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    // Each Reports entry is added whatever the library exports; a null export pointer marks it
    // missing, so updateActions keeps it disabled even after Init.
    auto add = [&](QMenu *menu, const QString &text, void (HostWindow::*slot)(), bool available) {
        QAction *a = menu->addAction(text, this, slot);
        if (!available) {
            a->setText(text + QStringLiteral("  (not in this library)"));
            a->setProperty("missing", true);
        }
        m_needInit << a;
        return a;
    };
    add(reports, QStringLiteral("&Refresh List"), &HostWindow::refreshNames, m_lib->GetReportNames);
    reports->addSeparator();
    add(reports, QStringLiteral("&Run Report"), &HostWindow::runSelected, m_lib->RunReport);
    add(reports, QStringLiteral("&Edit Report"), &HostWindow::editSelected, m_lib->EditReport);
    add(reports, QStringLiteral("&New Report..."), &HostWindow::newReport, m_lib->NewReport);
    add(reports, QStringLiteral("&Delete Report"), &HostWindow::deleteSelected, m_lib->DeleteReport);
    reports->addSeparator();
    add(reports, QStringLiteral("Open &Navigator"), &HostWindow::openNavigator, m_lib->OpenNavigator);
    add(reports, QStringLiteral("Start &DC Report..."), &HostWindow::startDcReport, m_lib->StartDCReport);
    add(reports, QStringLiteral("Run Report to &File..."), &HostWindow::runToFile, m_lib->RunReportToFile);

    QMenu *host = menuBar()->addMenu(QStringLiteral("&Host"));
    host->addAction(QStringLiteral("Shared &Defaults..."), this, &HostWindow::editDefaults);
    QAction *pageInfo = host->addAction(QStringLiteral("&Page Info"), this, &HostWindow::showPageInfo);
    // Page Info depends only on whether the export exists, not on the init state.
    pageInfo->setEnabled(m_lib->GetPageInfo);
    host->addSeparator();
    QAction *drill = host->addAction(QStringLiteral("Answer &Drill-down"));
    drill->setCheckable(true);
    connect(drill, &QAction::toggled, this, &HostWindow::setDrillDownRegistered);
    QAction *lookup = host->addAction(QStringLiteral("Answer &Address Lookup"));
    lookup->setCheckable(true);
    connect(lookup, &QAction::toggled, this, &HostWindow::setLookupRegistered);
    // Registered from the start, as a host would; the menu turns them off to
    // show the library going on without them.
    drill->setChecked(true);
    // Checking emits toggled, so both callbacks are registered with the library here, during
    // construction and before any Init.
    lookup->setChecked(true);
}

void HostWindow::updateActions()
{
    for (QAction *a : std::as_const(m_needInit))
        a->setEnabled(m_initialised && !a->property("missing").toBool());
    m_state->setText(m_initialised ? QStringLiteral("Initialised on %1").arg(m_options.alias)
                                   : QStringLiteral("Not initialised"));
}

void HostWindow::log(const QString &line)
{
    m_log->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss  ")) + line);
}

void HostWindow::logResult(const QString &call, int rc)
{
    log(QStringLiteral("%1 returned %2").arg(call).arg(rc));
    if (rc != 0)
        statusBar()->showMessage(QStringLiteral("%1 failed with %2").arg(call).arg(rc), 8000);
}

bool HostWindow::initialise()
{
    ZemvInitInfo info;
    // Zeroed first so every field of the record not set here reaches Init as zeros.
    std::memset(&info, 0, sizeof info);
    // copyToField cuts each text to its field size at a UTF-8 character boundary.
    copyToField(info.alias, sizeof info.alias, m_options.alias);
    copyToField(info.userName, sizeof info.userName, m_options.userName);
    copyToField(info.password, sizeof info.password, m_options.password);
    copyToField(info.serverDatabase, sizeof info.serverDatabase, m_options.serverDatabase);
    copyToField(info.baseFolder, sizeof info.baseFolder, m_options.baseFolder);
    info.dbKind = m_options.dbKind;
    const int rc = m_lib->Init(&info);
    // The password has done its work; keep no copy in the record.
    std::memset(info.password, 0, sizeof info.password);
    // initMarker and opened are read back from the record after the call.
    log(QStringLiteral("Zemv_Init(alias %1, base %2, kind %3) returned %4; marker %5, opened %6")
            .arg(m_options.alias, m_options.baseFolder)
            .arg(m_options.dbKind)
            .arg(rc)
            .arg(info.initMarker)
            .arg(info.opened));
    // Only a zero result counts as initialised; the report names are fetched at once on success.
    m_initialised = rc == 0;
    updateActions();
    if (m_initialised)
        refreshNames();
    else
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The library could not open the database (Zemv_Init returned %1). "
                                            "See Errors.log in the base folder.").arg(rc));
    return m_initialised;
}

void HostWindow::closeLibrary()
{
    // The window counts as closed whatever Close returns; the result is only logged.
    logResult(QStringLiteral("Zemv_Close()"), m_lib->Close());
    m_initialised = false;
    updateActions();
}

void HostWindow::refreshNames()
{
    QByteArray buffer(256 * 1024, '\0');
    // The buffer is zero-filled and offered one byte short, so the last byte stays a terminator
    // whatever the library writes.
    const int rc = m_lib->GetReportNames(buffer.data(), int(buffer.size()) - 1);
    logResult(QStringLiteral("Zemv_GetReportNames()"), rc);
    const QString current = selectedReport();
    m_reports->clear();
    // Names arrive as CR LF separated text; empty pieces are dropped.
    const QStringList names = QString::fromUtf8(buffer.constData()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    m_reports->addItems(names);
    const QList<QListWidgetItem *> again = m_reports->findItems(current, Qt::MatchExactly);
    // The previously selected name is reselected if it is still listed, otherwise the first row.
    m_reports->setCurrentRow(again.isEmpty() ? 0 : m_reports->row(again.first()));
    log(QStringLiteral("  %1 saved reports").arg(names.size()));
}

QString HostWindow::selectedReport() const
{
    QListWidgetItem *item = m_reports->currentItem();
    return item ? item->text() : QString();
}

QString HostWindow::askReportName(const QString &title, const QString &proposal)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, title, QStringLiteral("Report name (folders separated by \\):"),
                                               QLineEdit::Normal, proposal, &ok);
    // Cancel and blank input both give empty text, which the callers treat as no name.
    return ok ? name.trimmed() : QString();
}

void HostWindow::runReport(const QString &name, const QString &hostParams)
{
    // The UTF-8 copies are kept in locals so their data stays valid for the whole call.
    const QByteArray n = name.toUtf8(), p = hostParams.toUtf8();
    logResult(QStringLiteral("Zemv_RunReport(\"%1\", \"%2\")").arg(name, hostParams),
              m_lib->RunReport(n.constData(), p.constData()));
}

void HostWindow::runSelected()
{
    // Nothing happens when no report is selected.
    const QString name = selectedReport();
    if (!name.isEmpty())
        runReport(name, m_params->text().trimmed());
}

void HostWindow::editSelected()
{
    const QString name = selectedReport();
    if (name.isEmpty())
        return;
    // The UTF-8 temporary lives until the end of the statement, so its data is valid throughout
    // the call.
    logResult(QStringLiteral("Zemv_EditReport(\"%1\")").arg(name), m_lib->EditReport(name.toUtf8().constData()));
}

void HostWindow::newReport()
{
    // The proposal puts the new report in a folder, with a backslash as separator.
    const QString name = askReportName(QStringLiteral("New Report"), QStringLiteral("Sched\\MyReport"));
    if (name.isEmpty())
        return;
    logResult(QStringLiteral("Zemv_NewReport(\"%1\")").arg(name), m_lib->NewReport(name.toUtf8().constData()));
}

void HostWindow::deleteSelected()
{
    const QString name = selectedReport();
    if (name.isEmpty())
        return;
    // Nothing is deleted unless the user answers Yes; the list is refreshed afterwards.
    if (QMessageBox::question(this, QStringLiteral("Delete Report"),
                              QStringLiteral("Delete the report %1? It is kept as %1.bak.").arg(name))
        != QMessageBox::Yes)
        return;
    logResult(QStringLiteral("Zemv_DeleteReport(\"%1\")").arg(name), m_lib->DeleteReport(name.toUtf8().constData()));
    refreshNames();
}

void HostWindow::openNavigator()
{
    logResult(QStringLiteral("Zemv_OpenNavigator()"), m_lib->OpenNavigator());
}

void HostWindow::startDcReport()
{
    const QString name = askReportName(QStringLiteral("Start DC Report"), QStringLiteral("DayPlanner"));
    if (name.isEmpty())
        return;
    bool ok = false;
    const QString firstText = QInputDialog::getText(this, QStringLiteral("Start DC Report"),
                                                    QStringLiteral("First day of the planner (YYYY-MM-DD):"),
                                                    QLineEdit::Normal, QStringLiteral("2026-03-16"), &ok);
    if (!ok)
        return;
    // Only YYYY-MM-DD text passes; anything else warns and stops.
    const QDate first = QDate::fromString(firstText.trimmed(), Qt::ISODate);
    if (!first.isValid()) {
        QMessageBox::warning(this, QStringLiteral("Start DC Report"),
                             QStringLiteral("\"%1\" is not a date of the form YYYY-MM-DD.").arg(firstText));
        return;
    }
    // Between 1 and 366 days, 7 by default; cancelling any of the prompts abandons the start.
    const int days = QInputDialog::getInt(this, QStringLiteral("Start DC Report"), QStringLiteral("Number of days:"),
                                          7, 1, 366, 1, &ok);
    if (!ok)
        return;
    const bool landscape = QMessageBox::question(this, QStringLiteral("Start DC Report"),
                                                 QStringLiteral("Landscape pages?")) == QMessageBox::Yes;
    startDayPlanner(name, first, days, landscape);
}

int HostWindow::startDayPlanner(const QString &name, const QDate &first, int dayCount, bool landscape)
{
    // A failed load is only logged; the report still starts and the planner then draws its notice
    // page with the error.
    if (!m_planner.load(databaseFile(), first, dayCount))
        log(QStringLiteral("day planner: %1").arg(m_planner.errorString()));
    else
        log(QStringLiteral("day planner: %1 days with visits from %2").arg(m_planner.days().size()).arg(first.toString(Qt::ISODate)));
    // Hands HostCallbacks::drawPage to the library; that callback reaches drawPlannerPage through
    // this window.
    const uint8_t rc = m_lib->StartDCReport(&HostCallbacks::drawPage, name.toUtf8().constData(), landscape);
    log(QStringLiteral("Zemv_StartDCReport(\"%1\", %2) returned %3").arg(name).arg(landscape).arg(rc));
    // On failure the library's last error text is added to the log.
    if (rc != 0)
        log(QStringLiteral("  %1").arg(m_lib->lastError()));
    return rc;
}

bool HostWindow::drawPlannerPage(QImage &page, int pageNumber)
{
    // The page info says at what resolution the library wants the page.
    const ZemvPageInfo *info = m_lib->GetPageInfo ? m_lib->GetPageInfo() : nullptr;
    // Without the export, or with a non-positive resolution, the page is drawn at 96 per inch, one
    // pixel per drawing unit.
    const double ppi = info && info->pixelsPerInch > 0 ? info->pixelsPerInch : 96.0;
    return m_planner.drawPage(page, pageNumber, ppi);
}

void HostWindow::runToFile()
{
    // The dialog starts from the selected report and host parameters and proposes the base
    // folder's Exports folder.
    RunToFileDialog dialog(selectedReport(), m_params->text().trimmed(),
                           QDir(m_options.baseFolder).filePath(QStringLiteral("Exports")), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The file's folder is created before the call, so a path under a folder that does not yet
    // exist, such as the default Exports, can be written.
    QDir().mkpath(QFileInfo(dialog.fileName()).absolutePath());
    const int rc = m_lib->RunReportToFile(dialog.reportName().toUtf8().constData(),
                                          dialog.hostParams().toUtf8().constData(),
                                          dialog.format().toUtf8().constData(), dialog.fileName().toUtf8().constData());
    logResult(QStringLiteral("Zemv_RunReportToFile(\"%1\", \"%2\", %3, %4)")
                  .arg(dialog.reportName(), dialog.hostParams(), dialog.format(), dialog.fileName()),
              rc);
    // On failure the library's last error text is shown; on success the written path goes to the
    // status bar.
    if (rc != 0)
        QMessageBox::warning(this, QStringLiteral("Run Report to File"),
                             QStringLiteral("The report was not written (%1):\n%2").arg(rc).arg(m_lib->lastError()));
    else
        statusBar()->showMessage(QStringLiteral("Written: %1").arg(dialog.fileName()), 8000);
}

void HostWindow::editDefaults()
{
    // The dialog edits the library's own block in place, so accepted changes take effect without
    // another call.
    DefaultsDialog dialog(m_lib->GetDefaults(), this);
    if (dialog.exec() == QDialog::Accepted)
        log(QStringLiteral("shared defaults block updated"));
}

void HostWindow::showPageInfo()
{
    const ZemvPageInfo *info = m_lib->GetPageInfo();
    // A null page info is reported rather than read.
    if (!info)
        log(QStringLiteral("Zemv_GetPageInfo() returned null (no DC report opened yet)"));
    else
        log(QStringLiteral("Zemv_GetPageInfo(): %1 per inch, page %2 x %3")
                .arg(info->pixelsPerInch)
                .arg(info->pageWidth)
                .arg(info->pageHeight));
}

void HostWindow::setDrillDownRegistered(bool on)
{
    // The callback pointer is passed when checked and null when unchecked, which withdraws it.
    logResult(on ? QStringLiteral("Zemv_SetDrillDownCB(callback)") : QStringLiteral("Zemv_SetDrillDownCB(NULL)"),
              m_lib->SetDrillDownCB(on ? &HostCallbacks::drillDown : nullptr));
}

void HostWindow::setLookupRegistered(bool on)
{
    logResult(on ? QStringLiteral("Zemv_SetEMailAddrLookupCB(callback)")
                 : QStringLiteral("Zemv_SetEMailAddrLookupCB(NULL)"),
              m_lib->SetEMailAddrLookupCB(on ? &HostCallbacks::addressLookup : nullptr));
}

void HostWindow::onDrillDown(const QString &first, const QString &second, int kind)
{
    // kind 2 is labelled as coming from the data grid; any other value as from a report.
    const QString where = kind == 2 ? QStringLiteral("data grid") : QStringLiteral("report");
    log(QStringLiteral("drill-down from the %1: first \"%2\", second \"%3\", kind %4").arg(where, first, second).arg(kind));
    // Both texts show in the status bar for ten seconds.
    statusBar()->showMessage(QStringLiteral("Drill-down: %1 %2").arg(first, second), 10000);
}

QString HostWindow::databaseFile() const
{
    // The host knows where its database is; for the demo that is the alias
    // entry of the base folder's registry.
    QSettings registry(QDir(m_options.baseFolder).filePath(QStringLiteral("Aliases.ini")), QSettings::IniFormat);
    // The alias names the group in Aliases.ini whose Driver and Database keys are read.
    registry.beginGroup(m_options.alias);
    // compare returns non-zero for any Driver other than sqlite in any letter case, so such
    // aliases give empty text and the address book and planner show their no-local-file notices.
    if (registry.value(QStringLiteral("Driver")).toString().compare(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return {};
    return registry.value(QStringLiteral("Database")).toString();
}

void HostWindow::onAddressLookup(int which)
{
    // which is clamped to 0..2, so 5 is treated as BCC; the same index picks the block field
    // below.
    const int field = qBound(0, which, 2);
    log(QStringLiteral("address lookup for %1 (which = %2)").arg(QLatin1String(lookupFields[field])).arg(which));
    ZemvDefaults *block = m_lib->GetDefaults();
    char *target = field == 0 ? block->mailTo : field == 1 ? block->mailCC : block->mailBCC;
    // Parented to the active window so the dialog sits over whichever window is in front.
    AddressBookDialog dialog(databaseFile(), field, fieldToText(target, 512), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) {
        log(QStringLiteral("  address lookup cancelled"));
        return;
    }
    // Written only on OK, cut to the field's 512 bytes at a character boundary.
    copyToField(target, 512, dialog.addresses());
    log(QStringLiteral("  wrote \"%1\" into the defaults block's %2 field")
            .arg(dialog.addresses(), QLatin1String(lookupFields[field])));
}
