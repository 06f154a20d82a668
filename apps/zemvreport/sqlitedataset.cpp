#include "sqlitedataset.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

namespace ZemvReportApp {

using namespace Zemv;

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::~SqliteDatabase()
{
    if (m_db)
        sqlite3_close(m_db);
}

Status SqliteDatabase::open(const QString &path)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = QStringLiteral("cannot open database %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close(m_db);
        m_db = nullptr;
        return Failure(reason);
    }
    // Refuse files that are not databases now rather than at the first query.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) != SQLITE_OK
        || sqlite3_step(st) != SQLITE_ROW) {
        const QString reason = QStringLiteral("%1 is not an SQLite database: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(st);
        sqlite3_close(m_db);
        m_db = nullptr;
        return Failure(reason);
    }
    sqlite3_finalize(st);
    return {};
}

Result<QStringList> SqliteDatabase::tables() const
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name NOT LIKE 'sqlite_%' ORDER BY name", -1, &st, nullptr) != SQLITE_OK) {
        return Failure(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    return out;
}

namespace {

int typeFromDecl(const char *decl, int *size)
{
    *size = 0;
    if (!decl)
        return FieldType::Unknown;
    const QByteArray d = QByteArray(decl).toUpper();
    const int p = int(d.indexOf('('));
    if (p >= 0)
        *size = d.mid(p + 1, d.indexOf(')') - p - 1).split(',').value(0).trimmed().toInt();
    if (d.startsWith("DATETIME") || d.startsWith("TIMESTAMP")) return FieldType::DateTime;
    if (d.startsWith("DATE")) return FieldType::Date;
    if (d.startsWith("TIME")) return FieldType::Time;
    if (d.startsWith("SMALLINT")) return FieldType::SmallInt;
    if (d.contains("INT")) return FieldType::Integer;
    if (d.contains("CHAR") || d.contains("CLOB")) return FieldType::String;
    if (d.startsWith("TEXT")) return FieldType::Memo;
    if (d.contains("BLOB")) return FieldType::Blob;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB")) return FieldType::Float;
    if (d.contains("NUMERIC") || d.contains("DECIMAL")) return FieldType::BCD;
    if (d.startsWith("BOOL")) return FieldType::Boolean;
    return FieldType::String;
}

inline int digits(const unsigned char *s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" without the general parser.
QVariant parseDate(const unsigned char *s, int n, bool withTime)
{
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return {};
    const int y = digits(s, 4), m = digits(s + 5, 2), d = digits(s + 8, 2);
    const QDate date(y, m, d);
    if (y < 0 || m < 0 || d < 0 || !date.isValid())
        return {};
    if (!withTime)
        return date;
    if (n >= 19 && (s[10] == ' ' || s[10] == 'T') && s[13] == ':' && s[16] == ':') {
        const int hh = digits(s + 11, 2), mm = digits(s + 14, 2), ss = digits(s + 17, 2);
        if (hh >= 0 && mm >= 0 && ss >= 0)
            return QDateTime(date, QTime(hh, mm, ss), Qt::UTC);
    }
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

} // namespace

SqliteDataSet::SqliteDataSet(SqliteDatabase *db, const QString &name) : m_db(db) { setName(name); }

SqliteDataSet::~SqliteDataSet()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Status SqliteDataSet::setQuery(const QString &sql)
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    const QByteArray s = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db->handle(), s.constData(), int(s.size()), &m_stmt, &tail) != SQLITE_OK)
        return Failure(QStringLiteral("data set %1: %2").arg(name(), QString::fromUtf8(sqlite3_errmsg(m_db->handle()))));
    if (!m_stmt || sqlite3_column_count(m_stmt) == 0 || !sqlite3_stmt_readonly(m_stmt))
        return Failure(QStringLiteral("data set %1: not a SELECT statement").arg(name()));
    m_fields.clear();
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        DataField f;
        f.name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        f.type = typeFromDecl(sqlite3_column_decltype(m_stmt, i), &f.size);
        m_fields.append(f);
    }
    m_values.resize(n);
    return {};
}

void SqliteDataSet::first()
{
    if (!m_stmt) {
        m_eof = true;
        return;
    }
    sqlite3_reset(m_stmt);
    m_row = -1;
    step();
}

void SqliteDataSet::next()
{
    if (!m_eof)
        step();
}

void SqliteDataSet::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db->handle()));
        m_eof = true;
        return;
    }
    m_eof = false;
    ++m_row;
    const int n = int(m_fields.size());
    for (int i = 0; i < n; ++i) {
        QVariant &v = m_values[i];
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL: v = QVariant(); break;
        case SQLITE_INTEGER: v = QVariant(qlonglong(sqlite3_column_int64(m_stmt, i))); break;
        case SQLITE_FLOAT: v = QVariant(sqlite3_column_double(m_stmt, i)); break;
        case SQLITE_BLOB:
            v = QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
            break;
        default: {
            const unsigned char *t = sqlite3_column_text(m_stmt, i);
            const int len = sqlite3_column_bytes(m_stmt, i);
            const int type = m_fields[i].type;
            if (type == FieldType::Date || type == FieldType::DateTime) {
                const QVariant d = parseDate(t, len, type == FieldType::DateTime);
                if (d.isValid()) {
                    v = d;
                    break;
                }
            }
            v = QString::fromUtf8(reinterpret_cast<const char *>(t), len);
        }
        }
    }
}

QVariant SqliteDataSet::value(int field) const
{
    return field >= 0 && field < m_values.size() ? m_values.at(field) : QVariant();
}

} // namespace ZemvReportApp
