// The SQLite side of Query: statements run through libsqlite3 directly on the
// QSQLITE connection's own handle. Why: QSqlQuery delivers every value as a
// QVariant and reports no declared column types; reading sqlite3_column_*
// straight into the row set is several times faster, and the declared types
// are what field types and date conversion are derived from.

#include "dsn.h"
#include "dsn_p.h"
#include "fieldtype.h"
#include "query_p.h"
#include "rowset.h"
#include "sqlitecolumns_p.h"

#include <sqlite3.h>

namespace Zemv {

namespace {

using ColKind = SqliteColumn::Kind;

// Statements run in a fixed order: prepare() compiles the text once, then start() resets, binds
// and describes the columns and reads the first batch, and fetch() reads further batches until no
// rows are left. stop() abandons the rest of the rows, and release() finalizes the statement.
// run() is start() with no row limit.
class SqliteBackend : public QueryBackend
{
public:
    explicit SqliteBackend(DSN *dsn) : QueryBackend(dsn) {}
    ~SqliteBackend() override { release(); }

    Placeholders placeholders() const override { return Placeholders::NumberedQuestion; }

    // The connection comes from the data source's private part; with no data source every call
    // that needs it reports that it is not connected.
    sqlite3 *handle() const { return m_dsn ? dsnPrivate()->sqlite : nullptr; }

    Status prepare(const QString &sql, int paramCount) override
    {
        // Any statement from an earlier prepare() is finalized first, so a failure below leaves no
        // statement behind.
        release();
        sqlite3 *db = handle();
        if (!db)
            return Failure(QStringLiteral("Not connected to the database"));
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        // sqlite3_prepare_v2 compiles only the first statement in the text and sets tail to the
        // byte after it.
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK) {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
            release();
            return Failure(reason);
        }
        // SQLite returns OK with no statement when the text holds only blanks and comments.
        if (!m_stmt)
            return Failure(QStringLiteral("The statement is empty"));
        // Anything but blanks and comments after the first statement is refused:
        // one statement is one operation, as with the other drivers.
        const char *end = utf8.constData() + utf8.size();
        // Each pass compiles the next piece of the tail. A null statement means that only blanks
        // or comments were consumed, and any real statement ends the check.
        while (tail && tail < end) {
            sqlite3_stmt *next = nullptr;
            const char *rest = nullptr;
            if (sqlite3_prepare_v2(db, tail, int(end - tail), &next, &rest) != SQLITE_OK) {
                const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
                release();
                return Failure(reason);
            }
            if (next) {
                sqlite3_finalize(next);
                const QString reason = QStringLiteral("Only one statement can be run at a time");
                release();
                return Failure(reason);
            }
            // No progress through the tail means nothing more can be consumed, so the loop stops
            // instead of spinning.
            if (rest == tail)
                break;
            tail = rest;
        }
        // m_readOnly is set by the base class, and sqlite3_stmt_readonly tells whether the
        // compiled statement writes to the database.
        if (m_readOnly && !sqlite3_stmt_readonly(m_stmt)) {
            const QString reason = QStringLiteral("Only a query that reads data can be run here");
            release();
            return Failure(reason);
        }
        // SQLite counts parameters by the largest index used. For example, "?1 and ?3" counts 3,
        // so that text with two values is refused, while extra values are left to bind() to
        // refuse.
        if (sqlite3_bind_parameter_count(m_stmt) > paramCount) {
            const QString reason = QStringLiteral("The statement has parameters without values");
            release();
            return Failure(reason);
        }
        return {};
    }

