/*
 * Reads a spreadsheet value back from printed text and guards texts against formula evaluation.
 * fromText tries a strict number parse first, then a strict date and time parse, and otherwise
 * keeps the text. Each parser returns the value in canonical form together with a format that
 * shows it as printed. The SpreadsheetText helpers work on their own: defused adds an apostrophe
 * only when a text starts like a formula and is not a numeric literal.
 */
#include "cellvalue.h"

#include <QDate>
#include <QTime>

namespace Zemv {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Plain "-1234.50" or grouped "-1,234.50": returns the format or an empty
// string when the text is not such a number.
QString numberFormat(QStringView t, QString *canonical)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    const bool negative = n > 0 && t.at(0) == QLatin1Char('-');
    if (negative)
        ++i;
    const qsizetype intStart = i;
    bool grouped = false;
    int intDigits = 0;
    int groupLen = -1; // digits since the last ','; -1 before the first
    while (i < n && (isDigit(t.at(i)) || t.at(i) == QLatin1Char(','))) {
        if (t.at(i) == QLatin1Char(',')) {
            // A comma is rejected before any digit, after a group that is not three digits long,
            // or when the first group already has more than three digits: "1,234" passes, while
            // "1,23" and "1234,567" fail.
            if (intDigits == 0 || (groupLen >= 0 && groupLen != 3) || (groupLen < 0 && intDigits > 3))
                return {};
            grouped = true;
            groupLen = 0;
        } else {
            ++intDigits;
            if (groupLen >= 0)
                ++groupLen;
        }
        ++i;
    }
    // The last group after a comma must also have three digits, so "1,2345" fails here.
    if (intDigits == 0 || (grouped && groupLen != 3))
        return {};
    // A leading zero makes a code ("007"), not a number.
    if (t.at(intStart) == QLatin1Char('0') && intDigits > 1)
        return {};
    int decimals = 0;
    if (i < n && t.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(t.at(i))) {
            ++decimals;
            ++i;
        }
        // A trailing point, as in "12.", keeps the text as text.
        if (decimals == 0)
            return {};
    }
    // Any character left over, such as a currency sign, a percent sign or a space, keeps the text
    // as text.
    if (i != n || decimals > 10)
        return {};
    // Doubles keep 15 significant digits; more would print differently.
    int significant = 0;
    bool seenNonZero = false;
    bool allZero = true;
    // Counting starts at the first non-zero digit and runs to the end, decimals and trailing zeros
    // included: "0.00120" has 3 significant digits, and "1234567890123456" has 16, so it stays
    // text.
    for (qsizetype k = intStart; k < n; ++k) {
        if (!isDigit(t.at(k)))
            continue;
        if (t.at(k) != QLatin1Char('0'))
            allZero = false;
        seenNonZero = seenNonZero || t.at(k) != QLatin1Char('0');
        if (seenNonZero)
            ++significant;
    }
    // A negative zero such as "-0.00" stays text.
    if (significant > 15 || (negative && allZero))
        return {};
    // Example: "-1,234.50" yields the format "#,##0.00" and the canonical value "-1234.50".
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    *canonical = t.toString();
    if (grouped)
        canonical->remove(QLatin1Char(','));
    return format;
}

