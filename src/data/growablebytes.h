#pragma once

#include <QtGlobal>

#include <algorithm>

namespace Zemv {

// A block of bytes whose room grows and shrinks in place where it can. Large
// blocks are mapped pages of their own, grown with mremap: growing moves
// pages instead of copying bytes and leaves no freed copy behind in the
// heap, so a row set's many growing columns never hold more than their room.
// Small blocks live in the heap.
class GrowableBytes
{
public:
    GrowableBytes() = default;
    ~GrowableBytes();
    GrowableBytes(GrowableBytes &&other) noexcept;
    GrowableBytes &operator=(GrowableBytes &&other) noexcept;
    GrowableBytes(const GrowableBytes &) = delete;
    GrowableBytes &operator=(const GrowableBytes &) = delete;

    uchar *data() const { return m_data; }
    qint64 capacity() const { return m_capacity; }
    // Room for `bytes` in all, the first min(bytes, capacity()) kept;
    // throws std::bad_alloc when there is no memory.
    void setCapacity(qint64 bytes);
    // Room for at least `bytes`, grown by half at least.
    void reserve(qint64 bytes)
    {
        if (bytes > m_capacity)
            setCapacity(std::max(bytes, m_capacity + m_capacity / 2));
    }
    void clear();

private:
    uchar *m_data = nullptr;
    qint64 m_capacity = 0;
    bool m_mapped = false;
};

} // namespace Zemv
