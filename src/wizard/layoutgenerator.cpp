/*
 * Turns LayoutChoices and LayoutSources into a Report: build empties the report, checks the
 * choices, registers the data sets and sets up one page, then adds the title, page header and
 * footer, the group bands, the master band and the detail bands in that order. A Context carries
 * the shared state between these steps, and a running vertical position y passes from each step to
 * the next so every band starts below the previous one. Failures go through fail(), which stores
 * m_error and makes build return false; fields, group fields, logos and linked tables that cannot
 * be used are skipped with a line in m_warnings.
 */
#include "layoutgenerator.h"

#include "core/reportpaths.h"
#include "report/model/band.h"
#include "report/model/pictureobject.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"

#include <QFileInfo>

#include <cmath>

namespace Zemv {

namespace {

// A text object's text that prints `text` as it is: a title is never an
// expression. With an expression bracket in it, the whole text becomes one
// quoted string in brackets (the one form that prints brackets).
QString plainText(const QString &text)
{
    // Example: "Sales [Q1]" becomes "['Sales [Q1]']", and "It's [x]" becomes "['It''s [x]']" with
    // the quote doubled; a title without "[" is returned unchanged.
    if (!text.contains(u'['))
        return text;
    return QStringLiteral("['") + QString(text).replace(u'\'', QStringLiteral("''")) + QStringLiteral("']");
}

// Line height the first generation of a session starts from; the running
// vertical position of the bands begins there.
constexpr int initialLineHeight = 14;
constexpr int titleBandHeight = 40;
constexpr int pageHeaderHeight = 65;
constexpr int pageFooterHeight = 25;
constexpr int captionRowTop = 20;
// Width of the date/time, page number, footer and group header texts.
constexpr int frameTextWidth = 200;
// The narrowest printable width a layout can be built for: room for a column
// after the indent of a continuation line.
constexpr double minPrintableWidth = 96;

// Where the next column of a band goes, and whether it still fits the line.
struct ColumnFlow {
    // x is the left edge of the next column, continuationX is where a wrapped line starts, and
    // limit is the printable width in whole units.
    int x;
    int continuationX;
    int limit;
    // The first column of a line never wraps, however wide: fit narrows it instead. Example with
    // limit 500: at x 420 a column 100 wide wraps, but at x 30 after a wrap a column 600 wide
    // stays and gets width 470.
    bool lineUsed = false;

