#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace Zemv {

class Report;
class ReportComponent;

// The fill of a layout element as the Windows designer stores it: a kind
// ("FillType": brush, gradient or glass) and its "Fill.*" settings. Pages and
// bands keep these settings among their foreign attributes; views take their
// colour into their fill colour when the layout is read.
//
// Prepared pages know one solid colour per object, so a gradient or glass fill
// comes out as the colour it shows on average, and a hatched brush as its
// background; `skipped` then says what was lost.
class FillStyle
{
public:
    // The colour the element's fill paints with; invalid when none. `present`
    // (when given) is set when the element has any fill setting at all.
    static QColor colorOf(const ReportComponent *c, QString *skipped = nullptr, bool *present = nullptr);
    // Same for the fill settings under a prefix ("Highlight." for a highlight).
    static QColor colorOf(const ReportComponent *c, const QString &prefix, QString *skipped, bool *present);

    // After a layout is read: every view's fill from its "Fill.*" settings,
    // with one warning "<object>: <what was skipped>" per fill that cannot be
    // painted as designed (bands and pages warn here too).
    static void applyLoaded(Report *report, QStringList *warnings);

    // A colour named the way Delphi streams write it ("clRed", "clBtnFace",
    // "$00FF8000", a decimal BGR value).
    static QColor delphiColor(const QString &text, bool *ok = nullptr);
};

} // namespace Zemv
