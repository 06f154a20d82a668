/*
 * Implements GrowableBytes storage in two forms. Blocks under 256 KiB are heap memory resized with
 * realloc. Larger ones are anonymous private mappings resized with mremap. m_mapped records which
 * form owns m_data, and clear and every resize follow it to release or move the block the right
 * way.
 */
#include "growablebytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Zemv {

namespace {

// From here on a block has pages of its own.
constexpr qint64 mappedFrom = 256 * 1024;

// Rounds up to whole pages. The page size is read once and taken as 4096 if sysconf fails; e.g.
// 300000 bytes become 303104 with 4096-byte pages.
qint64 pageRounded(qint64 bytes)
{
    static const qint64 page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    return (bytes + page - 1) / page * page;
}

} // namespace

GrowableBytes::~GrowableBytes()
{
    clear();
}

// The members start empty from their initializers, so the assignment's clear() has nothing to
// release.
GrowableBytes::GrowableBytes(GrowableBytes &&other) noexcept
{
    *this = std::move(other);
}

GrowableBytes &GrowableBytes::operator=(GrowableBytes &&other) noexcept
{
    if (this != &other) {
        clear();
        // exchange leaves the source empty, so its destructor frees nothing.
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

void GrowableBytes::clear()
{
    if (m_mapped)
        munmap(m_data, size_t(m_capacity));
    else
        std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_mapped = false;
}

void GrowableBytes::setCapacity(qint64 bytes)
{
    // Zero or a negative size releases the block entirely.
    if (bytes <= 0) {
        clear();
        return;
    }
    // Once mapped, a block stays mapped even when shrunk below the threshold. realloc on null data
    // allocates, and when it fails the old block stays intact.
    if (bytes < mappedFrom && !m_mapped) {
        void *p = std::realloc(m_data, size_t(bytes));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<uchar *>(p);
        m_capacity = bytes;
        return;
    }
    const qint64 room = pageRounded(bytes);
    if (m_mapped) {
        // MREMAP_MAYMOVE lets the pages relocate, so m_data is taken from the result.
        if (room == m_capacity)
            return;
        void *p = mremap(m_data, size_t(m_capacity), size_t(room), MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<uchar *>(p);
        m_capacity = room;
        return;
    }
    // From the heap to pages of its own: copied once.
    void *p = mmap(nullptr, size_t(room), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    // Only min(old capacity, new room) bytes are copied, and the heap block is freed after the
    // copy.
    if (m_data)
        std::memcpy(p, m_data, size_t(std::min(m_capacity, room)));
    std::free(m_data);
    m_data = static_cast<uchar *>(p);
    m_capacity = room;
    m_mapped = true;
}

} // namespace Zemv
