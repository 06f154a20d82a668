/*
 * Loads .fr3 layout XML into a Report. read clears the report unless it is applying an inherited
 * layout over it, decodes the bytes leniently, and runs Reader over the first root element. Reader
 * maps attributes onto typed setters through readKnown and its band, view and text helpers. It
 * turns child elements into components through createFor and reads them recursively, reads
 * Datasets and Variables into report lists, and applies inherited elements to existing children.
 * Paper attributes are buffered per page and applied by finishPages after the walk. Hard XML
 * errors fail the read and empty the report.
 */
#include "fr3format_p.h"

#include "band.h"
#include "fillstyle.h"
#include "lineobject.h"
#include "pictureobject.h"
#include "report.h"
#include "reportpage.h"
#include "textobject.h"
#include "fontheight.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace Zemv {

namespace {

// Bytes 0x80 to 0x9F are mapped through the 32-entry table high. Every other byte becomes the
// character with the same code.
QString decode1252(uchar b)
{
    static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                      0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    if (b >= 0x80 && b < 0xa0)
        return QString(QChar(high[b - 0x80]));
    return QString(QChar(b));
}

// Accepts "True" and "False" in any case, plus "1" and "0". Anything else sets *ok to false, and
// callers then return false so the attribute is kept unread.
bool parseBool(const QString &v, bool *ok)
{
    *ok = true;
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

// Matches the value against the table's names without regard to case. On a miss, *out is left
// untouched and false is returned.
template<class E, size_t N>
bool parseEnum(const QString &v, const std::pair<const char *, E> (&table)[N], E *out)
{
    for (const auto &p : table)
        if (v.compare(QLatin1String(p.first), Qt::CaseInsensitive) == 0) {
            *out = p.second;
            return true;
        }
    return false;
}

// These name tables are the only spellings accepted for each enumeration. A value not listed makes
// readKnown return false, and the attribute is kept as a foreign attribute.
const std::pair<const char *, HAlign> hAligns[] = {
    {"haLeft", HAlign::Left}, {"haRight", HAlign::Right}, {"haCenter", HAlign::Center}, {"haBlock", HAlign::Justify}};
const std::pair<const char *, VAlign> vAligns[] = {
    {"vaTop", VAlign::Top}, {"vaBottom", VAlign::Bottom}, {"vaCenter", VAlign::Center}};
const std::pair<const char *, BandAlign> bandAligns[] = {
    {"baNone", BandAlign::None},     {"baLeft", BandAlign::Left},     {"baRight", BandAlign::Right},
    {"baCenter", BandAlign::Center}, {"baWidth", BandAlign::Width},   {"baBottom", BandAlign::Bottom},
    {"baTop", BandAlign::Top},       {"baClient", BandAlign::Client}};
const std::pair<const char *, StretchMode> stretchModes[] = {
    {"smDontStretch", StretchMode::None}, {"smActualHeight", StretchMode::ActualHeight},
    {"smMaxHeight", StretchMode::MaxHeight}};
const std::pair<const char *, LineStyle> lineStyles[] = {
    {"fsSolid", LineStyle::Solid}, {"fsDash", LineStyle::Dash}, {"fsDot", LineStyle::Dot},
    {"fsDashDot", LineStyle::DashDot}, {"fsDashDotDot", LineStyle::DashDotDot}, {"fsDouble", LineStyle::Double}};
const std::pair<const char *, ShapeKind> shapeKinds[] = {
    {"skRectangle", ShapeKind::Rectangle}, {"skRoundRectangle", ShapeKind::RoundRectangle},
    {"skEllipse", ShapeKind::Ellipse},     {"skTriangle", ShapeKind::Triangle},
    {"skDiamond", ShapeKind::Diamond},     {"skDiagonal1", ShapeKind::Diagonal1},
    {"skDiagonal2", ShapeKind::Diagonal2}};
const std::pair<const char *, DisplayFormat::Kind> formatKinds[] = {
    {"fkText", DisplayFormat::Text}, {"fkNumeric", DisplayFormat::Numeric},
    {"fkDateTime", DisplayFormat::DateTime}, {"fkBoolean", DisplayFormat::Boolean}};

// One Reader is used for one read. It carries the target report, the warning list, the over flag,
// the nesting depth and the per-page paper settings that finishPages applies.
class Reader
{
public:
    // readChildren checks this against m_depth and raises an XML error when it is exceeded.
    static constexpr int MaxDepth = 100;
    // num checks this bound: a magnitude over 1e6, for example "1e7", is warned about and the
    // attribute is kept as read.
    static constexpr double MaxMagnitude = 1e6;  // layout units: about 260 m
    // The range readBand allows for RowCount is 0 to this value.
    static constexpr int MaxRowCount = 10000;    // rows of a band without data

    Reader(Report *report, QStringList *warnings, bool over) : m_report(report), m_warnings(warnings), m_over(over) {}

    // The XML reader's namespace processing is off, so attribute and element names are used
    // exactly as written, dots included.
    Status run(const QString &text)
    {
        QXmlStreamReader xml(text);
        xml.setNamespaceProcessing(false);
        bool rootSeen = false;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            // A DOCTYPE or an entity reference ends the read at once with its position.
            // readChildren refuses the same tokens inside elements.
            if (tok == QXmlStreamReader::DTD || tok == QXmlStreamReader::EntityReference)
                return Failure(QStringLiteral("line %1, column %2: DOCTYPE and ENTITY declarations are not allowed")
                               .arg(xml.lineNumber()).arg(xml.columnNumber()));
            if (tok == QXmlStreamReader::StartElement) {
                // Only the first root element builds the layout; any later top-level element is
                // skipped whole.
                if (rootSeen) {
                    xml.skipCurrentElement();
                    continue;
                }
                rootSeen = true;
                // In over mode the root describes the same report, so the class name read with the
                // parent stays.
                if (!m_over)
                    m_report->setClassName(xml.name().toString());
                readAttributes(xml, m_report);
                readChildren(xml, m_report);
            }
        }
        // Errors raised by readChildren also stop the loop above, since the XML reader is at its
        // end once it has an error. They are reported here with their line and column.
        if (xml.hasError())
            return Failure(QStringLiteral("line %1, column %2: %3")
                           .arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString()));
        if (!rootSeen)
            return Failure(QStringLiteral("line %1, column %2: no report element")
                           .arg(xml.lineNumber()).arg(xml.columnNumber()));
        return {};
    }

private:
    // At most 200 warnings are collected, and none when the caller passed no list.
    void warn(const QXmlStreamReader &xml, const QString &msg)
    {
        if (m_warnings && m_warnings->size() < 200)
            m_warnings->append(QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(msg));
    }

