#include "pagepipeline.h"

#include "report/datasets/reportevents.h"
#include "report/model/report.h"
#include "report/preparation/reportpreparer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Zemv {

namespace {

// Passes every event on to the report's own handler, counts the rows, and
// ends the preparation once the sink has stopped taking pages.
class CountingEvents : public ForwardingEvents
{
public:
    using ForwardingEvents::ForwardingEvents;
    bool progress(int pages, int rows) override
    {
        m_rows = rows;
        m_pages = pages;
        if (m_stop)
            return false;
        return ForwardingEvents::progress(pages, rows);
    }
    std::atomic<qint64> m_rows{0};
    std::atomic<int> m_pages{0};
    std::atomic<bool> m_stop{false};
};

// Restores the report's handler however the run ends.
struct EventsSwap {
    Report &report;
    ReportEvents *old;
    EventsSwap(Report &r, ReportEvents *e) : report(r), old(r.events()) { r.setEvents(e); }
    ~EventsSwap() { report.setEvents(old); }
};

} // namespace

bool PagePipeline::run(Report &report, PreparedReport *prepared, const Sink &sink)
{
    m_error.clear();
    m_warnings.clear();
    m_sinkStopped = false;
    CountingEvents events(report.events());
    EventsSwap swap(report, &events);
    ReportPreparer preparer(&report);
    PageStreamProgress progress;
    auto report_ = [&](bool finished) {
        progress.rows = events.m_rows;
        progress.pagesPrepared = std::max(events.m_pages.load(), progress.pagesWritten);
        progress.finished = finished;
        if (m_progress)
            m_progress(progress);
    };
    auto takePage = [&](PreparedPage *page, int index) {
        // Once the sink has failed the rest of the pages are only freed: the
        // preparation stops at its next progress call.
        if (!m_sinkStopped && !sink(page, index)) {
            m_sinkStopped = true;
            events.m_stop = true;
        }
        if (m_sinkStopped)
            page->releaseContent();
        ++progress.pagesWritten;
        report_(false);
    };

    bool preparedOk = false;
    if (!m_threaded) {
        preparer.setPageFinished(takePage);
        preparedOk = preparer.prepare(prepared);
    } else {
        // The worker prepares; this thread takes each finished page and frees
        // it. A bounded queue keeps the worker from running far ahead.
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::pair<PreparedPage *, int>> queue;
        bool done = false;
        constexpr size_t maxAhead = 32;
        preparer.setPageFinished([&](PreparedPage *page, int index) {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return queue.size() < maxAhead; });
            queue.emplace_back(page, index);
            cv.notify_all();
        });
        std::thread worker([&] {
            const bool ok = preparer.prepare(prepared);
            std::unique_lock lock(m);
            preparedOk = ok;
            done = true;
            cv.notify_all();
        });
        for (;;) {
            std::pair<PreparedPage *, int> next;
            {
                std::unique_lock lock(m);
                cv.wait_for(lock, std::chrono::milliseconds(250), [&] { return !queue.empty() || done; });
                if (queue.empty()) {
                    if (done)
                        break;
                    lock.unlock();
                    report_(false); // rows are being read: the line moves on
                    continue;
                }
                next = queue.front();
                queue.pop_front();
                cv.notify_all();
            }
            takePage(next.first, next.second);
        }
        worker.join();
    }
    m_warnings = preparer.warnings();
    if (m_sinkStopped)
        return false;
    if (!preparedOk) {
        m_error = preparer.errorString();
        return false;
    }
    report_(true);
    return true;
}

} // namespace Zemv
