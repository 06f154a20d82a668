#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QString>

#include <memory>

namespace Zemv {

class PreparedReport;
class Report;

// Prepares a report for the preview so that the window stays alive: pages
// are announced as soon as the preparer finishes them, the event loop runs
// between pages (the user turns pages, zooms, cancels), and cancel stops the
// preparation at the next page.
//
// The preparer runs in the caller's thread and reports each finished page; run()
// returns when the report is prepared, cancelled or failed. Events of the
// report (before/after print, variables, progress) still reach the handler
// the report has; this class only listens to progress on the way.
//
// While run() is active, only pages below readyPages() may be read: the page
// after them is still being filled. Callers must not destroy the report, the
// prepared report or this object from a slot during run(); cancel() instead.
class PreviewPreparation : public QObject
{
    Q_OBJECT
public:
    explicit PreviewPreparation(QObject *parent = nullptr);
    ~PreviewPreparation() override;

    // Prepares `report` into `out` (cleared first). False when cancelled,
    // failed, or another preparation is still running (errorString()).
    bool run(Report *report, PreparedReport *out);
    void cancel();
    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancelled; }
    int readyPages() const { return m_ready; }
    QString errorString() const { return m_error; }
    // What the last run could not honour: the layout's own warnings, then the
    // preparation's ("<object>: <what was skipped>").
    QStringList warnings() const { return m_warnings; }

    // How long the preparer may work before the window gets its events again.
    void setEventInterval(int ms) { m_intervalMs = ms; }

Q_SIGNALS:
    void started();
    // New pages are ready: pages [0, count) may be shown.
    void pagesReady(int count);
    // Pages finished so far in the current pass and rows read (status text).
    void progress(int pages, int rows);
    void finished(bool ok);

private:
    class Events;
    friend class Events; // the event handler reports progress back here
    bool onProgress(int pages, int rows);
    void onPageFinished(int index);
    void yieldToEventLoop();

    bool m_running = false;
    bool m_cancelled = false;
    int m_ready = 0;
    int m_announced = 0;
    int m_intervalMs = 40;
    QString m_error;
    QStringList m_warnings;
    QElapsedTimer m_sinceEvents;
};

} // namespace Zemv
