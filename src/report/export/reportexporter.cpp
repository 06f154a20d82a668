/*
 * Drives an export from a report that is already prepared, or from one prepared while it is
 * written. exportReport checks the target path and calls write, which runs beginPages, then
 * writePage for each page with progress, then endPages. exportStreamed runs a PagePipeline and
 * either writes each page as it arrives (streamPages) or spools pages to disk and writes them
 * afterwards (spoolPages). During that spooled write, page() reloads pages from disk on demand.
 * The default hooks fail, and each run clears the error, the cancel flag and the written files.
 */
#include "reportexporter.h"

#include "exportfile.h"
#include "pagespool.h"
#include "report/preparation/preparedreport.h"

#include <QDir>
#include <QFileInfo>

#include <shared_mutex>

namespace Zemv {

ReportExporter::~ReportExporter() = default;

QString ReportExporter::cancelledText()
{
    return QStringLiteral("The export was cancelled.");
}

// An empty fileName falls back to the stored file name.
Result<QString> ReportExporter::targetPath(const QString &fileName) const
{
    QString name = fileName.isEmpty() ? m_fileName : fileName;
    if (name.isEmpty())
        return Failure(QStringLiteral("No file name was given for the %1 export.").arg(this->name()));
    if (name.contains(QChar(0)))
        return Failure(QStringLiteral("The file name contains a NUL character."));
    // A name chosen in a save dialog or on the command line is taken as it is.
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    // A relative name (the view name with a new extension, "Sched\Daily.CSV")
    // lands under the default folder, and may not climb out of it.
    QString path = QDir::cleanPath(m_defaultFolder.isEmpty() ? QDir::currentPath() : m_defaultFolder);
    // Example: default folder /out and "Sched\Daily.CSV" give /out/Sched/Daily.CSV; any ".." part,
    // even in "a/../b", is refused.
    const QStringList parts = name.replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return Failure(QStringLiteral("The file name \"%1\" leads out of the export folder.").arg(fileName.isEmpty() ? m_fileName : fileName));
        path += QLatin1Char('/') + part;
    }
    if (parts.isEmpty())
        return Failure(QStringLiteral("The file name \"%1\" names no file.").arg(fileName.isEmpty() ? m_fileName : fileName));
    return path;
}

Result<QString> ReportExporter::openTarget(const QString &fileName)
{
    const Result<QString> target = targetPath(fileName);
    if (!target)
        return target;
    const QString &path = target.value();
    const QFileInfo info(path);
    if (info.isDir())
        return Failure(QStringLiteral("\"%1\" is a folder, not a file.").arg(QDir::toNativeSeparators(path)));
    // Creates missing parent folders before any writer opens the file.
    if (!QDir().mkpath(info.absolutePath()))
        return Failure(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(info.absolutePath())));
    return path;
}

bool ReportExporter::exportReport(const PreparedReport &report, const QString &fileName,
                                  const ProgressCallback &progress)
{
    m_error.clear();
    m_cancelled = false;
    m_written.clear();
    m_spoolError.clear();
    const Result<QString> target = openTarget(fileName);
    if (!target) {
        m_error = target.errorString();
        return false;
    }
    m_progress = progress;
    const bool ok = write(report, target.value());
    m_progress = {};
    if (!ok) {
        m_written.clear();
        // A cancel set by progress() takes precedence over any error text; a hook that failed
        // without text gets a generic message.
        if (m_cancelled)
            m_error = cancelledText();
        else if (m_error.isEmpty())
            m_error = QStringLiteral("The %1 export failed.").arg(name());
    }
    return ok;
}

bool ReportExporter::exportStreamed(Report &report, const QString &fileName, const StreamProgress &progress)
{
    m_error.clear();
    m_cancelled = false;
    m_written.clear();
    m_warnings.clear();
    m_prepareFailed = false;
    m_pages = 0;
    const Result<QString> target = openTarget(fileName);
    if (!target) {
        m_error = target.errorString();
        return false;
    }
    PreparedReport prepared;
    PagePipeline pipeline;
    pipeline.setThreaded(m_threaded);
    pipeline.setProgress(progress);
    // Formats that write page by page take each page as it arrives; the rest spool pages to disk
    // first.
    const bool ok = streamsPages() ? streamPages(report, prepared, target.value(), pipeline)
                                   : spoolPages(report, prepared, target.value(), pipeline);
    m_warnings = pipeline.warnings();
    if (!ok) {
        m_written.clear();
        // The pipeline sets error text only when preparation failed, so that text is used unless
        // the sink stopped the run.
        if (!pipeline.stoppedBySink() && !pipeline.errorString().isEmpty()) {
            m_prepareFailed = true;
            m_error = pipeline.errorString();
        } else if (m_error.isEmpty()) {
            m_error = QStringLiteral("The %1 export failed.").arg(name());
        }
        return false;
    }
    m_pages = prepared.pageCount();
    return true;
}

