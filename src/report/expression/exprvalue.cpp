#include "exprvalue_p.h"

#include "reporttypes.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace Zemv {

namespace {
// The Julian day of day count 0: daysFromDate subtracts it and splitDays adds it back.
const qint64 baseJulian = QDate(1899, 12, 30).toJulianDay();

// Appends the last two decimal digits of v, zero-padded: 7 gives "07" and 2024 gives "24". Callers
// pass 0..99, or split a year into y / 100 and y % 100.
void append2(QString &out, int v)
{
    const QChar digits[2] = {QChar(u'0' + (v / 10) % 10), QChar(u'0' + v % 10)};
    out.append(digits, 2);
}
} // namespace

qint64 saturatedInt(double v)
{
    // Casting a double outside the 64-bit range is undefined: data and report
    // text can hold any number, so the result saturates (NaN gives 0).
    if (std::isnan(v))
        return 0;
    // This literal rounds to 2^63, so >= catches every double whose cast would overflow.
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return qint64(v);
}

// Day 0 is the base day, so 1899-12-31 gives 1 and 1900-01-01 gives 2.
double daysFromDate(const QDate &d) { return double(d.toJulianDay() - baseJulian); }
// There are 86400000 ms in a day: 12:00 gives 0.5 and 06:00 gives 0.25.
double daysFromTime(const QTime &t) { return t.msecsSinceStartOfDay() / 86400000.0; }
double daysFromDateTime(const QDateTime &dt)
{
    // The date and time are read in dt's own time spec, with no conversion to UTC.
    return daysFromDate(dt.date()) + daysFromTime(dt.time());
}

namespace {

// A day count as its Julian day and the milliseconds into that day.
void splitDays(double days, qint64 *julianDay, int *msecs)
{
    // QDate's own range ends far inside this: beyond it the date is invalid.
    const double whole = std::floor(std::clamp(std::isnan(days) ? 0.0 : days, -1e12, 1e12));
    // The fraction of the day in milliseconds: 1.75 gives whole 1 and 64800000 ms. A NaN count
    // yields NaN here, which saturatedInt turns into 0.
    qint64 ms = saturatedInt(std::round((days - whole) * 86400000.0));
    // Only a clamped, infinite or NaN count puts the fraction outside one day, and the time then
    // becomes midnight.
    if (ms < 0 || ms > 86400000)
        ms = 0;
    // whole lies within ±1e12, so this sum cannot overflow.
    qint64 jd = baseJulian + qint64(whole);
    // Rounding can reach a full day: 0.9999999999 days rounds to 86400000 ms, which becomes 0 ms
    // on the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++jd;
    }
    *julianDay = jd;
    *msecs = int(ms);
}

// Writes v in decimal with no locale. The 24 bytes hold the 20 characters of the longest qint64,
// "-9223372036854775808".
void appendInt(QString &out, qint64 v)
{
    char buf[24];
    const char *end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out += QLatin1StringView(buf, end - buf);
}

} // namespace

// The day count as a UTC QDateTime, so no time-zone offset or daylight gap changes the wall time.
// A day QDate cannot hold gives an invalid date.
QDateTime dateTimeFromDays(double days)
{
    qint64 jd;
    int ms;
    splitDays(days, &jd, &ms);
    return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
}

