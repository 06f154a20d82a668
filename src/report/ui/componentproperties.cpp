/*
 * Describes which properties the designer's property editor shows for each kind of layout
 * component, and reads and writes them by name. properties() builds the list for each kind, giving
 * every entry a translated label, an editor kind, enum choices and a group. value() and setValue()
 * accept only names that list holds and map each one to the component's getters and setters,
 * turning enums into list indexes and back. snapshot() records every listed value, and restore()
 * writes them back, ordering the page's paper settings so that the stored size wins.
 */
#include "componentproperties.h"

#include "report/band.h"
#include "report/lineobject.h"
#include "report/papersizes.h"
#include "report/pictureobject.h"
#include "report/report.h"
#include "report/reportpage.h"
#include "report/textobject.h"

#include <QCoreApplication>
#include <QFont>

namespace Zemv {

namespace {

// Uses the class's translation context, so these free functions' strings are translated together
// with the class's own.
QString tr(const char *text)
{
    return QCoreApplication::translate("Zemv::ComponentProperties", text);
}

using P = ComponentProperties;

// value() reports these as the int of the enum, and setValue() clamps the int back into it, so
// each entry's position in the list is that enum value.
QStringList hAlignChoices() { return {tr("Left"), tr("Right"), tr("Center"), tr("Justify")}; }
QStringList vAlignChoices() { return {tr("Top"), tr("Bottom"), tr("Center")}; }
// Eight entries, indexes 0 to BandAlign::Client, matching how setValue() clamps them.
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
// One name per code from firstCode to lastCode in code order, then Custom as the last entry.
QStringList paperChoices()
{
    QStringList names;
    for (int code = PaperSizes::firstCode; code <= PaperSizes::lastCode; ++code)
        names << PaperSizes::name(code);
    names << tr("Custom");
    return names;
}
// A page's paper code becomes its list index by subtracting firstCode; any code outside the named
// range gives lastCode.
int paperIndex(int code)
{
    return code >= PaperSizes::firstCode && code <= PaperSizes::lastCode ? code - PaperSizes::firstCode
                                                                         : PaperSizes::lastCode;
}
// The reverse mapping: indexes below lastCode add firstCode back, and any other index, negative
// ones included, means PaperSizes::custom.
int paperCode(int index)
{
    return index >= 0 && index < PaperSizes::lastCode ? index + PaperSizes::firstCode : PaperSizes::custom;
}

// Bands are sized only in height, so they list Height alone; other components get all four
// coordinates.
QList<P::Property> positionProperties(bool band)
{
    if (band)
        return {{QStringLiteral("Height"), tr("Height"), P::Number, {}, tr("Position")}};
    return {{QStringLiteral("Left"), tr("Left"), P::Number, {}, tr("Position")},
            {QStringLiteral("Top"), tr("Top"), P::Number, {}, tr("Position")},
            {QStringLiteral("Width"), tr("Width"), P::Number, {}, tr("Position")},
            {QStringLiteral("Height"), tr("Height"), P::Number, {}, tr("Position")}};
}

// Frame and fill properties of view components. `fill` adds FillColor and `frameLines` adds the
// frame-sides choice, while colour, width, style, band alignment and tag are always added.
QList<P::Property> viewProperties(bool fill, bool frameLines)
{
    QList<P::Property> out;
    if (fill)
        out.append({QStringLiteral("FillColor"), tr("Fill"), P::Color, {}, tr("Frame and fill")});
    if (frameLines)
        out.append({QStringLiteral("Frame.Typ"), tr("Frame lines"), P::FrameLines, {}, tr("Frame and fill")});
    out.append({QStringLiteral("Frame.Color"), tr("Frame colour"), P::Color, {}, tr("Frame and fill")});
    out.append({QStringLiteral("Frame.Width"), tr("Frame width"), P::Number, {}, tr("Frame and fill")});
    out.append({QStringLiteral("Frame.Style"), tr("Frame style"), P::Enum, lineStyleChoices(), tr("Frame and fill")});
    out.append({QStringLiteral("Align"), tr("Band alignment"), P::Enum, bandAlignChoices(), tr("Position")});
    out.append({QStringLiteral("TagStr"), tr("Tag"), P::Expression, {}, tr("Data")});
    return out;
}

} // namespace

// The kind as shown to the user; a null component gives an empty string.
QString ComponentProperties::kindName(const ReportComponent *c)
{
    if (!c)
        return {};
    switch (c->kind()) {
    case ObjectKind::Report: return tr("Report");
    case ObjectKind::Page: return tr("Page");
    case ObjectKind::Band: {
        // A band's name comes from its class name with a leading "Tfrx" cut off, e.g.
        // TfrxPageHeader becomes PageHeader.
        QString cls = c->className();
        if (cls.startsWith(QLatin1String("Tfrx")))
            cls = cls.mid(4);
        return cls;
    }
    case ObjectKind::Text: return tr("Text");
    case ObjectKind::Picture: return tr("Picture");
    case ObjectKind::Line: return tr("Line");
    // Shapes show as Rectangle whatever shape they draw.
    case ObjectKind::Shape: return tr("Rectangle");
    case ObjectKind::Foreign: return c->className();
    }
    return {};
}

// The list order is the order the editor shows and the order snapshot() records. A null component
// has no properties.
QList<ComponentProperties::Property> ComponentProperties::properties(const ReportComponent *c)
{
    QList<Property> out;
    if (!c)
        return out;
    const Property name{QStringLiteral("Name"), tr("Name"), String, {}, tr("General")};
    switch (c->kind()) {
    case ObjectKind::Report:
        // The report itself has only its report name, not the shared Name property.
        out = {{QStringLiteral("ReportName"), tr("Report name"), String, {}, tr("General")}};
        break;
    case ObjectKind::Page:
        out = {name,
               {QStringLiteral("Orientation"), tr("Orientation"), Enum, {tr("Portrait"), tr("Landscape")}, tr("Paper")},
               {QStringLiteral("PaperSize"), tr("Paper size"), Enum, paperChoices(), tr("Paper")},
               {QStringLiteral("PaperWidth"), tr("Paper width (mm)"), Number, {}, tr("Paper")},
               {QStringLiteral("PaperHeight"), tr("Paper height (mm)"), Number, {}, tr("Paper")},
               {QStringLiteral("LeftMargin"), tr("Left margin (mm)"), Number, {}, tr("Margins")},
               {QStringLiteral("TopMargin"), tr("Top margin (mm)"), Number, {}, tr("Margins")},
               {QStringLiteral("RightMargin"), tr("Right margin (mm)"), Number, {}, tr("Margins")},
               {QStringLiteral("BottomMargin"), tr("Bottom margin (mm)"), Number, {}, tr("Margins")}};
        break;
    case ObjectKind::Band: {
        const auto *b = static_cast<const Band *>(c);
        out = {name};
        out += positionProperties(true);
        // Bands for which isDataBand holds, and group headers, take a data set. Condition is for
        // group headers only, and PrintIfDetailEmpty only for bands for which isDataBand holds.
        if (isDataBand(b->bandKind()) || b->bandKind() == BandKind::GroupHeader)
            out.append({QStringLiteral("DataSetName"), tr("Data set"), String, {}, tr("Band")});
        if (b->bandKind() == BandKind::GroupHeader)
            out.append({QStringLiteral("Condition"), tr("Condition"), Expression, {}, tr("Band")});
        out.append({QStringLiteral("Stretched"), tr("Stretched"), Bool, {}, tr("Band")});
        out.append({QStringLiteral("StartNewPage"), tr("Start new page"), Bool, {}, tr("Band")});
        if (isDataBand(b->bandKind()))
            out.append({QStringLiteral("PrintIfDetailEmpty"), tr("Print if detail empty"), Bool, {}, tr("Band")});
        out.append({QStringLiteral("OutlineText"), tr("Outline text"), Expression, {}, tr("Band")});
        break;
    }
    case ObjectKind::Text:
        out = {name,
               {QStringLiteral("Text"), tr("Text"), Text, {}, tr("Text")},
               {QStringLiteral("Font"), tr("Font"), Font, {}, tr("Text")},
               {QStringLiteral("Font.Color"), tr("Text colour"), Color, {}, tr("Text")},
               {QStringLiteral("HAlign"), tr("Horizontal alignment"), Enum, hAlignChoices(), tr("Text")},
               {QStringLiteral("VAlign"), tr("Vertical alignment"), Enum, vAlignChoices(), tr("Text")},
               {QStringLiteral("AllowHTMLTags"), tr("HTML tags"), Bool, {}, tr("Text")},
               {QStringLiteral("WordWrap"), tr("Word wrap"), Bool, {}, tr("Text")},
               {QStringLiteral("StretchMode"), tr("Stretch"), Enum, stretchChoices(), tr("Text")}};
        out += positionProperties(false);
        out += viewProperties(true, true);
        // DataSetName on a text object is read and written through the ReportView branch of
        // value() and setValue().
        out.append({QStringLiteral("DataSetName"), tr("Data set"), String, {}, tr("Data")});
        break;
    case ObjectKind::Picture:
        out = {name,
               {QStringLiteral("Picture.PropData"), tr("Picture"), Picture, {}, tr("Picture")},
               {QStringLiteral("AutoSize"), tr("Auto size"), Bool, {}, tr("Picture")},
               {QStringLiteral("Stretched"), tr("Stretched"), Bool, {}, tr("Picture")},
               {QStringLiteral("KeepAspectRatio"), tr("Keep aspect ratio"), Bool, {}, tr("Picture")},
               {QStringLiteral("Center"), tr("Centered"), Bool, {}, tr("Picture")},
               {QStringLiteral("FileLink"), tr("File link"), String, {}, tr("Picture")}};
        out += positionProperties(false);
        out += viewProperties(true, true);
        break;
    case ObjectKind::Line:
        // Lines get no fill and no frame-sides choice.
        out = {name, {QStringLiteral("Diagonal"), tr("Diagonal"), Bool, {}, tr("Line")}};
        out += positionProperties(false);
        out += viewProperties(false, false);
        break;
    case ObjectKind::Shape:
        out = {name, {QStringLiteral("Shape"), tr("Shape"), Enum, shapeChoices(), tr("Shape")}};
        out += positionProperties(false);
        // Shapes get fill but no frame-sides choice.
        out += viewProperties(true, false);
        break;
    case ObjectKind::Foreign:
        out = {name};
        // Foreign components always show Name and add position only when they have geometry.
        if (c->hasGeometry())
            out += positionProperties(false);
        break;
    }
    return out;
}

// Rebuilds the full list and scans it, so every value() and setValue() call pays for one
// properties() build.
bool ComponentProperties::hasProperty(const ReportComponent *c, const QString &name)
{
    for (const Property &p : properties(c))
        if (p.name == name)
            return true;
    return false;
}

QVariant ComponentProperties::value(const ReportComponent *c, const QString &n)
{
    // A name the component does not list gives an invalid QVariant, even when a branch below would
    // match it.
    if (!c || !hasProperty(c, n))
        return {};
    // Name and geometry are shared by every kind that lists them, so they are answered before the
    // kind checks.
    if (n == QLatin1String("Name"))
        return c->name();
    if (n == QLatin1String("Left"))
        return c->left();
    if (n == QLatin1String("Top"))
        return c->top();
    if (n == QLatin1String("Width"))
        return c->width();
    if (n == QLatin1String("Height"))
        return c->height();

    if (c->kind() == ObjectKind::Report) {
        if (n == QLatin1String("ReportName"))
            return static_cast<const Report *>(c)->reportName();
    }
    if (c->kind() == ObjectKind::Page) {
        const auto *p = static_cast<const ReportPage *>(c);
        if (n == QLatin1String("Orientation"))
            return int(p->orientation());
        // The paper code is given as its index in paperChoices().
        if (n == QLatin1String("PaperSize"))
            return paperIndex(p->paperSize());
        if (n == QLatin1String("PaperWidth"))
            return p->paperWidthMm();
        if (n == QLatin1String("PaperHeight"))
            return p->paperHeightMm();
        if (n == QLatin1String("LeftMargin"))
            return p->leftMargin();
        if (n == QLatin1String("TopMargin"))
            return p->topMargin();
        if (n == QLatin1String("RightMargin"))
            return p->rightMargin();
        if (n == QLatin1String("BottomMargin"))
            return p->bottomMargin();
    }
    // A band's Stretched is answered here; the picture branch below handles the picture's own
    // Stretched.
    if (c->kind() == ObjectKind::Band) {
        const auto *b = static_cast<const Band *>(c);
        if (n == QLatin1String("DataSetName"))
            return b->dataSetName();
        if (n == QLatin1String("Condition"))
            return b->condition();
        if (n == QLatin1String("Stretched"))
            return b->isStretched();
        if (n == QLatin1String("StartNewPage"))
            return b->startNewPage();
        if (n == QLatin1String("PrintIfDetailEmpty"))
            return b->printIfDetailEmpty();
        if (n == QLatin1String("OutlineText"))
            return b->outlineText();
    }
    // View properties are shared by several kinds, so the cast decides here rather than kind().
    if (auto *v = dynamic_cast<const ReportView *>(c)) {
        const Frame f = v->frame();
        if (n == QLatin1String("FillColor"))
            return v->fillColor();
        if (n == QLatin1String("Frame.Typ"))
            return int(f.lines);
        if (n == QLatin1String("Frame.Color"))
            return f.color;
        if (n == QLatin1String("Frame.Width"))
            return f.width;
        if (n == QLatin1String("Frame.Style"))
            return int(f.style);
        if (n == QLatin1String("Align"))
            return int(v->bandAlign());
        if (n == QLatin1String("TagStr"))
            return v->tagText();
        if (n == QLatin1String("DataSetName"))
            return v->dataSetName();
    }
    if (c->kind() == ObjectKind::Text) {
        const auto *t = static_cast<const TextObject *>(c);
        if (n == QLatin1String("Text"))
            return t->text();
        if (n == QLatin1String("Font"))
            return t->font();
        if (n == QLatin1String("Font.Color"))
            return t->textColor();
        if (n == QLatin1String("HAlign"))
            return int(t->hAlign());
        if (n == QLatin1String("VAlign"))
            return int(t->vAlign());
        if (n == QLatin1String("AllowHTMLTags"))
            return t->allowHtmlTags();
        if (n == QLatin1String("WordWrap"))
            return t->wordWrap();
        if (n == QLatin1String("StretchMode"))
            return int(t->stretchMode());
    }
    if (c->kind() == ObjectKind::Picture) {
        const auto *p = static_cast<const PictureObject *>(c);
        if (n == QLatin1String("Picture.PropData"))
            return p->propData();
        if (n == QLatin1String("AutoSize"))
            return p->autoSize();
        if (n == QLatin1String("Stretched"))
            return p->isStretched();
        if (n == QLatin1String("KeepAspectRatio"))
            return p->keepAspectRatio();
        if (n == QLatin1String("Center"))
            return p->isCentered();
        if (n == QLatin1String("FileLink"))
            return p->fileLink();
    }
    if (c->kind() == ObjectKind::Line && n == QLatin1String("Diagonal"))
        return static_cast<const LineObject *>(c)->isDiagonal();
    // The shape kind is returned as its index in shapeChoices().
    if (c->kind() == ObjectKind::Shape && n == QLatin1String("Shape"))
        return int(static_cast<const ShapeObject *>(c)->shape());
    return {};
}

// Returns false for a null component, an unlisted name or a refused number. Enum and choice values
// go through toInt, where anything non-numeric reads as 0.
bool ComponentProperties::setValue(ReportComponent *c, const QString &n, const QVariant &v)
{
    if (!c || !hasProperty(c, n))
        return false;
    bool numOk = true;
    const double num = v.toDouble(&numOk);
    const int idx = v.toInt();

    if (n == QLatin1String("Name")) {
        // Whitespace around a name is dropped.
        c->setName(v.toString().trimmed());
        return true;
    }
    if (n == QLatin1String("Left") || n == QLatin1String("Top") || n == QLatin1String("Width")
        || n == QLatin1String("Height")) {
        // Geometry needs a number but takes negative numbers as given.
        if (!numOk)
            return false;
        if (n == QLatin1String("Left"))
            c->setLeft(num);
        else if (n == QLatin1String("Top"))
            c->setTop(num);
        else if (n == QLatin1String("Width"))
            c->setWidth(num);
        else
            c->setHeight(num);
        return true;
    }
    if (c->kind() == ObjectKind::Report && n == QLatin1String("ReportName")) {
        static_cast<Report *>(c)->setReportName(v.toString());
        return true;
    }
    // Orientation and PaperSize are handled first. Every other page property is a size in
    // millimetres, and a value that is not a number or is negative is refused.
    if (c->kind() == ObjectKind::Page) {
        auto *p = static_cast<ReportPage *>(c);
        // Index 1 is Landscape; any other index is Portrait.
        if (n == QLatin1String("Orientation"))
            p->setOrientation(idx == 1 ? ReportPage::Landscape : ReportPage::Portrait);
        else if (n == QLatin1String("PaperSize")) {
            const int code = paperCode(idx);
            // Choosing Custom keeps the page's current millimetre size, passing it back through
            // setPaperSizeMm.
            if (code == PaperSizes::custom)
                p->setPaperSizeMm(p->paperWidthMm(), p->paperHeightMm());
            else
                p->setPaperSize(code);
        } else if (!numOk || num < 0)
            return false;
        else if (n == QLatin1String("PaperWidth"))
            p->setPaperSizeMm(num, p->paperHeightMm());
        else if (n == QLatin1String("PaperHeight"))
            p->setPaperSizeMm(p->paperWidthMm(), num);
        else if (n == QLatin1String("LeftMargin"))
            p->setLeftMargin(num);
        else if (n == QLatin1String("TopMargin"))
            p->setTopMargin(num);
        else if (n == QLatin1String("RightMargin"))
            p->setRightMargin(num);
        else if (n == QLatin1String("BottomMargin"))
            p->setBottomMargin(num);
        // Reached for each listed page property that was not refused above.
        return true;
    }
    if (c->kind() == ObjectKind::Band) {
        auto *b = static_cast<Band *>(c);
        if (n == QLatin1String("DataSetName"))
            b->setDataSetName(v.toString().trimmed());
        else if (n == QLatin1String("Condition"))
            b->setCondition(v.toString());
        else if (n == QLatin1String("Stretched"))
            b->setStretched(v.toBool());
        else if (n == QLatin1String("StartNewPage"))
            b->setStartNewPage(v.toBool());
        else if (n == QLatin1String("PrintIfDetailEmpty"))
            b->setPrintIfDetailEmpty(v.toBool());
        else if (n == QLatin1String("OutlineText"))
            b->setOutlineText(v.toString());
        // Every band property was matched above or by the geometry step, so bands report success
        // here.
        return true;
    }
    auto *view = dynamic_cast<ReportView *>(c);
    if (view) {
        // The whole frame is copied, one field is changed and the frame is written back with
        // setFrame, so the other frame fields stay as they were.
        Frame f = view->frame();
        if (n == QLatin1String("FillColor")) {
            view->setFillColor(v.value<QColor>());
            return true;
        }
        if (n == QLatin1String("Frame.Typ")) {
            // Only the bits in FrameAll are kept; stray bits in the index are dropped.
            f.lines = quint8(idx & FrameAll);
            view->setFrame(f);
            return true;
        }
        if (n == QLatin1String("Frame.Color")) {
            f.color = v.value<QColor>();
            view->setFrame(f);
            return true;
        }
        if (n == QLatin1String("Frame.Width")) {
            if (!numOk || num < 0)
                return false;
            f.width = num;
            view->setFrame(f);
            return true;
        }
        if (n == QLatin1String("Frame.Style")) {
            // Enum indexes are clamped, not refused: -1 gives the first style and 99 gives Double.
            f.style = LineStyle(qBound(0, idx, int(LineStyle::Double)));
            view->setFrame(f);
            return true;
        }
        if (n == QLatin1String("Align")) {
            // Clamped the same way, from 0 to Client.
            view->setBandAlign(BandAlign(qBound(0, idx, int(BandAlign::Client))));
            return true;
        }
        if (n == QLatin1String("TagStr")) {
            view->setTagText(v.toString());
            return true;
        }
        if (n == QLatin1String("DataSetName")) {
            view->setDataSetName(v.toString().trimmed());
            return true;
        }
    }
    if (c->kind() == ObjectKind::Text) {
        auto *t = static_cast<TextObject *>(c);
        // Alignment and stretch indexes are clamped into their enums like the frame style;
        // booleans use QVariant::toBool.
        if (n == QLatin1String("Text"))
            t->setText(v.toString());
        else if (n == QLatin1String("Font"))
            t->setFont(v.value<QFont>());
        else if (n == QLatin1String("Font.Color"))
            t->setTextColor(v.value<QColor>());
        else if (n == QLatin1String("HAlign"))
            t->setHAlign(HAlign(qBound(0, idx, int(HAlign::Justify))));
        else if (n == QLatin1String("VAlign"))
            t->setVAlign(VAlign(qBound(0, idx, int(VAlign::Center))));
        else if (n == QLatin1String("AllowHTMLTags"))
            t->setAllowHtmlTags(v.toBool());
        else if (n == QLatin1String("WordWrap"))
            t->setWordWrap(v.toBool());
        else if (n == QLatin1String("StretchMode"))
            t->setStretchMode(StretchMode(qBound(0, idx, int(StretchMode::MaxHeight))));
        return true;
    }
    if (c->kind() == ObjectKind::Picture) {
        auto *p = static_cast<PictureObject *>(c);
        // Picture data is taken as raw bytes from the variant.
        if (n == QLatin1String("Picture.PropData"))
            p->setPropData(v.toByteArray());
        else if (n == QLatin1String("AutoSize"))
            p->setAutoSize(v.toBool());
        else if (n == QLatin1String("Stretched"))
            p->setStretched(v.toBool());
        else if (n == QLatin1String("KeepAspectRatio"))
            p->setKeepAspectRatio(v.toBool());
        else if (n == QLatin1String("Center"))
            p->setCentered(v.toBool());
        else if (n == QLatin1String("FileLink"))
            p->setFileLink(v.toString());
        return true;
    }
    if (c->kind() == ObjectKind::Line && n == QLatin1String("Diagonal")) {
        static_cast<LineObject *>(c)->setDiagonal(v.toBool());
        return true;
    }
    if (c->kind() == ObjectKind::Shape && n == QLatin1String("Shape")) {
        // The shape index is clamped to the last shape, Diagonal2.
        static_cast<ShapeObject *>(c)->setShape(ShapeKind(qBound(0, idx, int(ShapeKind::Diagonal2))));
        return true;
    }
    // Reached only when a listed name matched no branch.
    return false;
}

// Pairs each listed name with its value(), in properties() order; nothing is recorded for a null
// component.
ComponentProperties::Snapshot ComponentProperties::snapshot(const ReportComponent *c)
{
    Snapshot s;
    for (const Property &p : properties(c))
        s.append({p.name, value(c, p.name)});
    return s;
}

// Writes a snapshot back in three passes: paper choice and orientation first, then the page's size
// in one setPaperSizeMm call, then everything else through setValue().
void ComponentProperties::restore(ReportComponent *c, const Snapshot &snapshot)
{
    // Orientation and paper code set width and height; the stored size wins after them.
    for (const auto &kv : snapshot)
        if (kv.first == QLatin1String("Orientation") || kv.first == QLatin1String("PaperSize"))
            setValue(c, kv.first, kv.second);
    // Width and height are joined into one call, starting from the page's current size so that a
    // snapshot lacking either keeps that side. For example, {PaperWidth: 200} on a 210 × 297 page
    // gives 200 × 297.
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
    // The four paper entries were already applied, so they are skipped here and do not reset the
    // size again.
    for (const auto &kv : snapshot) {
        const QString &n = kv.first;
        if (n == QLatin1String("Orientation") || n == QLatin1String("PaperSize") || n == QLatin1String("PaperWidth")
            || n == QLatin1String("PaperHeight"))
            continue;
        setValue(c, n, kv.second);
    }
}

} // namespace Zemv
