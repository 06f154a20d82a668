#include "columncells.h"

#include "growablebytes.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Zemv {

namespace {

constexpr qint64 msecsPerDay = 86400000;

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

// A double's bits byte-reversed: the values reports hold (prices, hours,
// quantities) have short mantissas, whose low bytes are zero, so reversed
// they are small numbers and pack into two or three bytes.
inline qint64 doubleToNumber(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return qint64(qbswap(bits));
}

inline double numberToDouble(qint64 n)
{
    const quint64 bits = qbswap(quint64(n));
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

// Length-prefixed texts and bytes one after the other.
struct ColumnCells::Heap {
    GrowableBytes bytes;
    qint64 size = 0;

    uchar *grow(qint64 n)
    {
        bytes.reserve(std::max<qint64>(size + n, 4096));
        uchar *p = bytes.data() + size;
        size += n;
        return p;
    }
};

// The distinct short texts of the column seen so far, each kept once. A
// column of many different texts stops sharing once it holds maxTexts, so
// the dictionary stays small; longer texts are never shared.
struct ColumnCells::SharedTexts {
    static constexpr qint64 maxLength = 32;
    static constexpr size_t maxTexts = 1024;
    std::deque<std::string> texts; // stable addresses for the keys below
    std::unordered_map<std::string_view, quint32> ids;

    // The number of the text, or -1 when it is not shared.
    qint64 idFor(const char *utf8, qint64 length)
    {
        if (length < 2 || length > maxLength)
            return -1;
        const std::string_view key(utf8, size_t(length));
        const auto it = ids.find(key);
        if (it != ids.end())
            return it->second;
        if (texts.size() >= maxTexts)
            return -1;
        texts.emplace_back(key);
        const quint32 id = quint32(texts.size() - 1);
        ids.emplace(std::string_view(texts.back()), id);
        return id;
    }
};

ColumnCells::ColumnCells() = default;
ColumnCells::~ColumnCells() = default;
ColumnCells::ColumnCells(ColumnCells &&other) noexcept = default;
ColumnCells &ColumnCells::operator=(ColumnCells &&other) noexcept = default;

void ColumnCells::clear()
{
    m_values.clear();
    m_kind = CellKind::Null;
    m_mixed = false;
    m_nulls = {};
    m_kinds = {};
    m_heap.reset();
    m_shared.reset();
}

void ColumnCells::squeeze()
{
    m_values.squeeze();
    m_nulls.shrink_to_fit();
    m_kinds.shrink_to_fit();
    if (m_heap)
        m_heap->bytes.setCapacity(m_heap->size);
}

qint64 ColumnCells::byteSize() const
{
    qint64 n = m_values.byteSize() + qint64(m_nulls.capacity() * sizeof(quint64)) + qint64(m_kinds.capacity());
    if (m_heap)
        n += m_heap->bytes.capacity();
    if (m_shared)
        for (const std::string &t : m_shared->texts)
            n += qint64(t.capacity());
    return n;
}

// From here on a kind byte per row: the column's one kind and its NULL
// bitmap no longer describe it.
void ColumnCells::becomeMixed()
{
    const qint64 rows = m_values.size();
    m_kinds.resize(size_t(rows));
    for (qint64 r = 0; r < rows; ++r)
        m_kinds[size_t(r)] = quint8(isNullBit(r) ? CellKind::Null : m_kind);
    m_nulls = {};
    m_mixed = true;
}

void ColumnCells::append(CellKind kind, qint64 value)
{
    if (!m_mixed && kind != m_kind) {
        // Only NULLs so far (every earlier row is in the bitmap): this cell
        // names the column's kind.
        if (m_kind == CellKind::Null)
            m_kind = kind;
        else
            becomeMixed();
    }
    if (m_mixed)
        m_kinds.push_back(quint8(kind));
    m_values.append(value);
}

void ColumnCells::appendNull()
{
    const qint64 row = m_values.size();
    if (m_mixed) {
        m_kinds.push_back(quint8(CellKind::Null));
    } else {
        const size_t word = size_t(row) >> 6;
        if (word >= m_nulls.size())
            m_nulls.resize(word + 1, 0);
        m_nulls[word] |= quint64(1) << (row & 63);
    }
    m_values.append(0);
}

void ColumnCells::appendDouble(double v)
{
    append(CellKind::Double, doubleToNumber(v));
}

void ColumnCells::appendDateTime(qint64 julianDay, int msecsOfDay)
{
    append(CellKind::DateTime, julianDay * msecsPerDay + msecsOfDay);
}

// Stored texts are numbered by their place in the heap times two, shared
// ones by their number times two plus one.
void ColumnCells::appendStored(CellKind kind, const char *data, qint64 length)
{
    if (!m_heap)
        m_heap = std::make_unique<Heap>();
    const quint64 len = quint64(std::max<qint64>(length, 0));
    const qint64 at = m_heap->size;
    uchar *p = writeVarint(m_heap->grow(varintSize(len) + qint64(len)), len);
    if (len)
        std::memcpy(p, data, len);
    append(kind, at * 2);
}

void ColumnCells::appendText(const char *utf8, qint64 length)
{
    if (!m_shared)
        m_shared = std::make_unique<SharedTexts>();
    const qint64 id = m_shared->idFor(utf8, length);
    if (id < 0)
        appendStored(CellKind::Text, utf8, length);
    else
        append(CellKind::Text, id * 2 + 1);
}

void ColumnCells::appendBytes(const char *data, qint64 length)
{
    appendStored(CellKind::Bytes, data, length);
}

double ColumnCells::doubleAt(qint64 row) const
{
    return numberToDouble(m_values.at(row));
}

void ColumnCells::dateTimeAt(qint64 row, qint64 *julianDay, int *msecsOfDay) const
{
    const qint64 n = m_values.at(row);
    qint64 day = n / msecsPerDay;
    qint64 ms = n % msecsPerDay;
    if (ms < 0) {
        ms += msecsPerDay;
        --day;
    }
    *julianDay = day;
    *msecsOfDay = int(ms);
}

QByteArrayView ColumnCells::bytesAt(qint64 row) const
{
    const qint64 n = m_values.at(row);
    if (n & 1) {
        const std::string &t = m_shared->texts[size_t(n >> 1)];
        return QByteArrayView(t.data(), qsizetype(t.size()));
    }
    if (!m_heap)
        return QByteArrayView();
    quint64 len;
    const uchar *p = readVarint(m_heap->bytes.data() + (n >> 1), &len);
    return QByteArrayView(reinterpret_cast<const char *>(p), qsizetype(len));
}

} // namespace Zemv
