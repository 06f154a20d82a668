#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/result.h"

namespace Zemv {

class ExportFile;
class PreparedReport;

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
class ReportExporter
{
public:
    using ProgressCallback = std::function<bool(int done, int total)>;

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
    virtual bool write(const PreparedReport &report, const QString &path) = 0;

    // For write(): reports progress; false when the user cancelled.
    bool progress(int done, int total);
    void setError(const QString &text) { m_error = text; }
    void addWrittenFile(const QString &path) { m_written.append(path); }
    // Commits file as the document written to path; false with the file's
    // error set when it could not be published.
    bool publish(ExportFile &file, const QString &path);

private:
    QString m_defaultFolder;
    QString m_fileName;
    QString m_error;
    bool m_cancelled = false;
    QStringList m_written;
    ProgressCallback m_progress;
};

} // namespace Zemv
