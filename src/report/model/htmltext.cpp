/*
 * Splits text in the HTML subset into runs of equally styled characters, then renders those runs
 * as plain text or Qt rich text. parse reads the text once and keeps a stack of style levels whose
 * bottom entry is the unstyled base. readTag pushes a styled copy of the top level for each
 * opening tag and pops one for each closing tag. readEntity appends one decoded character. Text
 * gathered between style changes is flushed as a run.
 */
#include "htmltext.h"

namespace Zemv::HtmlText {

namespace {

struct State {
    bool b = false, i = false, u = false, s = false;
    QColor color;
};

// Reads an entity at text[pos] ('&'); appends its character and returns the new
// position, or -1 when it is not one we know (the '&' is then literal).
int readEntity(const QString &text, int pos, QString *out)
{
    // Only a ';' at most ten characters after the '&' can end an entity: "&amp;" at pos 0 has semi
    // 4 and name "amp", and the call returns 5.
    const int semi = text.indexOf(QLatin1Char(';'), pos);
    if (semi < 0 || semi - pos > 10)
        return -1;
    const QString name = text.mid(pos + 1, semi - pos - 1);
    if (name == QLatin1String("amp")) out->append(QLatin1Char('&'));
    else if (name == QLatin1String("lt")) out->append(QLatin1Char('<'));
    else if (name == QLatin1String("gt")) out->append(QLatin1Char('>'));
    else if (name == QLatin1String("quot")) out->append(QLatin1Char('"'));
    else if (name == QLatin1String("apos")) out->append(QLatin1Char('\''));
    else if (name == QLatin1String("nbsp")) out->append(QChar(0xa0));
    else if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#x" or "#X" means hex, a bare '#' decimal, so "&#65;" and "&#x41;" both give 'A'; zero
        // or a value past 0x10ffff leaves the '&' literal.
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                    : name.mid(1).toUInt(&ok);
        if (!ok || code == 0 || code > 0x10ffff)
            return -1;
        out->append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1));
    } else
        return -1;
    return semi + 1;
}

// Parses a tag at text[pos] ('<'); returns the end position and updates the
// state stack, or -1 when it is not a tag of the subset.
int readTag(const QString &text, int pos, QList<State> *stack, QString *lineBreak)
{
    const int end = text.indexOf(QLatin1Char('>'), pos);
    if (end < 0)
        return -1;
    QString tag = text.mid(pos + 1, end - pos - 1).trimmed();
    const bool closing = tag.startsWith(QLatin1Char('/'));
    if (closing)
        tag = tag.mid(1).trimmed();
    const QString lower = tag.toLower();
    // The name is the first space-separated word in lower case, so "<B>" and "<font color=red>"
    // both match.
    const QString name = lower.section(QLatin1Char(' '), 0, 0);
    if (name == QLatin1String("br") || name == QLatin1String("br/")) {
        *lineBreak = QStringLiteral("\n");
        return end + 1;
    }
    static const QStringList known = {QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("u"),
                                      QStringLiteral("s"), QStringLiteral("strike"), QStringLiteral("font"),
                                      QStringLiteral("strong"), QStringLiteral("em")};
    if (!known.contains(name))
        return -1;
    if (closing) {
        // Pops the innermost level whatever its name; the base level is never popped, so extra
        // closing tags have no effect.
        if (stack->size() > 1)
            stack->removeLast();
        return end + 1;
    }
    State st = stack->last();
    if (name == QLatin1String("b") || name == QLatin1String("strong")) st.b = true;
    else if (name == QLatin1String("i") || name == QLatin1String("em")) st.i = true;
    else if (name == QLatin1String("u")) st.u = true;
    else if (name == QLatin1String("s") || name == QLatin1String("strike")) st.s = true;
    else if (name == QLatin1String("font")) {
        // The value is taken from the original-case tag after the '=' that follows "color". A
        // quoted value runs to its closing quote or to the end, an unquoted one to the next space.
        // An unreadable colour keeps the inherited one, and the level is still pushed for the
        // closing tag to pop.
        const int c = lower.indexOf(QLatin1String("color"));
        if (c >= 0) {
            int q = lower.indexOf(QLatin1Char('='), c);
            if (q >= 0) {
                QString v = tag.mid(q + 1).trimmed();
                if (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))) {
                    const QChar quote = v.at(0);
                    const int e = v.indexOf(quote, 1);
                    v = v.mid(1, e < 0 ? -1 : e - 1);
                } else
                    v = v.section(QLatin1Char(' '), 0, 0);
                QColor col = QColor::fromString(v);
                if (col.isValid())
                    st.color = col;
            }
        }
    }
    stack->append(st);
    return end + 1;
}

} // namespace

