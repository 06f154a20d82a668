#include "rowset.h"

#include "rowkeyindex.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <cstring>
#include <new>
#include <utility>

namespace Zemv {

// Cell tags. The payload follows the tag byte.
namespace {
enum Tag : uchar {
    TNull = 0,
    TInt8 = 1,
    TInt16 = 2,
    TInt32 = 3,
    TInt64 = 4,
    TDouble = 5,
    TText = 6,     // varint length + UTF-8
    TBytes = 7,    // varint length + bytes
    TDate = 8,     // int32 Julian day
    TTime = 9,     // int32 msecs of day
    TDateTime = 10,// int32 Julian day + int32 msecs
    TFalse = 11,
    TTrue = 12,
    TShared = 13   // varint number of the text in the column's shared texts
};

template<typename T>
T load(const uchar *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline const uchar *readVarint(const uchar *p, quint64 *v)
{
    quint64 r = 0;
    int shift = 0;
    while (true) {
        const uchar b = *p++;
        r |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    *v = r;
    return p;
}

// Pointer just past the cell at p.
inline const uchar *skipCell(const uchar *p)
{
    switch (*p) {
    case TInt8: return p + 2;
    case TInt16: return p + 3;
    case TInt32: case TDate: case TTime: return p + 5;
    case TInt64: case TDouble: case TDateTime: return p + 9;
    case TText: case TBytes: {
        quint64 len;
        const uchar *q = readVarint(p + 1, &len);
        return q + len;
    }
    case TShared: {
        quint64 id;
        return readVarint(p + 1, &id);
    }
    default: return p + 1;
    }
}

// Days from the civil calendar (proleptic Gregorian) to a Julian day number.
inline qint64 julianDay(int y, int m, int d)
{
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

inline bool digits(const char *s, int n, int *out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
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

// A growable byte block on realloc: large blocks are mmapped by the C
// library, so growing moves pages (mremap) instead of copying them and the
// peak memory stays the bytes in use.
struct RowSet::Buffer {
    uchar *data = nullptr;
    qint64 size = 0;
    qint64 capacity = 0;

    ~Buffer() { std::free(data); }
    void reserve(qint64 bytes)
    {
        if (bytes <= capacity)
            return;
        void *p = std::realloc(data, size_t(bytes));
        if (!p)
            throw std::bad_alloc();
        data = static_cast<uchar *>(p);
        capacity = bytes;
    }
    uchar *grow(qint64 bytes)
    {
        if (size + bytes > capacity) {
            qint64 cap = capacity < 4096 ? 4096 : capacity + capacity / 2;
            while (cap < size + bytes)
                cap += cap / 2;
            reserve(cap);
        }
        uchar *p = data + size;
        size += bytes;
        return p;
    }
    void shrink()
    {
        if (!data || size == capacity)
            return;
        // Shrinking in place: the allocator gives back the tail without a copy.
        if (void *p = std::realloc(data, size_t(std::max<qint64>(size, 1)))) {
            data = static_cast<uchar *>(p);
            capacity = std::max<qint64>(size, 1);
        }
    }
    void clear()
    {
        std::free(data);
        data = nullptr;
        size = capacity = 0;
    }
};

// Per column, the distinct short texts seen so far, each stored once. A
// column of many different texts stops sharing once it holds maxTexts, so
// the dictionary stays small; longer texts are never shared.
struct RowSet::SharedTexts {
    static constexpr qsizetype maxLength = 32;
    static constexpr size_t maxTexts = 1024;
    struct Column {
        std::deque<std::string> texts; // stable addresses for the keys below
        std::unordered_map<std::string_view, quint32> ids;
    };
    std::vector<Column> columns;

    // The number of the text in the column, or -1 when it is not shared.
    qint64 idFor(int column, const char *utf8, qint64 length)
    {
        if (length < 2 || length > maxLength)
            return -1;
        if (size_t(column) >= columns.size())
            columns.resize(size_t(column) + 1);
        Column &c = columns[size_t(column)];
        const std::string_view key(utf8, size_t(length));
        const auto it = c.ids.find(key);
        if (it != c.ids.end())
            return it->second;
        if (c.texts.size() >= maxTexts)
            return -1;
        c.texts.emplace_back(key);
        const quint32 id = quint32(c.texts.size() - 1);
        c.ids.emplace(std::string_view(c.texts.back()), id);
        return id;
    }
    QByteArrayView text(int column, quint64 id) const
    {
        const std::string &t = columns[size_t(column)].texts[size_t(id)];
        return QByteArrayView(t.data(), qsizetype(t.size()));
    }
};

struct RowSet::Index {
    QList<int> columns;
    RowKeyIndex rows;
};

RowSet::RowSet() : m_data(new Buffer), m_offsets(new Buffer), m_shared(new SharedTexts) {}
RowSet::~RowSet() = default;
RowSet::RowSet(RowSet &&other) noexcept : RowSet()
{
    *this = std::move(other);
}

// The moved-from row set is left empty and usable.
RowSet &RowSet::operator=(RowSet &&other) noexcept
{
    if (this == &other)
        return *this;
    m_columns = std::move(other.m_columns);
    other.m_columns.clear();
    std::swap(m_data, other.m_data);
    std::swap(m_offsets, other.m_offsets);
    std::swap(m_shared, other.m_shared);
    m_rowCount = std::exchange(other.m_rowCount, 0);
    m_cellsInRow = std::exchange(other.m_cellsInRow, 0);
    m_inRow = std::exchange(other.m_inRow, false);
    m_cacheRow = -1;
    other.m_cacheRow = -1;
    m_indexes.clear();
    other.m_indexes.clear();
    other.m_data->clear();
    other.m_offsets->clear();
    other.m_shared->columns.clear();
    return *this;
}

void RowSet::clear()
{
    clearRows();
    m_columns.clear();
}

void RowSet::clearRows()
{
    if (!m_data)
        m_data.reset(new Buffer);
    if (!m_offsets)
        m_offsets.reset(new Buffer);
    if (!m_shared)
        m_shared.reset(new SharedTexts);
    m_data->clear();
    m_offsets->clear();
    m_shared->columns.clear();
    m_rowCount = 0;
    m_cellsInRow = 0;
    m_inRow = false;
    m_cacheRow = -1;
    m_indexes.clear();
}

void RowSet::setColumns(const QList<Column> &columns)
{
    clearRows();
    m_columns = columns;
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
    if (columns.size() == m_columns.size())
        m_columns = columns;
}

qint64 RowSet::byteSize() const
{
    return m_data->capacity + m_offsets->capacity;
}

// --- reading ------------------------------------------------------------------

const uchar *RowSet::cellPointer(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return nullptr;
    if (row != m_cacheRow) {
        const qint64 start = load<qint64>(m_offsets->data + qint64(row) * 8);
        const int n = int(m_columns.size());
        m_cacheCells.resize(n);
        const uchar *p = m_data->data + start;
        for (int c = 0; c < n; ++c) {
            m_cacheCells[c] = p - m_data->data;
            p = skipCell(p);
        }
        m_cacheRow = row;
    }
    return m_data->data + m_cacheCells.at(column);
}

QByteArrayView RowSet::textBytes(const uchar *cell, int column) const
{
    quint64 n;
    const uchar *q = readVarint(cell + 1, &n);
    if (*cell == TShared)
        return m_shared->text(column, n);
    return QByteArrayView(reinterpret_cast<const char *>(q), qsizetype(n));
}

RowSet::Kind RowSet::kind(int row, int column) const
{
    const uchar *p = cellPointer(row, column);
    if (!p)
        return Kind::Null;
    switch (*p) {
    case TInt8: case TInt16: case TInt32: case TInt64: return Kind::Integer;
    case TDouble: return Kind::Double;
    case TText: case TShared: return Kind::Text;
    case TBytes: return Kind::Bytes;
    case TDate: return Kind::Date;
    case TTime: return Kind::Time;
    case TDateTime: return Kind::DateTime;
    case TFalse: case TTrue: return Kind::Boolean;
    default: return Kind::Null;
    }
}

QVariant RowSet::value(int row, int column) const
{
    const uchar *p = cellPointer(row, column);
    if (!p)
        return QVariant();
    switch (*p) {
    case TInt8: return qlonglong(load<qint8>(p + 1));
    case TInt16: return qlonglong(load<qint16>(p + 1));
    case TInt32: return qlonglong(load<qint32>(p + 1));
    case TInt64: return qlonglong(load<qint64>(p + 1));
    case TDouble: return load<double>(p + 1);
    case TText: case TShared:
        return QString::fromUtf8(textBytes(p, column));
    case TBytes: {
        quint64 len;
        const uchar *q = readVarint(p + 1, &len);
        return QByteArray(reinterpret_cast<const char *>(q), qsizetype(len));
    }
    case TDate: return QDate::fromJulianDay(load<qint32>(p + 1));
    case TTime: return QTime::fromMSecsSinceStartOfDay(load<qint32>(p + 1));
    case TDateTime:
        return QDateTime(QDate::fromJulianDay(load<qint32>(p + 1)),
                         QTime::fromMSecsSinceStartOfDay(load<qint32>(p + 5)));
    case TFalse: return false;
    case TTrue: return true;
    default: return QVariant();
    }
}

QString RowSet::text(int row, int column) const
{
    const uchar *p = cellPointer(row, column);
    if (!p)
        return QString();
    switch (*p) {
    case TInt8: case TInt16: case TInt32: case TInt64:
        return QString::number(intValue(row, column));
    case TDouble:
        return QString::number(load<double>(p + 1), 'g', 15);
    case TText: case TBytes: case TShared:
        return QString::fromUtf8(textBytes(p, column));
    case TDate:
        return QDate::fromJulianDay(load<qint32>(p + 1)).toString(QStringLiteral("yyyy-MM-dd"));
    case TTime: {
        const QTime t = QTime::fromMSecsSinceStartOfDay(load<qint32>(p + 1));
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    case TDateTime: {
        const QDateTime dt = value(row, column).toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case TFalse: return QStringLiteral("False");
    case TTrue: return QStringLiteral("True");
    default: return QString();
    }
}

qint64 RowSet::intValue(int row, int column, bool *ok) const
{
    const uchar *p = cellPointer(row, column);
    bool good = true;
    qint64 v = 0;
    if (!p) {
        good = false;
    } else {
        switch (*p) {
        case TInt8: v = load<qint8>(p + 1); break;
        case TInt16: v = load<qint16>(p + 1); break;
        case TInt32: v = load<qint32>(p + 1); break;
        case TInt64: v = load<qint64>(p + 1); break;
        case TDouble: v = qint64(load<double>(p + 1)); break;
        case TFalse: v = 0; break;
        case TTrue: v = 1; break;
        case TText: case TShared: v = text(row, column).trimmed().toLongLong(&good); break;
        default: good = false;
        }
    }
    if (ok)
        *ok = good;
    return v;
}

double RowSet::doubleValue(int row, int column, bool *ok) const
{
    const uchar *p = cellPointer(row, column);
    if (p && *p == TDouble) {
        if (ok)
            *ok = true;
        return load<double>(p + 1);
    }
    if (p && (*p == TText || *p == TShared)) {
        return text(row, column).trimmed().toDouble(ok);
    }
    bool good = false;
    const qint64 v = intValue(row, column, &good);
    if (ok)
        *ok = good;
    return double(v);
}

QDate RowSet::dateValue(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

QDateTime RowSet::dateTimeValue(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

// --- building -----------------------------------------------------------------

void RowSet::squeeze()
{
    m_data->shrink();
    m_offsets->shrink();
}

void RowSet::reserveBytes(qint64 bytes)
{
    m_data->reserve(bytes);
}

void RowSet::beginRow()
{
    if (m_inRow)
        endRow();
    uchar *o = m_offsets->grow(8);
    const qint64 start = m_data->size;
    std::memcpy(o, &start, 8);
    m_cellsInRow = 0;
    m_inRow = true;
}

void RowSet::endRow()
{
    if (!m_inRow)
        return;
    while (m_cellsInRow < m_columns.size())
        appendNull();
    ++m_rowCount;
    m_inRow = false;
    if (!m_indexes.isEmpty())
        m_indexes.clear();
}

void RowSet::appendNull()
{
    *m_data->grow(1) = TNull;
    ++m_cellsInRow;
}

void RowSet::appendInt(qint64 v)
{
    if (v >= -128 && v <= 127) {
        uchar *p = m_data->grow(2);
        p[0] = TInt8;
        const qint8 x = qint8(v);
        std::memcpy(p + 1, &x, 1);
    } else if (v >= -32768 && v <= 32767) {
        uchar *p = m_data->grow(3);
        p[0] = TInt16;
        const qint16 x = qint16(v);
        std::memcpy(p + 1, &x, 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
        uchar *p = m_data->grow(5);
        p[0] = TInt32;
        const qint32 x = qint32(v);
        std::memcpy(p + 1, &x, 4);
    } else {
        uchar *p = m_data->grow(9);
        p[0] = TInt64;
        std::memcpy(p + 1, &v, 8);
    }
    ++m_cellsInRow;
}

void RowSet::appendDouble(double v)
{
    uchar *p = m_data->grow(9);
    p[0] = TDouble;
    std::memcpy(p + 1, &v, 8);
    ++m_cellsInRow;
}

namespace {
inline int varintSize(quint64 v)
{
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}
inline uchar *writeVarint(uchar *p, quint64 v)
{
    while (v >= 0x80) {
        *p++ = uchar(v | 0x80);
        v >>= 7;
    }
    *p++ = uchar(v);
    return p;
}
} // namespace

void RowSet::appendSized(uchar tag, const char *data, qint64 length)
{
    const quint64 len = quint64(length < 0 ? 0 : length);
    uchar *p = m_data->grow(1 + varintSize(len) + qint64(len));
    p[0] = tag;
    p = writeVarint(p + 1, len);
    if (len)
        std::memcpy(p, data, len);
    ++m_cellsInRow;
}

void RowSet::appendText(const char *utf8, qint64 length)
{
    const qint64 id = m_shared->idFor(m_cellsInRow, utf8, length);
    if (id < 0) {
        appendSized(TText, utf8, length);
        return;
    }
    uchar *p = m_data->grow(1 + varintSize(quint64(id)));
    p[0] = TShared;
    writeVarint(p + 1, quint64(id));
    ++m_cellsInRow;
}

void RowSet::appendText(QStringView text)
{
    const QByteArray u = text.toUtf8();
    appendText(u.constData(), u.size());
}

void RowSet::appendBytes(const char *data, qint64 length)
{
    appendSized(TBytes, data, length);
}

void RowSet::appendJulianDay(qint64 jd)
{
    uchar *p = m_data->grow(5);
    p[0] = TDate;
    const qint32 x = qint32(jd);
    std::memcpy(p + 1, &x, 4);
    ++m_cellsInRow;
}

void RowSet::appendTimeMs(int msecs)
{
    uchar *p = m_data->grow(5);
    p[0] = TTime;
    const qint32 x = msecs;
    std::memcpy(p + 1, &x, 4);
    ++m_cellsInRow;
}

void RowSet::appendDateTime(qint64 jd, int msecs)
{
    uchar *p = m_data->grow(9);
    p[0] = TDateTime;
    const qint32 x = qint32(jd), y = msecs;
    std::memcpy(p + 1, &x, 4);
    std::memcpy(p + 5, &y, 4);
    ++m_cellsInRow;
}

void RowSet::appendBool(bool v)
{
    *m_data->grow(1) = v ? TTrue : TFalse;
    ++m_cellsInRow;
}

void RowSet::appendVariant(const QVariant &v)
{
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
        if (type == FieldType::Boolean)
            appendBool(v.toLongLong() != 0);
        else
            appendInt(v.toLongLong());
        return;
    case QMetaType::ULongLong: case QMetaType::ULong:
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
        const QDateTime dt = v.toDateTime().toLocalTime();
        appendDateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (FieldType::isText(type))
            appendText(b.constData(), b.size());
        else
            appendBytes(b.constData(), b.size());
        return;
    }
    default:
        break;
    }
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
    appendText(u.constData(), u.size());
}

bool RowSet::parseIsoDate(const char *s, qint64 n, qint64 *jd)
{
    int y, m, d;
    if (n != 10 || s[4] != '-' || s[7] != '-' || !digits(s, 4, &y) || !digits(s + 5, 2, &m)
        || !digits(s + 8, 2, &d))
        return false;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > mdays[m - 1] + (m == 2 && isLeap(y) ? 1 : 0))
        return false;
    *jd = julianDay(y, m, d);
    return true;
}

bool RowSet::parseIsoTime(const char *s, qint64 n, int *msecs)
{
    int h, mi, sec = 0, ms = 0;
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
    if (h > 23 || mi > 59 || sec > 59)
        return false;
    *msecs = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

bool RowSet::parseIsoDateTime(const char *s, qint64 n, qint64 *jd, int *msecs)
{
    if (n == 10) {
        if (!parseIsoDate(s, n, jd))
            return false;
        *msecs = 0;
        return true;
    }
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
    if (columns.isEmpty() || columns.size() != values.size())
        return {};
    for (int c : columns)
        if (c < 0 || c >= m_columns.size())
            return {};
    std::shared_ptr<Index> index;
    for (const auto &ix : m_indexes)
        if (ix->columns == columns) {
            index = ix;
            break;
        }
    if (!index) {
        index = std::make_shared<Index>();
        index->columns = columns;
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
        for (qsizetype i = 0; same && i < columns.size(); ++i)
            same = QStringView(text(int(r), columns.at(i))).trimmed() == wanted.at(i);
        if (same)
            found.append(int(r));
    }
    return found;
}

} // namespace Zemv