    // Parameter indexes are 1-based. An invalid or null QVariant becomes SQL NULL.
    Status bind(int i, const QVariant &v)
    {
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                // Booleans are stored as the integers 1 and 0, which the Bool column kind reads
                // back in fetch().
                rc = sqlite3_bind_int(m_stmt, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
                rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray goes
                // away when this case ends.
                rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                // Dates, times and date-times are bound as ISO text, the form the parseIso*
                // functions read back.
                rc = bindText(i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                break;
            case QMetaType::QTime: {
                const QTime t = v.toTime();
                // Milliseconds are written only when there are any. For example, 250 ms gives
                // "12:00:00.250", and 0 ms gives "12:00:00".
                rc = bindText(i, t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss")));
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                rc = bindText(i, dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                              : QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                break;
            }
            default:
                // Any other type is bound as the text QVariant::toString gives it.
                rc = bindText(i, v.toString());
            }
        }
        if (rc != SQLITE_OK)
            return Failure(QString::fromUtf8(sqlite3_errmsg(handle())));
        return {};
    }

    int bindText(int i, const QString &s)
    {
        const QByteArray u = s.toUtf8();
        return sqlite3_bind_text64(m_stmt, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }

    // Fills the row set's column descriptions and, alongside them, the list of column kinds that
    // fetch() uses to read each column.
    void describe(RowSet *rows, QList<ColKind> *kinds)
    {
        sqlite3 *db = handle();
        const int n = sqlite3_column_count(m_stmt);
        QList<RowSet::Column> cols;
        cols.reserve(n);
        kinds->clear();
        for (int c = 0; c < n; ++c) {
            const SqliteColumn described = SqliteColumns::describe(db, m_stmt, c);
            RowSet::Column col;
            col.name = described.name;
            col.declaredType = described.declaredType;
            col.fieldType = described.fieldType;
            col.size = described.size;
            kinds->append(described.kind);
            cols.append(col);
        }
        rows->setColumns(cols);
    }

    Status run(const QList<QVariant> &values, RowSet *rows, qint64 *affected) override
    {
        bool more = false;
        // A limit of -1 steps to the end, so m_changes is set whenever this call succeeds.
        Status ran = start(values, rows, -1, &more);
        if (ran && affected)
            *affected = m_changes;
        return ran;
    }

    Status start(const QList<QVariant> &values, RowSet *rows, int maxRows, bool *more) override
    {
        *more = false;
        m_stepping = false;
        sqlite3 *db = handle();
        if (!db || !m_stmt)
            return Failure(QStringLiteral("Not connected to the database"));
        // Resetting and clearing the bindings lets the same prepared statement run again with new
        // values.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (int i = 0; i < values.size(); ++i)
            if (Status bound = bind(i + 1, values.at(i)); !bound)
                return bound;
        m_kinds.clear();
        m_untyped.clear();
        // Without a row set no kinds are kept, so fetch() only counts the rows.
        if (rows) {
            describe(rows, &m_kinds);
            for (int c = 0; c < m_kinds.size(); ++c)
                if (rows->column(c).declaredType.isEmpty())
                    m_untyped.append(c);
        }
        // Each column starts with no storage class seen, and the class of its first non-NULL value
        // is recorded in fetch().
        m_firstClass = QList<int>(m_kinds.size(), SQLITE_NULL);
        m_stepping = true;
        return fetch(rows, maxRows, more);
    }

    Status fetch(RowSet *rows, int maxRows, bool *more) override
    {
        *more = false;
        sqlite3 *db = handle();
        // Fetching after the last row, or after stop(), reports success with no rows and more left
        // false.
        if (!m_stepping || !db || !m_stmt)
            return {};
        const int n = int(m_kinds.size());
        const ColKind *kind = m_kinds.constData();
        int rc = SQLITE_ROW;
        int fetched = 0;
        // The count before this batch shows whether any untyped column got its first value during
        // the batch.
        const int firstUntyped = int(m_untyped.size());
        // The limit is tested before stepping, so a full batch never reads a row it cannot keep.
        // For example, with maxRows 100, after the 100th row the test fails and rc stays
        // SQLITE_ROW.
        while ((maxRows < 0 || fetched < maxRows) && (rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            ++fetched;
            if (!rows)
                continue;
            rows->beginRow();
            for (int c = 0; c < n; ++c) {
                const int t = sqlite3_column_type(m_stmt, c);
                switch (t) {
                case SQLITE_INTEGER:
                    if (kind[c] == ColKind::Bool)
                        rows->appendBool(sqlite3_column_int64(m_stmt, c) != 0);
                    else
                        rows->appendInt(sqlite3_column_int64(m_stmt, c));
                    break;
                case SQLITE_FLOAT:
                    rows->appendDouble(sqlite3_column_double(m_stmt, c));
                    break;
                case SQLITE_TEXT: {
                    const char *s = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
                    const int len = sqlite3_column_bytes(m_stmt, c);
                    qint64 jd;
                    int ms;
                    switch (kind[c]) {
                    case ColKind::Date:
                        // A Date column also takes date-time text and keeps only the day.
                        if (RowSet::parseIsoDate(s, len, &jd) || RowSet::parseIsoDateTime(s, len, &jd, &ms)) {
                            rows->appendJulianDay(jd);
                            // The continue moves on to the next column of the for loop and skips
                            // the plain-text append below.
                            continue;
                        }
                        break;
                    case ColKind::DateTime:
                        if (RowSet::parseIsoDateTime(s, len, &jd, &ms)) {
                            rows->appendDateTime(jd, ms);
                            continue;
                        }
                        break;
                    case ColKind::Time:
                        if (RowSet::parseIsoTime(s, len, &ms)) {
                            rows->appendTimeMs(ms);
                            continue;
                        }
                        break;
                    case ColKind::Bool:
                        // Boolean text is matched case-insensitively, so "TRUE" and "False" are
                        // also accepted.
                        if (len == 4 && qstrnicmp(s, "true", 4) == 0) {
                            rows->appendBool(true);
                            continue;
                        }
                        if (len == 5 && qstrnicmp(s, "false", 5) == 0) {
                            rows->appendBool(false);
                            continue;
                        }
                        break;
                    default:
                        break;
                    }
                    // Text that does not fit the column's kind is kept as it is.
                    rows->appendText(s, len);
                    break;
                }
                case SQLITE_BLOB: {
                    const void *b = sqlite3_column_blob(m_stmt, c);
                    rows->appendBytes(static_cast<const char *>(b), sqlite3_column_bytes(m_stmt, c));
                    break;
                }
                default:
                    // SQLITE_NULL becomes a NULL cell.
                    rows->appendNull();
                }
            }
            rows->endRow();
            if (!m_untyped.isEmpty()) {
                // Walking backwards lets removeAt drop a column without shifting the ones still to
                // be checked.
                for (qsizetype i = m_untyped.size() - 1; i >= 0; --i) {
                    const int c = m_untyped.at(i);
                    const int t = sqlite3_column_type(m_stmt, c);
                    if (t != SQLITE_NULL) {
                        m_firstClass[c] = t;
                        m_untyped.removeAt(i);
                    }
                }
            }
        }
        if (rc == SQLITE_ROW) {
            // The batch is full; the statement stays where it is for the next one.
            *more = true;
            // Types are applied mid-result only when this batch gave some column its first value.
            if (rows && m_untyped.size() != firstUntyped)
                applyFirstValueTypes(rows);
            return {};
        }
        m_stepping = false;
        if (rc != SQLITE_DONE) {
            const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
            // Resetting after an error leaves the statement ready to run again.
            sqlite3_reset(m_stmt);
            return Failure(reason);
        }
        // sqlite3_changes64 counts the rows changed by the most recent INSERT, UPDATE or DELETE on
        // the connection. For a SELECT it keeps that earlier count.
        m_changes = sqlite3_changes64(db);
        sqlite3_reset(m_stmt); // ends the statement's read transaction
        if (rows)
            applyFirstValueTypes(rows);
        return {};
    }

    void stop() override
    {
        if (m_stepping && m_stmt)
            sqlite3_reset(m_stmt); // ends the read transaction; the rows read stay
        m_stepping = false;
    }

    // An expression column (no declared type) takes the type of its first value.
    void applyFirstValueTypes(RowSet *rows)
    {
        // Only columns without a declared type change. A column whose first-value type maps to
        // Unknown, or to the type it already has, is left alone.
        QList<RowSet::Column> cols = rows->columns();
        bool changed = false;
        for (int c = 0; c < cols.size() && c < m_firstClass.size(); ++c) {
            if (!cols.at(c).declaredType.isEmpty())
                continue;
            const int type = SqliteColumns::typeOfFirstValue(m_firstClass.at(c));
            if (type == FieldType::Unknown || type == cols.at(c).fieldType)
                continue;
            cols[c].fieldType = type;
            changed = true;
        }
        if (changed)
            rows->updateColumnTypes(cols);
    }

    // Finalizing frees SQLite's statement, and the next prepare() must compile it again.
    void release() override
    {
        if (m_stmt) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
        m_stepping = false;
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
    // The statement between start() and its last row: how each column is read
    // and which columns still wait for a first value to take its type.
    QList<ColKind> m_kinds;
    QList<int> m_untyped;
    // Indexed by column, this holds SQLITE_NULL until that column's first non-NULL value sets its
    // storage class.
    QList<int> m_firstClass;
    qint64 m_changes = 0;
    bool m_stepping = false;
};

} // namespace

// Each backend owns its own statement but shares the connection handle held by the data source.
std::unique_ptr<QueryBackend> createSqliteBackend(DSN *dsn)
{
    return std::make_unique<SqliteBackend>(dsn);
}

} // namespace Zemv
