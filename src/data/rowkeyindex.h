#pragma once

#include <QtGlobal>

#include <functional>
#include <span>
#include <vector>

namespace Zemv {

// Rows grouped by the hash of their key, for looking rows up by key without
// a scan: four bytes per row and a few per bucket, nothing per key. The rows
// of a bucket come in ascending order; since hashes collide the caller
// confirms each candidate against the real key.
class RowKeyIndex
{
public:
    // hashOf(row) for every row from 0 to rowCount - 1.
    void build(int rowCount, const std::function<size_t(int row)> &hashOf);
    // The rows whose key may have this hash, ascending.
    std::span<const quint32> candidates(size_t hash) const;
    qint64 byteSize() const;

private:
    size_t m_mask = 0;
    std::vector<quint32> m_bucketStart; // bucket b holds m_rows[start[b] .. start[b + 1])
    std::vector<quint32> m_rows;
};

} // namespace Zemv