    // Table cells under a table row become text objects even inside foreign elements. Otherwise
    // pages are created only directly under the report, bands only directly under a page, and
    // views under pages or bands. Any other class, and anything nested in a foreign element,
    // becomes a foreign component.
    ReportComponent *createFor(const QString &cls, ReportComponent *parent, bool inForeign)
    {
        // Cells of a table are text objects wherever the table sits.
        if (cls == QLatin1String("TfrxTableCell") && parent->className() == QLatin1String("TfrxTableRow"))
            return new TextObject(cls);
        if (!inForeign) {
            if (parent->kind() == ObjectKind::Report && cls == QLatin1String("TfrxReportPage"))
                return new ReportPage;
            if (parent->kind() == ObjectKind::Page || parent->kind() == ObjectKind::Band) {
                BandKind bk;
                if (parent->kind() == ObjectKind::Page && Band::kindFromClassName(cls, &bk))
                    return new Band(bk);
                if (cls == QLatin1String("TfrxMemoView") || cls == QLatin1String("TfrxSysMemoView"))
                    return new TextObject(cls);
                if (cls == QLatin1String("TfrxPictureView"))
                    return new PictureObject;
                if (cls == QLatin1String("TfrxLineView"))
                    return new LineObject;
                if (cls == QLatin1String("TfrxShapeView"))
                    return new ShapeObject;
            }
        }
        // Foreign components start without geometry; readKnown sets it when a Left, Top, Width or
        // Height attribute parses as a number.
        auto *f = new ReportComponent(ObjectKind::Foreign, cls);
        f->setHasGeometry(false);
        return f;
    }