// Maps a QVariant by its type id. Null or invalid gives Null, and any type not listed becomes the
// text that QVariant::toString gives for it.
Value Value::fromVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Value();
    switch (v.typeId()) {
    case QMetaType::QString: return fromString(v.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return fromInt(v.toLongLong());
    case QMetaType::ULongLong: return fromInt(qint64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return fromFloat(v.toDouble());
    case QMetaType::Bool: return fromBool(v.toBool());
    // Date and time values become day counts tagged with their type, so arithmetic sees numbers
    // while printing still shows dates.
    case QMetaType::QDate: return fromDays(daysFromDate(v.toDate()), Date);
    case QMetaType::QTime: return fromDays(daysFromTime(v.toTime()), Time);
    case QMetaType::QDateTime: return fromDays(daysFromDateTime(v.toDateTime()), DateTime);
    case QMetaType::QByteArray: return fromString(QString::fromUtf8(v.toByteArray()));
    default: return fromString(v.toString());
    }
}

// Date types give their day count, so 1900-01-01 12:00 reads as 2.5. Text is trimmed and parsed
// with '.', then again with commas turned into points, so "1,5" gives 1.5. Text that fails both
// attempts gives 0, as Null does.
double Value::toDouble() const
{
    switch (type) {
    case Bool: return b ? 1 : 0;
    case Int: return double(i);
    case Float:
    case Date:
    case Time:
    case DateTime: return f;
    case String: {
        bool ok = false;
        QString t = s.trimmed();
        double d = t.toDouble(&ok);
        if (!ok) {
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            d = t.toDouble(&ok);
        }
        return ok ? d : 0;
    }
    default: return 0;
    }
}

qint64 Value::toInt() const
{
    switch (type) {
    case Int: return i;
    case Bool: return b ? 1 : 0;
    case String: {
        bool ok = false;
        const qint64 v = s.trimmed().toLongLong(&ok);
        return ok ? v : saturatedInt(std::round(toDouble()));
    }
    default: return saturatedInt(std::round(toDouble()));
    }
}

// Only the text "True" in any letter case, or exactly "1", is true; the text is not trimmed, so "
// 1" is false. Dates and Null are false.
bool Value::toBool() const
{
    switch (type) {
    case Bool: return b;
    case Int: return i != 0;
    case Float: return f != 0;
    case String: return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    default: return false;
    }
}

// Appends to out, so that a caller can build one text from many values.
void Value::appendTo(QString &out) const
{
    switch (type) {
    case Null: return;
    case Bool: out += b ? QLatin1String("True") : QLatin1String("False"); return;
    case Int: appendInt(out, i); return;
    case Float: {
        // Whole floats below 1e15 print as integers ("3", not "3.0"). Other floats use 15
        // significant digits, so 0.1 + 0.2 prints "0.3" and 1e20 prints "1e+20".
        if (std::isfinite(f) && f == std::floor(f) && std::fabs(f) < 1e15)
            appendInt(out, qint64(f));
        else
            out += QString::number(f, 'g', 15);
        return;
    }
    case String: out += s; return;
    case Date:
    case Time:
    case DateTime: {
        // Every date cell of every row comes here: the parts are read once
        // from the day count, without a QDateTime and a calendar look-up
        // per part.
        qint64 jd;
        int ms;
        splitDays(f, &jd, &ms);
        const QDate day = QDate::fromJulianDay(jd);
        int y = 0, m = 0, d = 0;
        if (day.isValid())
            day.getDate(&y, &m, &d);
        // The fast path covers only years 0..9999, which fit four digits written as two append2
        // calls: 2024 becomes "20" and then "24".
        if (day.isValid() && y >= 0 && y <= 9999) {
            if (type != Time) {
                append2(out, y / 100);
                append2(out, y % 100);
                out += QLatin1Char('-');
                append2(out, m);
                out += QLatin1Char('-');
                append2(out, d);
            }
            if (type == DateTime)
                out += QLatin1Char(' ');
            if (type != Date) {
                // ms is below 86400000, so the hour stays in 0..23: 45296000 ms gives 12:34:56.
                append2(out, ms / 3600000);
                out += QLatin1Char(':');
                append2(out, ms / 60000 % 60);
                out += QLatin1Char(':');
                append2(out, ms / 1000 % 60);
            }
            return;
        }
        // Years outside 0..9999, and days QDate cannot hold, take this slower path through
        // QDateTime; the year is padded to at least four digits.
        const QDateTime dt = dateTimeFromDays(f);
        if (type != Time) {
            const QDate d = dt.date();
            out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            out += QLatin1Char('-');
            append2(out, d.month());
            out += QLatin1Char('-');
            append2(out, d.day());
        }
        if (type == DateTime)
            out += QLatin1Char(' ');
        if (type != Date) {
            const QTime t = dt.time();
            append2(out, t.hour());
            out += QLatin1Char(':');
            append2(out, t.minute());
            out += QLatin1Char(':');
            append2(out, t.second());
        }
        return;
    }
    }
}

QString Value::toString() const
{
    // Text is returned directly, without going through appendTo.
    if (type == String)
        return s;
    QString out;
    appendTo(out);
    return out;
}

// Date types go back through dateTimeFromDays: a Date yields a QDate, a Time a QTime and a
// DateTime a UTC QDateTime.
QVariant Value::toVariant() const
{
    switch (type) {
    case Null: return {};
    case Bool: return b;
    case Int: return i;
    case Float: return f;
    case String: return s;
    case Date: return dateTimeFromDays(f).date();
    case Time: return dateTimeFromDays(f).time();
    case DateTime: return dateTimeFromDays(f);
    }
    return {};
}

namespace ValueFormat {

namespace {

// One C locale, built on first use and shared by every later call.
const QLocale &cLocale()
{
    static const QLocale c = QLocale::c();
    return c;
}

// A number written with "." as the locale writes its decimal point.
QString withDecimalPoint(QString number, const QLocale &locale)
{
    // number is text that QString::number wrote with '.', so a locale whose point is ',' turns
    // "1.5" into "1,5".
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        number.replace(QLatin1Char('.'), point);
    return number;
}

// One FormatFloat section read once: the digit pattern and the literal text
// around it.
struct Section {
    bool empty = true;      // as written
    bool hasDigits = false;
    QString prefix, suffix; // literal text, quotes removed (all of it without digits)
    bool thousands = false;
    // minInt counts the '0's before the point, minFrac the '0's after it, and maxFrac adds the
    // '#'s after it. For "#,##0.0#" this gives minInt 1, minFrac 1, maxFrac 2 and thousands true.
    int minInt = 0, minFrac = 0, maxFrac = 0;
};

// Walks the format once, skipping quoted text, to find the first and last of '0', '#', '.' and
// ','. The span between them is the pattern and the rest is literal: "'USD' #,##0.00 net" gives
// prefix "USD ", pattern "#,##0.00" and suffix " net".
Section parseSection(const QString &fmt)
{
    // Find the digit placeholders region; text outside it is literal.
    int first = -1, last = -1;
    bool inQuote = false;
    QChar quote;
    for (int k = 0; k < fmt.size(); ++k) {
        const QChar c = fmt.at(k);
        // An unclosed quote runs to the end of the format, so none of its characters counts as a
        // digit placeholder.
        if (inQuote) {
            if (c == quote) inQuote = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0) first = k;
            last = k;
        }
    }
    // Removes the quote marks and keeps the text between them; a quote of the other kind inside a
    // quoted run is kept as text.
    auto literal = [](const QString &s) {
        QString out;
        bool inQ = false;
        QChar q;
        for (QChar c : s) {
            if (inQ) {
                if (c == q) inQ = false;
                else out += c;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                inQ = true;
                q = c;
            } else
                out += c;
        }
        return out;
    };
    Section sec;
    sec.empty = fmt.isEmpty();
    // A section without placeholders is all literal: "zero" prints as it stands whenever that
    // section is picked.
    if (first < 0) {
        sec.prefix = literal(fmt);
        return sec;
    }
    sec.hasDigits = true;
    // Characters between the first and last placeholder that are not placeholders themselves count
    // toward nothing and are not printed.
    const QString pattern = fmt.mid(first, last - first + 1);
    // Only the first '.' splits the pattern.
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    sec.thousands = intPart.contains(QLatin1Char(','));
    sec.minInt = int(intPart.count(QLatin1Char('0')));
    sec.minFrac = int(fracPart.count(QLatin1Char('0')));
    sec.maxFrac = sec.minFrac + int(fracPart.count(QLatin1Char('#')));
    sec.prefix = literal(fmt.left(first));
    sec.suffix = literal(fmt.mid(last + 1));
    return sec;
}

// Formats |v| with the digit pattern of one FormatFloat section.
QString formatSection(const Section &sec, double v, bool negative, const QLocale &locale)
{
    if (!sec.hasDigits)
        return sec.prefix;
    // A number of every row of a report goes through here: the parts are
    // views of the one formatted number, written once into the result.
    const QString num = QString::number(std::fabs(v), 'f', sec.maxFrac);
    // num is |v| rounded to maxFrac places with '.' as the point. ip and fp are views into it, so
    // the digits are copied only once, into out.
    QStringView ip(num), fp;
    const qsizetype nd = num.indexOf(QLatin1Char('.'));
    if (nd >= 0) {
        ip = QStringView(num).left(nd);
        fp = QStringView(num).mid(nd + 1);
    }
    // Drops the optional zeros: 2.5 under "0.0##" gives "2.500" and keeps "2.5", while under
    // "0.00" it keeps "2.50".
    while (fp.size() > sec.minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // With no '0' before the point, a zero whole part disappears: 0.5 under "#.##" prints ".5".
    if (ip == QLatin1String("0") && sec.minInt == 0)
        ip = {};
    // The whole part with its leading zeros: `pad` zeros, then ip.
    const qsizetype pad = std::max<qsizetype>(0, sec.minInt - ip.size());
    const qsizetype whole = pad + ip.size();
    // Reads the padded whole part without building it: minInt 4 and ip "12" give pad 2, so the
    // digits are 0, 0, 1, 2.
    const auto digitAt = [&](qsizetype k) { return k < pad ? QChar(QLatin1Char('0')) : ip.at(k - pad); };
    QString out;
    // The extra room covers one separator per three digits, the sign and the point.
    out.reserve(sec.prefix.size() + sec.suffix.size() + whole + whole / 3 + fp.size() + 4);
    if (negative)
        out += QLatin1Char('-');
    out += sec.prefix;
    const qsizetype bodyStart = out.size();
    // Groups from the right. For the seven digits "1234567", separators go before k = 1 and k = 4,
    // giving "1,234,567". Only a ',' before the point enables grouping, and only when there are
    // more than three digits.
    if (sec.thousands && whole > 3) {
        const QString separator = locale.groupSeparator();
        for (qsizetype k = 0; k < whole; ++k) {
            if (k > 0 && (whole - k) % 3 == 0)
                out += separator;
            out += digitAt(k);
        }
    } else {
        for (qsizetype k = 0; k < pad; ++k)
            out += QLatin1Char('0');
        out += ip;
    }
    if (!fp.isEmpty()) {
        out += locale.decimalPoint();
        out += fp;
    }
    // An empty body prints "0": 0 under "#.##" would otherwise print nothing.
    if (out.size() == bodyStart)
        out += QLatin1Char('0');
    out += sec.suffix;
    return out;
}

// The sections of a format, read once: a report formats every row's value
// with the same format.
const std::vector<Section> &sectionsOf(const QString &format)
{
    // Each thread caches one format, so no locking is needed. A different format is parsed again,
    // and the returned reference stays valid until this thread calls with another format.
    thread_local QString lastFormat;
    thread_local std::vector<Section> last;
    if (last.empty() || format != lastFormat) {
        last.clear();
        for (const QString &part : format.split(QLatin1Char(';')))
            last.push_back(parseSection(part));
        lastFormat = format;
    }
    return last;
}

} // namespace

// The first section serves positive values and any case without its own section. The second serves
// negatives and prints no minus sign, and the third serves zero. "0.00;(0.00);-" prints -3 as
// "(3.00)" and 0 as "-".
QString formatFloat(const QString &format, double v, const QLocale &locale)
{
    // An empty format prints the shortest form that Value::toString gives, with the locale's
    // decimal point.
    if (format.isEmpty())
        return withDecimalPoint(Value::fromFloat(v).toString(), locale);
    const std::vector<Section> &sections = sectionsOf(format);
    auto nonEmpty = [&](size_t i) { return sections.size() > i && !sections[i].empty; };
    if (v < 0 && nonEmpty(1))
        return formatSection(sections[1], v, false, locale);
    if (v == 0 && nonEmpty(2))
        return formatSection(sections[2], v, false, locale);
    // A negative value that rounds to zero prints without the sign.
    QString r = formatSection(sections[0], v, false, locale);
    // Under "0.00", -0.004 prints "0.00" and not "-0.00".
    if (v < 0) {
        bool allZero = true;
        for (QChar c : r)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (!allZero)
            r = formatSection(sections[0], v, true, locale);
    }
    return r;
}

// The C locale keeps the yyyy-mm-dd text. Any type that is not a date is read as a day count and
// shown as a date, so the number 2 gives 1 January 1900.
QString shortDate(const Value &v, const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return v.toString();
    const QDateTime dt = dateTimeFromDays(v.toDouble());
    if (!dt.date().isValid())
        return QString();
    switch (v.type) {
    case Value::Time: return locale.toString(dt.time(), QLocale::ShortFormat);
    case Value::DateTime: return locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                 + locale.toString(dt.time(), QLocale::LongFormat);
    default: return locale.toString(dt.date(), QLocale::ShortFormat);
    }
}

// Walks the format once. Quoted text is copied, "am/pm" and "ampm" print the half of the day, and
// each run of one field letter, in either case, picks its form by length: "d" gives 5, "dd" gives
// 05, "ddd" a short day name and "dddd" a long one. Other characters are copied.
QString formatDateTime(const QString &format, double days, const QLocale &locale)
{
    const QDateTime dt = dateTimeFromDays(days);
    const QDate d = dt.date();
    // A number of days past the calendar's end names no day and no month.
    if (!d.isValid())
        return QString();
    const QTime t = dt.time();
    QString out;
    const QString f = format.isEmpty() ? QStringLiteral("yyyy-mm-dd hh:nn:ss") : format;
    const int n = int(f.size());
    bool lastWasHour = false;
    // The length of the run of c from k, ignoring case: "YYyy" gives 4.
    auto countRun = [&](int k, QChar c) {
        int m = k;
        while (m < n && f.at(m).toLower() == c)
            ++m;
        return m - k;
    };
    for (int k = 0; k < n;) {
        const QChar c = f.at(k);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // An unclosed quote copies the rest of the format as text.
            const int e = int(f.indexOf(c, k + 1));
            out += f.mid(k + 1, e < 0 ? -1 : e - k - 1);
            k = e < 0 ? n : e + 1;
            continue;
        }
        if (f.mid(k, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QLatin1String("am") : QLatin1String("pm");
            k += 5;
            continue;
        }
        if (f.mid(k, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM");
            k += 4;
            continue;
        }
        const int run = countRun(k, lc);
        if (lc == QLatin1Char('y')) {
            // A run of one or two prints the year modulo 100 in two digits (2024 gives "24");
            // longer runs print at least four digits.
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                            : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            k += run;
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // "m" or "mm" right after an hour field means minutes. Literal characters leave the
            // flag set, so "hh:mm" prints minutes while "dd.mm" prints the month; y, m, d and s
            // fields clear it.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            } else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            else if (run == 3) out += locale.monthName(d.month(), QLocale::ShortFormat);
            else out += locale.monthName(d.month(), QLocale::LongFormat);
            k += run;
            lastWasHour = false;
        } else if (lc == QLatin1Char('d')) {
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            else if (run == 3) out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            k += run;
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            // Hours always print on the 24-hour clock, also next to am/pm.
            out += run == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, QLatin1Char('0'));
            k += run;
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += run == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            k += run;
        } else if (lc == QLatin1Char('s')) {
            out += run == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
            k += run;
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            // Three or more z's pad the milliseconds to three digits (7 gives "007"); one or two
            // print them unpadded.
            out += run >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
            k += run;
        } else if (lc == QLatin1Char('c') && run == 1) {
            // A single 'c' expands to the default form through a recursive call on the same day
            // count.
            out += formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), days, locale);
            ++k;
        } else {
            out += c;
            ++k;
        }
    }
    return out;
}

