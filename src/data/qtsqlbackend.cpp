// The Qt SQL side of Query (MySQL/MariaDB, PostgreSQL, ODBC): QSqlQuery,
// forward-only, the rows copied into the row set at once or in parts.

#include "dsn.h"
#include "dsn_p.h"
#include "fieldtype.h"
#include "query_p.h"
#include "rowset.h"
#include "singlestatement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Zemv {

namespace {

// A declared type for a result column from what the driver reports:
// PostgreSQL type OIDs and MySQL field types, else the QVariant type.
QString declaredTypeOf(AliasEntry::Driver driver, const QSqlField &f)
{
    const int id = f.typeID();
    const int len = f.length();
    const int prec = f.precision();
    if (driver == AliasEntry::PostgreSQL) {
        switch (id) {
        case 16: return QStringLiteral("boolean");
        case 17: return QStringLiteral("bytea");
        case 18: return QStringLiteral("char(1)");
        case 19: return QStringLiteral("varchar(63)");
        case 20: return QStringLiteral("bigint");
        case 21: return QStringLiteral("smallint");
        case 23: case 26: return QStringLiteral("integer");
        case 25: case 114: case 142: case 3802: return QStringLiteral("text");
        case 700: return QStringLiteral("real");
        case 701: return QStringLiteral("double precision");
        case 790: return QStringLiteral("money");
        case 1042: return len > 0 ? QStringLiteral("character(%1)").arg(len) : QStringLiteral("character");
        case 1043: return len > 0 ? QStringLiteral("varchar(%1)").arg(len) : QStringLiteral("varchar");
        case 1082: return QStringLiteral("date");
        case 1083: case 1266: return QStringLiteral("time");
        case 1114: case 1184: return QStringLiteral("timestamp");
        case 1700:
            return len > 0 ? QStringLiteral("numeric(%1,%2)").arg(len).arg(prec < 0 ? 0 : prec)
                           : QStringLiteral("numeric");
        case 2950: return QStringLiteral("uuid");
        default: break;
        }
    } else if (driver == AliasEntry::MySQL) {
        const bool text = f.metaType().id() == QMetaType::QString;
        // character lengths arrive in bytes of the utf8mb4 result character set
        const int chars = len > 0 ? (len % 4 == 0 ? len / 4 : len) : 0;
        switch (id) {
        case 0: case 246: return QStringLiteral("decimal(%1,%2)").arg(len).arg(prec < 0 ? 0 : prec);
        case 1: return len == 1 ? QStringLiteral("tinyint(1)") : QStringLiteral("tinyint");
        case 2: return QStringLiteral("smallint");
        case 3: case 9: return QStringLiteral("int");
        case 4: return QStringLiteral("float");
        case 5: return QStringLiteral("double");
        case 7: case 12: return QStringLiteral("datetime");
        case 8: return QStringLiteral("bigint");
        case 10: case 14: return QStringLiteral("date");
        case 11: return QStringLiteral("time");
        case 13: return QStringLiteral("year");
        case 16: return len <= 1 ? QStringLiteral("bit") : QStringLiteral("varbinary(%1)").arg((len + 7) / 8);
        case 245: return QStringLiteral("text");
        case 15: case 253:
            return text ? QStringLiteral("varchar(%1)").arg(chars) : QStringLiteral("varbinary(%1)").arg(len);
        case 254:
            return text ? QStringLiteral("char(%1)").arg(chars) : QStringLiteral("binary(%1)").arg(len);
        case 249: case 250: case 251: case 252:
            return text ? QStringLiteral("text") : QStringLiteral("blob");
        default: break;
        }
    }
    switch (f.metaType().id()) {
    case QMetaType::Bool: return QStringLiteral("boolean");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        return QStringLiteral("integer");
    case QMetaType::LongLong: case QMetaType::ULongLong: return QStringLiteral("bigint");
    case QMetaType::Double: case QMetaType::Float: return QStringLiteral("double");
    case QMetaType::QDate: return QStringLiteral("date");
    case QMetaType::QTime: return QStringLiteral("time");
    case QMetaType::QDateTime: return QStringLiteral("timestamp");
    case QMetaType::QByteArray: return QStringLiteral("blob");
    case QMetaType::QString: return len > 0 ? QStringLiteral("varchar(%1)").arg(len) : QStringLiteral("text");
    default: return QString();
    }
}

// One line per error: an error text becomes the message of an Errors.log
// entry. PostgreSQL's "LINE n:" quotation and caret lines are dropped, its
// "ERROR:" prefix too; other lines (DETAIL, HINT, SQLSTATE) are joined.
QString oneLine(const QString &text)
{
    QStringList kept;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("LINE ")))
            continue;
        bool caret = true;
        for (const QChar c : line)
            if (c != QLatin1Char('^') && !c.isSpace())
                caret = false;
        if (caret)
            continue;
        if (line.startsWith(QLatin1String("ERROR:")))
            line = line.mid(6).trimmed();
        kept.append(line);
    }
    return kept.join(QLatin1Char(' '));
}