    // Reads the child elements of parent up to its end tag, creating and filling each component
    // before descending into it.
    void readChildren(QXmlStreamReader &xml, ReportComponent *parent)
    {
        // Every walk over the component tree (preparing, writing, copying,
        // freeing) recurses along its depth: a file is refused where it nests
        // deeper than any layout does, before it can exhaust the stack.
        if (++m_depth > MaxDepth) {
            xml.raiseError(QStringLiteral("elements nested more than %1 deep").arg(MaxDepth));
            return;
        }
        // Leave restores m_depth on every return from here, including the error returns below, so
        // sibling elements are checked at the right depth.
        const struct Leave {
            int &depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        const bool foreign = parent->kind() == ObjectKind::Foreign;
        QString text;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            if (tok == QXmlStreamReader::EndElement)
                break;
            // Non-whitespace character data between child elements is joined and set on the parent
            // once its end tag is reached.
            if (tok == QXmlStreamReader::Characters && !xml.isWhitespace())
                text += xml.text();
            if (tok == QXmlStreamReader::DTD || tok == QXmlStreamReader::EntityReference) {
                xml.raiseError(QStringLiteral("DOCTYPE and ENTITY declarations are not allowed"));
                return;
            }
            if (tok != QXmlStreamReader::StartElement)
                continue;
            const QString cls = xml.name().toString();
            // Datasets and Variables are recognized only as direct children of the report;
            // elsewhere they become foreign components.
            if (parent->kind() == ObjectKind::Report && cls == QLatin1String("Datasets")) {
                readDatasets(xml);
                continue;
            }
            if (parent->kind() == ObjectKind::Report && cls == QLatin1String("Variables")) {
                readVariables(xml);
                continue;
            }
            // Inherited elements are treated specially only when layering a child layout; in a
            // normal read they become foreign components like any other unknown class.
            if (m_over && cls == QLatin1String("inherited")) {
                applyOverride(xml, parent);
                continue;
            }
            // The component is inserted before its attributes are read, so the parent owns it even
            // if the read fails further down.
            ReportComponent *c = createFor(cls, parent, foreign);
            parent->insertChild(c);
            readAttributes(xml, c);
            readChildren(xml, c);
        }
        if (!text.isEmpty())
            parent->setElementText(text);
    }

    // An inherited layout's change to an object of its parent, found by name
    // among the children of the object it sits in.
    void applyOverride(QXmlStreamReader &xml, ReportComponent *parent)
    {
        const QString name = xml.attributes().value(QLatin1String("Name")).toString();
        ReportComponent *target = nullptr;
        // An empty name matches nothing. When several children share the name, the last one found
        // is changed.
        for (ReportComponent *c : parent->children())
            if (!name.isEmpty() && c->name().compare(name, Qt::CaseInsensitive) == 0)
                target = c;
        if (!target) {
            // This warning shares warn's limit of 200 but carries no line and column.
            if (m_warnings && m_warnings->size() < 200)
                m_warnings->append(QStringLiteral("%1: changed by the inherited layout but not in its parent; the change is skipped")
                                       .arg(name.isEmpty() ? QStringLiteral("(no name)") : name));
            xml.skipCurrentElement();
            return;
        }
        // The existing object is changed in place: its attributes are read over the current
        // values, and its children may add objects or further inherited changes.
        readAttributes(xml, target);
        readChildren(xml, target);
    }

    void readDatasets(QXmlStreamReader &xml)
    {
        QList<Report::DataSetRef> list;
        // Each child element holds one data set in its DataSet and DataSetName attributes; the
        // element's content is skipped.
        while (xml.readNextStartElement()) {
            Report::DataSetRef r;
            r.component = xml.attributes().value(QLatin1String("DataSet")).toString();
            r.alias = xml.attributes().value(QLatin1String("DataSetName")).toString();
            list.append(r);
            xml.skipCurrentElement();
        }
        if (m_over) {
            // The parent's data sets stay; the child adds its own.
            QList<Report::DataSetRef> merged = m_report->layoutDataSets();
            for (const Report::DataSetRef &r : list) {
                bool known = false;
                // A data set counts as known only when both alias and component match without
                // regard to case. The parent's order is kept and new entries are appended.
                for (const Report::DataSetRef &m : merged)
                    known = known || (m.alias.compare(r.alias, Qt::CaseInsensitive) == 0
                                      && m.component.compare(r.component, Qt::CaseInsensitive) == 0);
                if (!known)
                    merged.append(r);
            }
            list = merged;
        }
        m_report->setLayoutDataSets(list);
    }

