/*
 * Splits report text into literal runs and embedded expressions between configurable delimiters,
 * then prints them. compile scans the text with splitDelims, findClose and formatTagStart, and
 * compiles each expression against a scope. It stores each one in m_parts together with the
 * literal that precedes it and any format tag. evaluate walks m_parts in order, appending literals
 * and formatted values to one output string. expressionsOf repeats the same scan to list the raw
 * expression sources without compiling them.
 */
#include "expression_p.h"

#include "reporttypes.h"

#include <QRegularExpression>

#include <algorithm>

namespace Zemv {

namespace {

// End of the expression that starts after the open delimiter at `from`, or -1.
int findClose(const QString &text, int from, QChar open, QChar close)
{
    // Depth starts at 1 for the delimiter already passed. With "[" and "]", scanning "a[1]] x"
    // from after the first "[" raises depth at the inner "[", lowers it at the first "]" and
    // returns the index of the second. Text between single quotes is skipped, so "['a]b']" ends at
    // its last bracket. When open and close are the same character, nesting is not counted and the
    // first one closes.
    int depth = 1;
    bool inStr = false;
    for (int k = from; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (inStr) {
            if (c == QLatin1Char('\''))
                inStr = false;
            continue;
        }
        if (c == QLatin1Char('\'') && open != QLatin1Char('\''))
            inStr = true;
        else if (c == open && open != close)
            ++depth;
        else if (c == close && --depth == 0)
            return k;
    }
    return -1;
}

void splitDelims(const QString &delimiters, QString *open, QString *close)
{
    // No comma, or a comma in the first position, falls back to "[" and "]". For example, "<%,%>"
    // gives "<%" and "%>", while "<%," keeps "<%" with "]" as the close.
    const int comma = int(delimiters.indexOf(QLatin1Char(',')));
    *open = comma > 0 ? delimiters.left(comma) : QStringLiteral("[");
    *close = comma > 0 && comma + 1 < delimiters.size() ? delimiters.mid(comma + 1) : QStringLiteral("]");
}

// Where the format tag of an expression starts (its '#'), or -1: a blank and
// '#' with a kind letter after it, outside quoted texts and names; "#13"
// stays a character code.
int formatTagStart(const QString &src)
{
    QChar quote;
    for (int k = 0; k < src.size(); ++k) {
        const QChar c = src.at(k);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // The '#' must follow a blank, so "Sum(x) #n%2.2f" yields 7 and "Chr(x#n)" yields -1. A
        // quote of the other kind inside a quoted span does not end it.
        if (c == QLatin1Char('#') && k > 0 && src.at(k - 1).isSpace() && k + 1 < src.size()
            && QStringLiteral("nNdDtTbB").contains(src.at(k + 1)))
            return k;
    }
    return -1;
}

// "n%2,2m": a comma between width and precision is the decimal separator.
void splitNumericTag(QString *format, QString *separator)
{
    static const QRegularExpression commaPrecision(QStringLiteral("%(-?\\d*),(\\d+)"));
    // The tag "n%2,2m" arrives here as "%2,2m" and becomes "%2.2m" with a comma separator. "%2.2m"
    // does not match, so it is left alone and the separator stays empty.
    if (format->contains(commaPrecision)) {
        format->replace(commaPrecision, QStringLiteral("%\\1.\\2"));
        *separator = QStringLiteral(",");
    }
}

} // namespace

QString warningExcerpt(const QString &text)
{
    constexpr qsizetype maxShown = 200;
    // Texts longer than 200 characters become their first 199 followed by one marker character, so
    // an excerpt is never longer than 200.
    if (text.size() <= maxShown)
        return text;
    return text.left(maxShown - 1) + QChar(0x2026);
}

TextTemplate::TextTemplate() = default;
TextTemplate::~TextTemplate() = default;
TextTemplate::TextTemplate(TextTemplate &&) noexcept = default;
TextTemplate &TextTemplate::operator=(TextTemplate &&) noexcept = default;

void TextTemplate::compile(const QString &text, ExprScope &scope, const QString &delimiters, QStringList *errors)
{
    // Recompiling replaces all parts. literal collects text until an expression compiles. A blank
    // or failing expression is dropped together with its delimiters, and the text after it joins
    // the same literal, so nothing of it reaches the output.
    m_parts.clear();
    QString open, close;
    splitDelims(delimiters, &open, &close);
    QString literal;
    int pos = 0;
    const int n = int(text.size());
    while (pos < n) {
        const int s = int(text.indexOf(open, pos));
        if (s < 0) {
            literal += QStringView(text).mid(pos);
            break;
        }
        literal += QStringView(text).mid(pos, s - pos);
        int e;
        // Single-character delimiters get nesting and quote handling through findClose; longer
        // ones end at the first occurrence of the close string.
        if (open.size() == 1 && close.size() == 1)
            e = findClose(text, s + 1, open.at(0), close.at(0));
        else
            e = int(text.indexOf(close, s + open.size()));
        // An open delimiter without a close leaves the rest of the text, delimiter included, as
        // plain literal text.
        if (e < 0) {
            literal += QStringView(text).mid(s);
            break;
        }
        QString src = text.mid(s + open.size(), e - s - int(open.size()));
        int formatKind = -1;
        QString format, separator;
        if (const int tag = formatTagStart(src); tag >= 0) {
            const QChar kind = src.at(tag + 1).toLower();
            format = src.mid(tag + 2);
            // Only 'n' and 'b' are tested; the other accepted letters, 'd' and 't', select
            // DateTime. src is then cut at the '#', so the blank before it stays in the compiled
            // source.
            formatKind = kind == QLatin1Char('n') ? DisplayFormat::Numeric
                         : kind == QLatin1Char('b') ? DisplayFormat::Boolean
                                                    : DisplayFormat::DateTime;
            if (formatKind == DisplayFormat::Numeric)
                splitNumericTag(&format, &separator);
            src.truncate(tag);
        }
        auto expr = std::make_unique<Expression>();
        if (src.trimmed().isEmpty()) {
            expr.reset();
        } else if (const Status compiled = expr->compile(src, scope); !compiled) {
            // The error text shows the expression with its delimiters. It is collected only when
            // the caller passes a list.
            if (errors)
                errors->append(QStringLiteral("%1%2%3: %4")
                                   .arg(open, warningExcerpt(src), close, warningExcerpt(compiled.errorString())));
            expr.reset();
        }
        if (expr) {
            // For example, "Total: [Sum] EUR" stores {"Total: ", Sum} here, and after the loop a
            // trailing part {" EUR"} with no expression.
            m_parts.push_back({literal, std::move(expr), formatKind, format, separator});
            literal.clear();
        }
        pos = e + int(close.size());
    }
    if (!literal.isEmpty())
        m_parts.push_back({literal, nullptr, -1, {}, {}});
    // A leading empty literal with one expression keeps the "single expression" form.
}

bool TextTemplate::uses(SysVar v) const
{
    for (const Part &p : m_parts)
        if (p.expr && p.expr->uses(v))
            return true;
    return false;
}

void TextTemplate::evaluate(ExprEnv &env, QString &out,
                            const std::function<void(const Value &, QString &)> *format, qsizetype limit) const
{
    for (const Part &p : m_parts) {
        // A negative limit means no limit, and the limit is compared only before each literal.
        // With limit 10, 8 characters already out and literal "abcde", left(3) is appended and out
        // ends at 11 characters.
        if (limit >= 0 && out.size() + p.literal.size() > limit) {
            // One character past the limit tells the caller there was more.
            out += QStringView(p.literal).left(std::max<qsizetype>(0, limit + 1 - out.size()));
            return;
        }
        out += p.literal;
        if (p.expr) {
            const Value v = p.expr->evaluate(env);
            // A tag written in the text takes precedence over the caller's formatter. The
            // formatter is used only when both the pointer and the function it holds are set;
            // otherwise the value appends itself.
            if (p.formatKind >= 0)
                out += ValueFormat::display(v, p.formatKind, p.format, p.decimalSeparator, env.formatLocale());
            else if (format && *format)
                (*format)(v, out);
            else
                v.appendTo(out);
        }
    }
}

QStringList expressionsOf(const QString &text, const QString &delimiters)
{
    QString open, close;
    splitDelims(delimiters, &open, &close);
    QStringList out;
    int pos = 0;
    while (pos < text.size()) {
        const int s = int(text.indexOf(open, pos));
        if (s < 0)
            break;
        // This is the same scan as compile, but sources keep any format tag and the scan stops at
        // the first open delimiter that has no close.
        const int e = open.size() == 1 && close.size() == 1 ? findClose(text, s + 1, open.at(0), close.at(0))
                                                            : int(text.indexOf(close, s + open.size()));
        if (e < 0)
            break;
        out.append(text.mid(s + open.size(), e - s - int(open.size())));
        pos = e + int(close.size());
    }
    return out;
}

} // namespace Zemv
