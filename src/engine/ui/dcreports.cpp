/*
 * Starts DC reports, whose page images the host draws through a C callback, either in a report
 * window or unattended into one file. Both paths first run check(), which refuses on the engine
 * status, a call made from inside a page callback, a missing callback, a blank or unresolvable
 * report name, and page settings that DCReport::validate rejects. drawPageFor raises the
 * hostDrawing counter while the host's callback runs, and check reads that counter, so a start
 * from inside a page callback is refused. Each failure sets LastError and goes to the session's
 * error log through logRefusal.
 */
#include "dcreports.h"

#include "reportwindows.h"
#include "windowapplication.h"

#include "engine/headlessrun.h"
#include "engine/lasterror.h"
#include "engine/zemvengine.h"

#include "client/exportnaming.h"
#include "client/reportrender.h"
#include "client/ui/reportwindow.h"
#include "core/reportpaths.h"
#include "core/userdialogs.h"
#include "report/export/exportregistry.h"
#include "report/export/reportexporter.h"
#include "report/preparation/preparedreport.h"

#include <QFileInfo>

namespace Zemv {
namespace DCReports {

namespace {

// Depth of running host page callbacks: it is raised and lowered around each call, so 0 means none
// is running and nested callbacks still count correctly.
int hostDrawing = 0;

// A code of 0 with an empty reason means the report may open.
struct Refusal {
    int code = 0; // a ZEMV_ERR_ code or the engine status
    QString reason;
};

// Everything that must hold before a DC report opens; code 0 when it may.
Refusal check(ZemvPageDrawCB pageDraw, const QString &reportFile, bool landscape)
{
    TZemvEngine &engine = TZemvEngine::instance();
    // The engine status is tested first, so an uninitialised library is refused before any
    // argument is looked at.
    if (const int rc = engineReadiness(engine))
        return {rc, notReadyReason(engine)};
    if (hostDrawing > 0)
        return {ZEMV_ERR_ARGUMENT, QStringLiteral("A DC report cannot start while the host draws a page of another "
                                                  "one.")};
    if (!pageDraw)
        return {ZEMV_ERR_ARGUMENT, QStringLiteral("No page drawing callback was given for the DC report.")};
    if (reportFile.trimmed().isEmpty())
        return {ZEMV_ERR_ARGUMENT, QStringLiteral("No report name was given for the DC report.")};
    // The resolved path is discarded; the report file name travels on as given.
    if (const auto path = ReportPaths(engine.reportsFolder()).resolve(reportFile); !path)
        return {ZEMV_ERR_ARGUMENT, path.errorString()};
    if (const Status valid = DCReport::validate(settingsFromDefaults(landscape)); !valid)
        return {ZEMV_ERR_ARGUMENT, valid.errorString()};
    return {};
}

void logRefusal(const char *where, const Refusal &refusal, const QString &reportFile)
{
    // LastError and the error log get the same reason text.
    LastError::set(refusal.reason);
    TZemvEngine::instance().session().logs().errorLog(QString::fromLatin1(where), refusal.reason, reportFile);
}

} // namespace

DCPageSettings settingsFromDefaults(bool landscape)
{
    // The host's shared block is read at each call, so margins or scale changed between reports
    // apply to the next one.
    const ZemvDefaults *d = TZemvEngine::instance().defaults();
    DCPageSettings s;
    s.marginLeft = d->marginLeft;
    s.marginRight = d->marginRight;
    s.marginTop = d->marginTop;
    s.marginBottom = d->marginBottom;
    s.scale = d->scale;
    s.landscape = landscape;
    return s;
}

DCPageSource::DrawPage drawPageFor(ZemvPageDrawCB pageDraw)
{
    // The surface points straight at the QImage's pixels, so the host draws into the page in
    // place; rows are bytesPerLine apart, which can exceed width times 4. A non-zero return asks
    // for another page.
    return [pageDraw](QImage &page, int pageNumber) {
        ZemvDrawSurface surface;
        surface.pixels = page.bits();
        surface.width = page.width();
        surface.height = page.height();
        surface.bytesPerLine = int(page.bytesPerLine());
        surface.pixelFormat = ZEMV_PIXEL_ARGB32;
        ++hostDrawing;
        const bool more = pageDraw(&surface, pageNumber) != 0;
        --hostDrawing;
        return more;
    };
}

bool isHostDrawing()
{
    return hostDrawing > 0;
}

int start(ZemvPageDrawCB pageDraw, const QString &reportFile, bool landscape)
{
    const Refusal refusal = check(pageDraw, reportFile, landscape);
    // A refused start always returns 1, not the refusal's code; only argument refusals are shown
    // to the user, after the window application is made to exist.
    if (refusal.code != 0) {
        logRefusal("Zemv_StartDCReport()", refusal, reportFile);
        // A library that did not start stays silent, as every report export does.
        if (refusal.code == ZEMV_ERR_ARGUMENT) {
            ensureWindowApplication();
            UserDialogs::instance()->message(refusal.reason, UserDialogs::Error);
        }
        return 1;
    }
    // Cleared only once the checks pass, so a refused start keeps its reason.
    LastError::clear();
    ensureWindowApplication();
    TZemvEngine::instance().noteDCReportOpened(landscape);
    // The window prepares the pages, calling the host, before this returns.
    ReportWindow *form = ReportWindows::createWindow(TZemvEngine::instance().session(), reportFile);
    form->show();
    form->startDCReport(drawPageFor(pageDraw), settingsFromDefaults(landscape));
    return 0;
}

int runToFile(ZemvPageDrawCB pageDraw, const QString &reportFile, bool landscape, const QString &format,
              const QString &outFile)
{
    // Each later check runs only while the earlier ones passed, so the first failure's reason is
    // the one reported.
    Refusal refusal = check(pageDraw, reportFile, landscape);
    QString formatName;
    if (refusal.code == 0 && outFile.trimmed().isEmpty())
        refusal = {ZEMV_ERR_ARGUMENT, QStringLiteral("No output file given.")};
    if (refusal.code == 0) {
        // Named by list text ("PDF") or extension ("pdf", "png"); empty: the file's.
        std::unique_ptr<ReportExporter> exporter =
            format.isEmpty() ? ExportRegistry::createForFile(outFile) : ExportRegistry::create(format);
        if (!exporter && !format.isEmpty())
            exporter = ExportRegistry::createForFile(QStringLiteral("file.") + format);
        if (exporter)
            formatName = exporter->name();
        else
            refusal = {ZEMV_ERR_ARGUMENT, QStringLiteral("Unknown format \"%1\"; known: %2.")
                                              .arg(format.isEmpty() ? QFileInfo(outFile).suffix() : format,
                                                   ExportRegistry::extensions().join(QStringLiteral(", ")))};
    }
    if (refusal.code != 0) {
        logRefusal("Zemv_RunDCReportToFile()", refusal, reportFile);
        // Unlike start, the refusal's own code is returned and nothing is shown.
        return refusal.code;
    }
    ensureWindowApplication();
    TZemvEngine::instance().noteDCReportOpened(landscape);
    DCReport report;
    report.setUp(reportFile, settingsFromDefaults(landscape), drawPageFor(pageDraw));
    PreparedReport prepared;
    prepared.setTitle(reportFile);
    // prepare calls the host's drawing for each page without any window; a failure is reported
    // with the report's own error text.
    if (!report.prepare(&prepared)) {
        logRefusal("Zemv_RunDCReportToFile()", {ZEMV_ERR_EXPORT, report.errorString()}, reportFile);
        return ZEMV_ERR_EXPORT;
    }
    const QString absolute = QFileInfo(outFile).absoluteFilePath();
    // The absolute output path is used, and its folder is passed as the fourth argument.
    const Result<QString> written = ReportRender::exportTo(prepared, formatName, absolute, QFileInfo(absolute).path());
    if (!written) {
        logRefusal("Zemv_RunDCReportToFile()",
                   {ZEMV_ERR_EXPORT, ExportNaming::failedMessage(formatName) + QLatin1Char(' ') + written.errorString()},
                   reportFile);
        return ZEMV_ERR_EXPORT;
    }
    // The pages are written; a page limit that cut them short is still news.
    LastError::set(report.pages().limitMessage());
    if (!report.pages().limitMessage().isEmpty())
        TZemvEngine::instance().session().logs().errorLog(QStringLiteral("Zemv_RunDCReportToFile()"),
                                                          report.pages().limitMessage(), reportFile);
    return 0;
}

} // namespace DCReports
} // namespace Zemv