int digitsAt(QStringView t, qsizetype pos, int count)
{
    // -1 means the text is too short or holds a non-digit; callers reject it through their range
    // checks.
    if (pos + count > t.size())
        return -1;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const QChar c = t.at(pos + k);
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// "yyyy-MM-dd", "dd.MM.yyyy" or "MM/dd/yyyy" with leading zeros, optionally
// followed by " hh:mm" or " hh:mm:ss".
bool parseDateTime(QStringView t, QString *iso, QString *format)
{
    if (t.size() < 10)
        return false;
    int y, m, d;
    QString dateFormat;
    // The separator positions choose the field order: 4 and 7 for year first, 2 and 5 for the
    // dotted and slashed forms.
    if (t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
        y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
        dateFormat = QStringLiteral("yyyy\\-mm\\-dd");
    } else if (t.at(2) == QLatin1Char('.') && t.at(5) == QLatin1Char('.')) {
        d = digitsAt(t, 0, 2), m = digitsAt(t, 3, 2), y = digitsAt(t, 6, 4);
        dateFormat = QStringLiteral("dd\\.mm\\.yyyy");
    } else if (t.at(2) == QLatin1Char('/') && t.at(5) == QLatin1Char('/')) {
        m = digitsAt(t, 0, 2), d = digitsAt(t, 3, 2), y = digitsAt(t, 6, 4);
        dateFormat = QStringLiteral("mm/dd/yyyy");
    } else {
        return false;
    }
    // QDate rejects impossible months and days; years before 1900 stay text.
    if (y < 1900 || m < 0 || d < 0 || !QDate(y, m, d).isValid())
        return false;
    int hh = 0, mm = 0, ss = 0;
    QString timeFormat;
    // A time needs a space at index 10 and a colon at index 13; any length other than 16 or 19
    // fails.
    if (t.size() != 10) {
        if (t.size() < 16 || t.at(10) != QLatin1Char(' ') || t.at(13) != QLatin1Char(':'))
            return false;
        hh = digitsAt(t, 11, 2), mm = digitsAt(t, 14, 2);
        timeFormat = QStringLiteral(" hh:mm");
        if (t.size() == 19 && t.at(16) == QLatin1Char(':')) {
            ss = digitsAt(t, 17, 2);
            timeFormat += QStringLiteral(":ss");
        } else if (t.size() != 16) {
            return false;
        }
        // Catches hours above 23, minutes or seconds above 59, and the -1 that a non-digit
        // produces.
        if (!QTime::isValid(hh, mm, ss))
            return false;
    }
    *iso = QStringLiteral("%1-%2-%3T%4:%5:%6.000")
               .arg(y, 4, 10, QLatin1Char('0'))
               .arg(m, 2, 10, QLatin1Char('0'))
               .arg(d, 2, 10, QLatin1Char('0'))
               .arg(hh, 2, 10, QLatin1Char('0'))
               .arg(mm, 2, 10, QLatin1Char('0'))
               .arg(ss, 2, 10, QLatin1Char('0'));
    *format = dateFormat + timeFormat;
    return true;
}

} // namespace

CellValue CellValue::fromText(const QString &text)
{
    CellValue cell;
    QString canonical;
    QString format = numberFormat(text, &canonical);
    if (!format.isEmpty()) {
        cell.type = Number;
        cell.value = canonical;
        cell.format = format;
        return cell;
    }
    QString iso;
    if (parseDateTime(text, &iso, &format)) {
        cell.type = DateTime;
        cell.value = iso;
        cell.format = format;
        return cell;
    }
    // Anything else stays Text with an empty format and the text unchanged.
    cell.value = text;
    return cell;
}

namespace SpreadsheetText {

bool isNumericLiteral(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    // Separators are accepted in any number and order; only digits are counted, so "." or ","
    // alone is not a literal.
    while (i < n && (isDigit(t.at(i)) || t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char(','))) {
        digits += isDigit(t.at(i)) ? 1 : 0;
        ++i;
    }
    if (digits == 0)
        return false;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
            ++i;
        int expDigits = 0;
        while (i < n && isDigit(t.at(i))) {
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return false;
    }
    // One percent sign may end the literal, after any exponent.
    if (i < n && t.at(i) == QLatin1Char('%'))
        ++i;
    return i == n;
}

bool startsLikeFormula(QStringView t)
{
    if (t.isEmpty())
        return false;
    switch (t.at(0).unicode()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
        return true;
    default:
        return false;
    }
}

QString defused(const QString &text)
{
    // "-12.5" and "+3" stay as they are, while "=SUM(A1)" and "-abc" become "'=SUM(A1)" and
    // "'-abc".
    if (startsLikeFormula(text) && !isNumericLiteral(text))
        return QLatin1Char('\'') + text;
    return text;
}

} // namespace SpreadsheetText
} // namespace Zemv