// Expands %-directives, each of which formats the same value v. The only flag is '-' for left
// alignment. A format that ends inside a directive drops that directive.
QString formatPrintf(const QString &format, const Value &v, const QLocale &locale, bool *cut)
{
    QString out;
    const int n = int(format.size());
    for (int k = 0; k < n; ++k) {
        // This is checked before each character, so out can pass the limit by one directive's text
        // until the next check or the final cut.
        if (out.size() > MaxTextLength) {
            // Every %s repeats the value: a long value in a long format would
            // multiply.
            out.truncate(MaxTextLength);
            if (cut)
                *cut = true;
            return out;
        }
        const QChar c = format.at(k);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (k + 1 < n && format.at(k + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++k;
            continue;
        }
        int m = k + 1;
        bool left = false;
        if (m < n && format.at(m) == QLatin1Char('-')) { left = true; ++m; }
        // Width and precision come from the layout: held to a size a field
        // can use, so that neither the number nor the padding can run away.
        constexpr int maxDigits = 1000;
        const auto readCount = [&](int *count) {
            while (m < n && format.at(m).isDigit())
                *count = std::min(*count * 10 + format.at(m++).digitValue(), maxDigits);
        };
        int width = 0, prec = -1;
        readCount(&width);
        if (m < n && format.at(m) == QLatin1Char('.')) {
            ++m;
            prec = 0;
            readCount(&prec);
        }
        if (m >= n)
            break;
        const QChar conv = format.at(m).toLower();
        QString s;
        const double d = v.toDouble();
        switch (conv.unicode()) {
        // %d goes through toInt, and a precision pads with zeros: "%.4d" of 42 gives "0042".
        case 'd': s = QString::number(v.toInt()); if (prec > 0) s = s.rightJustified(prec, QLatin1Char('0')); break;
        // %f defaults to two decimals; %e and %g default to fifteen.
        case 'f': s = withDecimalPoint(QString::number(d, 'f', prec < 0 ? 2 : prec), locale); break;
        case 'e': s = withDecimalPoint(QString::number(d, 'e', prec < 0 ? 15 : prec), locale); break;
        case 'g': s = withDecimalPoint(QString::number(d, 'g', prec < 0 ? 15 : prec), locale); break;
        case 'n':
        // %n and %m group thousands with prec decimals, two by default: "%.1n" of 1234.56 gives
        // "1,234.6" in the C locale.
        case 'm': s = formatFloat(prec == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(prec < 0 ? 2 : prec, QLatin1Char('0')), d, locale); break;
        case 'x': s = QString::number(v.toInt(), 16).toUpper(); break;
        // A precision cuts the text: "%.3s" of "abcdef" gives "abc".
        case 's': s = v.toString(); if (prec >= 0) s = s.left(prec); break;
        // An unknown conversion letter prints the value as text and consumes the letter.
        default: s = v.toString(); break;
        }
        // The width pads with spaces and never cuts: "%5d" of 42 gives "   42" and "%-5d" gives
        // "42   ".
        if (s.size() < width)
            s = left ? s.leftJustified(width) : s.rightJustified(width);
        out += s;
        k = m;
    }
    if (out.size() > MaxTextLength) {
        out.truncate(MaxTextLength);
        if (cut)
            *cut = true;
    }
    return out;
}

// kind picks the formatter; a Null value prints empty under every kind.
QString display(const Value &v, int kind, const QString &format, const QString &decimalSeparator,
                const QLocale &locale)
{
    if (v.isNull())
        return {};
    QString out;
    switch (kind) {
    case DisplayFormat::Numeric: {
        // Text that does not parse as a number is shown as it stands instead of as 0.
        if (v.type == Value::String) {
            bool ok = false;
            v.s.trimmed().toDouble(&ok);
            if (!ok)
                return v.s;
        }
        // A separator the layout names is the format's own: the rest of the
        // number is written as in the C locale then.
        const bool own = !decimalSeparator.isEmpty();
        const QLocale &with = own ? cLocale() : locale;
        out = format.contains(QLatin1Char('%')) ? formatPrintf(format, v, with) : formatFloat(format, v.toDouble(), with);
        // With its own separator, the number is written in the C locale and each '.' is swapped:
        // "," turns "1234.5" into "1234,5". Literal dots in the format's text are swapped too.
        if (own && decimalSeparator != QLatin1String("."))
            out.replace(QLatin1Char('.'), decimalSeparator);
        return out;
    }
    case DisplayFormat::DateTime:
        // Numbers are read as day counts, so 2 prints as 1900-01-01 under "yyyy-mm-dd"; other
        // types print their default text.
        if (v.isDateLike() || v.isNumeric())
            return formatDateTime(format, v.toDouble(), locale);
        return v.toString();
    case DisplayFormat::Boolean: {
        // The format is "false text,true text": "No,Yes" prints "Yes" for true. A format without
        // exactly one comma falls back to the default text.
        const QStringList parts = format.split(QLatin1Char(','));
        if (parts.size() == 2)
            return v.toBool() ? parts.at(1) : parts.at(0);
        return v.toString();
    }
    default:
        return v.toString();
    }
}

} // namespace ValueFormat
} // namespace Zemv
