/*
 * Serializes a Report tree into UTF-8 XML bytes. write emits the XML declaration and hands the
 * root to Writer::element, which recurses through the children with two spaces of indent per
 * depth. For each component, knownAttributes writes the properties modelled for its kind, sending
 * views on to view and text, and foreign attributes are copied after them. Most optional
 * properties are written only when they differ from the value compared in the code, while
 * geometry, font and text are always written. Every attribute value and element text passes
 * through escaped.
 */
#include "fr3format_p.h"

#include "band.h"
#include "lineobject.h"
#include "pictureobject.h"
#include "report.h"
#include "reportpage.h"
#include "textobject.h"

namespace Zemv {

namespace {

// Each name table below maps an enum to its attribute token; any value without its own case falls
// to the default return, which is also the token for the default member.
const char *hAlignName(HAlign a)
{
    switch (a) {
    case HAlign::Right: return "haRight";
    case HAlign::Center: return "haCenter";
    case HAlign::Justify: return "haBlock";
    default: return "haLeft";
    }
}
const char *vAlignName(VAlign a)
{
    switch (a) {
    case VAlign::Bottom: return "vaBottom";
    case VAlign::Center: return "vaCenter";
    default: return "vaTop";
    }
}
const char *bandAlignName(BandAlign a)
{
    switch (a) {
    case BandAlign::Left: return "baLeft";
    case BandAlign::Right: return "baRight";
    case BandAlign::Center: return "baCenter";
    case BandAlign::Width: return "baWidth";
    case BandAlign::Bottom: return "baBottom";
    case BandAlign::Top: return "baTop";
    case BandAlign::Client: return "baClient";
    default: return "baNone";
    }
}
const char *lineStyleName(LineStyle s)
{
    switch (s) {
    case LineStyle::Dash: return "fsDash";
    case LineStyle::Dot: return "fsDot";
    case LineStyle::DashDot: return "fsDashDot";
    case LineStyle::DashDotDot: return "fsDashDotDot";
    case LineStyle::Double: return "fsDouble";
    default: return "fsSolid";
    }
}
const char *shapeName(ShapeKind k)
{
    switch (k) {
    case ShapeKind::RoundRectangle: return "skRoundRectangle";
    case ShapeKind::Ellipse: return "skEllipse";
    case ShapeKind::Triangle: return "skTriangle";
    case ShapeKind::Diamond: return "skDiamond";
    case ShapeKind::Diagonal1: return "skDiagonal1";
    case ShapeKind::Diagonal2: return "skDiagonal2";
    default: return "skRectangle";
    }
}
const char *stretchName(StretchMode m)
{
    switch (m) {
    case StretchMode::ActualHeight: return "smActualHeight";
    case StretchMode::MaxHeight: return "smMaxHeight";
    default: return "smDontStretch";
    }
}
const char *formatKindName(DisplayFormat::Kind k)
{
    switch (k) {
    case DisplayFormat::Numeric: return "fkNumeric";
    case DisplayFormat::DateTime: return "fkDateTime";
    case DisplayFormat::Boolean: return "fkBoolean";
    default: return "fkText";
    }
}

// Accumulates the whole document in out; each helper appends to it, so calls must come in the
// order the XML needs: tag name, then attributes, then the close or the children.
class Writer
{
public:
    QByteArray out;

    // Escapes into a temporary QString and converts once to UTF-8, so non-ASCII characters come
    // out as UTF-8 bytes while the listed characters become decimal references; any other control
    // below 0x20 gets its own code, e.g. U+0001 becomes &#1;.
    void escaped(const QString &s)
    {
        QString e;
        e.reserve(s.size());
        for (QChar c : s) {
            switch (c.unicode()) {
            case '&': e += QLatin1String("&#38;"); break;
            case '<': e += QLatin1String("&#60;"); break;
            case '>': e += QLatin1String("&#62;"); break;
            case '"': e += QLatin1String("&#34;"); break;
            case '\r': e += QLatin1String("&#13;"); break;
            case '\n': e += QLatin1String("&#10;"); break;
            case '\t': e += QLatin1String("&#9;"); break;
            default:
                if (c.unicode() < 0x20)
                    e += QStringLiteral("&#%1;").arg(c.unicode());
                else
                    e += c;
            }
        }
        out += e.toUtf8();
    }

