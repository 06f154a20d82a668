#include "columngrid.h"

#include <algorithm>
#include <cmath>

namespace Zemv {

void ColumnGrid::addObject(double left, double right)
{
    // Quarter units: positions computed from millimetres differ in the last
    // bits; the map stays as small as the number of distinct edges.
    ++m_edges[std::llround(left * 4)];
    m_right = std::max(m_right, right);
}

void ColumnGrid::finish()
{
    m_starts.clear();
    for (const auto &[q, count] : m_edges) {
        const double x = double(q) / 4;
        if (m_starts.empty() || x - m_starts.back() > m_tolerance)
            m_starts.push_back(x);
    }
}

double ColumnGrid::columnWidth(int column) const
{
    const size_t c = size_t(column);
    const double end = c + 1 < m_starts.size() ? m_starts[c + 1] : std::max(m_right, m_starts[c] + 1);
    return end - m_starts[c];
}

int ColumnGrid::columnAt(double x) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), x + m_tolerance);
    return it == m_starts.begin() ? 0 : int(it - m_starts.begin()) - 1;
}

int ColumnGrid::spanOf(double left, double right) const
{
    const int first = columnAt(left);
    const auto it = std::lower_bound(m_starts.begin(), m_starts.end(), right - m_tolerance);
    const int end = int(it - m_starts.begin()); // columns starting before the right edge
    return std::max(1, end - first);
}

} // namespace Zemv
