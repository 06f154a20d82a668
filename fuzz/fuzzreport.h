#pragma once

// A fuzzed layout loaded and prepared over a small data set, for the targets
// that go on to paint and export it.

#include "fuzzcommon.h"

#include "report/datasets/memorydataset.h"
#include "report/model/report.h"
#include "report/preparation/preparedreport.h"
#include "report/preparation/reportpreparer.h"

#include <QDir>
#include <QTemporaryDir>

#include <limits>

namespace ZemvFuzz {

// Pages a target paints or exports at most: the preparation is fuzzed by the
// layout target; here each page costs a rendering.
constexpr int maxPages = 3;

struct PreparedLayout {
    Zemv::Report report;
    Zemv::MemoryDataSet data{QStringLiteral("DS")};
    Zemv::PreparedReport prepared;

    // False when the bytes are no layout or do not prepare.
    bool load(const uint8_t *bytes, size_t size)
    {
        if (!report.loadFromData(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size))))
            return false;
        data.addField(QStringLiteral("Name"));
        data.addField(QStringLiteral("Qty"), Zemv::FieldType::Integer);
        data.addRow({QStringLiteral("Bolt"), 3});
        data.addRow({QString(), std::numeric_limits<qint64>::min()});
        data.first();
        report.addDataSet(&data);
        Zemv::ReportPreparer preparer(&report);
        return preparer.prepare(&prepared);
    }
};

// A folder for the files a target writes, emptied after every input.
inline QString scratchFolder()
{
    static const QTemporaryDir dir;
    return dir.path();
}

inline void clearScratch()
{
    QDir dir(scratchFolder());
    dir.removeRecursively();
    QDir().mkpath(scratchFolder());
}

} // namespace ZemvFuzz