    // Writes a leading space and name="value", so it must be called while the start tag is still
    // open; only the value is escaped, not the name.
    void attr(const char *name, const QString &value)
    {
        out += ' ';
        out += name;
        out += "=\"";
        escaped(value);
        out += '"';
    }
    // Same as the char* overload, for names held as QString as foreign attributes are.
    void attr(const QString &name, const QString &value)
    {
        out += ' ';
        out += name.toUtf8();
        out += "=\"";
        escaped(value);
        out += '"';
    }
    // Numbers go through formatNumber, so 12.5 is written as 12.5 and 0 as 0.
    void attr(const char *name, double v) { attr(name, Fr3Writer::formatNumber(v)); }
    // Booleans are written as the words True and False.
    void attrBool(const char *name, bool v) { attr(name, v ? QStringLiteral("True") : QStringLiteral("False")); }
    void attrLatin(const char *name, const char *v) { attr(name, QString::fromLatin1(v)); }

    void indent(int depth) { out += QByteArray(depth * 2, ' '); }

    void geometry(const ReportComponent *c)
    {
        attr("Left", c->left());
        attr("Top", c->top());
        attr("Width", c->width());
        attr("Height", c->height());
    }

    // Writes Name when set, then the properties of the component's kind; the static casts rely on
    // kind() matching the concrete class. Kinds not listed get only the name.
    void knownAttributes(const ReportComponent *c)
    {
        if (!c->name().isEmpty())
            attr("Name", c->name());
        switch (c->kind()) {
        case ObjectKind::Report: {
            auto *r = static_cast<const Report *>(c);
            if (!r->reportName().isEmpty()) attr("ReportOptions.Name", r->reportName());
            if (!r->author().isEmpty()) attr("ReportOptions.Author", r->author());
            if (!r->description().isEmpty()) attr("ReportOptions.Description.Text", r->description());
            break;
        }
        case ObjectKind::Page: {
            auto *p = static_cast<const ReportPage *>(c);
            attr("PaperWidth", p->paperWidthMm());
            attr("PaperHeight", p->paperHeightMm());
            attr("PaperSize", QString::number(p->paperSize()));
            // Only landscape is written; any other orientation writes nothing.
            if (p->orientation() == ReportPage::Landscape) attrLatin("Orientation", "poLandscape");
            attr("LeftMargin", p->leftMargin());
            attr("RightMargin", p->rightMargin());
            attr("TopMargin", p->topMargin());
            attr("BottomMargin", p->bottomMargin());
            if (p->resetPageNumbers()) attrBool("ResetPageNumbers", true);
            // These two are written only when false, while the flags around them are written only
            // when true.
            if (!p->titleBeforeHeader()) attrBool("TitleBeforeHeader", false);
            if (!p->printIfEmpty()) attrBool("PrintIfEmpty", false);
            break;
        }
        case ObjectKind::Band: {
            auto *b = static_cast<const Band *>(c);
            geometry(c);
            if (!c->isVisible()) attrBool("Visible", false);
            if (!b->dataSetComponent().isEmpty()) attr("DataSet", b->dataSetComponent());
            if (!b->dataSetName().isEmpty()) attr("DataSetName", b->dataSetName());
            if (b->isStretched()) attrBool("Stretched", true);
            if (b->startNewPage()) attrBool("StartNewPage", true);
            if (b->printIfDetailEmpty()) attrBool("PrintIfDetailEmpty", true);
            if (!b->outlineText().isEmpty()) attr("OutlineText", b->outlineText());
            if (!b->condition().isEmpty()) attr("Condition", b->condition());
            if (!b->childName().isEmpty()) attr("Child", b->childName());
            if (!b->printOnFirstPage()) attrBool("PrintOnFirstPage", false);
            if (!b->printOnLastPage()) attrBool("PrintOnLastPage", false);
            if (b->reprintOnNewPage()) attrBool("ReprintOnNewPage", true);
            // RowCount is written only for kinds isDataBand accepts and is skipped at 1, e.g. a
            // data band with 3 rows writes RowCount="3".
            if (isDataBand(b->bandKind()) && b->rowCount() != 1) attr("RowCount", QString::number(b->rowCount()));
            break;
        }
        case ObjectKind::Text:
        case ObjectKind::Picture:
        case ObjectKind::Line:
        case ObjectKind::Shape:
            // All four view kinds share view, which switches on kind again for the kind-specific
            // part.
            view(static_cast<const ReportView *>(c));
            break;
        default:
            break;
        }
    }

