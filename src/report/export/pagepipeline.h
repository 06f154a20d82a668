#pragma once

// Runs a report's preparation and hands every page it finishes to a sink,
// in order, as soon as it is done; the sink writes the page and the pipeline
// frees it, so a report of any length needs the memory of a few pages.
// Optionally the preparation runs in a worker thread while this thread
// writes (for data sets that may be read from another thread). The PDF and
// every other export stream through it.

#include <QString>
#include <QStringList>

#include <functional>

namespace Zemv {

class PreparedPage;
class PreparedReport;
class Report;

struct PdfStreamProgress {
    qint64 rows = 0;      // rows read by the preparation so far
    int pagesPrepared = 0;
    int pagesWritten = 0;
    bool finished = false;
};
using PageStreamProgress = PdfStreamProgress;

class PagePipeline
{
public:
    // Takes a finished page with its index and frees its content
    // (releaseContent()) once written, which may be after a later page came;
    // false stops the run (the sink's own error, or a cancel).
    using Sink = std::function<bool(PreparedPage *page, int index)>;

    void setThreaded(bool on) { m_threaded = on; }
    // Called now and then (at most every page, and while rows are read) in
    // the writing thread.
    void setProgress(std::function<void(const PageStreamProgress &)> progress) { m_progress = std::move(progress); }

    // Prepares `report` into `prepared`, passing each finished page to
    // `sink`. False when the preparation failed
    // (errorString()) or the sink stopped it (stoppedBySink()).
    bool run(Report &report, PreparedReport *prepared, const Sink &sink);

    QString errorString() const { return m_error; }
    bool stoppedBySink() const { return m_sinkStopped; }
    QStringList warnings() const { return m_warnings; }

private:
    bool m_threaded = false;
    std::function<void(const PageStreamProgress &)> m_progress;
    QString m_error;
    QStringList m_warnings;
    bool m_sinkStopped = false;
};

} // namespace Zemv
