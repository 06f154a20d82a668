/*
 * Wraps report components, data sets, the preparation engine, the report, its variables, string
 * lists and exceptions as objects that a layout script reads, sets and calls by member name. Each
 * object answers get, set, call and indexed access by comparing the upper-case name against its
 * own members, and it returns false when it has no such member. A component is changed only after
 * ScriptContext::remember has been given a closure that restores the value it had before. Work
 * that grows with the data (list operations, counting records, printing bands) is charged to the
 * context's step budget and checked there, so a limit can stop the script. The ScriptObjects
 * functions at the end create these wrappers, turn values back into components or data sets, and
 * convert between script colour numbers and QColor.
 */
#include "scriptobjects_p.h"

#include "scriptcontext_p.h"
#include "scriptlimits_p.h"

#include "band.h"
#include "dataset.h"
#include "report.h"
#include "reportevents.h"
#include "reportview.h"
#include "textobject.h"

#include <QColor>
#include <QRegularExpression>

#include <array>

namespace Zemv {

namespace {

// Forwards to ScriptContext::fail, which does not return. Every out-of-bounds index and every
// unknown field below stops the script through here.
[[noreturn]] void fail(const QString &m) { ScriptContext::fail(m); }

// Short wrappers over the Value factories, so that the property tables below can keep one line per
// member.
SValue boolean(bool b) { return Value::fromBool(b); }
SValue integer(qint64 i) { return Value::fromInt(i); }
SValue real(double d) { return Value::fromFloat(d); }
SValue text(const QString &s) { return Value::fromString(s); }

// A foreign attribute's text as a value: numbers and booleans as such.
SValue attributeValue(const QString &a)
{
    // The checks run in this order. True or False, in any case, become booleans, then whole
    // numbers are tried, and anything else stays text. For example, "42" gives the integer 42,
    // while "4.5" and "Yes" stay text.
    if (a.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return boolean(true);
    if (a.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return boolean(false);
    bool ok = false;
    const qint64 i = a.toLongLong(&ok);
    if (ok)
        return integer(i);
    return text(a);
}

// The inverse of attributeValue for booleans. It writes True or False so that a later read turns
// them back into booleans, and it stores numbers and texts in their string form.
QString attributeText(const Value &v)
{
    if (v.type == Value::Bool)
        return v.b ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// Sub-objects (Font, Fill, Frame, Lines) change their component; each
// property is remembered once so the run can put the designed value back.
class ComponentPart : public ScriptObject
{
public:
    explicit ComponentPart(ReportComponent *c) : m_c(c) {}

protected:
    // This runs before the new value is set, so get() captures the value as it stands now and the
    // closure restores it with set(). The property string is the key the context remembers the
    // change under. Several script members can share one key: every font attribute except colour
    // uses "Font".
    template <typename Get, typename Set>
    void change(ScriptContext &ctx, const char *property, Get get, Set set)
    {
        auto original = get();
        ReportComponent *c = m_c;
        ctx.remember(c, QLatin1String(property), [original, set]() { set(original); });
    }
    // The component this part edits. FontObject and LinesObject cast it to TextObject, and
    // FillObject and FrameObject cast it to ReportView. ComponentObject hands these parts out only
    // after its isText or isView check.
    ReportComponent *m_c;
};

class FontObject : public ComponentPart
{
public:
    using ComponentPart::ComponentPart;
    QString typeName() const override { return QStringLiteral("TFont"); }
    TextObject *t() const { return static_cast<TextObject *>(m_c); }
    bool get(const QString &n, SValue *out, ScriptContext &) override
    {
        const QFont f = t()->font();
        // STYLE packs the flags as bold 1, italic 2, underline 4 and strike-out 8, so bold italic
        // reads as 3. HEIGHT is the negative pixel size at 96 per inch, so 12 pt reads as -16.
        if (n == QLatin1String("NAME")) *out = text(f.family());
        else if (n == QLatin1String("SIZE")) *out = integer(qRound(f.pointSizeF()));
        else if (n == QLatin1String("COLOR")) *out = integer(ScriptObjects::numberFromColor(t()->textColor()));
        else if (n == QLatin1String("STYLE"))
            *out = integer((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0));
        else if (n == QLatin1String("HEIGHT")) *out = integer(-qRound(f.pointSizeF() * 96.0 / 72.0));
        else return false;
        return true;
    }
    bool set(const QString &n, const SValue &v, ScriptContext &ctx) override
    {
        TextObject *o = t();
        // Colour is kept on the TextObject, not in the QFont. It is therefore remembered under its
        // own key and returns before the font is touched. Setting an equal colour records nothing.
        if (n == QLatin1String("COLOR")) {
            const QColor c = ScriptObjects::colorFromNumber(v.v.toInt());
            if (c == o->textColor())
                return true;
            change(ctx, "Font.Color", [o] { return o->textColor(); }, [o](const QColor &x) { o->setTextColor(x); });
            o->setTextColor(c);
            return true;
        }
        // The other attributes edit a copy of the font and write it back once. SIZE is clamped to
        // 1..1000 points. HEIGHT takes the absolute pixel value back to points, so -16 becomes 12
        // pt.
        QFont f = o->font();
        if (n == QLatin1String("NAME")) f.setFamily(v.v.toString());
        else if (n == QLatin1String("SIZE")) f.setPointSizeF(std::clamp(v.v.toDouble(), 1.0, 1000.0));
        else if (n == QLatin1String("HEIGHT")) f.setPointSizeF(std::clamp(std::abs(v.v.toDouble()) * 72.0 / 96.0, 1.0, 1000.0));
        else if (n == QLatin1String("STYLE")) {
            // Each bit sets or clears its own style, so a value of 0 clears all four.
            const qint64 s = v.v.toInt();
            f.setBold(s & 1);
            f.setItalic(s & 2);
            f.setUnderline(s & 4);
            f.setStrikeOut(s & 8);
        } else return false;
        // A font equal to the one already shown records nothing and leaves the component alone.
        if (f == o->font())
            return true;
        change(ctx, "Font", [o] { return o->font(); }, [o](const QFont &x) { o->setFont(x); });
        o->setFont(f);
        return true;
    }
};

class FillObject : public ComponentPart
{
public:
    using ComponentPart::ComponentPart;
    QString typeName() const override { return QStringLiteral("TfrxBrushFill"); }
    ReportView *view() const { return static_cast<ReportView *>(m_c); }
    bool get(const QString &n, SValue *out, ScriptContext &) override
    {
        // BACKCOLOR and COLOR are the same member: both read and set the view's fill colour.
        if (n != QLatin1String("BACKCOLOR") && n != QLatin1String("COLOR"))
            return false;
        *out = integer(ScriptObjects::numberFromColor(view()->fillColor()));
        return true;
    }
    bool set(const QString &n, const SValue &v, ScriptContext &ctx) override
    {
        if (n != QLatin1String("BACKCOLOR") && n != QLatin1String("COLOR"))
            return false;
        ReportView *o = view();
        const QColor c = ScriptObjects::colorFromNumber(v.v.toInt());
        // An unchanged colour records nothing, yet the set still succeeds.
        if (c != o->fillColor()) {
            change(ctx, "Fill", [o] { return o->fillColor(); }, [o](const QColor &x) { o->setFillColor(x); });
            o->setFillColor(c);
        }
        return true;
    }
};

class FrameObject : public ComponentPart
{
public:
    using ComponentPart::ComponentPart;
    QString typeName() const override { return QStringLiteral("TfrxFrame"); }
    ReportView *view() const { return static_cast<ReportView *>(m_c); }
    bool get(const QString &n, SValue *out, ScriptContext &) override
    {
        const Frame f = view()->frame();
        if (n == QLatin1String("TYP")) *out = integer(f.lines);
        else if (n == QLatin1String("COLOR")) *out = integer(ScriptObjects::numberFromColor(f.color));
        else if (n == QLatin1String("WIDTH")) *out = real(f.width);
        else return false;
        return true;
    }
    bool set(const QString &n, const SValue &v, ScriptContext &ctx) override
    {
        ReportView *o = view();
        Frame f = o->frame();
        // Only the bits inside FrameAll are kept for TYP. WIDTH is clamped to 0..100, and COLOR
        // goes through colorFromNumber as it does elsewhere.
        if (n == QLatin1String("TYP")) f.lines = quint8(v.v.toInt() & FrameAll);
        else if (n == QLatin1String("COLOR")) f.color = ScriptObjects::colorFromNumber(v.v.toInt());
        else if (n == QLatin1String("WIDTH")) f.width = std::clamp(v.v.toDouble(), 0.0, 100.0);
        else return false;
        // The whole Frame is compared, so setting any member to its current value records nothing.
        if (f == o->frame())
            return true;
        change(ctx, "Frame", [o] { return o->frame(); }, [o](const Frame &x) { o->setFrame(x); });
        o->setFrame(f);
        return true;
    }
};

// Memo1.Memo / Memo1.Lines: the text as lines.
class LinesObject : public ComponentPart
{
public:
    using ComponentPart::ComponentPart;
    QString typeName() const override { return QStringLiteral("TStrings"); }
    TextObject *t() const { return static_cast<TextObject *>(m_c); }
    QStringList lines() const
    {
        const QString s = t()->text();
        // Lines are separated by CR LF. An empty text counts as no lines rather than one empty
        // line, so COUNT of an empty memo is 0.
        return s.isEmpty() ? QStringList() : s.split(QStringLiteral("\r\n"));
    }
    void setText(const QString &s, ScriptContext &ctx)
    {
        TextObject *o = t();
        // An equal text changes nothing. Otherwise the old text is remembered under "Text" and the
        // new one is cut to MaxText characters.
        if (s == o->text())
            return;
        change(ctx, "Text", [o] { return o->text(); }, [o](const QString &x) { o->setText(x); });
        o->setText(s.left(ScriptLimits::MaxText));
    }
    bool get(const QString &n, SValue *out, ScriptContext &) override
    {
        if (n == QLatin1String("TEXT")) *out = text(t()->text());
        else if (n == QLatin1String("COUNT")) *out = integer(lines().size());
        else return false;
        return true;
    }
    bool set(const QString &n, const SValue &v, ScriptContext &ctx) override
    {
        if (n != QLatin1String("TEXT"))
            return false;
        setText(v.v.toString(), ctx);
        return true;
    }
    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        // Add rebuilds the whole text and returns the new line's index. A memo holding "a" holds
        // two lines after Add('b'), and the call returns 1.
        if (n == QLatin1String("ADD") && args.size() == 1) {
            QStringList l = lines();
            l.append(args[0].v.toString());
            setText(l.join(QStringLiteral("\r\n")), ctx);
            *out = integer(l.size() - 1);
        } else if (n == QLatin1String("CLEAR") && args.empty()) {
            // Clear on a memo empties its text through the same remembered setText.
            setText(QString(), ctx);
        } else {
            return false;
        }
        return true;
    }
    bool getIndexed(const SValue &i, SValue *out, ScriptContext &) override
    {
        const QStringList l = lines();
        const qint64 k = i.v.toInt();
        // Indices count from 0, and any index outside the current lines stops the script.
        if (k < 0 || k >= l.size())
            fail(QStringLiteral("line index %1 out of bounds").arg(k));
        *out = text(l.at(k));
        return true;
    }
};

class ComponentObject : public ScriptObject
{
public:
    explicit ComponentObject(ReportComponent *c) : m_c(c) {}
    // The script type name is the component's own class name.
    QString typeName() const override { return m_c->className(); }
    ReportComponent *component() const { return m_c; }

    // These are the four kinds treated as ReportViews, so view() is used only for Text, Picture,
    // Line and Shape.
    bool isView() const
    {
        const ObjectKind k = m_c->kind();
        return k == ObjectKind::Text || k == ObjectKind::Picture || k == ObjectKind::Line || k == ObjectKind::Shape;
    }
    bool isText() const { return m_c->kind() == ObjectKind::Text; }
    bool isBand() const { return m_c->kind() == ObjectKind::Band; }

    bool get(const QString &n, SValue *out, ScriptContext &ctx) override
    {
        // Every comparison uses an upper-case name. Members that exist only for some kinds are
        // guarded by isText, isView or isBand, so the casting helpers are reached only for a
        // matching kind. MEMO, LINES, FONT, FILL and FRAME return a new part object on each read,
        // and each one edits this same component.
        if (n == QLatin1String("NAME")) *out = text(m_c->name());
        else if (n == QLatin1String("VISIBLE") || n == QLatin1String("PRINTABLE")) *out = boolean(m_c->isVisible());
        else if (n == QLatin1String("LEFT")) *out = real(m_c->left());
        else if (n == QLatin1String("TOP")) *out = real(m_c->top());
        else if (n == QLatin1String("WIDTH")) *out = real(m_c->width());
        else if (n == QLatin1String("HEIGHT")) *out = real(m_c->height());
        else if (isText() && n == QLatin1String("TEXT")) *out = text(text_()->text());
        else if (isText() && (n == QLatin1String("MEMO") || n == QLatin1String("LINES"))) *out = SValue::object(std::make_shared<LinesObject>(m_c));
        else if (isText() && n == QLatin1String("FONT")) *out = SValue::object(std::make_shared<FontObject>(m_c));
        else if (isText() && n == QLatin1String("HALIGN")) *out = integer(hAlignNumber(text_()->hAlign()));
        else if (isText() && n == QLatin1String("VALIGN")) *out = integer(vAlignNumber(text_()->vAlign()));
        else if (isView() && n == QLatin1String("FILL")) *out = SValue::object(std::make_shared<FillObject>(m_c));
        else if (isView() && n == QLatin1String("FRAME")) *out = SValue::object(std::make_shared<FrameObject>(m_c));
        else if (isView() && n == QLatin1String("COLOR")) *out = integer(ScriptObjects::numberFromColor(view()->fillColor()));
        else if (isView() && n == QLatin1String("TAGSTR")) *out = text(view()->tagText());
        else if (isView() && n == QLatin1String("DATAFIELD")) *out = text(view()->dataField());
        else if ((isView() || isBand()) && n == QLatin1String("DATASET")) {
            // A band's data-set name and a view's data-set name live in different classes. An
            // unknown name gives an empty value rather than an error.
            const QString name = isBand() ? band()->dataSetName() : view()->dataSetName();
            DataSet *ds = ctx.report()->findDataSet(name);
            *out = ds ? SValue::object(ctx.dataSetObject(ds)) : SValue();
        } else if (isBand() && n == QLatin1String("STARTNEWPAGE")) *out = boolean(band()->startNewPage());
        else if (isBand() && n == QLatin1String("ROWCOUNT")) *out = integer(band()->rowCount());
        else {
            // Dialog controls and what else the engine keeps as the file had
            // it: their attributes (Text, Checked, ItemIndex, Caption, ...).
            for (const auto &a : m_c->foreignAttributes())
                if (a.first.toUpper() == n) {
                    *out = attributeValue(a.second);
                    // The first attribute whose upper-cased name equals n is returned, converted
                    // by attributeValue.
                    return true;
                }
            // When a foreign component lacks the attribute, TEXT and CAPTION read as empty text,
            // CHECKED as false and ITEMINDEX as -1.
            if (m_c->kind() == ObjectKind::Foreign && (n == QLatin1String("TEXT") || n == QLatin1String("CHECKED")
                                                       || n == QLatin1String("ITEMINDEX") || n == QLatin1String("CAPTION"))) {
                *out = n == QLatin1String("CHECKED") ? boolean(false) : n == QLatin1String("ITEMINDEX") ? integer(-1) : text(QString());
                return true;
            }
            return false;
        }
        return true;
    }

    bool set(const QString &n, const SValue &sv, ScriptContext &ctx) override
    {
        const Value &v = sv.v;
        ReportComponent *c = m_c;
        // Every change is remembered before it is made. Most branches remember only when the value
        // actually differs.
        if (n == QLatin1String("VISIBLE") || n == QLatin1String("PRINTABLE")) {
            const bool on = v.toBool();
            if (on != c->isVisible()) {
                ctx.remember(c, QStringLiteral("Visible"), [c, was = c->isVisible()] { c->setVisible(was); });
                c->setVisible(on);
            }
        } else if (n == QLatin1String("LEFT") || n == QLatin1String("TOP") || n == QLatin1String("WIDTH") || n == QLatin1String("HEIGHT")) {
            // Any of the four edges remembers the whole rectangle under "Bounds", even when the
            // value is unchanged. Values are clamped to ±100000, and width and height are floored
            // at 0, so -5 gives a width of 0.
            const double x = std::clamp(v.toDouble(), -100000.0, 100000.0);
            const QRectF r = c->rect();
            ctx.remember(c, QStringLiteral("Bounds"), [c, r] { c->setBounds(r.left(), r.top(), r.width(), r.height()); });
            if (n == QLatin1String("LEFT")) c->setLeft(x);
            else if (n == QLatin1String("TOP")) c->setTop(x);
            else if (n == QLatin1String("WIDTH")) c->setWidth(std::max(0.0, x));
            else c->setHeight(std::max(0.0, x));
        } else if (isText() && n == QLatin1String("TEXT")) {
            // A temporary LinesObject reuses its setText, so Text and Lines.Text share the "Text"
            // key and the MaxText cut.
            LinesObject(c).setText(v.toString(), ctx);
        } else if (isText() && n == QLatin1String("HALIGN")) {
            TextObject *t = text_();
            // Script numbers 0..3 mean Left, Right, Center and Justify, the order hAlignNumber
            // reads back. Out-of-range values clamp, so 7 gives Justify and -1 gives Left.
            const HAlign a = std::array{HAlign::Left, HAlign::Right, HAlign::Center, HAlign::Justify}[std::clamp<qint64>(v.toInt(), 0, 3)];
            if (a != t->hAlign()) {
                ctx.remember(c, QStringLiteral("HAlign"), [t, was = t->hAlign()] { t->setHAlign(was); });
                t->setHAlign(a);
            }
        } else if (isText() && n == QLatin1String("VALIGN")) {
            TextObject *t = text_();
            // In the same way, 0..2 mean Top, Bottom and Center, and 5 gives Center.
            const VAlign a = std::array{VAlign::Top, VAlign::Bottom, VAlign::Center}[std::clamp<qint64>(v.toInt(), 0, 2)];
            if (a != t->vAlign()) {
                ctx.remember(c, QStringLiteral("VAlign"), [t, was = t->vAlign()] { t->setVAlign(was); });
                t->setVAlign(a);
            }
        } else if (isView() && n == QLatin1String("COLOR")) {
            // Delegating here makes Color and Fill.Color share the "Fill" key and the same colour
            // conversion.
            FillObject(c).set(QStringLiteral("BACKCOLOR"), sv, ctx);
        } else if (isView() && n == QLatin1String("TAGSTR")) {
            // TagStr is remembered and written even when the new text equals the old one.
            ReportView *o = view();
            ctx.remember(c, QStringLiteral("TagStr"), [o, was = o->tagText()] { o->setTagText(was); });
            o->setTagText(v.toString());
        } else if ((isView() || isBand()) && n == QLatin1String("DATASET")) {
            // Accepts either a data-set object or a name given as text. Only the name is stored,
            // and no lookup is done here.
            DataSet *ds = ScriptObjects::dataSetOf(sv);
            const QString name = ds ? ds->name() : v.toString();
            if (isBand()) {
                Band *b = band();
                ctx.remember(c, QStringLiteral("DataSet"), [b, was = b->dataSetName()] { b->setDataSetName(was); });
                b->setDataSetName(name);
            } else {
                ReportView *o = view();
                ctx.remember(c, QStringLiteral("DataSet"), [o, was = o->dataSetName()] { o->setDataSetName(was); });
                o->setDataSetName(name);
            }
        } else if (isBand() && n == QLatin1String("STARTNEWPAGE")) {
            Band *b = band();
            ctx.remember(c, QStringLiteral("StartNewPage"), [b, was = b->startNewPage()] { b->setStartNewPage(was); });
            b->setStartNewPage(v.toBool());
        } else if (c->kind() == ObjectKind::Foreign) {
            // Dialog controls: what a handler sets is what texts read.
            QString name;
            // The attribute's own spelling is kept, and when several match, the last one wins. A
            // control without the attribute can still take one of the known names, spelt as
            // listed.
            for (const auto &a : c->foreignAttributes())
                if (a.first.toUpper() == n)
                    name = a.first;
            if (name.isEmpty()) {
                static const QStringList known = {"Text", "Checked", "ItemIndex", "Caption", "Date", "ModalResult"};
                for (const QString &k : known)
                    if (k.toUpper() == n)
                        name = k;
            }
            if (name.isEmpty())
                return false;
            // The closure captures the name and the old text by value. Booleans are written as
            // True or False, so attributeValue reads them back as booleans.
            ctx.remember(c, name, [c, name, was = c->foreignAttribute(name)] { c->setForeignAttribute(name, was); });
            c->setForeignAttribute(name, attributeText(v).left(ScriptLimits::MaxText));
        } else {
            return false;
        }
        return true;
    }

    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        // Free is accepted and does nothing. Clear empties a text object and does nothing on any
        // other kind.
        if (n == QLatin1String("FREE") || n == QLatin1String("CLEAR")) {
            if (n == QLatin1String("CLEAR") && isText())
                LinesObject(m_c).setText(QString(), ctx);
            return true;
        }
        // Searches from this component through its own findObject, whereas Report.FindObject asks
        // the whole report. A miss yields an empty value.
        if (n == QLatin1String("FINDOBJECT") && args.size() == 1) {
            ReportComponent *found = m_c->findObject(args[0].v.toString());
            *out = found ? SValue::object(ctx.componentObject(found)) : SValue();
            return true;
        }
        return false;
    }

private:
    // The inverse of the tables in set: Left is 0, Right 1, Center 2, and anything else 3.
    static int hAlignNumber(HAlign a) { return a == HAlign::Left ? 0 : a == HAlign::Right ? 1 : a == HAlign::Center ? 2 : 3; }
    static int vAlignNumber(VAlign a) { return a == VAlign::Top ? 0 : a == VAlign::Bottom ? 1 : 2; }
    TextObject *text_() const { return static_cast<TextObject *>(m_c); }
    ReportView *view() const { return static_cast<ReportView *>(m_c); }
    Band *band() const { return static_cast<Band *>(m_c); }
    ReportComponent *m_c;
};

class DataSetObject : public ScriptObject
{
public:
    explicit DataSetObject(DataSet *ds) : m_ds(ds) {}
    QString typeName() const override { return QStringLiteral("TfrxDataSet"); }
    DataSet *dataSet() const { return m_ds; }
    SValue fieldValue(const QString &field) const
    {
        // An unknown field stops the script even at the end of the data. Past the last row, a
        // known field reads as an empty value.
        const int i = m_ds->fieldIndex(field);
        if (i < 0)
            fail(QStringLiteral("data set %1 has no field %2").arg(m_ds->name(), field));
        return m_ds->eof() ? SValue() : SValue(Value::fromVariant(m_ds->value(i)));
    }
    bool get(const QString &n, SValue *out, ScriptContext &ctx) override
    {
        if (n == QLatin1String("EOF")) *out = boolean(m_ds->eof());
        else if (n == QLatin1String("RECNO")) *out = integer(m_ds->recordNo());
        else if (n == QLatin1String("NAME") || n == QLatin1String("USERNAME")) *out = text(m_ds->name());
        else if (n == QLatin1String("RECORDCOUNT")) *out = integer(recordCount(ctx));
        else if (n == QLatin1String("FIRST") || n == QLatin1String("NEXT")) {
            // FIRST and NEXT are read as properties, so DS.Next works without parentheses. NEXT at
            // the end does not move the cursor.
            n == QLatin1String("FIRST") ? m_ds->first() : (m_ds->eof() ? void() : m_ds->next());
        } else if (n == QLatin1String("VALUE")) {
            *out = SValue::object(std::make_shared<FieldsObject>(m_ds));
        } else return false;
        return true;
    }
    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        // VALUE or GETVALUE with one argument reads a field. With no arguments, every name falls
        // back to the property table, so DS.Next() and DS.Next do the same.
        if ((n == QLatin1String("VALUE") || n == QLatin1String("GETVALUE")) && args.size() == 1) {
            *out = fieldValue(args[0].v.toString());
            return true;
        }
        return args.empty() && get(n, out, ctx);
    }
    // DS['Field'] is shorthand for DS.Value('Field'), with the same error for a missing field.
    bool getIndexed(const SValue &i, SValue *out, ScriptContext &) override
    {
        *out = fieldValue(i.v.toString());
        return true;
    }

private:
    // Counting walks the rows (a step each, there and back); the cursor is
    // put back on the row it was on.
    qint64 recordCount(ScriptContext &ctx) const
    {
        // Walks at most MaxStepsPerEvent rows, then restores the cursor. If it was at the end, it
        // walks to the end again; otherwise it steps from the first row until recordNo is no
        // longer below the old number. With 10 rows and the cursor on record 3, it counts 10,
        // steps back to 3 and charges 20 steps.
        const int at = m_ds->recordNo();
        const bool atEnd = m_ds->eof();
        qint64 n = 0;
        for (m_ds->first(); !m_ds->eof() && n < ScriptLimits::MaxStepsPerEvent; m_ds->next())
            ++n;
        m_ds->first();
        if (atEnd)
            while (!m_ds->eof())
                m_ds->next();
        else
            while (!m_ds->eof() && m_ds->recordNo() >= 0 && m_ds->recordNo() < at)
                m_ds->next();
        // The charge comes after the walk, so a budget stop happens only once the cursor is back
        // in place.
        ctx.budget().charge(2 * n);
        ctx.budget().check();
        return n;
    }
    // A new FieldsObject is made on each read of Value. It builds a temporary DataSetObject, so
    // lookups and the no-field error match DS['Field'].
    struct FieldsObject : ScriptObject {
        explicit FieldsObject(DataSet *ds) : m_ds(ds) {}
        QString typeName() const override { return QStringLiteral("TfrxDataSet.Value"); }
        bool getIndexed(const SValue &i, SValue *out, ScriptContext &) override
        {
            *out = DataSetObject(m_ds).fieldValue(i.v.toString());
            return true;
        }
        DataSet *m_ds;
    };
    DataSet *m_ds;
};

class EngineObject : public ScriptObject
{
public:
    QString typeName() const override { return QStringLiteral("TfrxEngine"); }
    static PreparationControl *control(ScriptContext &ctx, const QString &what)
    {
        // Engine members work only while the report is being prepared. Reading them at any other
        // time stops the script, naming the member.
        if (!ctx.preparation())
            fail(QStringLiteral("Engine.%1 is only available while the report is prepared").arg(what));
        return ctx.preparation();
    }
    // A band or page printed for the script: work that memory and time
    // feel, so it counts for many steps.
    static PreparationControl *printing(ScriptContext &ctx, const QString &what)
    {
        // The 1000 steps are charged and checked before the control is asked to print. A script
        // that has used up its budget therefore prints nothing more.
        ctx.budget().charge(ScriptLimits::PrintSteps);
        ctx.budget().check();
        return control(ctx, what);
    }
    bool get(const QString &n, SValue *out, ScriptContext &ctx) override
    {
        // NEWPAGE is a property, so Engine.NewPage works without parentheses. PAGENO and CURPAGE
        // read the same page number.
        if (n == QLatin1String("FREESPACE")) *out = real(control(ctx, QStringLiteral("FreeSpace"))->freeSpace());
        else if (n == QLatin1String("CURY")) *out = real(control(ctx, QStringLiteral("CurY"))->curY());
        else if (n == QLatin1String("PAGENO") || n == QLatin1String("CURPAGE")) *out = integer(control(ctx, QStringLiteral("PageNo"))->pageNo());
        else if (n == QLatin1String("TOTALPAGES")) *out = integer(control(ctx, QStringLiteral("TotalPages"))->totalPages());
        else if (n == QLatin1String("FINALPASS")) *out = boolean(control(ctx, QStringLiteral("FinalPass"))->finalPass());
        else if (n == QLatin1String("NEWPAGE")) printing(ctx, QStringLiteral("NewPage"))->newPage();
        else return false;
        return true;
    }
    bool set(const QString &n, const SValue &v, ScriptContext &ctx) override
    {
        // CurY is the only engine member a script may set.
        if (n != QLatin1String("CURY"))
            return false;
        control(ctx, QStringLiteral("CurY"))->setCurY(v.v.toDouble());
        return true;
    }
    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        if (n == QLatin1String("SHOWBAND") && args.size() == 1) {
            // The band may be given as an object or by name. When the preparation control refuses
            // it, the script stops with the message below.
            ReportComponent *c = ScriptObjects::componentOf(args[0]);
            const QString name = c ? c->name() : args[0].v.toString();
            if (!printing(ctx, QStringLiteral("ShowBand"))->showBand(name))
                fail(QStringLiteral("Engine.ShowBand: %1 is not a band of the page being printed, or bands show each other too deeply").arg(name));
            return true;
        }
        return args.empty() && get(n, out, ctx);
    }
};

class VariablesObject : public ScriptObject
{
public:
    QString typeName() const override { return QStringLiteral("TfrxVariables"); }
    // Report.Variables['X'] reads a script variable when one exists, and otherwise asks the
    // context for the layout value of that name. Writing always sets a variable.
    bool getIndexed(const SValue &i, SValue *out, ScriptContext &ctx) override
    {
        Value v;
        *out = ctx.variable(i.v.toString(), &v) ? SValue(v) : SValue(ctx.layoutValue(i.v.toString()));
        return true;
    }
    bool setIndexed(const SValue &i, const SValue &v, ScriptContext &ctx) override
    {
        ctx.setVariable(i.v.toString(), v.v);
        return true;
    }
};

class ReportObject : public ScriptObject
{
public:
    QString typeName() const override { return QStringLiteral("TfrxReport"); }
    bool get(const QString &n, SValue *out, ScriptContext &ctx) override
    {
        // Each read of Variables returns a new VariablesObject. It holds no state and reads and
        // writes through the context, while ENGINE returns the context's own engine object.
        if (n == QLatin1String("VARIABLES")) *out = SValue::object(std::make_shared<VariablesObject>());
        else if (n == QLatin1String("ENGINE")) *out = SValue::object(ctx.engineObject());
        else if (n == QLatin1String("NAME")) *out = text(ctx.report()->name());
        else return false;
        return true;
    }
    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        if (n == QLatin1String("FINDOBJECT") && args.size() == 1) {
            // Searches the whole report by name. A miss gives an empty value, not an error;
            // GetDataSet behaves the same way.
            ReportComponent *found = ctx.report()->findComponent(args[0].v.toString());
            *out = found ? SValue::object(ctx.componentObject(found)) : SValue();
            return true;
        }
        if (n == QLatin1String("GETDATASET") && args.size() == 1) {
            DataSet *ds = ctx.report()->findDataSet(args[0].v.toString());
            *out = ds ? SValue::object(ctx.dataSetObject(ds)) : SValue();
            return true;
        }
        return args.empty() && get(n, out, ctx);
    }
};