    // Writes attributes common to every view, then those of the concrete kind; colours pass
    // through colorToDelphi and are written as decimal integers.
    void view(const ReportView *w)
    {
        geometry(w);
        if (!w->isVisible()) attrBool("Visible", false);
        if (w->bandAlign() != BandAlign::None) attrLatin("Align", bandAlignName(w->bandAlign()));
        // An invalid fill colour writes no Color attribute at all.
        if (w->fillColor().isValid()) attr("Color", QString::number(colorToDelphi(w->fillColor())));
        const Frame f = w->frame();
        if (f.color != QColor(Qt::black)) attr("Frame.Color", QString::number(colorToDelphi(f.color)));
        if (f.style != LineStyle::Solid) attrLatin("Frame.Style", lineStyleName(f.style));
        // Frame.Typ is the lines value written as a number and skipped when zero.
        if (f.lines) attr("Frame.Typ", QString::number(f.lines));
        if (f.width != 1.0) attr("Frame.Width", f.width);
        if (!w->tagText().isEmpty()) attr("TagStr", w->tagText());
        if (!w->dataSetComponent().isEmpty()) attr("DataSet", w->dataSetComponent());
        if (!w->dataSetName().isEmpty()) attr("DataSetName", w->dataSetName());
        if (!w->dataField().isEmpty()) attr("DataField", w->dataField());
        switch (w->kind()) {
        case ObjectKind::Text: text(static_cast<const TextObject *>(w)); break;
        case ObjectKind::Picture: {
            auto *p = static_cast<const PictureObject *>(w);
            if (p->autoSize()) attrBool("AutoSize", true);
            if (!p->isStretched()) attrBool("Stretched", false);
            if (!p->keepAspectRatio()) attrBool("KeepAspectRatio", false);
            if (p->isCentered()) attrBool("Center", true);
            if (!p->fileLink().isEmpty()) attr("FileLink", p->fileLink());
            // Picture data bypasses escaped: uppercase hex holds only 0-9 and A-F, so nothing
            // needs escaping; e.g. bytes 0x1f 0xa0 become 1FA0.
            if (!p->propData().isEmpty()) {
                out += " Picture.PropData=\"";
                out += p->propData().toHex().toUpper();
                out += '"';
            }
            break;
        }
        case ObjectKind::Line:
            if (static_cast<const LineObject *>(w)->isDiagonal()) attrBool("Diagonal", true);
            break;
        case ObjectKind::Shape: {
            auto *s = static_cast<const ShapeObject *>(w);
            if (s->shape() != ShapeKind::Rectangle) attrLatin("Shape", shapeName(s->shape()));
            if (s->curve() != 0) attr("Curve", s->curve());
            break;
        }
        default:
            break;
        }
    }

    void text(const TextObject *t)
    {
        const QFont f = t->font();
        if (t->textColor() != QColor(Qt::black)) attr("Font.Color", QString::number(colorToDelphi(t->textColor())));
        // Converts the point size to a negative height at 96 per 72, e.g. 10 pt gives
        // -qRound(13.33) = -13.
        attr("Font.Height", QString::number(-qRound(f.pointSizeF() * 96.0 / 72.0)));
        attr("Font.Name", f.family());
        // Bit flags: bold 1, italic 2, underline 4, strike-out 8, so bold italic gives 3.
        const int style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
        attr("Font.Style", QString::number(style));
        if (t->hAlign() != HAlign::Left) attrLatin("HAlign", hAlignName(t->hAlign()));
        if (t->vAlign() != VAlign::Top) attrLatin("VAlign", vAlignName(t->vAlign()));
        if (t->allowHtmlTags()) attrBool("AllowHTMLTags", true);
        if (!t->wordWrap()) attrBool("WordWrap", false);
        if (t->stretchMode() != StretchMode::None) attrLatin("StretchMode", stretchName(t->stretchMode()));
        if (!t->isClipped()) attrBool("Clipped", false);
        if (t->autoWidth()) attrBool("AutoWidth", true);
        if (t->rotation()) attr("Rotation", QString::number(t->rotation()));
        if (t->hideZeros()) attrBool("HideZeros", true);
        // GapX, GapY and LineSpacing are written only when they differ from 2, 1 and 2.
        if (t->gapX() != 2) attr("GapX", t->gapX());
        if (t->gapY() != 1) attr("GapY", t->gapY());
        if (t->lineSpacing() != 2) attr("LineSpacing", t->lineSpacing());
        const DisplayFormat df = t->displayFormat();
        if (!df.decimalSeparator.isEmpty()) attr("DisplayFormat.DecimalSeparator", df.decimalSeparator);
        if (!df.format.isEmpty()) attr("DisplayFormat.FormatStr", df.format);
        if (df.kind != DisplayFormat::Text) attrLatin("DisplayFormat.Kind", formatKindName(df.kind));
        // The delimiters are compared as one string, so only the exact text [,] is omitted.
        if (t->expressionDelimiters() != QLatin1String("[,]")) attr("ExpressionDelimiters", t->expressionDelimiters());
        if (!t->highlightCondition().isEmpty()) attr("Highlight.Condition", t->highlightCondition());
        if (t->highlightFillColor().isValid()) attr("Highlight.Color", QString::number(colorToDelphi(t->highlightFillColor())));
        if (t->highlightTextColor().isValid()) attr("Highlight.Font.Color", QString::number(colorToDelphi(t->highlightTextColor())));
        // Text comes last and is always written, even when empty.
        attr("Text", t->text());
    }

