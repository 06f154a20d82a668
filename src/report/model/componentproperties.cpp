/*
 * Describes each editable property of each kind of report object as a Descriptor. A Descriptor
 * holds the key, label, editor type, group, getter, setter, an optional choice list and an
 * optional applicability test. Each kind's descriptors sit in a function-local static list built
 * on first use. descriptorsOf picks the list by the component's kind, and find looks a name up in
 * it while honouring applies. Every public ComponentProperties call lists, reads or writes through
 * that lookup. The unchecked casts inside getters and setters rely on this dispatch: a descriptor
 * is only called with a component of the kind whose list holds it.
 */
#include "componentproperties.h"

#include "band.h"
#include "lineobject.h"
#include "papersizes.h"
#include "pictureobject.h"
#include "report.h"
#include "reportpage.h"
#include "textobject.h"

#include <QCoreApplication>
#include <QFont>

namespace Zemv {

namespace {

// Labels, groups and choices all translate under the one context "Zemv::ComponentProperties".
QString tr(const char *text)
{
    return QCoreApplication::translate("Zemv::ComponentProperties", text);
}

using P = ComponentProperties;

// The index picked from a choice list is stored as the enum value through boundedEnum, so each
// list's order must follow its enum's order.
QStringList hAlignChoices() { return {tr("Left"), tr("Right"), tr("Center"), tr("Justify")}; }
QStringList vAlignChoices() { return {tr("Top"), tr("Bottom"), tr("Center")}; }
QStringList bandAlignChoices()
{
    return {tr("None"), tr("Left"), tr("Right"), tr("Center"), tr("Width"), tr("Bottom"), tr("Top"), tr("Client")};
}
QStringList stretchChoices() { return {tr("None"), tr("Actual height"), tr("Maximum height")}; }
QStringList lineStyleChoices()
{
    return {tr("Solid"), tr("Dash"), tr("Dot"), tr("Dash dot"), tr("Dash dot dot"), tr("Double")};
}
QStringList shapeChoices()
{
    return {tr("Rectangle"), tr("Rounded rectangle"), tr("Ellipse"), tr("Triangle"),
            tr("Diamond"),   tr("Diagonal 1"),        tr("Diagonal 2")};
}
QStringList orientationChoices() { return {tr("Portrait"), tr("Landscape")}; }
// One name per paper code from firstCode to lastCode, then "Custom" last.
QStringList paperChoices()
{
    QStringList names;
    for (int code = PaperSizes::firstCode; code <= PaperSizes::lastCode; ++code)
        names << PaperSizes::name(code);
    names << tr("Custom");
    return names;
}
// A code outside firstCode..lastCode, the custom code included, gives index lastCode.
int paperIndex(int code)
{
    return code >= PaperSizes::firstCode && code <= PaperSizes::lastCode ? code - PaperSizes::firstCode
                                                                         : PaperSizes::lastCode;
}
int paperCode(int index)
{
    // Indices 0 to lastCode - 1 map to codes starting at firstCode. Any other index, negative ones
    // included, gives PaperSizes::custom.
    return index >= 0 && index < PaperSizes::lastCode ? index + PaperSizes::firstCode : PaperSizes::custom;
}

// One editable property: how it is shown and how it is read and written.
// `applies` narrows a kind's list (a band's data set only on data bands).
struct Descriptor {
    const char *name;
    const char *label;
    P::Type type;
    const char *group;
    // set returns false when it rejects the value, leaving the component unchanged. Only the
    // number-checking setters ever reject.
    QVariant (*get)(const ReportComponent *);
    bool (*set)(ReportComponent *, const QVariant &);
    QStringList (*choices)() = nullptr;
    // A null applies means the property holds for every component of the kind.
    bool (*applies)(const ReportComponent *) = nullptr;
};

// Unchecked casts; the kind dispatch in descriptorsOf is what makes them valid.
template <class T> const T *as(const ReportComponent *c) { return static_cast<const T *>(c); }
template <class T> T *as(ReportComponent *c) { return static_cast<T *>(c); }

// A number the property accepts: a valid number, not negative when `positive`.
bool toNumber(const QVariant &v, double *out, bool positive = false)
{
    // "abc" fails. "-2" fails only when positive is set, and "0" always passes.
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok && (!positive || *out >= 0);
}

// Clamps to the range 0..last. With last VAlign::Center, 7 stores Center and -1 stores the first
// value; a value that is not a number reads as 0.
template <class E> E boundedEnum(const QVariant &v, E last) { return E(qBound(0, v.toInt(), int(last))); }

// These tests cast to Band. They appear only in bandProperties, so they only ever see bands.
bool isDataOrGroupBand(const ReportComponent *c)
{
    const BandKind k = as<Band>(c)->bandKind();
    return isDataBand(k) || k == BandKind::GroupHeader;
}
bool isGroupHeader(const ReportComponent *c) { return as<Band>(c)->bandKind() == BandKind::GroupHeader; }
bool isDataBandOf(const ReportComponent *c) { return isDataBand(as<Band>(c)->bandKind()); }
bool hasGeometry(const ReportComponent *c) { return c->hasGeometry(); }

// The name is trimmed, so "  Memo1 " is stored as "Memo1". Every list except the report's starts
// with this shared descriptor.
const Descriptor nameProperty{
    "Name", "Name", P::String, "General",
    [](const ReportComponent *c) -> QVariant { return c->name(); },
    [](ReportComponent *c, const QVariant &v) { c->setName(v.toString().trimmed()); return true; }};

// Geometry rejects non-numbers by returning false before any change. Negative values are accepted,
// unlike frame width and page lengths.
#define ZEMV_GEOMETRY(prop, getter, setter)                                                                  \
    Descriptor                                                                                               \
    {                                                                                                        \
        prop, prop, P::Number, "Position", [](const ReportComponent *c) -> QVariant { return c->getter(); }, \
            [](ReportComponent *c, const QVariant &v) {                                                      \
                double n;                                                                                    \
                if (!toNumber(v, &n))                                                                        \
                    return false;                                                                            \
                c->setter(n);                                                                                \
                return true;                                                                                 \
            }                                                                                                \
    }

// Bands expose only Height here; their Left, Top and Width are not editable through these lists.
const QList<Descriptor> &bandPosition()
{
    static const QList<Descriptor> d{ZEMV_GEOMETRY("Height", height, setHeight)};
    return d;
}

const QList<Descriptor> &objectPosition()
{
    static const QList<Descriptor> d{ZEMV_GEOMETRY("Left", left, setLeft), ZEMV_GEOMETRY("Top", top, setTop),
                                     ZEMV_GEOMETRY("Width", width, setWidth), ZEMV_GEOMETRY("Height", height, setHeight)};
    return d;
}

#undef ZEMV_GEOMETRY

// Frame, fill, band alignment and tag of the visible objects.
Descriptor fillProperty()
{
    return {"FillColor", "Fill", P::Color, "Frame and fill",
            [](const ReportComponent *c) -> QVariant { return as<ReportView>(c)->fillColor(); },
            [](ReportComponent *c, const QVariant &v) { as<ReportView>(c)->setFillColor(v.value<QColor>()); return true; }};
}

// Changes one part of a view's frame.
template <class F> bool editFrame(ReportComponent *c, F change)
{
    // The whole frame is copied, one field is edited and the frame is written back, so setFrame
    // always receives a complete frame. It returns true so it can follow a validity test with &&.
    auto *view = as<ReportView>(c);
    Frame f = view->frame();
    change(f);
    view->setFrame(f);
    return true;
}

Descriptor frameLinesProperty()
{
    return {"Frame.Typ", "Frame lines", P::FrameLines, "Frame and fill",
            [](const ReportComponent *c) -> QVariant { return int(as<ReportView>(c)->frame().lines); },
            [](ReportComponent *c, const QVariant &v) {
                // The mask with FrameAll drops any bits outside the frame-line flags.
                return editFrame(c, [&v](Frame &f) { f.lines = quint8(v.toInt() & FrameAll); });
            }};
}

QList<Descriptor> viewTail()
{
    return {
        {"Frame.Color", "Frame colour", P::Color, "Frame and fill",
         [](const ReportComponent *c) -> QVariant { return as<ReportView>(c)->frame().color; },
         [](ReportComponent *c, const QVariant &v) { return editFrame(c, [&v](Frame &f) { f.color = v.value<QColor>(); }); }},
        {"Frame.Width", "Frame width", P::Number, "Frame and fill",
         [](const ReportComponent *c) -> QVariant { return as<ReportView>(c)->frame().width; },
         [](ReportComponent *c, const QVariant &v) {
             double n;
             // The width is checked first. For a negative or non-number value, && skips editFrame
             // and the frame stays as it was.
             return toNumber(v, &n, true) && editFrame(c, [n](Frame &f) { f.width = n; });
         }},
        {"Frame.Style", "Frame style", P::Enum, "Frame and fill",
         [](const ReportComponent *c) -> QVariant { return int(as<ReportView>(c)->frame().style); },
         [](ReportComponent *c, const QVariant &v) {
             return editFrame(c, [&v](Frame &f) { f.style = boundedEnum(v, LineStyle::Double); });
         },
         lineStyleChoices},
        {"Align", "Band alignment", P::Enum, "Position",
         [](const ReportComponent *c) -> QVariant { return int(as<ReportView>(c)->bandAlign()); },
         [](ReportComponent *c, const QVariant &v) { as<ReportView>(c)->setBandAlign(boundedEnum(v, BandAlign::Client)); return true; },
         bandAlignChoices},
        {"TagStr", "Tag", P::Expression, "Data",
         [](const ReportComponent *c) -> QVariant { return as<ReportView>(c)->tagText(); },
         [](ReportComponent *c, const QVariant &v) { as<ReportView>(c)->setTagText(v.toString()); return true; }},
    };
}

// The order is fill, frame lines, then the shared tail. Lines take neither optional entry, and
// shapes take fill without frame lines.
QList<Descriptor> viewProperties(bool fill, bool frameLines)
{
    QList<Descriptor> out;
    if (fill)
        out.append(fillProperty());
    if (frameLines)
        out.append(frameLinesProperty());
    return out + viewTail();
}

const QList<Descriptor> &reportProperties()
{
    // The report exposes only ReportName, not the shared Name.
    static const QList<Descriptor> d{
        {"ReportName", "Report name", P::String, "General",
         [](const ReportComponent *c) -> QVariant { return as<Report>(c)->reportName(); },
         [](ReportComponent *c, const QVariant &v) { as<Report>(c)->setReportName(v.toString()); return true; }}};
    return d;
}

// A page length in millimetres (never negative).
#define ZEMV_PAGE_MM(prop, label, group, getter, apply)                                                       \
    Descriptor                                                                                                \
    {                                                                                                         \
        prop, label, P::Number, group, [](const ReportComponent *c) -> QVariant { return as<ReportPage>(c)->getter(); }, \
            [](ReportComponent *c, const QVariant &v) {                                                       \
                double n;                                                                                     \
                if (!toNumber(v, &n, true))                                                                   \
                    return false;                                                                             \
                auto *p = as<ReportPage>(c);                                                                  \
                apply;                                                                                        \
                return true;                                                                                  \
            }                                                                                                 \
    }

const QList<Descriptor> &pageProperties()
{
    static const QList<Descriptor> d{
        nameProperty,
        {"Orientation", "Orientation", P::Enum, "Paper",
         [](const ReportComponent *c) -> QVariant { return int(as<ReportPage>(c)->orientation()); },
         [](ReportComponent *c, const QVariant &v) {
             // 1 gives Landscape; every other value gives Portrait.
             as<ReportPage>(c)->setOrientation(v.toInt() == 1 ? ReportPage::Landscape : ReportPage::Portrait);
             return true;
         },
         orientationChoices},
        {"PaperSize", "Paper size", P::Enum, "Paper",
         [](const ReportComponent *c) -> QVariant { return paperIndex(as<ReportPage>(c)->paperSize()); },
         [](ReportComponent *c, const QVariant &v) {
             auto *p = as<ReportPage>(c);
             const int code = paperCode(v.toInt());
             // Choosing Custom reapplies the page's current millimetre size, so the paper keeps
             // its dimensions. A listed code goes to setPaperSize instead.
             if (code == PaperSizes::custom)
                 p->setPaperSizeMm(p->paperWidthMm(), p->paperHeightMm());
             else
                 p->setPaperSize(code);
             return true;
         },
         paperChoices},
        ZEMV_PAGE_MM("PaperWidth", "Paper width (mm)", "Paper", paperWidthMm, p->setPaperSizeMm(n, p->paperHeightMm())),
        ZEMV_PAGE_MM("PaperHeight", "Paper height (mm)", "Paper", paperHeightMm, p->setPaperSizeMm(p->paperWidthMm(), n)),
        ZEMV_PAGE_MM("LeftMargin", "Left margin (mm)", "Margins", leftMargin, p->setLeftMargin(n)),
        ZEMV_PAGE_MM("TopMargin", "Top margin (mm)", "Margins", topMargin, p->setTopMargin(n)),
        ZEMV_PAGE_MM("RightMargin", "Right margin (mm)", "Margins", rightMargin, p->setRightMargin(n)),
        ZEMV_PAGE_MM("BottomMargin", "Bottom margin (mm)", "Margins", bottomMargin, p->setBottomMargin(n)),
    };
    return d;
}

#undef ZEMV_PAGE_MM

// A yes/no property of one class.
#define ZEMV_FLAG(Class, prop, label, group, getter, setter)                                                  \
    Descriptor                                                                                                \
    {                                                                                                         \
        prop, label, P::Bool, group, [](const ReportComponent *c) -> QVariant { return as<Class>(c)->getter(); }, \
            [](ReportComponent *c, const QVariant &v) { as<Class>(c)->setter(v.toBool()); return true; }      \
    }

// A text property of one class.
#define ZEMV_TEXT(Class, prop, label, type, group, getter, setter, convert)                                   \
    Descriptor                                                                                                \
    {                                                                                                         \
        prop, label, type, group, [](const ReportComponent *c) -> QVariant { return as<Class>(c)->getter(); }, \
            [](ReportComponent *c, const QVariant &v) { as<Class>(c)->setter(v.toString() convert); return true; } \
    }

const QList<Descriptor> &bandProperties()
{
    // The list is built in a lambda run once, because applies must be set on copies before they
    // join the list.
    static const QList<Descriptor> d = [] {
        QList<Descriptor> out{nameProperty};
        out += bandPosition();
        // The last macro argument is appended to v.toString(), so ".trimmed()" trims the data set
        // name, while an empty argument stores the text as given.
        Descriptor dataSet = ZEMV_TEXT(Band, "DataSetName", "Data set", P::String, "Band", dataSetName, setDataSetName, .trimmed());
        dataSet.applies = isDataOrGroupBand;
        Descriptor condition = ZEMV_TEXT(Band, "Condition", "Condition", P::Expression, "Band", condition, setCondition, );
        condition.applies = isGroupHeader;
        Descriptor ifEmpty =
            ZEMV_FLAG(Band, "PrintIfDetailEmpty", "Print if detail empty", "Band", printIfDetailEmpty, setPrintIfDetailEmpty);
        // For example, a PageHeader lists Name, Height, Stretched, StartNewPage and OutlineText. A
        // GroupHeader adds DataSetName and Condition, and a MasterData adds DataSetName and
        // PrintIfDetailEmpty.
        ifEmpty.applies = isDataBandOf;
        out += {dataSet,
                condition,
                ZEMV_FLAG(Band, "Stretched", "Stretched", "Band", isStretched, setStretched),
                ZEMV_FLAG(Band, "StartNewPage", "Start new page", "Band", startNewPage, setStartNewPage),
                ifEmpty,
                ZEMV_TEXT(Band, "OutlineText", "Outline text", P::Expression, "Band", outlineText, setOutlineText, )};
        return out;
    }();
    return d;
}

const QList<Descriptor> &textProperties()
{
    static const QList<Descriptor> d = [] {
        QList<Descriptor> out{
            nameProperty,
            ZEMV_TEXT(TextObject, "Text", "Text", P::Text, "Text", text, setText, ),
            {"Font", "Font", P::Font, "Text", [](const ReportComponent *c) -> QVariant { return as<TextObject>(c)->font(); },
             [](ReportComponent *c, const QVariant &v) { as<TextObject>(c)->setFont(v.value<QFont>()); return true; }},
            {"Font.Color", "Text colour", P::Color, "Text",
             [](const ReportComponent *c) -> QVariant { return as<TextObject>(c)->textColor(); },
             [](ReportComponent *c, const QVariant &v) { as<TextObject>(c)->setTextColor(v.value<QColor>()); return true; }},
            {"HAlign", "Horizontal alignment", P::Enum, "Text",
             [](const ReportComponent *c) -> QVariant { return int(as<TextObject>(c)->hAlign()); },
             [](ReportComponent *c, const QVariant &v) { as<TextObject>(c)->setHAlign(boundedEnum(v, HAlign::Justify)); return true; },
             hAlignChoices},
            {"VAlign", "Vertical alignment", P::Enum, "Text",
             [](const ReportComponent *c) -> QVariant { return int(as<TextObject>(c)->vAlign()); },
             [](ReportComponent *c, const QVariant &v) { as<TextObject>(c)->setVAlign(boundedEnum(v, VAlign::Center)); return true; },
             vAlignChoices},
            ZEMV_FLAG(TextObject, "AllowHTMLTags", "HTML tags", "Text", allowHtmlTags, setAllowHtmlTags),
            ZEMV_FLAG(TextObject, "WordWrap", "Word wrap", "Text", wordWrap, setWordWrap),
            {"StretchMode", "Stretch", P::Enum, "Text",
             [](const ReportComponent *c) -> QVariant { return int(as<TextObject>(c)->stretchMode()); },
             [](ReportComponent *c, const QVariant &v) {
                 as<TextObject>(c)->setStretchMode(boundedEnum(v, StretchMode::MaxHeight));
                 return true;
             },
             stretchChoices},
        };
        out += objectPosition();
        out += viewProperties(true, true);
        // Text objects end with a data set name read and written through ReportView.
        out.append(ZEMV_TEXT(ReportView, "DataSetName", "Data set", P::String, "Data", dataSetName, setDataSetName, .trimmed()));
        return out;
    }();
    return d;
}

const QList<Descriptor> &pictureProperties()
{
    static const QList<Descriptor> d = [] {
        QList<Descriptor> out{
            nameProperty,
            {"Picture.PropData", "Picture", P::Picture, "Picture",
             [](const ReportComponent *c) -> QVariant { return as<PictureObject>(c)->propData(); },
             [](ReportComponent *c, const QVariant &v) { as<PictureObject>(c)->setPropData(v.toByteArray()); return true; }},
            ZEMV_FLAG(PictureObject, "AutoSize", "Auto size", "Picture", autoSize, setAutoSize),
            ZEMV_FLAG(PictureObject, "Stretched", "Stretched", "Picture", isStretched, setStretched),
            ZEMV_FLAG(PictureObject, "KeepAspectRatio", "Keep aspect ratio", "Picture", keepAspectRatio, setKeepAspectRatio),
            ZEMV_FLAG(PictureObject, "Center", "Centered", "Picture", isCentered, setCentered),
            ZEMV_TEXT(PictureObject, "FileLink", "File link", P::String, "Picture", fileLink, setFileLink, ),
        };
        out += objectPosition();
        out += viewProperties(true, true);
        return out;
    }();
    return d;
}

const QList<Descriptor> &lineProperties()
{
    static const QList<Descriptor> d = [] {
        QList<Descriptor> out{nameProperty, ZEMV_FLAG(LineObject, "Diagonal", "Diagonal", "Line", isDiagonal, setDiagonal)};
        out += objectPosition();
        out += viewProperties(false, false);
        return out;
    }();
    return d;
}

#undef ZEMV_FLAG
#undef ZEMV_TEXT

const QList<Descriptor> &shapeProperties()
{
    static const QList<Descriptor> d = [] {
        QList<Descriptor> out{
            nameProperty,
            {"Shape", "Shape", P::Enum, "Shape",
             [](const ReportComponent *c) -> QVariant { return int(as<ShapeObject>(c)->shape()); },
             [](ReportComponent *c, const QVariant &v) { as<ShapeObject>(c)->setShape(boundedEnum(v, ShapeKind::Diagonal2)); return true; },
             shapeChoices}};
        out += objectPosition();
        out += viewProperties(true, false);
        return out;
    }();
    return d;
}

const QList<Descriptor> &foreignProperties()
{
    static const QList<Descriptor> d = [] {
        QList<Descriptor> out{nameProperty};
        // Each position descriptor is copied and given the hasGeometry test, so a foreign object
        // without geometry shows only Name.
        for (Descriptor p : objectPosition()) {
            p.applies = hasGeometry;
            out.append(p);
        }
        return out;
    }();
    return d;
}

const QList<Descriptor> &descriptorsOf(const ReportComponent *c)
{
    // A null component gets an empty static list. All returned references stay valid for the
    // program's lifetime.
    static const QList<Descriptor> none;
    if (!c)
        return none;
    switch (c->kind()) {
    case ObjectKind::Report: return reportProperties();
    case ObjectKind::Page: return pageProperties();
    case ObjectKind::Band: return bandProperties();
    case ObjectKind::Text: return textProperties();
    case ObjectKind::Picture: return pictureProperties();
    case ObjectKind::Line: return lineProperties();
    case ObjectKind::Shape: return shapeProperties();
    case ObjectKind::Foreign: return foreignProperties();
    }
    return none;
}

// The descriptor of `name` that applies to the component, or null.
const Descriptor *find(const ReportComponent *c, const QString &name)
{
    // The first descriptor with that key whose applies passes wins. The pointer refers into a
    // static list.
    for (const Descriptor &d : descriptorsOf(c))
        if (name == QLatin1String(d.name) && (!d.applies || d.applies(c)))
            return &d;
    return nullptr;
}

} // namespace

QString ComponentProperties::kindName(const ReportComponent *c)
{
    if (!c)
        return {};
    switch (c->kind()) {
    case ObjectKind::Report: return tr("Report");
    case ObjectKind::Page: return tr("Page");
    case ObjectKind::Band: {
        // The band name drops a leading "Tfrx" and is not translated, so "TfrxGroupHeader" gives
        // "GroupHeader".
        QString cls = c->className();
        if (cls.startsWith(QLatin1String("Tfrx")))
            cls = cls.mid(4);
        return cls;
    }
    case ObjectKind::Text: return tr("Text");
    case ObjectKind::Picture: return tr("Picture");
    case ObjectKind::Line: return tr("Line");
    case ObjectKind::Shape: return tr("Rectangle");
    case ObjectKind::Foreign: return c->className();
    }
    return {};
}

QList<ComponentProperties::Property> ComponentProperties::properties(const ReportComponent *c)
{
    QList<Property> out;
    for (const Descriptor &d : descriptorsOf(c)) {
        if (d.applies && !d.applies(c))
            continue;
        // Label and group are translated, and choices are built again on each call. The
        // untranslated key is what value and setValue expect.
        out.append({QLatin1String(d.name), tr(d.label), d.type, d.choices ? d.choices() : QStringList(), tr(d.group)});
    }
    return out;
}

bool ComponentProperties::hasProperty(const ReportComponent *c, const QString &name)
{
    return find(c, name) != nullptr;
}

QVariant ComponentProperties::value(const ReportComponent *c, const QString &name)
{
    const Descriptor *d = find(c, name);
    // An unknown key, or one that does not apply to this component, gives an invalid QVariant.
    return d ? d->get(c) : QVariant();
}

bool ComponentProperties::setValue(ReportComponent *c, const QString &name, const QVariant &value)
{
    const Descriptor *d = find(c, name);
    // The result is false both for an unknown key and for a value the setter rejects.
    return d && d->set(c, value);
}

ComponentProperties::Snapshot ComponentProperties::snapshot(const ReportComponent *c)
{
    Snapshot s;
    // Entries come in properties() order and include only properties that apply.
    for (const Property &p : properties(c))
        s.append({p.name, value(c, p.name)});
    return s;
}

void ComponentProperties::restore(ReportComponent *c, const Snapshot &snapshot)
{
    // Orientation and paper code set width and height; the stored size wins after them.
    for (const auto &kv : snapshot)
        if (kv.first == QLatin1String("Orientation") || kv.first == QLatin1String("PaperSize"))
            setValue(c, kv.first, kv.second);
    // Width and height go in one setPaperSizeMm call, starting from the current size so a snapshot
    // lacking one keeps it. For example, Landscape, A4, PaperWidth 200 and PaperHeight 300 apply
    // orientation and A4 first, then 200 × 300.
    if (c && c->kind() == ObjectKind::Page) {
        auto *p = static_cast<ReportPage *>(c);
        double w = p->paperWidthMm(), h = p->paperHeightMm();
        for (const auto &kv : snapshot) {
            if (kv.first == QLatin1String("PaperWidth"))
                w = kv.second.toDouble();
            else if (kv.first == QLatin1String("PaperHeight"))
                h = kv.second.toDouble();
        }
        p->setPaperSizeMm(w, h);
    }
    // The four paper entries are skipped so the size just set is not overridden. The rest are
    // applied in snapshot order, and a rejected value is dropped silently.
    for (const auto &kv : snapshot) {
        const QString &n = kv.first;
        if (n == QLatin1String("Orientation") || n == QLatin1String("PaperSize") || n == QLatin1String("PaperWidth")
            || n == QLatin1String("PaperHeight"))
            continue;
        setValue(c, n, kv.second);
    }
}

} // namespace Zemv
