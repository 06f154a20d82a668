/*
 * Runs a ReportPreparer in the caller's thread while keeping the window responsive. run installs
 * an Events wrapper as the report's handler, so progress calls also reach onProgress, and
 * registers a callback for each finished page; both paths may call yieldToEventLoop, which
 * announces newly finished pages with pagesReady and processes pending events. cancel only sets a
 * flag, which onProgress returns as false to stop the preparer. After the run the original handler
 * is restored, incomplete pages are dropped, and a final pagesReady and finished are emitted.
 */
#include "previewpreparation.h"

#include "report/model/report.h"
#include "report/datasets/reportevents.h"
#include "report/preparation/reportpreparer.h"

#include <QCoreApplication>

namespace Zemv {

// Stands in for the report's own handler during a preview preparation: passes
// every event on and listens to progress.
class PreviewPreparation::Events : public ForwardingEvents
{
public:
    Events(ReportEvents *inner, PreviewPreparation *owner) : ForwardingEvents(inner), m_owner(owner) {}
    bool progress(int pages, int rows) override
    {
        // The inner handler is asked first, so it sees every progress call; a false from either
        // handler stops the preparation.
        const bool goOn = ForwardingEvents::progress(pages, rows);
        return m_owner->onProgress(pages, rows) && goOn;
    }

private:
    PreviewPreparation *m_owner;
};

PreviewPreparation::PreviewPreparation(QObject *parent) : QObject(parent) {}

PreviewPreparation::~PreviewPreparation() = default;

bool PreviewPreparation::run(Report *report, PreparedReport *out)
{
    // Refuses a nested run, which processEvents inside a running preparation could otherwise
    // deliver.
    if (m_running) {
        m_error = tr("A report is still being prepared.");
        return false;
    }
    if (!report || !out) {
        m_error = tr("There is no report to prepare.");
        return false;
    }
    m_running = true;
    m_cancelled = false;
    m_ready = 0;
    m_announced = 0;
    m_error.clear();
    m_warnings.clear();

    ReportEvents *previous = report->events();
    Events events(previous, this);
    // The wrapper lives on this stack frame, so the previous handler must be put back before
    // returning.
    report->setEvents(&events);

    ReportPreparer preparer(report);
    preparer.setPageFinished([this](PreparedPage *, int index) { onPageFinished(index); });
    Q_EMIT started();
    m_sinceEvents.start();
    const bool ok = preparer.prepare(out);
    report->setEvents(previous);
    m_warnings = report->warnings() + preparer.warnings();

    // On failure only the first m_ready pages are kept; 5 pages with m_ready 3 leaves 3.
    if (!ok) {
        m_error = m_cancelled ? tr("The preparation was cancelled.") : preparer.errorString();
        // Pages after the last finished one are incomplete.
        while (out->pageCount() > m_ready)
            out->removeLastPage();
    } else {
        m_ready = out->pageCount();
    }
    m_running = false;
    // Emits the final count only when the last pages were not announced yet.
    if (m_ready != m_announced) {
        m_announced = m_ready;
        Q_EMIT pagesReady(m_ready);
    }
    Q_EMIT finished(ok);
    return ok;
}

void PreviewPreparation::cancel()
{
    if (m_running)
        m_cancelled = true;
}

void PreviewPreparation::onPageFinished(int index)
{
    m_ready = index + 1;
    // The first page is shown at once; later ones in batches.
    if (m_announced == 0)
        yieldToEventLoop();
}

bool PreviewPreparation::onProgress(int pages, int rows)
{
    Q_EMIT progress(pages, rows);
    // With the default 40 ms, events run at most about every 40 ms of preparation work.
    if (m_sinceEvents.elapsed() >= m_intervalMs)
        yieldToEventLoop();
    // Returning false tells the preparer to stop.
    return !m_cancelled;
}

void PreviewPreparation::yieldToEventLoop()
{
    if (m_ready != m_announced) {
        m_announced = m_ready;
        Q_EMIT pagesReady(m_ready);
    }
    // Slots run here may call cancel(), which takes effect at the next progress call.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Restarted after the events, so the preparer gets a full interval of work before the next
    // yield.
    m_sinceEvents.restart();
}

} // namespace Zemv
