#pragma once

// The value of an expression. Internal to the engine.
//
// Dates and times are days since 1899-12-30 (with the time as the fraction), as
// the layout language has them, so that date arithmetic is plain arithmetic;
// the type keeps how the value prints by default.

#include <QLocale>
#include <QString>
#include <QVariant>

namespace Zemv {

// The longest text an expression builds: past it, concatenation and every
// function that makes a text (DupeString, padding, Format, StringReplace)
// cut the result here, and the evaluation says so (ExprEnv::textCut). No
// printout needs more; without a bound a nested DupeString asks for terabytes.
constexpr qsizetype MaxTextLength = 16 * 1024 * 1024;

struct Value {
    enum Type : quint8 { Null, Bool, Int, Float, String, Date, Time, DateTime };
    Type type = Null;
    union {
        bool b;
        qint64 i;
        double f;
    };
    QString s;

    Value() : i(0) {}
    static Value fromBool(bool v) { Value r; r.type = Bool; r.b = v; return r; }
    static Value fromInt(qint64 v) { Value r; r.type = Int; r.i = v; return r; }
    static Value fromFloat(double v) { Value r; r.type = Float; r.f = v; return r; }
    static Value fromString(const QString &v) { Value r; r.type = String; r.s = v; return r; }
    static Value fromDays(double days, Type t) { Value r; r.type = t; r.f = days; return r; }
    static Value fromVariant(const QVariant &v);

    bool isNull() const { return type == Null; }
    bool isNumeric() const { return type == Int || type == Float || type == Bool; }
    bool isDateLike() const { return type == Date || type == Time || type == DateTime; }
    double toDouble() const;
    qint64 toInt() const;
    bool toBool() const;
    // Default text: numbers shortest ("1.5", "3"), dates yyyy-MM-dd, times HH:mm:ss,
    // date-times "yyyy-MM-dd HH:mm:ss", booleans True/False, null empty.
    QString toString() const;
    void appendTo(QString &out) const;
    QVariant toVariant() const;
};

// Conversions between day numbers and Qt dates.
// A double as a 64-bit integer, saturated at the ends of the range (NaN: 0).
qint64 saturatedInt(double v);
double daysFromDate(const QDate &d);
double daysFromDateTime(const QDateTime &dt);
double daysFromTime(const QTime &t);
QDateTime dateTimeFromDays(double days);

// Delphi-style formatting. The locale gives the decimal and thousands
// separators and the month and day names (the C locale: "." and "," and
// English names).
namespace ValueFormat {
// "#,##0.00", "0.###", sections with ';'
QString formatFloat(const QString &format, double v, const QLocale &locale = QLocale::c());
// "dd.mm.yyyy hh:nn:ss", "d 'de' mmmm 'de' yyyy"
QString formatDateTime(const QString &format, double days, const QLocale &locale = QLocale::c());
// "%2.2f", "%d", "%g", "%n", "%s"
QString formatPrintf(const QString &format, const Value &v, const QLocale &locale = QLocale::c(),
                     bool *cut = nullptr);
// A date (and time) as the locale writes it short (DateToStr); the C
// locale keeps yyyy-mm-dd.
QString shortDate(const Value &v, const QLocale &locale);
// A text object's display format applied to a value. A decimal separator
// the layout sets wins over the locale's.
QString display(const Value &v, int kind, const QString &format, const QString &decimalSeparator,
                const QLocale &locale = QLocale::c());
} // namespace ValueFormat

} // namespace Zemv
