/*
 * Converts parameter values given as text into the QVariant type their field type asks for, and
 * keeps a statement's named parameters in a list looked up by name without regard to case.
 * boundValue() passes any non-text QVariant through unchanged, keeps text for text field types,
 * and otherwise parses the trimmed text; parseDateTimeText tries fixed formats before the locale's
 * short format. set() and find() both go through indexOf(), so names that differ only in case
 * reach the same entry.
 */
#include "queryparams.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace Zemv {

namespace {

// Date and time texts as users and the prompt window write them.
QDateTime parseDateTimeText(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    // The first format that yields a valid result wins, so the longer forms come first. Each
    // format is tried as a date-time and then as a date alone, which gets midnight: "3/7/2024"
    // fails as a date-time and matches "M/d/yyyy" as the date 2024-03-07 00:00.
    static const char *const formats[] = {
        "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-ddThh:mm:ss",
        "yyyy-MM-dd", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
        "M/d/yyyy", "M/d/yy"};
    for (const char *f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QLatin1String(f));
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid()) {
            *ok = true;
            return dt;
        }
    }
    // Only when no fixed format fits does the default locale's short format decide, again falling
    // back to a date at midnight; *ok reports whether either worked.
    const QLocale loc;
    QDateTime dt = loc.toDateTime(t, QLocale::ShortFormat);
    if (!dt.isValid()) {
        const QDate d = loc.toDate(t, QLocale::ShortFormat);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    *ok = dt.isValid();
    return dt;
}

} // namespace

Result<QVariant> QueryParam::boundValue() const
{
    // A value that is already typed (a QDate, an int) is handed over untouched; only QString
    // values are converted.
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (fieldType == FieldType::String || fieldType == FieldType::Memo || fieldType == FieldType::Unknown) {
        return QVariant(text);
    }
    // A text type keeps even a blank text as text, while any other type binds a blank text as
    // NULL.
    if (text.trimmed().isEmpty())
        return QVariant();
    QVariant out;
    bool ok = false;
    switch (fieldType) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::Largeint: {
        // " 42 " gives 42; "4.2" fails for an integer type.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (ok)
            out = v;
        break;
    }
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD: {
        // C-locale parsing comes first, so "1.5" always works; "1,5" fails it and is retried with
        // the default locale, where a comma decimal separator reads it as 1.5.
        double v = text.trimmed().toDouble(&ok);
        if (!ok)
            v = QLocale().toDouble(text.trimmed(), &ok);
        if (ok)
            out = v;
        break;
    }
    case FieldType::Boolean: {
        // Only these six words are accepted, case-insensitively; "y" or "on" fails.
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes")) {
            out = true;
            ok = true;
        } else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no")) {
            out = false;
            ok = true;
        }
        break;
    }
    case FieldType::Date: {
        // Parsed like a date-time, then the time is dropped: "2024-03-07 10:00" binds 2024-03-07.
        const QDateTime dt = parseDateTimeText(text, &ok);
        if (ok)
            out = dt.date();
        break;
    }
    case FieldType::DateTime: {
        const QDateTime dt = parseDateTimeText(text, &ok);
        if (ok)
            out = dt;
        break;
    }
    case FieldType::Time: {
        for (const char *f : {"hh:mm:ss", "h:mm:ss", "h:mm", "h:mm:ss AP", "h:mm AP"}) {
            const QTime tm = QTime::fromString(text.trimmed(), QLatin1String(f));
            if (tm.isValid()) {
                out = tm;
                ok = true;
                break;
            }
        }
        break;
    }
    default:
        out = text;
        ok = true;
    }
    // ok stays false when no branch parsed the text, and the failure names the text, the type and
    // the parameter.
    if (!ok)
        return Failure(QStringLiteral("'%1' is not a valid %2 value for parameter '%3'")
                           .arg(text, FieldType::name(fieldType), name));
    return out;
}

// Replacing keeps the stored name's original spelling, because the entry is matched without regard
// to case.
void QueryParams::set(const QString &name, const QVariant &value, quint8 fieldType)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_params[i].value = value;
        m_params[i].fieldType = fieldType;
    } else {
        m_params.append({name, fieldType, value});
    }
}

int QueryParams::indexOf(const QString &name) const
{
    for (int i = 0; i < m_params.size(); ++i)
        if (m_params.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns the first match, as a pointer into the list; a set() or append() that adds an entry may
// move the entries, so the pointer must not be kept past it.
const QueryParam *QueryParams::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_params.at(i);
}

} // namespace Zemv