    void readVariables(QXmlStreamReader &xml)
    {
        QList<Report::Variable> list;
        while (xml.readNextStartElement()) {
            Report::Variable v;
            // Each child element holds one variable in its Name and Value attributes; the
            // element's content is skipped.
            v.name = xml.attributes().value(QLatin1String("Name")).toString();
            // An inherited layout names the parent's variable it changes by
            // InheritedName (and leaves Name out).
            if (v.name.isEmpty())
                v.name = xml.attributes().value(QLatin1String("InheritedName")).toString();
            v.value = xml.attributes().value(QLatin1String("Value")).toString();
            list.append(v);
            xml.skipCurrentElement();
        }
        if (m_over) {
            // In over mode each variable is set by name, leaving the parent's other variables in
            // place. A normal read replaces the whole list.
            for (const Report::Variable &v : list)
                m_report->setVariable(v.name, v.value);
            return;
        }
        m_report->setVariables(list);
    }

    void readAttributes(QXmlStreamReader &xml, ReportComponent *c)
    {
        for (const QXmlStreamAttribute &a : xml.attributes()) {
            const QString name = a.qualifiedName().toString();
            const QString value = a.value().toString();
            // The parent layout is already in the report, so the reference to it is dropped rather
            // than kept as a foreign attribute.
            if (m_over && c->kind() == ObjectKind::Report && name == QLatin1String("ParentReport"))
                continue; // the parent is merged in: the result stands alone
            // readKnown returns false for unknown names and for values it rejects. Both are kept
            // as foreign attributes with their text unchanged.
            if (readKnown(c, name, value, xml))
                continue;
            if (m_over)
                c->setForeignAttribute(name, value);
            else
                c->foreignAttributes().append({name, value});
        }
    }

    // The value is parsed with parseNumber, so "22,5" reads as 22.5. The result must be finite and
    // no larger in magnitude than MaxMagnitude. On false the caller leaves the attribute unread,
    // and a warning names it.
    bool num(const QString &v, double *d, const QXmlStreamReader &xml, const QString &name)
    {
        // Positions, sizes and the like size what is prepared and exported:
        // a number past any paper (or not finite) is refused like a non-number.
        if (Fr3Reader::parseNumber(v, d)) {
            if (std::isfinite(*d) && std::fabs(*d) <= MaxMagnitude)
                return true;
            warn(xml, QStringLiteral("attribute %1: %2 is out of range (kept as it is)").arg(name, v));
            return false;
        }
        warn(xml, QStringLiteral("attribute %1: \"%2\" is not a number (kept as it is)").arg(name, v));
        return false;
    }