class StringListObject : public ScriptObject
{
public:
    QString typeName() const override { return QStringLiteral("TStringList"); }
    void check(qint64 i) const
    {
        // Valid indices are 0..Count-1. Any other index stops the script, reporting the index and
        // the size.
        if (i < 0 || i >= m_items.size())
            fail(QStringLiteral("list index %1 out of bounds (%2 items)").arg(i).arg(m_items.size()));
    }
    // What a whole-list operation costs: a step per item (a sort more).
    void spendOnItems(ScriptContext &ctx, qint64 perItem = 1) const
    {
        // A list of 1000 items costs 1000 steps to search or join and 8000 to sort.
        ctx.budget().charge(m_items.size() * perItem);
        ctx.budget().check();
    }
    void sort(ScriptContext &ctx)
    {
        spendOnItems(ctx, 8);
        m_items.sort();
    }
    SValue joined(const QString &separator, bool trailing, ScriptContext &ctx) const
    {
        spendOnItems(ctx);
        // TEXT adds a trailing CR LF after the last item, while COMMATEXT does not: items a and b
        // give "a,b" as CommaText. The built text is also charged a step per 64 characters.
        QString s = m_items.join(separator);
        if (trailing && !m_items.isEmpty())
            s += separator;
        ctx.budget().chargeText(s.size());
        return text(s);
    }
    void add(const QString &s, ScriptContext &ctx)
    {
        // Each added item is counted with the context before it is stored. A sorted list inserts
        // before the first item not less than the new text, so a duplicate goes before its equals
        // and the order holds.
        ctx.useItems(1);
        if (m_sorted) {
            // Inserting moves the items after it.
            ctx.budget().chargeText(m_items.size());
            auto at = std::lower_bound(m_items.begin(), m_items.end(), s);
            m_items.insert(at, s);
        } else {
            m_items.append(s);
        }
    }
    bool get(const QString &n, SValue *out, ScriptContext &ctx) override
    {
        // CLEAR, SORT and FREE also work as properties, so they work with or without parentheses.
        // FREE does nothing.
        if (n == QLatin1String("COUNT")) *out = integer(m_items.size());
        else if (n == QLatin1String("TEXT")) *out = joined(QStringLiteral("\r\n"), true, ctx);
        else if (n == QLatin1String("COMMATEXT")) *out = joined(QStringLiteral(","), false, ctx);
        else if (n == QLatin1String("SORTED")) *out = boolean(m_sorted);
        else if (n == QLatin1String("CLEAR")) m_items.clear();
        else if (n == QLatin1String("SORT")) sort(ctx);
        else if (n == QLatin1String("FREE")) {}
        else return false;
        return true;
    }
    bool set(const QString &n, const SValue &v, ScriptContext &ctx) override
    {
        if (n == QLatin1String("TEXT") || n == QLatin1String("COMMATEXT")) {
            const QString s = v.v.toString();
            ctx.budget().chargeText(s.size());
            // TEXT splits on CR LF or on a bare LF and drops one empty last piece, so "a CR LF b
            // CR LF" gives two items and matches what reading Text returns. COMMATEXT splits only
            // on commas and keeps a trailing empty item, so "a,b," gives three items.
            QStringList parts = n == QLatin1String("TEXT") ? s.split(QRegularExpression(QStringLiteral("\r\n|\n")))
                                                           : s.split(QLatin1Char(','));
            if (n == QLatin1String("TEXT") && !parts.isEmpty() && parts.last().isEmpty())
                parts.removeLast();
            // The list is rebuilt through add, so each item is counted, and a sorted list stays
            // sorted.
            m_items.clear();
            for (const QString &p : parts)
                add(p, ctx);
        } else if (n == QLatin1String("SORTED")) {
            // Turning Sorted on sorts the list at once. Turning it off keeps the current order.
            m_sorted = v.v.toBool();
            if (m_sorted)
                sort(ctx);
        } else {
            return false;
        }
        return true;
    }
    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        if (n == QLatin1String("ADD") && args.size() == 1) {
            add(args[0].v.toString(), ctx);
            *out = integer(m_items.size() - 1);
        } else if (n == QLatin1String("DELETE") && args.size() == 1) {
            // The index is checked before anything is charged or removed.
            check(args[0].v.toInt());
            ctx.budget().chargeText(m_items.size());
            m_items.removeAt(args[0].v.toInt());
        } else if (n == QLatin1String("INSERT") && args.size() == 2) {
            const qint64 i = args[0].v.toInt();
            // An index equal to Count is allowed and appends. Any other index must already be
            // valid.
            if (i != m_items.size())
                check(i);
            ctx.useItems(1);
            ctx.budget().chargeText(m_items.size());
            m_items.insert(i, args[1].v.toString());
        } else if (n == QLatin1String("INDEXOF") && args.size() == 1) {
            // Compares whole texts, with case, and gives -1 when the text is absent.
            spendOnItems(ctx);
            *out = integer(m_items.indexOf(args[0].v.toString()));
        } else if (args.empty()) {
            // With no arguments, Clear(), Sort() and the readable properties go through get.
            return get(n, out, ctx);
        } else {
            return false;
        }
        return true;
    }
    bool getIndexed(const SValue &i, SValue *out, ScriptContext &) override
    {
        check(i.v.toInt());
        *out = text(m_items.at(i.v.toInt()));
        return true;
    }
    bool setIndexed(const SValue &i, const SValue &v, ScriptContext &) override
    {
        check(i.v.toInt());
        m_items[i.v.toInt()] = v.v.toString();
        return true;
    }

