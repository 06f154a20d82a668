/*
 * Escapes text for HTML, XML 1.0 and RTF output. Each function walks the UTF-16 units once and
 * builds a fresh result, reserving some room for growth. The functions keep no state between
 * calls.
 */
#include "escaping.h"

namespace Zemv::Escaping {

QString html(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // The apostrophe uses a numeric reference here, where xml() writes &apos;.
        case '\'': out += QLatin1String("&#39;"); break;
        case '\t': case '\n': case '\r': out += c; break;
        default:
            // Other C0 controls and DEL (0x7F) are dropped; everything from U+0020 up passes
            // unchanged.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                out += c;
        }
    }
    return out;
}

QString xml(QStringView text, bool lineBreaksAsReferences)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '&': out += QLatin1String("&amp;"); continue;
        case '<': out += QLatin1String("&lt;"); continue;
        case '>': out += QLatin1String("&gt;"); continue;
        case '"': out += QLatin1String("&quot;"); continue;
        case '\'': out += QLatin1String("&apos;"); continue;
        case '\t': out += QLatin1Char('\t'); continue;
        case '\r':
            // CR LF becomes one line break, so "a\r\nb" gives a, LF, b; a lone CR falls through to
            // the LF case.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                continue; // the LF that follows stands for both
            [[fallthrough]];
        case '\n':
            out += lineBreaksAsReferences ? QStringLiteral("&#10;") : QStringLiteral("\n");
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0xfffe || c == 0xffff)
            continue;
        // A high surrogate is kept only together with the low one that follows it, and both are
        // copied as a pair; without a following low surrogate it is dropped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out += QChar(c);
                out += text.at(++i);
            }
            continue;
        }
        // A low surrogate that reaches this point had no high one before it.
        if (QChar::isLowSurrogate(c))
            continue;
        out += QChar(c);
    }
    return out;
}

QByteArray rtf(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '{': out += "\\{"; continue;
        case '}': out += "\\}"; continue;
        case '\t': out += "\\tab "; continue;
        case '\r':
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            [[fallthrough]];
        case '\n': out += "\\line "; continue;
        default: break;
        }
        // Controls other than tab and line breaks are dropped.
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // \uN takes a signed 16-bit number; "?" is what readers without
        // Unicode show (\uc1 in the header says one fallback byte follows).
        out += "\\u";
        out += QByteArray::number(qint16(c));
        out += '?';
    }
    return out;
}

} // namespace Zemv::Escaping