    // Writes one component and, recursively, its children one level deeper. A Report also gets
    // Datasets and Variables lists before its children; an element with no children, no text and
    // no lists closes as a self-closing tag.
    void element(const ReportComponent *c, int depth)
    {
        indent(depth);
        out += '<';
        out += c->className().toUtf8();
        knownAttributes(c);
        // Attributes not modelled above are written back after the known ones, in the order
        // foreignAttributes holds them.
        for (const auto &a : c->foreignAttributes())
            attr(a.first, a.second);
        const Report *r = c->kind() == ObjectKind::Report ? static_cast<const Report *>(c) : nullptr;
        const bool hasLists = r && (!r->layoutDataSets().isEmpty() || !r->variables().isEmpty());
        if (c->children().isEmpty() && c->elementText().isEmpty() && !hasLists) {
            out += "/>\n";
            return;
        }
        out += '>';
        // Element text goes straight after the > and before any newline, so it stays on the tag's
        // line.
        if (!c->elementText().isEmpty())
            escaped(c->elementText());
        if (!c->children().isEmpty() || hasLists)
            out += '\n';
        if (r) {
            if (!r->layoutDataSets().isEmpty()) {
                indent(depth + 1);
                out += "<Datasets>\n";
                for (const auto &d : r->layoutDataSets()) {
                    indent(depth + 2);
                    out += "<item";
                    attr("DataSet", d.component);
                    attr("DataSetName", d.alias);
                    out += "/>\n";
                }
                indent(depth + 1);
                out += "</Datasets>\n";
            }
            if (!r->variables().isEmpty()) {
                indent(depth + 1);
                out += "<Variables>\n";
                for (const auto &v : r->variables()) {
                    indent(depth + 2);
                    out += "<item";
                    attr("Name", v.name);
                    // Value is omitted when it is null or when the name begins with a space; Name
                    // is always written.
                    if (!v.value.isNull() && !v.name.startsWith(QLatin1Char(' ')))
                        attr("Value", v.value);
                    out += "/>\n";
                }
                indent(depth + 1);
                out += "</Variables>\n";
            }
        }
        for (const ReportComponent *ch : c->children())
            element(ch, depth + 1);
        // The closing indent is added only when content started on a new line, so <Tag>text</Tag>
        // stays on one line.
        if (!c->children().isEmpty() || hasLists)
            indent(depth);
        out += "</";
        out += c->className().toUtf8();
        out += ">\n";
    }
};

} // namespace

// Zero is special-cased so that -0.0, which compares equal to 0, prints as 0 rather than -0; other
// values use up to 15 significant digits, e.g. 0.1 gives 0.1 and 1e20 gives 1e+20.
QString Fr3Writer::formatNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

// The 64 KiB reserve only saves regrowth for smaller reports; larger output still grows as needed.
QByteArray Fr3Writer::write(const Report &report)
{
    Writer w;
    w.out.reserve(64 * 1024);
    w.out += "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
    w.element(&report, 0);
    return w.out;
}

} // namespace Zemv
