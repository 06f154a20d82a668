/*
 * Builds the highlight rules of a text object: first the single highlight read from its
 * "Highlight."-prefixed attributes, then one rule per item under each child whose class is
 * "Highlights". For each, addRule compiles the condition against the scope, copies the object's
 * base style and lays font, fill and frame settings over it as the item's Apply flags allow, then
 * adds the style to the prepared report. Source reads every setting by case-insensitive name from
 * a component's foreign attributes. A highlight whose condition is blank or fails to compile gives
 * no rule; compile failures and fill settings that could not be kept go to errs.
 */
#include "highlightrules_p.h"

#include "fillstyle.h"
#include "fr3format_p.h"
#include "textobject.h"
#include "fontheight.h"

#include <cmath>

namespace Zemv {

namespace {

// The settings of one highlight: attributes of the object under a prefix
// ("Highlight.") or of a collection item (no prefix).
struct Source {
    const ReportComponent *c;
    QString prefix;

    // Scans the attributes in order and takes the first whose name matches prefix plus name in any
    // case; value is left untouched when none does.
    bool get(const char *name, QString *value) const
    {
        const QString key = prefix + QLatin1String(name);
        for (const auto &a : c->foreignAttributes())
            if (a.first.compare(key, Qt::CaseInsensitive) == 0) {
                *value = a.second;
                return true;
            }
        return false;
    }
    // Absent gives def; present is true only for "True" in any case or "1", so "False", "yes" or
    // "" all read as false.
    bool flag(const char *name, bool def) const
    {
        QString v;
        if (!get(name, &v))
            return def;
        return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
    }
    // out changes only when the text parses as a color.
    bool color(const char *name, QColor *out) const
    {
        QString v;
        if (!get(name, &v))
            return false;
        bool ok = false;
        const QColor col = FillStyle::delphiColor(v, &ok);
        if (ok)
            *out = col;
        return ok;
    }
};

void applyFont(const Source &s, PreparedStyle *st, const QColor &modelColor)
{
    QString v;
    if (s.get("Font.Name", &v) && !v.isEmpty())
        st->font.setFamily(v);
    bool ok = false;
    if (s.get("Font.Height", &v)) {
        const qint64 h = v.toLongLong(&ok);
        bool clamped = false;
        // A height of 0 or text that is not a number keeps the base style's size.
        if (ok && h != 0)
            st->font.setPointSizeF(FontHeight::points(h, &clamped));
    }
    if (s.get("Font.Style", &v)) {
        // Bit 1 bold, 2 italic, 4 underline, 8 strike-out: "5" gives bold and underlined.
        const int bits = v.toInt(&ok);
        if (ok) {
            st->font.setBold(bits & 1);
            st->font.setItalic(bits & 2);
            st->font.setUnderline(bits & 4);
            st->font.setStrikeOut(bits & 8);
        }
    }
    QColor c;
    // A text color the model already holds for the highlight wins over the Font.Color attribute.
    if (modelColor.isValid())
        st->textColor = modelColor;
    else if (s.color("Font.Color", &c) && c.isValid())
        st->textColor = c;
}

void applyFrame(const Source &s, PreparedStyle *st)
{
    QString v;
    bool ok = false;
    if (s.get("Frame.Typ", &v)) {
        const int t = v.toInt(&ok);
        if (ok)
            st->frame.lines = quint8(t & 15);
    }
    QColor c;
    if (s.color("Frame.Color", &c) && c.isValid())
        st->frame.color = c;
    double w = 0;
    // A width of 0, below it, or 100 and up keeps the base frame width.
    if (s.get("Frame.Width", &v) && Fr3Reader::parseNumber(v, &w) && w > 0 && w < 100)
        st->frame.width = w;
}

bool addRule(const Source &s, const QString &condition, const QColor &modelFont, const QColor &modelFill,
             const PreparedStyle &base, ExprScope &scope, PreparedReport *out, QStringList *errs,
             std::vector<HighlightRule> *rules)
{
    // A blank condition makes no rule and no warning, so a collection item without a Condition is
    // skipped silently.
    if (condition.trimmed().isEmpty())
        return false;
    HighlightRule r;
    if (const Status compiled = r.condition.compile(condition, scope); !compiled) {
        errs->append(QStringLiteral("highlight %1: %2").arg(warningExcerpt(condition), warningExcerpt(compiled.errorString())));
        return false;
    }
    PreparedStyle st = base;
    // Font and fill apply unless their flag is false; the frame only when ApplyFrame is true.
    if (s.flag("ApplyFont", true))
        applyFont(s, &st, modelFont);
    if (s.flag("ApplyFill", true)) {
        QString lost;
        bool present = false;
        // present says whether the settings name a fill at all; lost holds what of them could not
        // be carried over.
        const QColor fill = FillStyle::colorOf(s.c, s.prefix, &lost, &present);
        if (present)
            st.fillColor = fill;
        else if (modelFill.isValid())
            st.fillColor = modelFill;
        if (!lost.isEmpty())
            errs->append(QStringLiteral("highlight %1").arg(lost));
    }
    if (s.flag("ApplyFrame", false))
        applyFrame(s, &st);
    // Visible defaults to true, so hide is set only by an explicit false.
    r.hide = !s.flag("Visible", true);
    // addStyle returns the index of an equal style when there is one, so identical highlights
    // share one entry.
    r.style = out->addStyle(st);
    rules->push_back(std::move(r));
    return true;
}

} // namespace

std::vector<HighlightRule> HighlightRules::compile(const TextObject *t, const PreparedStyle &base, ExprScope &scope,
                                                   PreparedReport *out, QStringList *errs)
{
    std::vector<HighlightRule> rules;
    addRule(Source{t, QStringLiteral("Highlight.")}, t->highlightCondition(), t->highlightTextColor(),
            t->highlightFillColor(), base, scope, out, errs, &rules);
    for (const ReportComponent *ch : t->children()) {
        if (ch->className().compare(QLatin1String("Highlights"), Qt::CaseInsensitive) != 0)
            continue;
        for (const ReportComponent *item : ch->children()) {
            const Source s{item, QString()};
            QString cond;
            s.get("Condition", &cond);
            // Collection items get no model colors, so only their own attributes set font and
            // fill.
            addRule(s, cond, QColor(), QColor(), base, scope, out, errs, &rules);
        }
    }
    return rules;
}

} // namespace Zemv
