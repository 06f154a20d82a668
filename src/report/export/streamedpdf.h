#pragma once

// Prepares a report straight into a PDF file: every page the preparation
// finishes is painted into the file and freed (PagePipeline), so memory stays
// flat however many pages the report has. Reports rows read and pages
// prepared and written as it goes.

#include "pagepipeline.h"
#include "report/paint/reportwriters.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Zemv {

class Report;

class StreamedPdf
{
public:
    explicit StreamedPdf(const PdfOptions &options = {}) : m_options(options) {}

    void setThreaded(bool on) { m_threaded = on; }
    // Called now and then (at most every page and every 1024 rows) in the
    // writing thread.
    void setProgress(std::function<void(const PdfStreamProgress &)> progress) { m_progress = std::move(progress); }

    // Prepares `report` (its data sets and events as set) into `path`
    // (complete or not at all). False with errorString(); preparationFailed()
    // tells a preparation error from an output error.
    bool write(Report &report, const QString &path);

    QString errorString() const { return m_error; }
    bool preparationFailed() const { return m_prepareFailed; }
    QStringList warnings() const { return m_warnings; }
    int pageCount() const { return m_pages; }

private:
    PdfOptions m_options;
    bool m_threaded = false;
    std::function<void(const PdfStreamProgress &)> m_progress;
    QString m_error;
    QStringList m_warnings;
    bool m_prepareFailed = false;
    int m_pages = 0;
};

} // namespace Zemv
