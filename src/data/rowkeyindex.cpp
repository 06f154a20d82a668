#include "rowkeyindex.h"

#include <bit>

namespace Zemv {

void RowKeyIndex::build(int rowCount, const std::function<size_t(int row)> &hashOf)
{
    const size_t rows = size_t(std::max(rowCount, 0));
    // About two rows per bucket: a linked table holds a few rows per key, so
    // a lookup confirms its own rows and seldom more than one stranger.
    const size_t buckets = std::bit_ceil(std::max<size_t>(rows / 2, 16));
    m_mask = buckets - 1;
    // Counting sort by bucket, rows ascending within each: the bucket of
    // every row is kept only while building.
    std::vector<quint32> bucketOf(rows);
    m_bucketStart.assign(buckets + 1, 0);
    for (size_t r = 0; r < rows; ++r) {
        bucketOf[r] = quint32(hashOf(int(r)) & m_mask);
        ++m_bucketStart[bucketOf[r] + 1];
    }
    for (size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    m_rows.assign(rows, 0);
    std::vector<quint32> next(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (size_t r = 0; r < rows; ++r)
        m_rows[next[bucketOf[r]]++] = quint32(r);
}

std::span<const quint32> RowKeyIndex::candidates(size_t hash) const
{
    if (m_bucketStart.empty())
        return {};
    const size_t b = hash & m_mask;
    return std::span<const quint32>(m_rows.data() + m_bucketStart[b], m_bucketStart[b + 1] - m_bucketStart[b]);
}

qint64 RowKeyIndex::byteSize() const
{
    return qint64((m_bucketStart.capacity() + m_rows.capacity()) * sizeof(quint32));
}

} // namespace Zemv