    // Dispatches on the component's kind. Name is taken for every kind; foreign components take
    // only geometry; the report and pages take their own attributes. Bands and views share
    // position, size and Visible, then go to readBand or readView. Returning false keeps the
    // attribute as foreign text.
    bool readKnown(ReportComponent *c, const QString &name, const QString &v, const QXmlStreamReader &xml)
    {
        double d = 0;
        bool ok = false;
        if (name == QLatin1String("Name")) {
            c->setName(v);
            return true;
        }
        // Foreign geometry goes through parseNumber without num's range check, and the attribute
        // is kept as a foreign attribute in addition to the geometry set here.
        if (c->kind() == ObjectKind::Foreign) {
            // Geometry of views kept as read: charts and tables print from it, other views as empty frames.
            if ((name == QLatin1String("Left") || name == QLatin1String("Top") || name == QLatin1String("Width")
                 || name == QLatin1String("Height")) && Fr3Reader::parseNumber(v, &d)) {
                c->setHasGeometry(true);
                if (name == QLatin1String("Left")) c->setLeft(d);
                else if (name == QLatin1String("Top")) c->setTop(d);
                else if (name == QLatin1String("Width")) c->setWidth(d);
                else c->setHeight(d);
                c->foreignAttributes().append({name, v}); // written back as read
                return true;
            }
            return false;
        }
        // Only the three report option names are taken. Other report attributes, geometry
        // included, stay foreign.
        if (c->kind() == ObjectKind::Report) {
            auto *r = static_cast<Report *>(c);
            if (name == QLatin1String("ReportOptions.Name")) { r->setReportName(v); return true; }
            if (name == QLatin1String("ReportOptions.Author")) { r->setAuthor(v); return true; }
            if (name == QLatin1String("ReportOptions.Description.Text")) { r->setDescription(v); return true; }
            return false;
        }
        if (c->kind() == ObjectKind::Page) {
            auto *p = static_cast<ReportPage *>(c);
            // Orientation is stored per page and applied by finishPages. Values other than the two
            // known ones are kept as foreign text.
            if (name == QLatin1String("Orientation")) {
                if (v == QLatin1String("poLandscape") || v == QLatin1String("poPortrait")) {
                    m_orientation[p] = v == QLatin1String("poLandscape");
                    return true;
                }
                return false;
            }
            // A PaperSize that is not an integer is kept as foreign text.
            if (name == QLatin1String("PaperSize")) {
                const int code = v.toInt(&ok);
                if (ok)
                    m_paperCode[p] = code;
                return ok;
            }
            if (name == QLatin1String("PaperWidth") || name == QLatin1String("PaperHeight")) {
                if (!num(v, &d, xml, name)) return false;
                (name == QLatin1String("PaperWidth") ? m_paperW : m_paperH)[p] = d;
                return true;
            }
            // Any other name ending in Margin falls through to the final else and is kept as
            // foreign text.
            if (name.endsWith(QLatin1String("Margin"))) {
                if (!num(v, &d, xml, name)) return false;
                if (name == QLatin1String("LeftMargin")) p->setLeftMargin(d);
                else if (name == QLatin1String("RightMargin")) p->setRightMargin(d);
                else if (name == QLatin1String("TopMargin")) p->setTopMargin(d);
                else if (name == QLatin1String("BottomMargin")) p->setBottomMargin(d);
                else return false;
                return true;
            }
            if (name == QLatin1String("ResetPageNumbers")) { bool b = parseBool(v, &ok); if (ok) p->setResetPageNumbers(b); return ok; }
            if (name == QLatin1String("TitleBeforeHeader")) { bool b = parseBool(v, &ok); if (ok) p->setTitleBeforeHeader(b); return ok; }
            if (name == QLatin1String("PrintIfEmpty")) { bool b = parseBool(v, &ok); if (ok) p->setPrintIfEmpty(b); return ok; }
            return false;
        }
        // From here on, c is a band or a view, because foreign components, the report and pages
        // have returned above.
        if (name == QLatin1String("Left") || name == QLatin1String("Top") || name == QLatin1String("Width")
            || name == QLatin1String("Height")) {
            if (!num(v, &d, xml, name)) return false;
            if (name == QLatin1String("Left")) c->setLeft(d);
            else if (name == QLatin1String("Top")) c->setTop(d);
            else if (name == QLatin1String("Width")) c->setWidth(d);
            else c->setHeight(d);
            return true;
        }
        if (name == QLatin1String("Visible")) { bool b = parseBool(v, &ok); if (ok) c->setVisible(b); return ok; }
        if (c->kind() == ObjectKind::Band)
            return readBand(static_cast<Band *>(c), name, v, xml);
        return readView(static_cast<ReportView *>(c), name, v, xml);
    }

    bool readBand(Band *b, const QString &name, const QString &v, const QXmlStreamReader &xml)
    {
        bool ok = false;
        if (name == QLatin1String("DataSet")) { b->setDataSetComponent(v); return true; }
        if (name == QLatin1String("DataSetName")) { b->setDataSetName(v); return true; }
        if (name == QLatin1String("OutlineText")) { b->setOutlineText(v); return true; }
        if (name == QLatin1String("Condition")) { b->setCondition(v); return true; }
        if (name == QLatin1String("Child")) { b->setChildName(v); return true; }
        // A non-integer RowCount returns false without a warning. An integer outside 0 to
        // MaxRowCount is warned about and also left unset.
        if (name == QLatin1String("RowCount")) {
            const int n = v.toInt(&ok);
            if (ok && (n < 0 || n > MaxRowCount)) {
                // Left as it is, the band would print once: say so.
                warn(xml, QStringLiteral("attribute RowCount: %1 is out of range (0 to %2; the band prints once)")
                              .arg(v).arg(MaxRowCount));
                return false;
            }
            if (ok)
                b->setRowCount(n);
            return ok;
        }
        // The remaining band attributes are booleans; a value parseBool rejects keeps the
        // attribute as foreign text.
        bool val = parseBool(v, &ok);
        if (!ok)
            return false;
        if (name == QLatin1String("Stretched")) b->setStretched(val);
        else if (name == QLatin1String("StartNewPage")) b->setStartNewPage(val);
        else if (name == QLatin1String("PrintIfDetailEmpty")) b->setPrintIfDetailEmpty(val);
        else if (name == QLatin1String("PrintOnFirstPage")) b->setPrintOnFirstPage(val);
        else if (name == QLatin1String("PrintOnLastPage")) b->setPrintOnLastPage(val);
        else if (name == QLatin1String("ReprintOnNewPage")) b->setReprintOnNewPage(val);
        else return false;
        return true;
    }

