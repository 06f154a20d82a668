/*
 * Stores a query result column by column, one ColumnCells per column, built a row at a time:
 * beginRow(), one append call per cell in column order, then endRow(). Reading turns each cell's
 * stored kind back into a QVariant, a text or a number on request, with dates held as Julian day
 * numbers and times as milliseconds since midnight. appendVariant() picks the kind from the
 * QVariant type and, for strings, from the column's field type, using the ISO parsers below.
 * findRows() answers key lookups through hash indexes, built lazily per column list and discarded
 * whenever a row is added or the rows are cleared.
 */
#include "rowset.h"

#include "rowkeyindex.h"

#include <QHash>

#include <utility>

namespace Zemv {

namespace {

// Days from the civil calendar (proleptic Gregorian) to a Julian day number.
inline qint64 julianDay(int y, int m, int d)
{
    // Months are counted from March, so January and February fall at the end of the previous year.
    // Worked: 2000-01-01 gives a = 1, yy = 6799, mm = 10, and the sum comes to 2451545.
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

inline bool digits(const char *s, int n, int *out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // A character below '0' wraps around to a large unsigned value, so the single c > 9 test
        // rejects everything that is not a digit.
        const unsigned c = unsigned(uchar(s[i])) - '0';
        if (c > 9)
            return false;
        v = v * 10 + int(c);
    }
    *out = v;
    return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

} // namespace

// One cached lookup per distinct list of key columns, valid only for the rows present when it was
// built.
struct RowSet::Index {
    QList<int> columns;
    RowKeyIndex rows;
};

RowSet::RowSet() = default;
RowSet::~RowSet() = default;
RowSet::RowSet(RowSet &&other) noexcept
{
    *this = std::move(other);
}

// The moved-from row set is left empty and usable.
RowSet &RowSet::operator=(RowSet &&other) noexcept
{
    // Guards self-move. The indexes are dropped on both sides rather than moved; the next
    // findRows() rebuilds what it needs.
    if (this == &other)
        return *this;
    m_columns = std::exchange(other.m_columns, {});
    m_cells = std::exchange(other.m_cells, {});
    m_rowCount = std::exchange(other.m_rowCount, 0);
    m_cellsInRow = std::exchange(other.m_cellsInRow, 0);
    m_inRow = std::exchange(other.m_inRow, false);
    m_indexes.clear();
    other.m_indexes.clear();
    return *this;
}

void RowSet::clear()
{
    clearRows();
    m_columns.clear();
    m_cells.clear();
}

void RowSet::clearRows()
{
    // Keeps the columns and their cell stores, emptying each store, so the same columns can take
    // new rows.
    for (ColumnCells &c : m_cells)
        c.clear();
    m_rowCount = 0;
    m_cellsInRow = 0;
    m_inRow = false;
    m_indexes.clear();
}

void RowSet::setColumns(const QList<Column> &columns)
{
    // clearRows() runs first so that counts and indexes are reset, then one empty cell store is
    // made per column.
    clearRows();
    m_columns = columns;
    m_cells.clear();
    m_cells.resize(size_t(columns.size()));
}

int RowSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RowSet::setRequired(int column, bool required)
{
    if (column >= 0 && column < m_columns.size())
        m_columns[column].required = required;
}

void RowSet::updateColumnTypes(const QList<Column> &columns)
{
    // Applied only when the column count matches; otherwise the call does nothing. Stored cells
    // are not converted, so cells already added keep their kind.
    if (columns.size() == m_columns.size())
        m_columns = columns;
}

qint64 RowSet::byteSize() const
{
    qint64 n = 0;
    // Counts cell storage only; the key indexes are not included.
    for (const ColumnCells &c : m_cells)
        n += c.byteSize();
    return n;
}

// --- reading ------------------------------------------------------------------

RowSet::Kind RowSet::kind(int row, int column) const
{
    const ColumnCells *c = cellsAt(row, column);
    // When cellsAt() gives no store, the cell reads as Null.
    return c ? c->kind(row) : Kind::Null;
}

QVariant RowSet::value(int row, int column) const
{
    const ColumnCells *c = cellsAt(row, column);
    if (!c)
        return QVariant();
    switch (c->kind(row)) {
    case Kind::Integer: return qlonglong(c->number(row));
    case Kind::Double: return c->doubleAt(row);
    case Kind::Text: return QString::fromUtf8(c->bytesAt(row));
    case Kind::Bytes: return c->bytesAt(row).toByteArray();
    case Kind::Date: return QDate::fromJulianDay(c->number(row));
    case Kind::Time: return QTime::fromMSecsSinceStartOfDay(int(c->number(row)));
    case Kind::DateTime: {
        qint64 jd;
        int ms;
        c->dateTimeAt(row, &jd, &ms);
        return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms));
    }
    case Kind::Boolean: return c->number(row) != 0;
    case Kind::Null: break;
    }
    return QVariant();
}

