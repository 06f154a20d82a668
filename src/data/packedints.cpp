/*
 * Stores appended 64-bit integers at one shared byte width: the fewest bytes that hold every value
 * so far when sign-extended. append() measures each value with widthOf(). When a value needs more
 * bytes, repack() first widens every stored value in place, and then the value is written
 * little-endian. A width of 0 means only zeros were appended, and then only the count grows.
 */
#include "packedints.h"

#include <algorithm>
#include <utility>

namespace Zemv {

namespace {

// The fewest bytes that give `v` back when sign-extended.
int widthOf(qint64 v)
{
    // Zero gives 0. Any other value gives the first width whose sign-extended low bytes equal v:
    // 127 needs 1, 128 needs 2 (0x80 alone reads back as -128), -1 needs 1, and a value needing
    // all eight bytes ends the loop at 8.
    int w = 0;
    while (w < 8) {
        const int shift = 64 - 8 * w;
        if (w > 0 && (qint64(quint64(v) << shift) >> shift) == v)
            break;
        if (w == 0 && v == 0)
            break;
        ++w;
    }
    return w;
}

} // namespace

PackedInts::PackedInts(PackedInts &&other) noexcept
{
    *this = std::move(other);
}

PackedInts &PackedInts::operator=(PackedInts &&other) noexcept
{
    if (this != &other) {
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
        m_width = std::exchange(other.m_width, 0);
    }
    return *this;
}

void PackedInts::clear()
{
    m_bytes.clear();
    m_size = 0;
    m_width = 0;
}

void PackedInts::squeeze()
{
    m_bytes.setCapacity(m_size * m_width);
}

// In place from the last value down: the wider copy of value i never
// overwrites a narrower value below i that is still to be moved.
void PackedInts::repack(int width)
{
    const int old = m_width;
    // Room for the whole array at the new width is made before any value moves, and the data
    // pointer is taken only after it.
    m_bytes.reserve(std::max<qint64>(m_size * width, 64));
    uchar *data = m_bytes.data();
    for (qint64 i = m_size - 1; i >= 0; --i) {
        qint64 v = 0;
        if (old > 0) {
            quint64 u = 0;
            const uchar *p = data + i * old;
            for (int b = old - 1; b >= 0; --b)
                u = u << 8 | p[b];
            const int shift = 64 - 8 * old;
            v = qint64(u << shift) >> shift;
        }
        uchar *q = data + i * width;
        for (int b = 0; b < width; ++b)
            q[b] = uchar(quint64(v) >> (8 * b));
    }
    m_width = width;
}

void PackedInts::append(qint64 value)
{
    const int need = widthOf(value);
    // Appending 5 then 300 to an empty array: 5 sets width 1. 300 needs 2, so 5 is rewritten as 05
    // 00 before 2C 01 is added.
    if (need > m_width)
        repack(need);
    if (m_width > 0) {
        const qint64 end = (m_size + 1) * m_width;
        if (end > m_bytes.capacity())
            m_bytes.reserve(std::max<qint64>(end, 4096));
        uchar *q = m_bytes.data() + m_size * m_width;
        for (int b = 0; b < m_width; ++b)
            q[b] = uchar(quint64(value) >> (8 * b));
    }
    ++m_size;
}

} // namespace Zemv
