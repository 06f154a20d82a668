#include "packedints.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Zemv {

namespace {

// The fewest bytes that give `v` back when sign-extended.
int widthOf(qint64 v)
{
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

PackedInts::~PackedInts()
{
    std::free(m_data);
}

PackedInts::PackedInts(PackedInts &&other) noexcept
{
    *this = std::move(other);
}

PackedInts &PackedInts::operator=(PackedInts &&other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_width = std::exchange(other.m_width, 0);
    }
    return *this;
}

void PackedInts::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_width = 0;
}

// realloc rather than new[]: large blocks are mmapped by the C library, so
// growing moves pages (mremap) instead of copying them and the peak stays
// near the bytes in use.
void PackedInts::reserve(qint64 bytes)
{
    if (bytes <= m_capacity)
        return;
    void *p = std::realloc(m_data, size_t(bytes));
    if (!p)
        throw std::bad_alloc();
    m_data = static_cast<uchar *>(p);
    m_capacity = bytes;
}

void PackedInts::squeeze()
{
    const qint64 used = m_size * m_width;
    if (!m_data || used == m_capacity)
        return;
    if (used == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    if (void *p = std::realloc(m_data, size_t(used))) {
        m_data = static_cast<uchar *>(p);
        m_capacity = used;
    }
}

// In place from the last value down: the wider copy of value i never
// overwrites a narrower value below i that is still to be moved.
void PackedInts::repack(int width)
{
    const int old = m_width;
    qint64 cap = m_size * width;
    reserve(std::max<qint64>(cap + cap / 2, 64));
    for (qint64 i = m_size - 1; i >= 0; --i) {
        qint64 v = 0;
        if (old > 0) {
            quint64 u = 0;
            const uchar *p = m_data + i * old;
            for (int b = old - 1; b >= 0; --b)
                u = u << 8 | p[b];
            const int shift = 64 - 8 * old;
            v = qint64(u << shift) >> shift;
        }
        uchar *q = m_data + i * width;
        for (int b = 0; b < width; ++b)
            q[b] = uchar(quint64(v) >> (8 * b));
    }
    m_width = width;
}

void PackedInts::append(qint64 value)
{
    const int need = widthOf(value);
    if (need > m_width)
        repack(need);
    if (m_width > 0) {
        const qint64 end = (m_size + 1) * m_width;
        if (end > m_capacity) {
            qint64 cap = m_capacity < 4096 ? 4096 : m_capacity + m_capacity / 2;
            while (cap < end)
                cap += cap / 2;
            reserve(cap);
        }
        uchar *q = m_data + m_size * m_width;
        for (int b = 0; b < m_width; ++b)
            q[b] = uchar(quint64(value) >> (8 * b));
    }
    ++m_size;
}

} // namespace Zemv