QString RowSet::text(int row, int column) const
{
    const ColumnCells *c = cellsAt(row, column);
    if (!c)
        return QString();
    switch (c->kind(row)) {
    case Kind::Integer: return QString::number(c->number(row));
    // Up to 15 significant digits, so 0.1 prints as "0.1" rather than as its full binary
    // expansion.
    case Kind::Double: return QString::number(c->doubleAt(row), 'g', 15);
    case Kind::Text: case Kind::Bytes: return QString::fromUtf8(c->bytesAt(row));
    case Kind::Date:
        return QDate::fromJulianDay(c->number(row)).toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Time: {
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(c->number(row)));
        // Milliseconds are shown only when they are nonzero: 45296700 prints "12:34:56.700",
        // 45296000 prints "12:34:56".
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    case Kind::DateTime: {
        const QDateTime dt = value(row, column).toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case Kind::Boolean: return c->number(row) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Null: break;
    }
    return QString();
}

qint64 RowSet::intValue(int row, int column, bool *ok) const
{
    const ColumnCells *c = cellsAt(row, column);
    bool good = true;
    qint64 v = 0;
    switch (c ? c->kind(row) : Kind::Null) {
    // Booleans read as 0 or 1, doubles are cut toward zero (2.9 gives 2), and text is parsed after
    // trimming. Null, dates, times and bytes give 0 with *ok false.
    case Kind::Integer: case Kind::Boolean: v = c->number(row); break;
    case Kind::Double: v = qint64(c->doubleAt(row)); break;
    case Kind::Text: v = text(row, column).trimmed().toLongLong(&good); break;
    default: good = false;
    }
    if (ok)
        *ok = good;
    return v;
}

double RowSet::doubleValue(int row, int column, bool *ok) const
{
    const ColumnCells *c = cellsAt(row, column);
    const Kind k = c ? c->kind(row) : Kind::Null;
    if (k == Kind::Double) {
        if (ok)
            *ok = true;
        return c->doubleAt(row);
    }
    // Text is parsed directly as a double; integer and boolean cells come through intValue() and
    // keep its ok result.
    if (k == Kind::Text)
        return text(row, column).trimmed().toDouble(ok);
    bool good = false;
    const qint64 v = intValue(row, column, &good);
    if (ok)
        *ok = good;
    return double(v);
}

QDate RowSet::dateValue(int row, int column) const
{
    const QVariant v = value(row, column);
    // A date-time is cut to its day; any non-date value gives an invalid QDate.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

QDateTime RowSet::dateTimeValue(int row, int column) const
{
    const QVariant v = value(row, column);
    // A date becomes that day at midnight.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

// --- building -----------------------------------------------------------------

void RowSet::squeeze()
{
    for (ColumnCells &c : m_cells)
        c.squeeze();
}

void RowSet::beginRow()
{
    // A row left open is finished first, padded with NULLs, so no cells spill into the new row.
    if (m_inRow)
        endRow();
    m_cellsInRow = 0;
    m_inRow = true;
}

void RowSet::endRow()
{
    if (!m_inRow)
        return;
    // Pads a short row with NULLs so that every column store holds exactly m_rowCount entries.
    while (m_cellsInRow < int(m_cells.size()))
        appendNull();
    ++m_rowCount;
    m_inRow = false;
    // An index covers only the rows present when it was built, so any new row makes every index
    // stale.
    if (!m_indexes.isEmpty())
        m_indexes.clear();
}

// Cells past the last column have nowhere to go and are dropped.
ColumnCells *RowSet::nextCell()
{
    // The counter advances even when the cell is dropped, which lets endRow() tell that the row is
    // already full.
    const int column = m_cellsInRow++;
    return column < int(m_cells.size()) ? &m_cells[size_t(column)] : nullptr;
}

void RowSet::appendNull()
{
    if (ColumnCells *c = nextCell())
        c->appendNull();
}

void RowSet::appendInt(qint64 v)
{
    if (ColumnCells *c = nextCell())
        c->appendInt(v);
}

void RowSet::appendDouble(double v)
{
    if (ColumnCells *c = nextCell())
        c->appendDouble(v);
}

void RowSet::appendText(const char *utf8, qint64 length)
{
    if (ColumnCells *c = nextCell())
        c->appendText(utf8, length);
}

void RowSet::appendText(QStringView text)
{
    const QByteArray u = text.toUtf8();
    appendText(u.constData(), u.size());
}

void RowSet::appendBytes(const char *data, qint64 length)
{
    if (ColumnCells *c = nextCell())
        c->appendBytes(data, length);
}

void RowSet::appendJulianDay(qint64 jd)
{
    if (ColumnCells *c = nextCell())
        c->appendDate(jd);
}

void RowSet::appendTimeMs(int msecs)
{
    if (ColumnCells *c = nextCell())
        c->appendTime(msecs);
}

void RowSet::appendDateTime(qint64 jd, int msecs)
{
    if (ColumnCells *c = nextCell())
        c->appendDateTime(jd, msecs);
}

void RowSet::appendBool(bool v)
{
    if (ColumnCells *c = nextCell())
        c->appendBool(v);
}

void RowSet::appendVariant(const QVariant &v)
{
    // Read before any append, because each append advances m_cellsInRow to the next column.
    const int col = m_cellsInRow;
    const quint8 type = col < m_columns.size() ? m_columns.at(col).fieldType : quint8(FieldType::Unknown);
    if (!v.isValid() || v.isNull()) {
        appendNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        appendBool(v.toBool());
        return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Long:
        // An integer going into a Boolean column is stored as a bool, nonzero meaning true.
        if (type == FieldType::Boolean)
            appendBool(v.toLongLong() != 0);
        else
            appendInt(v.toLongLong());
        return;
    case QMetaType::ULongLong: case QMetaType::ULong:
        // Values that do not fit in qint64 are stored as doubles, so 18446744073709551615 becomes
        // about 1.8446744073709552e19.
        if (v.toULongLong() > quint64(INT64_MAX))
            appendDouble(v.toDouble());
        else
            appendInt(qint64(v.toULongLong()));
        return;
    case QMetaType::Double: case QMetaType::Float:
        appendDouble(v.toDouble());
        return;
    case QMetaType::QDate:
        appendJulianDay(v.toDate().toJulianDay());
        return;
    case QMetaType::QTime:
        appendTimeMs(v.toTime().msecsSinceStartOfDay());
        return;
    case QMetaType::QDateTime: {
        // Converted to local time before it is split into a Julian day and milliseconds, so the
        // stored cell carries no time zone.
        const QDateTime dt = v.toDateTime().toLocalTime();
        appendDateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // Bytes going into a text column are stored as text, which reading then decodes as UTF-8.
        if (FieldType::isText(type))
            appendText(b.constData(), b.size());
        else
            appendBytes(b.constData(), b.size());
        return;
    }
    default:
        break;
    }
    // Every other type, strings included, goes through its text form and is parsed according to
    // the column's field type.
    const QString s = v.toString();
    const QByteArray u = s.toUtf8();
    qint64 jd;
    int ms;
    switch (type) {
    case FieldType::Date:
        if (parseIsoDate(u.constData(), u.size(), &jd)) {
            appendJulianDay(jd);
            return;
        }
        // A Date column also accepts a date-time text and keeps only its day.
        if (parseIsoDateTime(u.constData(), u.size(), &jd, &ms)) {
            appendJulianDay(jd);
            return;
        }
        break;
    case FieldType::DateTime:
        if (parseIsoDateTime(u.constData(), u.size(), &jd, &ms)) {
            appendDateTime(jd, ms);
            return;
        }
        break;
    case FieldType::Time:
        if (parseIsoTime(u.constData(), u.size(), &ms)) {
            appendTimeMs(ms);
            return;
        }
        break;
    case FieldType::Smallint: case FieldType::Integer: case FieldType::Word: case FieldType::AutoInc:
    case FieldType::Largeint: {
        bool ok = false;
        const qint64 i = s.trimmed().toLongLong(&ok);
        if (ok) {
            appendInt(i);
            return;
        }
        break;
    }
    case FieldType::Float: case FieldType::Currency: case FieldType::BCD: {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok) {
            appendDouble(d);
            return;
        }
        break;
    }
    case FieldType::Boolean:
        // Only lowercase "t", "true", "f" and "false" are taken; "TRUE" or "1" falls through and
        // is stored as text.
        if (s == QLatin1String("t") || s == QLatin1String("true")) {
            appendBool(true);
            return;
        }
        if (s == QLatin1String("f") || s == QLatin1String("false")) {
            appendBool(false);
            return;
        }
        break;
    default:
        break;
    }
    // Any text no branch could parse is kept as text, so nothing is lost.
    appendText(u.constData(), u.size());
}

bool RowSet::parseIsoDate(const char *s, qint64 n, qint64 *jd)
{
    int y, m, d;
    // Exactly "yyyy-MM-dd": ten characters, with dashes at positions 4 and 7.
    if (n != 10 || s[4] != '-' || s[7] != '-' || !digits(s, 4, &y) || !digits(s + 5, 2, &m)
        || !digits(s + 8, 2, &d))
        return false;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Day limits follow the month and leap years: 2024-02-29 is accepted, 2023-02-29 is refused.
    // Any four-digit year passes.
    if (m < 1 || m > 12 || d < 1 || d > mdays[m - 1] + (m == 2 && isLeap(y) ? 1 : 0))
        return false;
    *jd = julianDay(y, m, d);
    return true;
}

bool RowSet::parseIsoTime(const char *s, qint64 n, int *msecs)
{
    int h, mi, sec = 0, ms = 0;
    // Accepts "hh:mm", "hh:mm:ss" and "hh:mm:ss.f...", each with exactly two-digit fields.
    if (n < 5 || s[2] != ':' || !digits(s, 2, &h) || !digits(s + 3, 2, &mi))
        return false;
    qint64 i = 5;
    if (i < n) {
        if (s[i] != ':' || n < 8 || !digits(s + 6, 2, &sec))
            return false;
        i = 8;
        if (i < n) {
            if (s[i] != '.' || i + 1 >= n)
                return false;
            // fraction: first three digits are milliseconds, the rest ignored
            int scale = 100;
            for (qint64 j = i + 1; j < n; ++j) {
                const unsigned c = unsigned(uchar(s[j])) - '0';
                if (c > 9)
                    return false;
                ms += int(c) * scale;
                scale /= 10;
            }
        }
    }
    // Milliseconds need no range check, because three fraction digits add up to at most 999.
    if (h > 23 || mi > 59 || sec > 59)
        return false;
    *msecs = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

bool RowSet::parseIsoDateTime(const char *s, qint64 n, qint64 *jd, int *msecs)
{
    // A bare date counts as a date-time at midnight.
    if (n == 10) {
        if (!parseIsoDate(s, n, jd))
            return false;
        *msecs = 0;
        return true;
    }
    // Sixteen characters is the shortest form, "yyyy-MM-dd hh:mm". For "2024-03-07T12:34Z" the Z
    // is cut off and "12:34" is parsed as the time.
    if (n < 16 || (s[10] != ' ' && s[10] != 'T'))
        return false;
    // a trailing "Z" (UTC marker) is accepted and ignored
    qint64 end = n;
    if (s[end - 1] == 'Z')
        --end;
    return parseIsoDate(s, 10, jd) && parseIsoTime(s + 11, end - 11, msecs);
}

// --- linked-table filtering ------------------------------------------------------

namespace {

// One hash for the trimmed texts of a key, pair by pair: equal keys hash
// equally whatever blanks surround their texts.
template <typename TextAt>
size_t keyHash(qsizetype parts, const TextAt &textAt)
{
    size_t h = 0;
    for (qsizetype i = 0; i < parts; ++i)
        h = h * 1000003u ^ qHash(textAt(i).trimmed(), 0x5a17u);
    return h;
}

} // namespace

QList<int> RowSet::findRows(const QList<int> &columns, const QStringList &values) const
{
    // Empty or mismatched column and value lists, or any column out of range, find nothing.
    if (columns.isEmpty() || columns.size() != values.size())
        return {};
    for (int c : columns)
        if (c < 0 || c >= m_columns.size())
            return {};
    std::shared_ptr<Index> index;
    // An index is reused only for the same columns in the same order; {1,2} and {2,1} get separate
    // indexes.
    for (const auto &ix : m_indexes)
        if (ix->columns == columns) {
            index = ix;
            break;
        }
    if (!index) {
        index = std::make_shared<Index>();
        index->columns = columns;
        // Built over the rows present now and hashed from each cell's text() form, so an integer
        // cell 42 matches the value "42".
        index->rows.build(int(m_rowCount), [&](int r) {
            return keyHash(columns.size(), [&](qsizetype i) { return text(r, columns.at(i)); });
        });
        m_indexes.append(index);
    }
    QList<QStringView> wanted;
    wanted.reserve(values.size());
    for (const QString &v : values)
        wanted.append(QStringView(v).trimmed());
    const size_t hash = keyHash(wanted.size(), [&](qsizetype i) { return wanted.at(i); });
    QList<int> found;
    for (quint32 r : index->rows.candidates(hash)) {
        bool same = true;
        // Hashes collide, so every candidate is checked against the trimmed texts. Candidates come
        // in ascending order, so the rows found do too.
        for (qsizetype i = 0; same && i < columns.size(); ++i)
            same = QStringView(text(int(r), columns.at(i))).trimmed() == wanted.at(i);
        if (same)
            found.append(int(r));
    }
    return found;
}

} // namespace Zemv