    // True when the column of width w must start a new line.
    bool needsWrap(int w) const { return lineUsed && x + w > limit; }
    void wrap()
    {
        x = continuationX;
        lineUsed = false;
    }
    // The width the column really gets: narrowed when it is wider than what
    // is left of a fresh line.
    int fit(int w) const { return x + w > limit ? std::max(1, limit - x) : w; }
    // Leaves a 5-unit gap before the next column.
    void advance(int w)
    {
        x += w + 5;
        lineUsed = true;
    }
};

} // namespace

// Holds references to build's arguments, so it lives only for one build call; captionRow starts at
// captionRowTop and moves down with each wrapped master line.
struct LayoutGenerator::Context {
    Context(const LayoutChoices &c, const LayoutSources &s, Report *r) : choices(c), sources(s), report(r) {}
    const LayoutChoices &choices;
    const LayoutSources &sources;
    Report *report;
    ReportPage *page = nullptr;
    QString ds;          // the master's data set name
    int lineHeight = 0;  // H
    int limit = 0;       // printable width, whole units
    Band *pageHeader = nullptr;
    int pageHeaderTop = 0;
    int captionRow = captionRowTop;
};

// --- rules ------------------------------------------------------------------

int LayoutGenerator::fontPixelHeight(double points)
{
    // Points to pixels at 96 per inch, rounded: 8 pt gives 10.67, so 11; 10 pt gives 13.
    return int(std::lround(points * 96.0 / 72.0));
}

int LayoutGenerator::fieldWidth(const DataField &field, bool detailBand)
{
    switch (field.type) {
    // Four units per character, clamped: size 5 gives 30, size 10 gives 40, size 100 gives 200.
    case FieldType::String: return std::clamp(4 * field.size, 30, 200);
    case FieldType::Integer: return 45;
    case FieldType::Smallint: return detailBand ? 45 : 30;
    case FieldType::Float: return 60;
    case FieldType::Date:
    case FieldType::DateTime: return 80;
    case FieldType::Memo: return 200;
    default: return 30;
    }
}

QString LayoutGenerator::plainName(const QString &entry)
{
    // Splits at the first dot only: "Orders.Total" gives "Total", "a.b.c" gives "b.c", and a name
    // without a dot comes back as is.
    const int dot = int(entry.indexOf(QLatin1Char('.')));
    return dot < 0 ? entry : entry.mid(dot + 1);
}

QString LayoutGenerator::fieldReference(const QString &dataSet, const QString &field)
{
    // For data set Orders and field Total, groupCondition gives Orders."Total"; this wraps it in
    // square brackets, and outlineText wraps the same in angle brackets.
    return QLatin1Char('[') + groupCondition(dataSet, field) + QLatin1Char(']');
}

QString LayoutGenerator::groupCondition(const QString &dataSet, const QString &field)
{
    return dataSet + QStringLiteral(".\"") + field + QLatin1Char('"');
}

QString LayoutGenerator::outlineText(const QString &dataSet, const QString &field)
{
    return QLatin1Char('<') + groupCondition(dataSet, field) + QLatin1Char('>');
}

QString LayoutGenerator::formLabel(const QString &label, const QString &dataSet, const QString &field)
{
    // Example: label Total gives "Total: <b>[Orders."Total"]</b>", which is why buildMaster allows
    // HTML tags in its data texts.
    return label + QStringLiteral(": <b>") + fieldReference(dataSet, field) + QStringLiteral("</b>");
}

QString LayoutGenerator::keyFieldTag(const QString &dataSet, const QStringList &keyFields)
{
    QStringList refs;
    for (const QString &k : keyFields)
        refs.append(fieldReference(dataSet, k));
    // An empty key list gives an empty string, which the band builders take as no tag.
    return refs.join(QLatin1Char(','));
}

QString LayoutGenerator::dateTimeText(bool date, bool time)
{
    // Both flags give "[DATE] [TIME]"; neither gives an empty text.
    return (date ? QStringLiteral("[DATE] ") : QString()) + (time ? QStringLiteral("[TIME]") : QString());
}

QColor LayoutGenerator::detailTextColor(int linkPosition)
{
    // Even link positions get black text on silver and odd ones white on teal, so adjacent detail
    // bands look different.
    return linkPosition % 2 == 0 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

QColor LayoutGenerator::detailFillColor(int linkPosition)
{
    return linkPosition % 2 == 0 ? QColor(192, 192, 192) : QColor(0, 128, 128);
}

// --- building ---------------------------------------------------------------

bool LayoutGenerator::fail(const QString &error)
{
    // The message replaces any earlier one; the false return lets callers write return fail(...).
    m_error = error;
    return false;
}

TextObject *LayoutGenerator::addText(Context &cx, ReportComponent *parent)
{
    auto *t = parent->addChild(new TextObject);
    cx.report->assignUniqueName(t);
    return t;
}

Band *LayoutGenerator::addBand(Context &cx, BandKind kind)
{
    auto *b = cx.page->addChild(new Band(kind));
    cx.report->assignUniqueName(b);
    return b;
}

// With defaults, field indices 2 to 7 are taken as far as the data set has them: five fields give
// 2, 3 and 4. Otherwise each entry is matched by its plain name; "*" adds every index not yet in
// the list, and an unknown name is skipped with a warning.
QList<int> LayoutGenerator::resolveFields(const QStringList &entries, const DataSet &set, bool defaults)
{
    QList<int> out;
    if (defaults) {
        // The third to the eighth field: the first two are usually keys.
        for (int i = 2; i <= 7 && i < set.fieldCount(); ++i)
            out.append(i);
        return out;
    }
    for (const QString &entry : entries) {
        const QString name = plainName(entry);
        if (name == QLatin1String("*")) { // "Table.*": every field, as a link's select list means it
            for (int i = 0; i < set.fieldCount(); ++i)
                if (!out.contains(i))
                    out.append(i);
            continue;
        }
        const int i = set.fieldIndex(name);
        if (i < 0) {
            m_warnings.append(QStringLiteral("The field %1 is not in the data set %2: it was left out.")
                                  .arg(entry, set.name()));
            continue;
        }
        out.append(i);
    }
    return out;
}

bool LayoutGenerator::build(const LayoutChoices &choices, const LayoutSources &sources, Report *report)
{
    // The report is emptied before any check, so after every failure it holds neither bands nor
    // data sets.
    m_error.clear();
    m_warnings.clear();
    report->clear();
    report->clearDataSets();

    if (!sources.master)
        return fail(QStringLiteral("The report has no data to lay out: run its search first."));
    if (sources.master->name().isEmpty())
        return fail(QStringLiteral("The report's data set has no name."));
    if (choices.fontSize < LayoutChoices::minFontSize || choices.fontSize > LayoutChoices::maxFontSize)
        return fail(QStringLiteral("The font size must be between %1 and %2.")
                        .arg(LayoutChoices::minFontSize)
                        .arg(LayoutChoices::maxFontSize));
    if (choices.paperCode < 1 || choices.paperCode > 39)
        return fail(QStringLiteral("Unknown paper size %1 (1 to 39).").arg(choices.paperCode));
    const QMarginsF mm = choices.marginsMm();
    // Finiteness is tested before sign because NaN fails every comparison and would pass the
    // negativity test below.
    for (const double side : {mm.left(), mm.right(), mm.top(), mm.bottom()})
        if (!std::isfinite(side))
            return fail(QStringLiteral("Margins must be numbers."));
    if (mm.left() < 0 || mm.right() < 0 || mm.top() < 0 || mm.bottom() < 0)
        return fail(QStringLiteral("Margins cannot be negative."));

    // 1. Data sets: the main one, then every linked table that has a slot
    //    and was opened.
    report->addDataSet(sources.master);
    report->addLayoutDataSet(sources.masterName(), sources.masterName());
    // Unlike buildDetails, this does not require chosen fields, so a linked table with no fields
    // still becomes a data set of the report.
    for (const LayoutSources::Detail &d : sources.details)
        if (d.hasSlot && d.dataSet) {
            report->addDataSet(d.dataSet);
            report->addLayoutDataSet(d.tableName, d.tableName);
        }
    report->setReportName(choices.title);

    // 2. Page.
    Context cx(choices, sources, report);
    cx.ds = sources.masterName();
    cx.page = report->addPage();
    cx.page->applyDefaults();
    cx.page->setOrientation(choices.orientation);
    cx.page->setPaperSize(choices.paperCode);
    cx.page->setTopMargin(mm.top());
    cx.page->setBottomMargin(mm.bottom());
    cx.page->setLeftMargin(mm.left());
    cx.page->setRightMargin(mm.right());
    const QRectF printable = cx.page->printableRect();
    // Both printable sides must reach minPrintableWidth; the data sets added above are cleared
    // again, so this failure also leaves an empty report.
    if (printable.width() < minPrintableWidth || printable.height() < minPrintableWidth) {
        report->clear();
        report->clearDataSets();
        return fail(QStringLiteral("The margins leave no room on the page: %1 x %2 mm of paper, "
                                   "%3 mm left and right, %4 mm top and bottom.")
                        .arg(cx.page->paperWidthMm(), 0, 'f', 1)
                        .arg(cx.page->paperHeightMm(), 0, 'f', 1)
                        .arg(mm.left() + mm.right(), 0, 'f', 1)
                        .arg(mm.top() + mm.bottom(), 0, 'f', 1));
    }
    // The small tolerance keeps a width computed as 719.9999999 from flooring to 719.
    cx.limit = int(std::floor(printable.width() + 1e-6));

    // 3. to 8.
    int y = buildPageFrame(cx, initialLineHeight);
    // Starting from the initial 14, buildPageFrame returns 529, the top the group bands start
    // from.
    buildGroups(cx, y);
    buildMaster(cx, y);
    buildDetails(cx, y);
    return true;
}

int LayoutGenerator::buildPageFrame(Context &cx, int y)
{
    const LayoutChoices &c = cx.choices;

    Band *title = addBand(cx, BandKind::ReportTitle);
    title->setTop(0);
    title->setHeight(titleBandHeight);
    TextObject *titleText = addText(cx, title);
    // The title is two points larger: at font size 8 it is 10 pt, so its height is 13 + 4 = 17.
    titleText->setFontSize(c.fontSize + 2);
    titleText->setFontBold(true);
    titleText->setHeight(fontPixelHeight(c.fontSize + 2) + 4);
    titleText->setBandAlign(BandAlign::Width);
    titleText->setHAlign(HAlign::Center);
    titleText->setText(plainText(c.title));

    if (c.logo) {
        title->setStretched(true);
        const QString path = m_baseFolder.isEmpty() ? QString() : joinLocal(m_baseFolder, QLatin1Char('\\') + logoFileName);
        // The picture object is handed to the band only once it has loaded; otherwise the
        // unique_ptr deletes it at the end of the block.
        auto logo = std::make_unique<PictureObject>();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            m_warnings.append(QStringLiteral("The company logo %1 was not found: the layout has no logo.")
                                  .arg(path.isEmpty() ? logoFileName : path));
        } else if (const Status loaded = logo->loadFromFile(path); !loaded) {
            m_warnings.append(QStringLiteral("The company logo %1 could not be read (%2): the layout has no logo.")
                                  .arg(path, loaded.errorString()));
        } else {
            PictureObject *p = title->addChild(logo.release());
            cx.report->assignUniqueName(p);
            p->setName(logoObjectName);
            p->setLeft(0);
            p->setTop(0);
            p->setAutoSize(true);
            p->setStretched(false);
            // The object takes the picture's size, as auto-size does when it
            // prints; the band grows to hold it.
            const QImage img = p->picture();
            // Pixels are converted to 96 per inch using the image's own dots per inch: 300 pixels
            // at 300 dpi give 96. The floor of 1 avoids dividing by zero for an image with no
            // resolution.
            const double w = img.width() * 96.0 / std::max(1.0, img.dotsPerMeterX() * 0.0254);
            const double h = img.height() * 96.0 / std::max(1.0, img.dotsPerMeterY() * 0.0254);
            p->setWidth(std::round(w));
            p->setHeight(std::round(h));
            // The band only grows; a logo shorter than titleBandHeight keeps the default height.
            if (p->height() > titleBandHeight)
                title->setHeight(p->height());
        }
    }

    // y now marks the page header's top; the 300 and 65 added later reserve space that the
    // returned y includes, while the footer itself is placed at top 0.
    y += 150;
    cx.captionRow = captionRowTop;
    cx.pageHeaderTop = y;

    Band *header = addBand(cx, BandKind::PageHeader);
    header->setTop(y);
    header->setHeight(pageHeaderHeight);
    cx.pageHeader = header;

    TextObject *dateTime = addText(cx, header);
    dateTime->setFontSize(c.fontSize);
    // The line height comes from the chosen font size and is used by every later text of the
    // layout.
    cx.lineHeight = lineHeight(c.fontSize);
    const int H = cx.lineHeight;
    dateTime->setBounds(20, 0, frameTextWidth, H);
    dateTime->setText(dateTimeText(c.printDate, c.printTime));
    dateTime->setBandAlign(BandAlign::Left);

    TextObject *pageNo = addText(cx, header);
    // Placed at the right edge of the page, less its own width.
    pageNo->setBounds(cx.page->pageWidth() - frameTextWidth, 0, frameTextWidth, H);
    pageNo->setText(c.pageNumber ? QStringLiteral("Page [PAGE#]") : QString());
    pageNo->setBandAlign(BandAlign::Right);
    pageNo->setHAlign(HAlign::Right);
    pageNo->setFontSize(c.fontSize);

    y += 300;
    Band *footer = addBand(cx, BandKind::PageFooter);
    footer->setTop(0);
    footer->setHeight(pageFooterHeight);
    TextObject *footerLabel = addText(cx, footer);
    footerLabel->setBounds(0, 0, frameTextWidth, H * 1.5);
    footerLabel->setText(footerText);
    footerLabel->setBandAlign(BandAlign::Center);
    footerLabel->setHAlign(HAlign::Center);
    footerLabel->setTextColor(QColor(128, 128, 128));

    y += 65;
    return y;
}

void LayoutGenerator::buildGroups(Context &cx, int &y)
{
    const LayoutChoices &c = cx.choices;
    const int H = cx.lineHeight;
    const DataSet &set = *cx.sources.master;
    // One header and footer pair per usable group field, outermost first; each level adds 130 to
    // y.
    for (int i = 0; i < c.groupFields.size(); ++i) {
        const QString entry = c.groupFields.at(i);
        const int index = set.fieldIndex(plainName(entry));
        if (index < 0) {
            // A condition on a field the data set lacks cannot group anything.
            m_warnings.append(QStringLiteral("The group field %1 is not in the data set %2: no group for it.")
                                  .arg(entry, cx.ds));
            continue;
        }
        // The data set's own spelling of the field is used, not the entry's.
        const QString f = set.field(index).name;

        Band *gh = addBand(cx, BandKind::GroupHeader);
        gh->setTop(y);
        gh->setHeight(H + 2);
        // Numbering follows the position in groupFields, skipped entries included: if the first
        // field is missing, the only pair is GH2 and GF2.
        gh->setName(QStringLiteral("GH%1").arg(i + 1));
        gh->setOutlineText(outlineText(cx.ds, f));
        gh->setStartNewPage(c.newPagePerGroup);
        gh->setCondition(groupCondition(cx.ds, f));

        TextObject *t = addText(cx, gh);
        t->setFontSize(c.fontSize);
        // Each level indents 5 more: level 0 at 10, level 2 at 20.
        t->setBounds(10 + 5 * i, 0, frameTextWidth, H);
        t->setText(fieldReference(cx.ds, f));
        t->setFontBold(true);
        y += 65;

        Band *gf = addBand(cx, BandKind::GroupFooter);
        gf->setLeft(0);
        gf->setTop(cx.page->pageHeight() - 50);
        gf->setName(QStringLiteral("GF%1").arg(i + 1));
        y += 65;
    }
}

// Lays out the chosen fields left to right, wrapping to new lines inside one master band; E is the
// line offset inside the band and T0 its top. In a tabular layout each field also gets a caption
// in the page header at the same x and width.
void LayoutGenerator::buildMaster(Context &cx, int &y)
{
    const LayoutChoices &c = cx.choices;
    const LayoutSources &s = cx.sources;
    const int H = cx.lineHeight;
    const bool form = c.reportType == LayoutChoices::Form;
    const int T0 = y;

    Band *master = addBand(cx, BandKind::MasterData);
    master->setBounds(0, y, 0, H);
    master->setName(QStringLiteral("MasterData"));
    master->setStretched(true);
    master->setPrintIfDetailEmpty(true);
    master->setDataSetName(cx.ds);
    if (!s.customQuery && !s.masterKeyFields.isEmpty())
        master->setOutlineText(outlineText(cx.ds, s.masterKeyFields.first()));
    const QString tag = s.customQuery ? QString() : keyFieldTag(cx.ds, s.masterKeyFields);

    const DataSet &set = *s.master;
    ColumnFlow flow{20, 30, cx.limit};
    int E = 0;
    for (int index : resolveFields(c.fields, set, c.fields.isEmpty())) {
        const DataField field = set.field(index);
        const QString L = field.name;
        int w = fieldWidth(field, false);
        // The form's label takes twice the width: the test uses what it really takes.
        if (flow.needsWrap(form ? 2 * w : w)) {
            // A wrap moves the data line, the caption line and y down by H, and grows the band.
            // Example with limit 500: columns 200 wide fit at x 20 and 225, and the third, at x
            // 430, wraps to x 30 on the second line.
            E += H;
            cx.captionRow += H;
            y += H;
            flow.wrap();
            master->setBounds(0, T0, 0, y - T0 + H);
            master->setHeight(E + H + 2);
        }
        const int taken = flow.fit(form ? 2 * w : w);

        TextObject *data = addText(cx, master);
        data->setAllowHtmlTags(true);
        if (!form) {
            TextObject *caption = addText(cx, cx.pageHeader);
            caption->setFontSize(c.fontSize);
            caption->setBounds(flow.x, cx.captionRow, taken, H);
            caption->setText(field.name);
            caption->setFontBold(true);
            caption->setFontUnderline(true);
            data->setText(fieldReference(cx.ds, L));
        } else {
            // A form prints each record on a new page and has no captions.
            master->setStartNewPage(true);
            data->setText(formLabel(L, cx.ds, L));
        }
        data->setFontSize(c.fontSize);
        data->setBounds(flow.x, E, taken, H);
        // A value longer than its column continues on further lines instead of being cut.
        data->setStretchMode(StretchMode::MaxHeight);
        if (!tag.isEmpty())
            data->setTagText(tag);
        flow.advance(taken);
    }

    // 46 covers the caption row when nothing wrapped, and each wrap adds H through y; with no wrap
    // and H 11, the master band ends up 15 high.
    if (!form)
        cx.pageHeader->setBounds(0, cx.pageHeaderTop, 0, y - T0 + 46);
    // The last line of texts is H high: the band holds it whole at any font size.
    master->setBounds(0, T0, 0, y - T0 + std::max(15, H));
}

// Adds one band per linked table in list order, each 75 below the previous position, with columns
// starting at x 30 and wrapped lines at 40.
void LayoutGenerator::buildDetails(Context &cx, int &y)
{
    const LayoutChoices &c = cx.choices;
    const int H = cx.lineHeight;
    QStringList made;
    for (int k = 0; k < cx.sources.details.size(); ++k) {
        const LayoutSources::Detail &d = cx.sources.details.at(k);
        if (!d.hasSlot || d.fields.isEmpty() || !d.dataSet) {
            // Detail bands follow the links in order: the first table without
            // fields ends them. Say so when a later table had fields chosen.
            for (int later = k + 1; later < cx.sources.details.size(); ++later)
                if (!cx.sources.details.at(later).fields.isEmpty()) {
                    m_warnings.append(QStringLiteral("No detail band for %1 or any later linked table: "
                                                     "%2 has %3.")
                                          .arg(cx.sources.details.at(later).tableName, d.tableName,
                                               !d.hasSlot          ? QStringLiteral("no place in the table list")
                                               : d.fields.isEmpty() ? QStringLiteral("no fields chosen")
                                                                    : QStringLiteral("no data")));
                    // Only the first later table with fields is named in the warning.
                    break;
                }
            // Returns rather than continues, so no table after this one gets a band.
            return;
        }
        // One band per table: a second link to the same table prints the same rows.
        if (made.contains(d.tableName, Qt::CaseInsensitive))
            continue;
        made.append(d.tableName);
        const QString N = d.tableName;

        y += 75;
        const int T0 = y;
        Band *band = addBand(cx, BandKind::DetailData);
        band->setTop(y);
        band->setHeight(H);
        band->setName(QStringLiteral("Linked_") + N);
        band->setDataSetName(N);
        band->setStretched(true);

        const QString tag = keyFieldTag(N, d.keyFields);
        ColumnFlow flow{30, 40, cx.limit};
        int E = 0;
        for (int index : resolveFields(d.fields, *d.dataSet, false)) {
            const DataField field = d.dataSet->field(index);
            const int w = fieldWidth(field, true);
            if (flow.needsWrap(w)) {
                E += H;
                y += H;
                flow.wrap();
                // The band starts H high and grows with each wrapped line.
                band->setBounds(0, T0, 0, y - T0 + H);
            }
            const int taken = flow.fit(w);
            TextObject *t = addText(cx, band);
            t->setBounds(flow.x, E, taken, H);
            t->setText(fieldReference(N, field.name));
            t->setFontSize(c.fontSize);
            // Colors follow the position k in the links list, skipped duplicates included.
            t->setTextColor(detailTextColor(k));
            t->setFillColor(detailFillColor(k));
            t->setDataSetName(N);
            t->setStretchMode(StretchMode::MaxHeight);
            if (!tag.isEmpty())
                t->setTagText(tag);
            flow.advance(taken);
        }
    }
}

} // namespace Zemv
