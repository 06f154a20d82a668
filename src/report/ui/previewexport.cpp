/*
 * Exports a prepared report to a file chosen by its path. When the export filters are built in,
 * fileFilter lists each format the registry can create, and exportTo picks the exporter from the
 * path's extension, lets the options hook adjust or cancel it, then writes to the cleaned absolute
 * path. Without the filters only the engine's PDF writer is available, and the extension must be
 * pdf. Every failure returns a Failure carrying a translated reason; a cancel through the hook
 * returns a Failure with an empty text and sets *cancelled.
 */
#include "previewexport.h"

#include "report/preparation/preparedreport.h"
#include "report/paint/reportwriters.h"

#ifdef ZEMV_HAVE_EXPORT_FILTERS
#include "report/export/exportregistry.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Zemv {

namespace {
// PreviewExport is not a QObject, so this helper gives its strings a translation context of their
// own.
QString tr(const char *text)
{
    return QCoreApplication::translate("Zemv::PreviewExport", text);
}
} // namespace

bool PreviewExport::hasExportFilters()
{
#ifdef ZEMV_HAVE_EXPORT_FILTERS
    return true;
#else
    return false;
#endif
}

QString PreviewExport::fileFilter()
{
    QStringList parts;
#ifdef ZEMV_HAVE_EXPORT_FILTERS
    for (const QString &name : ExportRegistry::formatNames()) {
        // A format name the registry cannot create is skipped, so the filter may list fewer
        // entries than formatNames().
        auto e = ExportRegistry::create(name);
        if (!e)
            continue;
        QStringList patterns{QStringLiteral("*.") + e->fileExtension()};
        for (const QString &x : e->otherExtensions())
            patterns << QStringLiteral("*.") + x;
        // Example: an exporter described as "HTML page" with extension html and other extension
        // htm gives "HTML page (*.html *.htm)".
        parts << QStringLiteral("%1 (%2)").arg(e->description(), patterns.join(QLatin1Char(' ')));
    }
#else
    parts << tr("PDF document (*.pdf)");
#endif
    return parts.join(QStringLiteral(";;"));
}

Status PreviewExport::exportTo(const PreparedReport &report, const QString &path, const Progress &progress,
                               const OptionsHook &options, bool *cancelled)
{
    // Reset first, so every early failure below reports that nothing was cancelled.
    if (cancelled)
        *cancelled = false;
    auto fail = [](const QString &text) { return Failure(text); };
    if (report.pageCount() == 0)
        return fail(tr("There are no pages to export."));
#ifdef ZEMV_HAVE_EXPORT_FILTERS
    auto exporter = ExportRegistry::createForFile(path);
    if (!exporter)
        return fail(tr("\"%1\" has no export format. Use one of these extensions: %2.")
                        .arg(QFileInfo(path).fileName(), ExportRegistry::extensions().join(QStringLiteral(", "))));
    // A hook returning false counts as a user cancel: the Failure has no text and *cancelled is
    // true.
    if (options && !options(exporter.get())) {
        if (cancelled)
            *cancelled = true;
        return fail(QString());
    }
    // The exporter gets an absolute, normalised path, so a relative name resolves against the
    // current directory.
    if (!exporter->exportReport(report, QDir::cleanPath(QFileInfo(path).absoluteFilePath()), progress)) {
        // On a failed write the exporter itself says whether a stop through progress caused it.
        if (cancelled)
            *cancelled = exporter->wasCancelled();
        return fail(exporter->errorString());
    }
    return {};
#else
    Q_UNUSED(progress)
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return fail(tr("Only PDF files can be exported here."));
    if (options && !options(nullptr)) {
        if (cancelled)
            *cancelled = true;
        return fail(QString());
    }
    if (const Status written = ReportWriters::writePdf(report, path); !written)
        return fail(written.errorString());
    return {};
#endif
}

} // namespace Zemv
