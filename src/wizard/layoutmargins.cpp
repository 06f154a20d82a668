/*
 * Reads, writes, steps, converts and checks the wizard's margin texts. read() is the single
 * parser: it tries the user's locale, then the C locale, and accepts only finite values.
 * stepText(), convert() and parse() all go through read() and format(), so every path accepts the
 * same texts and writes the same shape.
 */
#include "layoutmargins.h"

#include <cmath>

namespace Zemv {

namespace {
// Steps of 0.125 add up exactly; the tolerance only absorbs texts typed with
// more decimals than the format shows.
constexpr double tolerance = 1e-9;
// Used by convert() for texts that cannot be read; in millimetres it becomes 0.5 × 25.4 = 12.7.
constexpr double fallbackInches = 0.5;
} // namespace

QString LayoutMargins::format(double value, Units u) const
{
    QLocale l = m_locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', decimals(u));
}

bool LayoutMargins::read(const QString &text, double *value) const
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = m_locale.toDouble(t, &ok);
    // A second try with the C locale lets "12.5" typed with a dot still read under a locale whose
    // decimal mark is a comma.
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // "nan" and "inf" read as numbers but measure nothing: every comparison
    // with a limit passes them on.
    ok = ok && std::isfinite(v);
    if (ok)
        *value = v;
    return ok;
}

Result<QString> LayoutMargins::stepText(const QString &text, bool up, Units u) const
{
    double v = 0;
    if (!read(text, &v))
        return Failure(stepErrorPrefix + QStringLiteral("'%1' is not a valid number").arg(text));
    v += up ? step(u) : -step(u);
    // Stepping may reach the limit but not 0. In inches, "3.875" up gives 4.0, which is accepted;
    // "4.000" up gives 4.125, which fails; "0.125" down gives 0, which fails, although parse()
    // allows 0.
    if (v > limit(u) + tolerance || v <= tolerance)
        return Failure(rangeMessage);
    return format(v, u);
}

QStringList LayoutMargins::convert(const QStringList &texts, Units from, Units to) const
{
    if (from == to)
        return texts;
    const double factor = to == LayoutChoices::Millimetres ? 25.4 : 1.0 / 25.4;
    // The fallback is given in the source unit so that after the factor it is 0.5 inch in either
    // unit.
    const double fallback = from == LayoutChoices::Inches ? fallbackInches : fallbackInches * 25.4;
    QStringList out;
    bool failed = false;
    for (const QString &t : texts) {
        double v = fallback;
        // Once a text fails, read() is skipped for the rest. ["1","x","2","3"] in inches gives
        // "25.4","12.7","12.7","12.7".
        if (!failed && !read(t, &v)) {
            failed = true;
            v = fallback;
        }
        out.append(format(v * factor, to));
    }
    return out;
}

Result<QMarginsF> LayoutMargins::parse(const QStringList &texts, Units u) const
{
    double v[4] = {0, 0, 0, 0};
    for (int side = 0; side < 4; ++side) {
        // value() yields an empty text for an absent side, which does not read as a number, so a
        // list shorter than four fails on that side.
        const QString t = texts.value(side);
        if (!read(t, &v[side]))
            return Failure(QStringLiteral("The %1 margin \"%2\" is not a number.").arg(sideName(side), t));
        if (v[side] < 0 || v[side] > limit(u) + tolerance)
            return Failure(rangeMessage);
    }
    // v is indexed in Side order (top, bottom, left, right), but QMarginsF takes left, top, right,
    // bottom.
    return QMarginsF(v[Left], v[Top], v[Right], v[Bottom]);
}

QString LayoutMargins::sideName(int side)
{
    switch (side) {
    case Top: return QStringLiteral("top");
    case Bottom: return QStringLiteral("bottom");
    case Left: return QStringLiteral("left");
    // Right and any value outside the enum both name the right side.
    default: return QStringLiteral("right");
    }
}

} // namespace Zemv
