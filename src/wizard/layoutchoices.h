#pragma once

#include "report/model/reportpage.h"

#include <QMarginsF>
#include <QString>
#include <QStringList>

namespace Zemv {

// What the user asks of a new view layout: the choices of the layout wizard's
// pages, or of the command line's new-view options. Detail fields of linked
// tables are not here: they live in the report window's slots, where the
// wizard writes them as soon as they change (LayoutSources carries them).
struct LayoutChoices {
    enum ReportType { Tabular = 0, Form = 1 };
    enum Units { Inches = 0, Millimetres = 1 };

    QString title;
    ReportType reportType = Tabular;
    ReportPage::Orientation orientation = ReportPage::Portrait;
    int paperCode = 1;   // 1..39, the paper codes of the layout (1 = Letter)
    int fontSize = 8;    // points, 1..100
    bool logo = false;   // CompanyLogo.jpg of the base folder in the title band
    bool printDate = true;
    bool printTime = true;
    bool pageNumber = true;
    // Master band fields, qualified (Table.Field) or plain; empty: the data
    // set's fields at positions 2 to 7.
    QStringList fields;
    // The group levels, outermost first (the checked leading run of the sort order).
    QStringList groupFields;
    bool newPagePerGroup = false;
    // Page margins in `units` (millimetres for the item captioned "cm").
    QMarginsF margins{0.5, 0.5, 0.5, 0.5};
    Units units = Inches;

    // The margins in millimetres.
    QMarginsF marginsMm() const
    {
        const double f = units == Inches ? 25.4 : 1.0;
        return QMarginsF(margins.left() * f, margins.top() * f, margins.right() * f, margins.bottom() * f);
    }

    static constexpr int minFontSize = 1;
    static constexpr int maxFontSize = 100;
    static constexpr int defaultFontSize = 8;

    // The wizard's paper list: item i selects paper code i + 1.
    static QStringList paperSizeNames();
};

} // namespace Zemv
