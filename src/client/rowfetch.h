#pragma once

#include "core/result.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace Zemv {

class Query;

// Reads the rest of a partly opened query (Query::openPartly) from the event
// loop, a short slice at a time, so a window that shows the first rows of a
// long search stays responsive while the others arrive. Everything happens on
// the thread of the query's connection: a database connection is used only
// from the thread that opened it.
//
// rowsFetched() follows every slice; finished() says how the reading ended.
// cancel() stops it with the rows read so far kept; the query is never
// closed here.
class RowFetch : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        None,      // nothing read yet
        Complete,  // every row is in
        Cancelled, // stopped by cancel(); the rows read before stay
        Failed     // reading failed (errorString()); the rows read before stay
    };

    explicit RowFetch(QObject *parent = nullptr);
    ~RowFetch() override;

    // Starts reading the rest of `query` (not owned; stop() before it goes).
    // A query with nothing left to read finishes at once, without a signal.
    void start(Query *query);
    bool isRunning() const { return m_query != nullptr; }
    Query *query() const { return m_query; }
    // Ends the reading as cancelled (finished() is emitted).
    void cancel();
    // Ends the reading quietly: the query is about to be replaced or closed.
    void stop();
    // Reads every remaining row now (finished() is emitted).
    Status finish();

    Outcome outcome() const { return m_outcome; }
    QString errorString() const { return m_error; }

    // How long one slice may read before the window gets its events again.
    void setSliceMs(int ms) { m_sliceMs = ms; }
    // Rows read between looks at the clock.
    void setBatchRows(int rows) { m_batchRows = rows; }

    // Reads one slice; what the timer runs. Public for tests that step the
    // reading without an event loop.
    void fetchSlice();

signals:
    // The query's row count after a slice.
    void rowsFetched(int rowCount);
    void finished(Zemv::RowFetch::Outcome outcome);

private:
    void end(Outcome outcome);

    QTimer m_timer;
    Query *m_query = nullptr;
    Outcome m_outcome = Outcome::None;
    QString m_error;
    int m_sliceMs = 25;
    int m_batchRows = 500;
};

} // namespace Zemv