QString errorText(const QSqlError &e)
{
    QString t = oneLine(e.databaseText());
    const QString d = oneLine(e.driverText());
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t += QStringLiteral(" (") + d + QLatin1Char(')');
    return t;
}

class QtSqlBackend : public QueryBackend
{
public:
    explicit QtSqlBackend(DSN *dsn) : QueryBackend(dsn) {}
    ~QtSqlBackend() override { release(); }

    Placeholders placeholders() const override
    {
        return m_dsn && m_dsn->driver() == AliasEntry::PostgreSQL ? Placeholders::NumberedDollar
                                                                   : Placeholders::Positional;
    }

    Status prepare(const QString &sql, int paramCount) override
    {
        release();
        if (!m_dsn || !dsnPrivate()->isOpen())
            return Failure(QStringLiteral("Not connected to the database"));
        if (sql.trimmed().isEmpty())
            return Failure(QStringLiteral("The statement is empty"));
        if (m_readOnly) {
            if (Status single = checkSingleStatement(m_dsn, sql); !single)
                return single;
        }
        m_query = std::make_unique<QSqlQuery>(dsnPrivate()->database());
        m_query->setForwardOnly(true);
        m_sql = sql;
        m_params = paramCount;
        // Without parameters the text goes to the server as it is: no
        // placeholder processing of Qt's may touch it.
        if (paramCount > 0 && !m_query->prepare(sql)) {
            const QString reason = errorText(m_query->lastError());
            release();
            return Failure(reason);
        }
        return {};
    }

    Status run(const QList<QVariant> &values, RowSet *rows, qint64 *affected) override
    {
        Status ran = execute(values);
        if (!ran)
            return ran;
        if (affected)
            *affected = m_query->numRowsAffected();
        if (rows) {
            describeColumns(rows);
            bool more = false;
            ran = readRows(rows, -1, &more);
            if (!ran)
                rows->clearRows();
        }
        finishStatement();
        return ran;
    }

    // MariaDB's client library holds the whole result once the statement has
    // run (its size is known), so the read-only transaction ends at once and
    // the rows are copied in parts from memory. PostgreSQL's driver streams a
    // forward-only result row by row: the statement keeps the connection
    // until its last row, and another statement on the connection first reads
    // the rest (DSNPrivate::database()).
    Status start(const QList<QVariant> &values, RowSet *rows, int maxRows, bool *more) override
    {
        *more = false;
        if (Status ran = execute(values); !ran)
            return ran;
        describeColumns(rows);
        const Status read = readRows(rows, maxRows, more);
        if (!read || !*more) {
            finishStatement();
            return read;
        }
        m_partialRows = rows;
        if (m_query->size() >= 0) {
            endReadOnly();
        } else {
            dsnPrivate()->partialReader = this;
            m_holdsConnection = true;
        }
        return {};
    }

    Status fetch(RowSet *rows, int maxRows, bool *more) override
    {
        *more = false;
        if (!m_partialRows) {
            // Read to its end while another statement needed the connection.
            const Status settled = m_settled;
            m_settled = {};
            return settled;
        }
        const Status read = readRows(rows, maxRows, more);
        if (!read || !*more)
            endPartialRead();
        return read;
    }

    void stop() override { endPartialRead(); }