bool ReportExporter::streamPages(Report &report, PreparedReport &prepared, const QString &path, PagePipeline &pipeline)
{
    // endPages runs with ok false even when beginPages fails, so a hook can discard what it
    // started.
    if (!beginPages(prepared, path)) {
        endPages(prepared, path, false);
        return false;
    }
    // A page is written once the next one exists, so that the last page is
    // known as such (a footer printed once goes with it).
    PreparedPage *pending = nullptr;
    int pendingIndex = -1;
    auto writePending = [&](bool last) {
        // The preparation may be adding styles in its own thread; painting
        // formats take the lock themselves.
        std::shared_lock lock(prepared.tableLock(), std::defer_lock);
        // Only non-painting formats are locked here, and only when the preparation runs in a
        // worker thread.
        if (m_threaded && !paintsPages())
            lock.lock();
        const bool written = writePage(*pending, pendingIndex, last);
        if (lock.owns_lock())
            lock.unlock();
        pending->releaseContent();
        pending = nullptr;
        return written;
    };
    const bool ran = pipeline.run(report, &prepared, [&](PreparedPage *page, int index) {
        // The previous page is written now that a later one exists. If that write fails, false
        // stops the pipeline, and the new page stays pending until it is freed after the run.
        const bool ok = !pending || writePending(false);
        pending = page;
        pendingIndex = index;
        return ok;
    });
    bool ok = ran;
    // Example: three pages give writes (0, false) when page 1 arrives, (1, false) when page 2
    // arrives, then (2, true) here.
    if (pending) {
        if (ok)
            ok = writePending(true);
        else
            pending->releaseContent();
    }
    return endPages(prepared, path, ok) && ok;
}

bool ReportExporter::spoolPages(Report &report, PreparedReport &prepared, const QString &path, PagePipeline &pipeline)
{
    PageSpool spool;
    // The spool file goes in the target file's folder.
    if (const Status opened = spool.open(QFileInfo(path).absolutePath()); !opened) {
        m_error = opened.errorString();
        return false;
    }
    const bool ran = pipeline.run(report, &prepared, [&](PreparedPage *page, int index) {
        {
            // The preparation may be adding styles in its own thread.
            std::shared_lock lock(prepared.tableLock(), std::defer_lock);
            if (m_threaded)
                lock.lock();
            // pageSpooled sees each page while it still has its content, before it is stored and
            // freed.
            pageSpooled(*page, index);
        }
        const Status stored = spool.store(*page);
        page->releaseContent();
        if (!stored)
            m_error = stored.errorString();
        return bool(stored);
    });
    if (!ran)
        return false;
    if (!m_documentTitle.isEmpty())
        prepared.setTitle(m_documentTitle);
    // While write runs, page() serves this report's pages from the spool; the pointers are cleared
    // afterwards because the spool is local.
    m_spooled = &prepared;
    m_spool = &spool;
    m_loadedPage = -1;
    m_spoolError.clear();
    const bool ok = write(prepared, path);
    m_spooled = nullptr;
    m_spool = nullptr;
    m_loadedPage = -1;
    m_spoolError.clear();
    return ok;
}

const PreparedPage &ReportExporter::page(const PreparedReport &report, int n)
{
    // Any other report, or no open spool, reads the page directly.
    if (!m_spool || &report != m_spooled)
        return report.page(n);
    // One page holds content at a time: the previously loaded page is freed before page n loads,
    // and asking for n again reuses it.
    if (m_loadedPage != n) {
        if (m_loadedPage >= 0)
            m_spooled->page(m_loadedPage).releaseContent();
        m_loadedPage = n;
        // A failed load is not returned here; the first error is kept so that publish() refuses
        // the file.
        if (const Status loaded = m_spool->load(n, &m_spooled->page(n)); !loaded && m_spoolError.isEmpty())
            m_spoolError = loaded.errorString();
    }
    return m_spooled->page(n);
}

bool ReportExporter::write(const PreparedReport &report, const QString &path)
{
    if (!beginPages(report, path)) {
        endPages(report, path, false);
        return false;
    }
    const int pages = report.pageCount();
    bool ok = true;
    // The loop stops at the first failed write or cancel; with zero pages endPages runs with ok
    // true.
    for (int p = 0; p < pages && ok; ++p)
        ok = writePage(report.page(p), p, p == pages - 1) && progress(p + 1, pages);
    return endPages(report, path, ok) && ok;
}

// Formats that do not override the hooks cannot export.
bool ReportExporter::beginPages(const PreparedReport &, const QString &)
{
    setError(QStringLiteral("The %1 export cannot write page by page.").arg(name()));
    return false;
}

bool ReportExporter::writePage(const PreparedPage &, int, bool)
{
    return false;
}

bool ReportExporter::endPages(const PreparedReport &, const QString &, bool)
{
    return false;
}

// A callback returning false marks the run cancelled, which exportReport turns into the cancel
// message.
bool ReportExporter::progress(int done, int total)
{
    if (m_progress && !m_progress(done, total)) {
        m_cancelled = true;
        return false;
    }
    return true;
}

// Discards the file when a spooled page failed to load, otherwise commits it and records the path.
bool ReportExporter::publish(ExportFile &file, const QString &path)
{
    // A page that did not come back from disk would be missing from the file.
    if (!m_spoolError.isEmpty()) {
        setError(m_spoolError);
        file.discard();
        return false;
    }
    if (!file.commit()) {
        setError(file.errorString());
        return false;
    }
    addWrittenFile(path);
    return true;
}

} // namespace Zemv
