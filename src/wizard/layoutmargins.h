#pragma once

#include "layoutchoices.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {

// The rules of the wizard's margin edits: limits, steps and formats per unit,
// the up/down steps, the unit switch, and reading the four texts for a
// layout. Numbers are read and written with the user's locale.
class LayoutMargins
{
public:
    using Units = LayoutChoices::Units;
    enum Side { Top = 0, Bottom = 1, Left = 2, Right = 3 };

    static inline const QString rangeMessage = QStringLiteral("Margins must be between 0 and 4 inches");
    static inline const QString stepErrorPrefix = QStringLiteral("Error changing value: ");

    explicit LayoutMargins(const QLocale &locale = QLocale()) : m_locale(locale) {}

    static double limit(Units u) { return u == LayoutChoices::Inches ? 4.0 : 100.0; }
    static double step(Units u) { return u == LayoutChoices::Inches ? 0.125 : 1.0; }
    static int decimals(Units u) { return u == LayoutChoices::Inches ? 3 : 1; }

    // A number in the unit's format ("0.500", "12.7").
    QString format(double value, Units u) const;
    // A margin text as a number; false when it is not one.
    bool read(const QString &text, double *value) const;

    // One click of a margin's up/down pair: the new text, or the message
    // ("Margins must be between 0 and 4 inches" when the result is above the
    // limit or not above 0, "Error changing value: ..." when the text is not
    // a number).
    Result<QString> stepText(const QString &text, bool up, Units u) const;

    // The four texts (top, bottom, left, right) converted to the other unit.
    // A text that cannot be read counts as 0.5 inch (12.7 mm), and so do the
    // ones after it, as the wizard has always done.
    QStringList convert(const QStringList &texts, Units from, Units to) const;

    // The four texts as margins for a layout; a failure names the first text
    // that is not a number, is negative, or exceeds the unit's limit.
    Result<QMarginsF> parse(const QStringList &texts, Units u) const;

    static QString sideName(int side);

private:
    QLocale m_locale;
};

} // namespace Zemv
