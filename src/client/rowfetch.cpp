#include "rowfetch.h"

#include "data/query.h"

#include <QElapsedTimer>

namespace Zemv {

RowFetch::RowFetch(QObject *parent) : QObject(parent)
{
    // A zero interval runs a slice whenever the event loop has nothing else
    // to do: input and painting come first, reading fills the gaps.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &RowFetch::fetchSlice);
}

RowFetch::~RowFetch()
{
    stop();
}

void RowFetch::start(Query *query)
{
    stop();
    m_outcome = Outcome::None;
    m_error.clear();
    if (!query || !query->canFetchMore()) {
        m_outcome = Outcome::Complete;
        return;
    }
    m_query = query;
    m_timer.start();
}

void RowFetch::fetchSlice()
{
    if (!m_query)
        return;
    QElapsedTimer clock;
    clock.start();
    bool failed = false;
    // At least one batch per slice, however short the slice.
    do {
        if (m_query->fetchMore(m_batchRows) < 0) {
            failed = true;
            break;
        }
    } while (m_query->canFetchMore() && clock.elapsed() < m_sliceMs);
    Q_EMIT rowsFetched(m_query->recordCount());
    if (failed) {
        m_error = m_query->errorString();
        end(Outcome::Failed);
    } else if (!m_query->canFetchMore()) {
        // The grid may have read the last rows itself (scrolled to the end).
        end(m_query->errorString().isEmpty() ? Outcome::Complete : Outcome::Failed);
    }
}

void RowFetch::cancel()
{
    if (!m_query)
        return;
    m_query->stopFetching();
    end(Outcome::Cancelled);
}

void RowFetch::stop()
{
    m_timer.stop();
    m_query = nullptr;
}

Status RowFetch::finish()
{
    if (!m_query)
        return m_outcome == Outcome::Failed ? Status(Failure(m_error)) : Status();
    const bool read = m_query->fetchMore(-1) >= 0;
    Q_EMIT rowsFetched(m_query->recordCount());
    if (!read) {
        m_error = m_query->errorString();
        end(Outcome::Failed);
        return Failure(m_error);
    }
    end(Outcome::Complete);
    return {};
}

void RowFetch::end(Outcome outcome)
{
    if (outcome == Outcome::Failed && m_error.isEmpty() && m_query)
        m_error = m_query->errorString();
    stop();
    m_outcome = outcome;
    Q_EMIT finished(outcome);
}

} // namespace Zemv
