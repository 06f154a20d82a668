/*
 * Backslash escaping for the stored condition form. escapeValue writes it, and splitEscaped cuts
 * stored text at a separator while keeping each backslash pair inside its piece. unescapeValue is
 * meant for the pieces afterwards: unescaping before splitting would turn an escaped separator
 * into a real one.
 */
#include "conditiontext.h"

namespace Zemv::ConditionText {

namespace {

bool isEscapable(QChar c)
{
    return c == u'"' || c == u'\'' || c == u',' || c == u'\\' || c == u'~';
}

} // namespace

QString escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        if (isEscapable(c))
            out += u'\\';
        out += c;
    }
    return out;
}

QString unescapeValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\') {
            // The increment skips the backslash; when it was the last character the loop ends
            // there, so "a\" becomes "a".
            if (++i < text.size())
                out += text.at(i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

QStringList splitEscaped(const QString &text, QChar separator)
{
    QStringList pieces;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            current += c;
            // The escaped character is copied with its backslash and never tested as a separator:
            // splitting "a\~b~c" at "~" gives "a\~b" and "c".
            if (i + 1 < text.size())
                current += text.at(++i);
        } else if (c == separator) {
            pieces.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

bool isWellEscaped(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\\')
            continue;
        // Example: "a\x" fails because x is not protected, and "a\" fails because nothing follows.
        if (i + 1 >= text.size() || !isEscapable(text.at(i + 1)))
            return false;
        ++i;
    }
    return true;
}

} // namespace Zemv::ConditionText
