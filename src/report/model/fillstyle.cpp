/*
 * Turns the fill settings a layout keeps among its foreign attributes into one colour. delphiColor
 * parses a single colour value. colorOf reads FillType and the Fill.* keys under an optional
 * prefix, reduces a gradient, glass or hatched fill to one colour and says what that lost.
 * applyLoaded walks the component tree from the report down: text, picture and shape views take
 * that colour as their fill colour, while bands and pages keep their attributes as read and only
 * add warnings.
 */
#include "fillstyle.h"

#include "report.h"
#include "reportview.h"

#include <algorithm>

namespace Zemv {

namespace {

// Matches keys case-insensitively and returns the first match; *found is always written, so it
// must not be null.
QString attr(const ReportComponent *c, const QString &name, bool *found)
{
    for (const auto &a : c->foreignAttributes())
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return a.second;
        }
    *found = false;
    return {};
}

// Blends the RGB channels linearly, t = 0 giving a and 1 giving b; an invalid side yields the
// other colour, and alpha is dropped. Example: white and black at 0.5 give (0.5, 0.5, 0.5).
QColor mix(const QColor &a, const QColor &b, double t = 0.5)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

void applyTree(ReportComponent *c, QStringList *warnings)
{
    const ObjectKind k = c->kind();
    if (k == ObjectKind::Text || k == ObjectKind::Picture || k == ObjectKind::Shape || k == ObjectKind::Band
        || k == ObjectKind::Page) {
        QString skipped;
        bool present = false;
        const QColor color = FillStyle::colorOf(c, &skipped, &present);
        // A view with no fill setting at all keeps its current fill colour untouched.
        if (present && k != ObjectKind::Band && k != ObjectKind::Page) {
            // The colour becomes the view's own; "Fill.BackColor" is then
            // written back as the fill colour, the rest as read.
            auto *v = static_cast<ReportView *>(c);
            auto &fa = c->foreignAttributes();
            // Walks backwards so removing an entry does not shift the indices still to visit; this
            // match is case-sensitive, unlike attr().
            for (qsizetype i = fa.size(); i-- > 0;)
                if (fa[i].first == QLatin1String("Fill.BackColor"))
                    fa.removeAt(i);
            v->setFillColor(color);
        }
        if (!skipped.isEmpty() && warnings)
            warnings->append(QStringLiteral("%1: %2").arg(c->name(), skipped));
    }
    for (ReportComponent *ch : c->children())
        applyTree(ch, warnings);
}

} // namespace

// clNone and clDefault give an invalid colour with *ok true. Named colours match
// case-insensitively. Anything else must be '$' plus hex or a decimal number, which is handed to
// colorFromDelphi; unparsable text, empty included, gives an invalid colour with *ok false.
QColor FillStyle::delphiColor(const QString &text, bool *ok)
{
    static const struct {
        const char *name;
        QRgb rgb;
    } named[] = {
        {"clBlack", 0x000000},   {"clMaroon", 0x800000}, {"clGreen", 0x008000},   {"clOlive", 0x808000},
        {"clNavy", 0x000080},    {"clPurple", 0x800080}, {"clTeal", 0x008080},    {"clGray", 0x808080},
        {"clSilver", 0xc0c0c0},  {"clRed", 0xff0000},    {"clLime", 0x00ff00},    {"clYellow", 0xffff00},
        {"clBlue", 0x0000ff},    {"clFuchsia", 0xff00ff}, {"clAqua", 0x00ffff},   {"clWhite", 0xffffff},
        {"clMoneyGreen", 0xc0dcc0}, {"clSkyBlue", 0xa6caf0}, {"clCream", 0xfffbf0}, {"clMedGray", 0xa0a0a4},
        {"clBtnFace", 0xf0f0f0}, {"clWindow", 0xffffff}, {"clWindowText", 0x000000}, {"clInfoBk", 0xffffe1},
        {"clBtnShadow", 0xa0a0a0}, {"clGrayText", 0x6d6d6d}, {"clHighlight", 0x0078d7},
    };
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("clDefault"), Qt::CaseInsensitive) == 0)
        return {};
    for (const auto &n : named)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(n.rgb);
    bool good = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&good, 16);
    else
        v = t.toLongLong(&good);
    if (ok)
        *ok = good;
    return good ? colorFromDelphi(v) : QColor();
}

QColor FillStyle::colorOf(const ReportComponent *c, QString *skipped, bool *present)
{
    return colorOf(c, QString(), skipped, present);
}

// *present turns true for a FillType other than ftBrush, for any colour key the chosen branch
// finds (an unparsable one then falls back to its default), or for Fill.Style bsClear.
QColor FillStyle::colorOf(const ReportComponent *c, const QString &prefix, QString *skipped, bool *present)
{
    bool found = false;
    const QString type = attr(c, prefix + QLatin1String("FillType"), &found);
    // "FillType" alone (ftBrush) says nothing about the colour.
    bool any = found && type.compare(QLatin1String("ftBrush"), Qt::CaseInsensitive) != 0;
    auto color = [&](const char *name, const QColor &def) {
        bool f = false;
        const QString v = attr(c, prefix + QLatin1String(name), &f);
        any = any || f;
        if (!f)
            return def;
        bool ok = false;
        const QColor col = delphiColor(v, &ok);
        return ok ? col : def;
    };
    QColor result;
    QString lost;
    // With both ends unset, the ends default to white and black, so a bare ftGradient paints mid
    // grey.
    if (type.compare(QLatin1String("ftGradient"), Qt::CaseInsensitive) == 0) {
        const QColor a = color("Fill.StartColor", Qt::white), b = color("Fill.EndColor", Qt::black);
        result = mix(a, b);
        lost = QStringLiteral("gradient fill painted in one colour (between %1 and %2)").arg(a.name(), b.name());
    } else if (type.compare(QLatin1String("ftGlass"), Qt::CaseInsensitive) == 0) {
        // Glass: the colour with a lighter half; on average a little lighter.
        const QColor base = color("Fill.Color", Qt::white);
        bool f = false;
        double blend = 0.2;
        const QString b = attr(c, prefix + QLatin1String("Fill.Blend"), &f);
        if (f)
            blend = std::clamp(b.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 0.0, 1.0);
        result = mix(base, Qt::white, blend / 2);
        lost = QStringLiteral("glass fill painted in one colour (%1)").arg(result.name());
    } else {
        // Used for ftBrush, a missing FillType and unknown types alike; with no usable
        // Fill.BackColor the colour stays invalid (no fill).
        result = color("Fill.BackColor", QColor());
        bool f = false;
        const QString style = attr(c, prefix + QLatin1String("Fill.Style"), &f);
        if (f && style.compare(QLatin1String("bsClear"), Qt::CaseInsensitive) == 0) {
            any = true;
            result = QColor();
        }
        else if (f && style.compare(QLatin1String("bsSolid"), Qt::CaseInsensitive) != 0) {
            // A hatched brush: lines of the fore colour over the back colour.
            lost = QStringLiteral("hatch fill %1 painted as its background colour").arg(style);
        }
    }
    if (present)
        *present = any;
    if (skipped)
        *skipped = lost;
    return result;
}

void FillStyle::applyLoaded(Report *report, QStringList *warnings)
{
    applyTree(report, warnings);
}

} // namespace Zemv
