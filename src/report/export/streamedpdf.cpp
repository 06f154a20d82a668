#include "streamedpdf.h"

#include "report/model/report.h"
#include "report/datasets/reportevents.h"
#include "report/preparation/reportpreparer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Zemv {

namespace {

// Passes every event on to the report's own handler and counts the rows.
class CountingEvents : public ForwardingEvents
{
public:
    using ForwardingEvents::ForwardingEvents;
    bool progress(int pages, int rows) override
    {
        m_rows = rows;
        m_pages = pages;
        return ForwardingEvents::progress(pages, rows);
    }
    std::atomic<qint64> m_rows{0};
    std::atomic<int> m_pages{0};
};

// Restores the report's handler however the run ends.
struct EventsSwap {
    Report &report;
    ReportEvents *old;
    EventsSwap(Report &r, ReportEvents *e) : report(r), old(r.events()) { r.setEvents(e); }
    ~EventsSwap() { report.setEvents(old); }
};

} // namespace

bool StreamedPdf::write(Report &report, const QString &path)
{
    m_error.clear();
    m_warnings.clear();
    m_prepareFailed = false;
    m_pages = 0;
    CountingEvents events(report.events());
    EventsSwap swap(report, &events);
    PreparedReport prepared;
    ReportPreparer preparer(&report);
    PdfPageWriter writer;
    bool writing = writer.begin(path, m_options);
    if (!writing) {
        m_error = writer.errorString();
        return false;
    }
    PdfStreamProgress progress;
    auto report_ = [&](bool finished) {
        progress.rows = events.m_rows;
        progress.pagesPrepared = std::max(events.m_pages.load(), progress.pagesWritten);
        progress.finished = finished;
        if (m_progress)
            m_progress(progress);
    };
    auto writePage = [&](PreparedPage *page) {
        if (writing && !writer.addPage(*page)) {
            writing = false;
            m_error = writer.errorString();
        }
        page->releaseContent();
        ++progress.pagesWritten;
        report_(false);
    };

    bool prepared_ok = false;
    if (!m_threaded) {
        preparer.setPageFinished([&](PreparedPage *page, int) { writePage(page); });
        prepared_ok = preparer.prepare(&prepared);
    } else {
        // The worker prepares; this thread writes each finished page and frees
        // it. A bounded queue keeps the worker from running far ahead.
        std::mutex m;
        std::condition_variable cv;
        std::deque<PreparedPage *> queue;
        bool done = false;
        constexpr size_t maxAhead = 32;
        preparer.setPageFinished([&](PreparedPage *page, int) {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return queue.size() < maxAhead; });
            queue.push_back(page);
            cv.notify_all();
        });
        std::thread worker([&] {
            const bool ok = preparer.prepare(&prepared);
            std::unique_lock lock(m);
            prepared_ok = ok;
            done = true;
            cv.notify_all();
        });
        for (;;) {
            PreparedPage *page = nullptr;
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
                page = queue.front();
                queue.pop_front();
                cv.notify_all();
            }
            writePage(page);
        }
        worker.join();
    }
    m_warnings = preparer.warnings();
    if (!prepared_ok) {
        if (writing) {
            m_prepareFailed = true;
            m_error = preparer.errorString();
        }
        return false;
    }
    if (!writing)
        return false;
    if (!writer.finish(prepared.outline())) {
        m_error = writer.errorString();
        return false;
    }
    m_pages = prepared.pageCount();
    report_(true);
    return true;
}

} // namespace Zemv
