#pragma once

// The one-line progress display of long runs on a terminal: rows read, pages
// prepared and written, and an estimate of the time left when the number of
// rows is known. Redrawn in place at most a few times a second; nothing at
// all when stderr is not a terminal (a pipe or a file gets only the summary).

#include <QElapsedTimer>
#include <QtGlobal>

namespace ZemvReportApp {

class ProgressLine
{
public:
    ProgressLine();
    ~ProgressLine() { clear(); }

    bool enabled() const { return m_enabled; }
    void setTotalRows(qint64 rows) { m_totalRows = rows; }
    void update(qint64 rows, int pagesPrepared, int pagesWritten);
    // Removes the line (before other output, and at the end).
    void clear();

private:
    bool m_enabled = false;
    bool m_shown = false;
    qint64 m_totalRows = 0;
    qint64 m_lastDraw = -1000;
    QElapsedTimer m_clock;
};

} // namespace ZemvReportApp
