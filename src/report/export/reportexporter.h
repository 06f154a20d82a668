#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/result.h"
#include "pagepipeline.h"

#include <memory>

namespace Zemv {

class ExportFile;
class PageSpool;
class PreparedPage;
class PreparedReport;
class Report;

// One export format of prepared reports (PDF, page images, HTML, CSV, plain
// text, RTF, spreadsheet XML), behind one interface so that the report window,
// the mail outbox and the command line export the same way.
//
// Contract of exportReport():
// - the target is fileName when it is absolute, else fileName under the
//   default folder ("\" and "/" both separate folders; ".." and other ways out
//   of the default folder are refused); missing folders are created;
// - failure is a result (false + errorString()); an exporter never shows a
//   message of its own;
// - the progress callback is called after every page with (pages done, page
//   count); returning false cancels the export (wasCancelled());
// - on failure or cancel nothing is left behind: the files are written through
//   temporary files and appear complete or not at all, an existing file of the
//   same name is kept as it was.
//
// exportStreamed() prepares a report straight into the export: a format that
// needs nothing but the page at hand (PDF, CSV, page images) writes each page
// as the preparation finishes it; the others set the pages aside on disk and
// write them once the report is complete. Either way a report of any length
// runs in the memory of a few pages.
class ReportExporter
{
public:
    using ProgressCallback = std::function<bool(int done, int total)>;
    using StreamProgress = std::function<void(const PageStreamProgress &)>;

    virtual ~ReportExporter();

    // The format's name as lists show it ("PDF", "HTML", "CSV", "Txt", "RTF", "XML", "PNG", "JPEG").
    virtual QString name() const = 0;
    // Extension of the files written, without the dot ("pdf", "html", ...).
    virtual QString fileExtension() const = 0;
    // Further extensions the format is chosen by ("htm", "jpeg").
    virtual QStringList otherExtensions() const { return {}; }
    // One line for file dialogs ("Comma-separated values").
    virtual QString description() const = 0;
    // Whether the format has options the user sets in its own dialog.
    virtual bool hasOptionsDialog() const { return false; }
    // Back to the format's defaults.
    virtual void resetOptions() = 0;

    QString defaultFolder() const { return m_defaultFolder; }
    void setDefaultFolder(const QString &folder) { m_defaultFolder = folder; }
    // The file name used when exportReport() gets none.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // Where a file name leads (see the contract), or why it is refused.
    Result<QString> targetPath(const QString &fileName) const;

    bool exportReport(const PreparedReport &report, const QString &fileName = {},
                      const ProgressCallback &progress = {});

    // Prepares `report` (its data sets and events as set) into the export,
    // fileName resolved as exportReport() does. False with errorString();
    // preparationFailed() then tells whether the preparation was at fault.
    bool exportStreamed(Report &report, const QString &fileName = {}, const StreamProgress &progress = {});
    // Whether exportStreamed() prepares in a worker thread while this one
    // writes (the report's data sets must allow reading from another thread).
    void setThreaded(bool on) { m_threaded = on; }
    // The title documents carry instead of the report's name (exportStreamed()).
    void setDocumentTitle(const QString &title) { m_documentTitle = title; }
    bool preparationFailed() const { return m_prepareFailed; }
    // Pages of the last streamed export, and what its preparation warned about.
    int pageCount() const { return m_pages; }
    QStringList warnings() const { return m_warnings; }

    QString errorString() const { return m_error; }
    bool wasCancelled() const { return m_cancelled; }
    // Files the last successful export wrote (the document first, then
    // pictures or further pages).
    QStringList writtenFiles() const { return m_written; }

    static QString cancelledText();

protected:
    // Writes the report to path (already resolved, its folder existing).
    // Returns false on failure (setError()) or cancel (progress() false); it
    // must then have removed whatever it wrote.
    // Formats that stream (streamsPages()) implement beginPages(), writePage()
    // and endPages() instead: the default write() runs them over the pages.
    virtual bool write(const PreparedReport &report, const QString &path);

    // A streaming format writes each page as it comes; `last` is true for the
    // report's final page. The tables of `report` (styles, sources, pictures)
    // are complete for every page handed over so far.
    virtual bool streamsPages() const { return false; }
    // Whether writePage() paints (the painter takes the table lock itself).
    virtual bool paintsPages() const { return false; }
    virtual bool beginPages(const PreparedReport &report, const QString &path);
    virtual bool writePage(const PreparedPage &page, int index, bool last);
    // Finishes and publishes the file (or discards it: `ok` false).
    virtual bool endPages(const PreparedReport &report, const QString &path, bool ok);
    // For formats that stream: the page count to judge `index` against
    // (header/footer once): the real count for the last page, more otherwise.
    static int knownPageCount(int index, bool last) { return last ? index + 1 : index + 2; }

    // Page n of `report` with its content: the report's own page, or, in a
    // streamed export of a format that does not stream, the page back from
    // disk (valid until the next call).
    const PreparedPage &page(const PreparedReport &report, int n);

    // A format that does not stream sees each page of a streamed export as
    // it is set aside (the report's tables locked for reading), so that a
    // pass over every page need not read them all back from disk first.
    virtual void pageSpooled(const PreparedPage &, int) {}
    // Whether write() is writing `report` from the pages set aside by the
    // streamed export that just ran (every one seen by pageSpooled()).
    bool writesSpooledPages(const PreparedReport &report) const { return m_spool && &report == m_spooled; }

    // For write(): reports progress; false when the user cancelled.
    bool progress(int done, int total);
    void setError(const QString &text) { m_error = text; }
    void addWrittenFile(const QString &path) { m_written.append(path); }
    // Commits file as the document written to path; false with the file's
    // error set when it could not be published.
    bool publish(ExportFile &file, const QString &path);

private:
    // The resolved target with its folder made, or why there is none.
    Result<QString> openTarget(const QString &fileName);
    bool streamPages(Report &report, PreparedReport &prepared, const QString &path, PagePipeline &pipeline);
    bool spoolPages(Report &report, PreparedReport &prepared, const QString &path, PagePipeline &pipeline);

    QString m_defaultFolder;
    QString m_fileName;
    QString m_error;
    bool m_cancelled = false;
    QStringList m_written;
    ProgressCallback m_progress;
    bool m_threaded = false;
    QString m_documentTitle;
    bool m_prepareFailed = false;
    int m_pages = 0;
    QStringList m_warnings;
    // While a spooled export writes: the report whose pages are on disk.
    PreparedReport *m_spooled = nullptr;
    PageSpool *m_spool = nullptr;
    int m_loadedPage = -1;
    QString m_spoolError;
};

} // namespace Zemv
