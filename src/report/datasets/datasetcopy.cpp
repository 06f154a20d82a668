/*
 * Gives each data set component its own cursor when several components of a layout name the same
 * data set. cursorFor finds the first component listed under the data set's alias, which keeps
 * walking the original. Every later listed component gets a snapshot of the rows in a
 * MemoryDataSet, built once per component and cached for the lifetime of this object.
 */
#include "datasetcopy_p.h"

#include "report/model/band.h"
#include "report/datasets/memorydataset.h"
#include "report/model/report.h"

namespace Zemv {

namespace {

std::shared_ptr<MemoryDataSet> copyRows(DataSet *source)
{
    auto copy = std::make_shared<MemoryDataSet>(source->name());
    const int fields = source->fieldCount();
    QList<DataField> list;
    for (int i = 0; i < fields; ++i)
        list.append(source->field(i));
    copy->setFields(list);
    // Only the rows the source visits now are copied; later changes to the source do not reach the
    // copy.
    for (source->first(); !source->eof(); source->next()) {
        QVariantList row;
        row.reserve(fields);
        for (int i = 0; i < fields; ++i)
            row.append(source->value(i));
        copy->addRow(row);
    }
    // Rewinds the source so the component that owns it starts again on its first row.
    source->first();
    return copy;
}

} // namespace

SharedNameCursors::SharedNameCursors() = default;
SharedNameCursors::~SharedNameCursors() = default;

DataSet *SharedNameCursors::cursorFor(const Report *report, const Band *band, DataSet *found, QStringList &warnings)
{
    const QString component = band->dataSetComponent();
    if (!found || component.isEmpty())
        return found;
    // The first component under the alias walks the data set itself.
    QString owner;
    bool listed = false;
    for (const Report::DataSetRef &r : report->layoutDataSets()) {
        if (r.alias.compare(found->name(), Qt::CaseInsensitive) != 0 || r.component.isEmpty())
            continue;
        if (owner.isEmpty())
            owner = r.component;
        if (r.component.compare(component, Qt::CaseInsensitive) == 0)
            listed = true;
    }
    // A component not listed under the alias, or the first one listed, reads the original.
    if (!listed || owner.compare(component, Qt::CaseInsensitive) == 0)
        return found;
    const QString key = component.toCaseFolded();
    auto it = m_copies.find(key);
    if (it == m_copies.end()) {
        it = m_copies.insert(key, copyRows(found));
        const QString w = QStringLiteral("%1: shares the data set name %2 with %3; each is read with its own cursor")
                              .arg(component, found->name(), owner);
        // An identical warning is kept only once.
        if (!warnings.contains(w))
            warnings.append(w);
    }
    return it.value().get();
}

} // namespace Zemv
