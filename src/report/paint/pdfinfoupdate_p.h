#pragma once

// Adds what Qt 6.4's QPdfWriter cannot write (author, subject, bookmarks) to a
// finished PDF as an incremental update: new objects, a new xref section and a
// trailer pointing back to the old one. Internal to the engine.

#include "report/preparation/preparedreport.h"

#include "core/result.h"

namespace Zemv {

struct PdfInfoUpdate {
    QString title, author, subject, creator;
    QList<OutlineItem> outline;
    QList<QSizeF> pageHeights; // page sizes in layout units, for bookmark positions

    Status apply(QByteArray *pdf) const;
};

} // namespace Zemv