    void readToEnd() override
    {
        if (!m_partialRows)
            return;
        bool more = false;
        m_settled = readRows(m_partialRows, -1, &more);
        endPartialRead();
    }

    void release() override
    {
        endPartialRead();
        finishStatement();
        m_query.reset();
    }

private:
    // Runs the prepared statement, inside a read-only transaction for a
    // read-only query on MariaDB and PostgreSQL (other drivers rely on the
    // text check alone). The transaction is always ended by a rollback.
    Status execute(const QList<QVariant> &values)
    {
        endPartialRead();
        if (!m_dsn || !m_query || !dsnPrivate()->isOpen())
            return Failure(QStringLiteral("Not connected to the database"));
        dsnPrivate()->settlePartialRead();
        if (Status begun = beginReadOnly(); !begun)
            return begun;
        bool ok;
        if (m_params > 0) {
            for (int i = 0; i < values.size(); ++i)
                m_query->bindValue(i, values.at(i));
            ok = m_query->exec();
        } else {
            ok = m_query->exec(m_sql);
        }
        if (!ok) {
            const QString reason = errorText(m_query->lastError());
            finishStatement();
            return Failure(reason);
        }
        return {};
    }

    void describeColumns(RowSet *rows) const
    {
        const QSqlRecord rec = m_query->record();
        const AliasEntry::Driver driver = m_dsn->driver();
        QList<RowSet::Column> cols;
        for (int c = 0; c < rec.count(); ++c) {
            const QSqlField f = rec.field(c);
            RowSet::Column col;
            col.name = f.name();
            col.declaredType = declaredTypeOf(driver, f);
            col.fieldType = FieldType::fromDeclaredType(col.declaredType, &col.size);
            cols.append(col);
        }
        rows->setColumns(cols);
    }

    // Appends up to maxRows rows (-1: all); *more while rows may remain.
    Status readRows(RowSet *rows, int maxRows, bool *more)
    {
        const int columns = rows->columnCount();
        for (int n = 0; maxRows < 0 || n < maxRows; ++n) {
            if (!m_query->next()) {
                *more = false;
                if (m_query->lastError().isValid())
                    return Failure(errorText(m_query->lastError()));
                return {};
            }
            rows->beginRow();
            for (int c = 0; c < columns; ++c) {
                if (m_query->isNull(c))
                    rows->appendNull();
                else
                    rows->appendVariant(m_query->value(c));
            }
            rows->endRow();
        }
        *more = true;
        return {};
    }

    void endPartialRead()
    {
        if (!m_partialRows)
            return;
        m_partialRows = nullptr;
        if (m_holdsConnection) {
            m_holdsConnection = false;
            if (m_dsn && dsnPrivate()->partialReader == this)
                dsnPrivate()->partialReader = nullptr;
        }
        finishStatement();
    }

    void finishStatement()
    {
        if (m_query)
            m_query->finish();
        endReadOnly();
    }

    Status beginReadOnly()
    {
        const AliasEntry::Driver driver = m_dsn->driver();
        if (!m_readOnly || (driver != AliasEntry::MySQL && driver != AliasEntry::PostgreSQL))
            return {};
        QSqlQuery begin(dsnPrivate()->connection());
        if (!begin.exec(QStringLiteral("START TRANSACTION READ ONLY")))
            return Failure(errorText(begin.lastError()));
        m_inTransaction = true;
        return {};
    }

    void endReadOnly()
    {
        if (!m_inTransaction)
            return;
        m_inTransaction = false;
        if (!m_dsn)
            return;
        QSqlQuery end(dsnPrivate()->connection());
        end.exec(QStringLiteral("ROLLBACK"));
    }

    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;
    int m_params = 0;
    bool m_inTransaction = false;
    RowSet *m_partialRows = nullptr; // while a result is read in parts
    bool m_holdsConnection = false;  // ... and holds the connection meanwhile
    Status m_settled;                // how reading to the end went, for the next fetch()
};

} // namespace

QString qtSqlErrorText(const QSqlError &e)
{
    return errorText(e);
}

std::unique_ptr<QueryBackend> createQtSqlBackend(DSN *dsn)
{
    return std::make_unique<QtSqlBackend>(dsn);
}

} // namespace Zemv
