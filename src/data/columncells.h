#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <memory>
#include <vector>

#include "packedints.h"

namespace Zemv {

// What a cell holds.
enum class CellKind : quint8 { Null, Integer, Double, Text, Bytes, Date, Time, DateTime, Boolean };

// The cells of one result column, packed: one number a row in a PackedInts
// (integers and Booleans as themselves, dates as the Julian day, times as
// milliseconds, date-times as both in one number, doubles by their bits,
// texts and bytes by where they are kept), and what each cell holds once for
// the whole column while every cell holds the same kind, with a bitmap of
// NULLs that appears with the first NULL. A column that mixes kinds (SQLite
// lets it) keeps a kind byte per row from then on. Texts and bytes are kept
// in one block per column, length-prefixed UTF-8; short texts that repeat
// down a column (a status, a customer name) are kept once and referred to by
// number.
class ColumnCells
{
public:
    ColumnCells();
    ~ColumnCells();
    ColumnCells(ColumnCells &&other) noexcept;
    ColumnCells &operator=(ColumnCells &&other) noexcept;

    qint64 size() const { return m_values.size(); }
    void clear();
    void squeeze();
    qint64 byteSize() const;

    void appendNull();
    void appendInt(qint64 v) { append(CellKind::Integer, v); }
    void appendBool(bool v) { append(CellKind::Boolean, v ? 1 : 0); }
    void appendDouble(double v);
    void appendDate(qint64 julianDay) { append(CellKind::Date, julianDay); }
    void appendTime(int msecsOfDay) { append(CellKind::Time, msecsOfDay); }
    void appendDateTime(qint64 julianDay, int msecsOfDay);
    void appendText(const char *utf8, qint64 length);
    void appendBytes(const char *data, qint64 length);

    CellKind kind(qint64 row) const
    {
        if (m_mixed)
            return CellKind(m_kinds[size_t(row)]);
        return isNullBit(row) ? CellKind::Null : m_kind;
    }
    // Integer, Boolean, Date (Julian day), Time (milliseconds).
    qint64 number(qint64 row) const { return m_values.at(row); }
    double doubleAt(qint64 row) const;
    void dateTimeAt(qint64 row, qint64 *julianDay, int *msecsOfDay) const;
    // The UTF-8 of a Text cell, the bytes of a Bytes cell.
    QByteArrayView bytesAt(qint64 row) const;

private:
    struct Heap;
    struct SharedTexts;
    void append(CellKind kind, qint64 value);
    void appendStored(CellKind kind, const char *data, qint64 length);
    bool isNullBit(qint64 row) const
    {
        const size_t word = size_t(row) >> 6;
        return word < m_nulls.size() && (m_nulls[word] >> (row & 63) & 1);
    }
    void becomeMixed();

    PackedInts m_values;
    CellKind m_kind = CellKind::Null; // of every non-NULL cell while not mixed
    bool m_mixed = false;
    std::vector<quint64> m_nulls;     // while not mixed: bit set for a NULL row
    std::vector<quint8> m_kinds;      // once mixed: the kind of every row
    std::unique_ptr<Heap> m_heap;     // texts and bytes
    std::unique_ptr<SharedTexts> m_shared;
};

} // namespace Zemv
