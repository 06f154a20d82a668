#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace Zemv {

// Columns of a spreadsheet or table made from the left edges of the objects
// placed on pages: edges closer than the tolerance are one column, a column
// reaches to the next one's start, the last one to the rightmost object edge.
class ColumnGrid
{
public:
    explicit ColumnGrid(double tolerance = 2.0) : m_tolerance(tolerance) {}

    void addObject(double left, double right);
    // Clusters the edges seen so far; call before the queries below.
    void finish();

    int columnCount() const { return int(m_starts.size()); }
    double columnLeft(int column) const { return m_starts[size_t(column)]; }
    double columnWidth(int column) const;
    // The column an object starting at x belongs to (the last column starting
    // at or before x, within the tolerance); 0 when x lies before every column.
    int columnAt(double x) const;
    // How many columns an object from left to right covers (at least 1).
    int spanOf(double left, double right) const;

private:
    double m_tolerance;
    std::map<long long, int> m_edges; // quarter units -> count
    double m_right = 0;
    std::vector<double> m_starts;
};

} // namespace Zemv
