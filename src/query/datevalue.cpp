/*
 * Parses user dates by trying fixed formats before the system locale. parse first tries a plain
 * date, which gives midnight, then the built date-time formats, then the locale's short and long
 * date-time forms. The first valid result wins, so the order of the attempts decides how an
 * ambiguous text is read.
 */
#include "datevalue.h"

#include <QLocale>
#include <QStringList>

namespace Zemv::DateValue {

namespace {

// The mm/dd/yyyy family comes first: it is what the prompt window writes,
// and a locale that reads dd/mm first must not turn 03/05 into 3 May.
const QStringList &dateTimeFormats()
{
    // Built once, on the first call.
    static const QStringList formats = [] {
        QStringList f;
        // Each date form is paired with each time form, twelve formats in all: M/d/yyyy with "
        // h:mm AP" reads "3/15/2004 2:05 PM".
        for (const QString &date : {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-M-d")}) {
            for (const QString &time :
                 {QStringLiteral(" h:mm:ss AP"), QStringLiteral(" h:mm AP"), QStringLiteral(" H:mm:ss"),
                  QStringLiteral(" H:mm"), QStringLiteral("THH:mm:ss"), QStringLiteral("THH:mm")})
                f.append(date + time);
        }
        return f;
    }();
    return formats;
}

bool parseDateOnly(const QString &text, QDate *date)
{
    // "03/05/2004" matches M/d/yyyy here as 5 March, before the locale has any say.
    static const QStringList formats = {QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-M-d")};
    for (const QString &f : formats) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid()) {
            *date = d;
            return true;
        }
    }
    const QLocale locale = QLocale::system();
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate d = locale.toDate(text, type);
        if (d.isValid()) {
            *date = d;
            return true;
        }
    }
    return false;
}

} // namespace

bool parse(const QString &input, QDateTime *result)
{
    // simplified() trims the ends and turns each inner run of blanks into one blank, so "3/15/2004
    // 2:05 PM" still matches the single-blank formats.
    const QString text = input.simplified();
    if (text.isEmpty())
        return false;
    QDate date;
    if (parseDateOnly(text, &date)) {
        *result = QDateTime(date, QTime(0, 0));
        return true;
    }
    for (const QString &f : dateTimeFormats()) {
        const QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid()) {
            *result = dt;
            return true;
        }
    }
    const QLocale locale = QLocale::system();
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = locale.toDateTime(text, type);
        if (dt.isValid()) {
            *result = dt;
            return true;
        }
    }
    return false;
}

QString errorText(const QString &text)
{
    return QStringLiteral("'%1' is not a valid date").arg(text);
}

} // namespace Zemv::DateValue