private:
    QStringList m_items;
    bool m_sorted = false;
};

class ClassObject : public ScriptObject
{
public:
    QString typeName() const override { return QStringLiteral("TStringList class"); }
    // TStringList.Create returns a new, empty, unsorted list. Each call makes a separate list.
    bool get(const QString &n, SValue *out, ScriptContext &) override
    {
        if (n != QLatin1String("CREATE"))
            return false;
        *out = SValue::object(std::make_shared<StringListObject>());
        return true;
    }
    bool call(const QString &n, std::vector<SValue> &args, SValue *out, ScriptContext &ctx) override
    {
        return args.empty() && get(n, out, ctx);
    }
};

class ExceptionObject : public ScriptObject
{
public:
    explicit ExceptionObject(const QString &m) : m_message(m) {}
    QString typeName() const override { return QStringLiteral("Exception"); }
    bool get(const QString &n, SValue *out, ScriptContext &) override
    {
        // Message is the only member: the text the exception was made with.
        if (n != QLatin1String("MESSAGE"))
            return false;
        *out = text(m_message);
        return true;
    }

private:
    QString m_message;
};

} // namespace

// Each call returns a new wrapper object around its argument.
std::shared_ptr<ScriptObject> ScriptObjects::makeComponent(ReportComponent *c) { return std::make_shared<ComponentObject>(c); }
std::shared_ptr<ScriptObject> ScriptObjects::makeDataSet(DataSet *ds) { return std::make_shared<DataSetObject>(ds); }
std::shared_ptr<ScriptObject> ScriptObjects::makeEngine() { return std::make_shared<EngineObject>(); }
std::shared_ptr<ScriptObject> ScriptObjects::makeReport() { return std::make_shared<ReportObject>(); }
std::shared_ptr<ScriptObject> ScriptObjects::makeException(const QString &m) { return std::make_shared<ExceptionObject>(m); }

