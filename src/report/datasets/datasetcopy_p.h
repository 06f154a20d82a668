#pragma once

// Layouts where two data set components share one DataSetName (a slip in the
// designer): the application supplies one data set under that name, yet each
// component walks it with a cursor of its own. Internal to the engine.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace Zemv {

class Band;
class DataSet;
class MemoryDataSet;
class Report;

class SharedNameCursors
{
public:
    SharedNameCursors();
    ~SharedNameCursors();

    // The data set `band` walks: `found` itself, or, where the band's
    // component shares the alias of `found` with an earlier component of the
    // layout, a copy of its rows with its own cursor. The first time, a
    // warning naming both components goes to `warnings`.
    DataSet *cursorFor(const Report *report, const Band *band, DataSet *found, QStringList &warnings);

private:
    QHash<QString, std::shared_ptr<MemoryDataSet>> m_copies; // by case-folded component name
};

} // namespace Zemv
