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
    // Counting sort by bucket, rows ascending within each. The key of every
    // row is hashed twice rather than its bucket kept while building: the
    // build would otherwise hold four more bytes a row (and four a bucket)
    // beside the finished index, at the moment every row is in memory.
    m_bucketStart.assign(buckets + 1, 0);
    for (size_t r = 0; r < rows; ++r)
        ++m_bucketStart[(hashOf(int(r)) & m_mask) + 1];
    for (size_t b = 0; b < buckets; ++b)
        m_bucketStart[b + 1] += m_bucketStart[b];
    // Filled from the last row down, each bucket from its end: afterwards
    // m_bucketStart[b + 1] has come down to where bucket b starts.
    m_rows.assign(rows, 0);
    for (size_t r = rows; r-- > 0;)
        m_rows[--m_bucketStart[(hashOf(int(r)) & m_mask) + 1]] = quint32(r);
    for (size_t b = 0; b < buckets; ++b)
        m_bucketStart[b] = m_bucketStart[b + 1];
    m_bucketStart[buckets] = quint32(rows);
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