// Both TStringList and TStrings give the string-list class. Any other name gives nullptr.
std::shared_ptr<ScriptObject> ScriptObjects::makeClass(const QString &upperName)
{
    if (upperName == QLatin1String("TSTRINGLIST") || upperName == QLatin1String("TSTRINGS"))
        return std::make_shared<ClassObject>();
    return nullptr;
}

ReportComponent *ScriptObjects::componentOf(const SValue &value)
{
    // dynamic_cast yields null for any other kind of object and for a value holding no object, so
    // a plain text or number gives nullptr.
    auto *c = dynamic_cast<ComponentObject *>(value.obj.get());
    return c ? c->component() : nullptr;
}

DataSet *ScriptObjects::dataSetOf(const SValue &value)
{
    auto *d = dynamic_cast<DataSetObject *>(value.obj.get());
    return d ? d->dataSet() : nullptr;
}

QColor ScriptObjects::colorFromNumber(qint64 n)
{
    // These two numbers both give an invalid QColor. numberFromColor writes the first of them
    // back.
    if (n == 0x1FFFFFFF || n == 0x20000000)
        return QColor();
    // Negative numbers are system colours, chosen by the low byte alone.
    if (n < 0) {
        // System colours: those layouts use, as the designer shows them.
        switch (n & 0xFF) {
        case 5: return Qt::white; // window
        case 15: return QColor(240, 240, 240); // button face
        default: return Qt::black; // window text and the rest
        }
    }
    // The low byte is red, then green, then blue: 0x563412 gives red 0x12, green 0x34 and blue
    // 0x56.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

qint64 ScriptObjects::numberFromColor(const QColor &c)
{
    // Invalid and fully transparent colours both read as 0x1FFFFFFF. Otherwise alpha is dropped,
    // so a half-transparent pure red reads as 255.
    if (!c.isValid() || c.alpha() == 0)
        return 0x1FFFFFFF;
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

} // namespace Zemv