    bool readView(ReportView *w, const QString &name, const QString &v, const QXmlStreamReader &xml)
    {
        bool ok = false;
        double d = 0;
        // Only the low four bits of Frame.Typ are kept: 13 stays 13, and 21 becomes 5. Each frame
        // attribute copies the frame, changes one field and stores it back, so the other fields
        // stay.
        if (name == QLatin1String("Frame.Typ")) {
            const int t = v.toInt(&ok);
            if (!ok) return false;
            Frame f = w->frame();
            f.lines = quint8(t & 15);
            w->setFrame(f);
            return true;
        }
        if (name == QLatin1String("Frame.Color")) {
            const qint64 c = v.toLongLong(&ok);
            if (!ok) return false;
            Frame f = w->frame();
            f.color = colorFromDelphi(c);
            w->setFrame(f);
            return true;
        }
        if (name == QLatin1String("Frame.Width")) {
            if (!num(v, &d, xml, name)) return false;
            Frame f = w->frame();
            f.width = d;
            w->setFrame(f);
            return true;
        }
        if (name == QLatin1String("Frame.Style")) {
            LineStyle s;
            if (!parseEnum(v, lineStyles, &s)) return false;
            Frame f = w->frame();
            f.style = s;
            w->setFrame(f);
            return true;
        }
        if (name == QLatin1String("Color")) {
            const qint64 c = v.toLongLong(&ok);
            if (ok) w->setFillColor(colorFromDelphi(c));
            return ok;
        }
        if (name == QLatin1String("Align")) {
            BandAlign a;
            if (!parseEnum(v, bandAligns, &a)) return false;
            w->setBandAlign(a);
            return true;
        }
        if (name == QLatin1String("TagStr")) { w->setTagText(v); return true; }
        if (name == QLatin1String("DataSet")) { w->setDataSetComponent(v); return true; }
        if (name == QLatin1String("DataSetName")) { w->setDataSetName(v); return true; }
        if (name == QLatin1String("DataField")) { w->setDataField(v); return true; }
        switch (w->kind()) {
        case ObjectKind::Text: return readText(static_cast<TextObject *>(w), name, v, xml);
        case ObjectKind::Picture: {
            auto *p = static_cast<PictureObject *>(w);
            if (name == QLatin1String("Picture.PropData")) {
                // Spaces and line breaks are removed before the hex text is turned into bytes.
                QString hex = v;
                hex.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
                p->setPropData(QByteArray::fromHex(hex.toLatin1()));
                return true;
            }
            if (name == QLatin1String("FileLink")) { p->setFileLink(v); return true; }
            // The other picture attributes are booleans. An unknown name or an unparsed value
            // returns false.
            const bool b = parseBool(v, &ok);
            if (!ok) return false;
            if (name == QLatin1String("AutoSize")) p->setAutoSize(b);
            else if (name == QLatin1String("Stretched")) p->setStretched(b);
            else if (name == QLatin1String("KeepAspectRatio")) p->setKeepAspectRatio(b);
            else if (name == QLatin1String("Center")) p->setCentered(b);
            else return false;
            return true;
        }
        case ObjectKind::Line: {
            if (name == QLatin1String("Diagonal")) {
                const bool b = parseBool(v, &ok);
                if (ok) static_cast<LineObject *>(w)->setDiagonal(b);
                return ok;
            }
            return false;
        }
        case ObjectKind::Shape: {
            auto *s = static_cast<ShapeObject *>(w);
            if (name == QLatin1String("Shape")) {
                ShapeKind k;
                if (!parseEnum(v, shapeKinds, &k)) return false;
                s->setShape(k);
                return true;
            }
            if (name == QLatin1String("Curve")) {
                if (!num(v, &d, xml, name)) return false;
                s->setCurve(d);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

    bool readText(TextObject *t, const QString &name, const QString &v, const QXmlStreamReader &xml)
    {
        bool ok = false;
        double d = 0;
        if (name == QLatin1String("Text")) { t->setText(v); return true; }
        if (name == QLatin1String("Font.Name")) { QFont f = t->font(); f.setFamily(v); t->setFont(f); return true; }
        // A height of 0 is rejected and kept as foreign text. FontHeight::points reports through
        // clamped whether the size it returned was limited, and the warning then gives the size
        // actually used.
        if (name == QLatin1String("Font.Height")) {
            const qint64 h = v.toLongLong(&ok);
            if (!ok || h == 0) return false;
            bool clamped = false;
            t->setFontSize(FontHeight::points(h, &clamped));
            if (clamped)
                warn(xml, QStringLiteral("attribute Font.Height: %1 is out of range (drawn at %2 points)")
                              .arg(v).arg(t->font().pointSizeF()));
            return true;
        }
        // Font.Style is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out. For example, 5
        // gives bold and underline.
        if (name == QLatin1String("Font.Style")) {
            const int s = v.toInt(&ok);
            if (!ok) return false;
            QFont f = t->font();
            f.setBold(s & 1);
            f.setItalic(s & 2);
            f.setUnderline(s & 4);
            f.setStrikeOut(s & 8);
            t->setFont(f);
            return true;
        }
        if (name == QLatin1String("Font.Color")) {
            const qint64 c = v.toLongLong(&ok);
            if (ok) t->setTextColor(colorFromDelphi(c));
            return ok;
        }
        if (name == QLatin1String("HAlign")) { HAlign a; if (!parseEnum(v, hAligns, &a)) return false; t->setHAlign(a); return true; }
        if (name == QLatin1String("VAlign")) { VAlign a; if (!parseEnum(v, vAligns, &a)) return false; t->setVAlign(a); return true; }
        if (name == QLatin1String("StretchMode")) { StretchMode m; if (!parseEnum(v, stretchModes, &m)) return false; t->setStretchMode(m); return true; }
        if (name == QLatin1String("Rotation")) { int r = v.toInt(&ok); if (ok) t->setRotation(r); return ok; }
        // Each gap attribute changes one axis and keeps the other's current value, so GapX and
        // GapY may come in either order.
        if (name == QLatin1String("GapX")) { if (!num(v, &d, xml, name)) return false; t->setGap(d, t->gapY()); return true; }
        if (name == QLatin1String("GapY")) { if (!num(v, &d, xml, name)) return false; t->setGap(t->gapX(), d); return true; }
        if (name == QLatin1String("LineSpacing")) { if (!num(v, &d, xml, name)) return false; t->setLineSpacing(d); return true; }
        if (name == QLatin1String("ExpressionDelimiters")) { t->setExpressionDelimiters(v); return true; }
        if (name == QLatin1String("Highlight.Condition")) { t->setHighlightCondition(v); return true; }
        if (name == QLatin1String("Highlight.Color")) { qint64 c = v.toLongLong(&ok); if (ok) t->setHighlightFillColor(colorFromDelphi(c)); return ok; }
        if (name == QLatin1String("Highlight.Font.Color")) { qint64 c = v.toLongLong(&ok); if (ok) t->setHighlightTextColor(colorFromDelphi(c)); return ok; }
        // Each of the three DisplayFormat attributes copies the format, changes one field and
        // stores it back, so they may come in any order.
        if (name == QLatin1String("DisplayFormat.Kind")) {
            DisplayFormat::Kind k;
            if (!parseEnum(v, formatKinds, &k)) return false;
            DisplayFormat f = t->displayFormat();
            f.kind = k;
            t->setDisplayFormat(f);
            return true;
        }
        if (name == QLatin1String("DisplayFormat.FormatStr")) {
            DisplayFormat f = t->displayFormat();
            f.format = v;
            t->setDisplayFormat(f);
            return true;
        }
        if (name == QLatin1String("DisplayFormat.DecimalSeparator")) {
            DisplayFormat f = t->displayFormat();
            f.decimalSeparator = v;
            t->setDisplayFormat(f);
            return true;
        }
        // The remaining text attributes are booleans; an unknown name or an unparsed value returns
        // false.
        const bool b = parseBool(v, &ok);
        if (!ok) return false;
        if (name == QLatin1String("AllowHTMLTags")) t->setAllowHtmlTags(b);
        else if (name == QLatin1String("WordWrap")) t->setWordWrap(b);
        else if (name == QLatin1String("Clipped")) t->setClipped(b);
        else if (name == QLatin1String("AutoWidth")) t->setAutoWidth(b);
        else if (name == QLatin1String("HideZeros")) t->setHideZeros(b);
        else return false;
        return true;
    }

public:
    // Page paper settings are applied after all attributes are read (their order varies).
    void finishPages()
    {
        // Runs once after the walk, over every page of the report. In over mode this includes
        // pages from the parent layout that have no entries in the hashes.
        for (ReportPage *p : m_report->pages()) {
            // Only landscape is applied. A stored poPortrait, or no entry at all, leaves the
            // page's orientation as it is.
            if (m_orientation.value(p, false))
                p->setOrientation(ReportPage::Landscape);
            if (m_paperCode.contains(p))
                p->setPaperSize(m_paperCode[p]);
            // Explicit millimetre sizes are applied after the paper code. A missing width or
            // height keeps the page's current value for that side.
            if (m_paperW.contains(p) || m_paperH.contains(p)) {
                p->setPaperSizeMm(m_paperW.value(p, p->paperWidthMm()), m_paperH.value(p, p->paperHeightMm()));
                if (m_paperCode.contains(p))
                    p->setPaperCode(m_paperCode[p]); // the file's code wins over a size match
            }
        }
    }

private:
    // The report owns every component created during the read; the Reader only holds the pointer.
    Report *m_report;
    QStringList *m_warnings;
    bool m_over = false;
    // These hashes are keyed by page pointer and filled while attributes are read, because paper
    // attributes can appear in any order.
    QHash<ReportPage *, bool> m_orientation;
    QHash<ReportPage *, int> m_paperCode;
    QHash<ReportPage *, double> m_paperW, m_paperH;
    // m_depth is the nesting depth of readChildren; Leave restores it on each return.
    int m_depth = 0;
};

} // namespace

// Scans for runs of well-formed UTF-8 and decodes each run in one call. Each byte that does not
// start a valid sequence is decoded on its own through decode1252. For example, "C3 A9" stays one
// character, while a lone E9 followed by ASCII becomes one character from decode1252.
QString Fr3Reader::decodeLenient(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // A leading UTF-8 byte-order mark is skipped and not copied into the text.
    if (n >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf)
        i = 3;
    qsizetype runStart = i;
    auto flush = [&](qsizetype end) {
        if (end > runStart)
            out += QString::fromUtf8(bytes.constData() + runStart, end - runStart);
    };
    while (i < n) {
        const uchar c = p[i];
        // ASCII bytes extend the current run without any decoding work.
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        uint cp = 0;
        // Lead bytes that fit none of these patterns, such as continuation bytes 0x80 to 0xBF or
        // 0xF8 and above, leave len at 0 and are treated as invalid.
        if ((c & 0xe0) == 0xc0) { len = 2; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { len = 3; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { len = 4; cp = c & 0x07; }
        bool valid = len > 0 && i + len <= n;
        for (int k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xc0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3f);
        }
        if (valid) {
            // Overlong forms, values beyond 0x10FFFF and surrogate code points are rejected. For
            // example, C0 80 gives cp 0, which is below 0x80.
            const uint minCp = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            valid = cp >= minCp && cp <= 0x10ffff && !(cp >= 0xd800 && cp < 0xe000);
        }
        if (valid) {
            i += len;
            continue;
        }
        // The valid run up to the bad byte is decoded first, then the bad byte is decoded alone,
        // and the next run starts after it.
        flush(i);
        out += decode1252(c);
        ++i;
        runStart = i;
    }
    flush(n);
    return out;
}

bool Fr3Reader::parseNumber(const QString &text, double *value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Commas become dots, so "22,67718" and "-2,685E-5" parse like their dotted forms. A blank or
    // non-numeric text returns false and leaves *value unchanged.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        *value = d;
    return ok;
}

Status Fr3Reader::read(const QByteArray &bytes, Report *report, QStringList *warnings, bool over)
{
    // In over mode the report already holds the parent layout, which the inherited bytes change.
    if (!over)
        report->clear();
    Reader reader(report, warnings, over);
    if (const Status read = reader.run(decodeLenient(bytes)); !read) {
        // On failure the report is cleared even in over mode, so the caller never gets a half-read
        // layout.
        report->clear();
        return read;
    }
    // Paper settings are applied, and fills are set up, only after the whole tree has been read
    // successfully.
    reader.finishPages();
    FillStyle::applyLoaded(report, warnings);
    return {};
}

} // namespace Zemv