QList<HtmlRun> parse(const QString &text)
{
    QList<HtmlRun> runs;
    QList<State> stack{State()};
    QString cur;
    auto flush = [&]() {
        if (cur.isEmpty())
            return;
        const State &s = stack.last();
        HtmlRun r;
        r.text = cur;
        r.bold = s.b;
        r.italic = s.i;
        r.underline = s.u;
        r.strikeOut = s.s;
        r.color = s.color;
        // Adjacent runs with the same style merge: "<b>a</b><b>b</b>" gives one bold run "ab".
        if (!runs.isEmpty()) {
            HtmlRun &p = runs.last();
            if (p.bold == r.bold && p.italic == r.italic && p.underline == r.underline
                && p.strikeOut == r.strikeOut && p.color == r.color) {
                p.text += cur;
                cur.clear();
                return;
            }
        }
        runs.append(r);
        cur.clear();
    };
    const int n = int(text.size());
    for (int pos = 0; pos < n;) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('<')) {
            QString br;
            // Tries the tag on a copy, so a rejected tag leaves the stack as it was and its '<' is
            // kept as text.
            QList<State> probe = stack;
            const int e = readTag(text, pos, &probe, &br);
            if (e >= 0) {
                if (!br.isEmpty()) {
                    cur += br;
                } else {
                    // Text before a style tag is flushed under the old style before the new level
                    // applies.
                    flush();
                    stack = probe;
                }
                pos = e;
                continue;
            }
        } else if (c == QLatin1Char('&')) {
            const int e = readEntity(text, pos, &cur);
            if (e >= 0) {
                pos = e;
                continue;
            }
        }
        cur += c;
        ++pos;
    }
    flush();
    return runs;
}

QString plainText(const QString &text)
{
    QString out;
    for (const HtmlRun &r : parse(text))
        out += r.text;
    return out;
}

QString toQtHtml(const QString &text)
{
    QString out;
    for (const HtmlRun &r : parse(text)) {
        QString t = r.text.toHtmlEscaped();
        // The CR LF pair is replaced first so that it makes one <br>, not two.
        t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        t.replace(QLatin1Char('\r'), QLatin1String("<br>"));
        // Rich text collapses runs of spaces; each pair becomes a non-breaking space plus a space,
        // so the width is kept.
        t.replace(QLatin1String("  "), QLatin1String("&nbsp; "));
        QString open, close;
        // The colour span opens outermost and each closing tag is prepended, so tags close in the
        // reverse order they opened.
        if (r.color.isValid()) {
            open += QStringLiteral("<span style=\"color:%1\">").arg(r.color.name());
            close.prepend(QStringLiteral("</span>"));
        }
        if (r.bold) { open += QLatin1String("<b>"); close.prepend(QLatin1String("</b>")); }
        if (r.italic) { open += QLatin1String("<i>"); close.prepend(QLatin1String("</i>")); }
        if (r.underline) { open += QLatin1String("<u>"); close.prepend(QLatin1String("</u>")); }
        if (r.strikeOut) { open += QLatin1String("<s>"); close.prepend(QLatin1String("</s>")); }
        out += open + t + close;
    }
    return out;
}

} // namespace Zemv::HtmlText
