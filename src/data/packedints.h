#pragma once

#include <QtGlobal>

#include "growablebytes.h"

namespace Zemv {

// A growable array of 64-bit integers each stored in as few bytes as the
// widest value so far needs (0 to 8 bytes, little-endian, sign-extended on
// reading): a column of small numbers costs a byte a row, not eight. A
// value wider than the current width re-packs the array once at the new
// width, so a column widens at most eight times.
class PackedInts
{
public:
    PackedInts() = default;
    PackedInts(PackedInts &&other) noexcept;
    PackedInts &operator=(PackedInts &&other) noexcept;

    void append(qint64 value);
    qint64 at(qint64 index) const
    {
        if (m_width == 0)
            return 0;
        quint64 v = 0;
        const uchar *p = m_bytes.data() + index * m_width;
        for (int i = m_width - 1; i >= 0; --i)
            v = v << 8 | p[i];
        const int shift = 64 - 8 * m_width;
        return qint64(v << shift) >> shift;
    }
    qint64 size() const { return m_size; }
    int width() const { return m_width; }
    void clear();
    // Gives back the room kept for further values.
    void squeeze();
    qint64 byteSize() const { return m_bytes.capacity(); }

private:
    void repack(int width);

    GrowableBytes m_bytes;
    qint64 m_size = 0;
    int m_width = 0; // 0 while every value is zero
};

} // namespace Zemv
