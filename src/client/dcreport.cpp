/*
 * Builds a DC report in code and prepares it. setUp() validates the page settings, lays out one
 * Letter page whose "MasterData" band and "Img" picture fill the printable area, and wires the
 * page source's data set and drawing callback in. The private Events class links the engine's
 * printing of "Img" to DCPageSource::draw() and finishPage(). pageInfoFor() computes the
 * resolution and pixel size the host is told about, and prepare() runs the engine without a
 * window.
 */
#include "dcreport.h"

#include "report/model/band.h"
#include "report/model/pictureobject.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/preparation/reportpreparer.h"
#include "report/model/reporttypes.h"
#include "report/datasets/userdataset.h"

#include <QLocale>

#include <cmath>

namespace Zemv {

namespace {

// Letter paper, the page the host is told about, in layout units (1/96 inch).
constexpr int letterCode = 1;
// Letter is 8.5 x 11 inches, so at 96 units per inch it is 816 x 1056.
constexpr double letterWidth = 816;
constexpr double letterHeight = 1056;

const QString imgName = QStringLiteral("Img");

QString number(double v)
{
    // The C locale with six significant digits keeps a '.' decimal point in messages whatever the
    // system locale.
    return QLocale::c().toString(v, 'g', 6);
}

} // namespace

// Hands "Img" to the page source while it prints.
class DCReport::Events : public ReportEvents
{
public:
    explicit Events(DCPageSource &pages) : m_pages(pages) {}

    void beforePrint(ReportComponent *object) override
    {
        // Only a picture whose name is "Img", compared without case, is drawn; any other object
        // prints unchanged.
        if (object->kind() == ObjectKind::Picture && object->name().compare(imgName, Qt::CaseInsensitive) == 0)
            m_pages.draw(static_cast<PictureObject *>(object));
    }
    void afterPrint(ReportComponent *object) override
    {
        // The page is finished after "Img" printed, so the last page's picture still appears
        // before the data set ends.
        if (object->kind() == ObjectKind::Picture && object->name().compare(imgName, Qt::CaseInsensitive) == 0)
            m_pages.finishPage();
    }

private:
    DCPageSource &m_pages;
};

DCReport::DCReport() : m_report(std::make_unique<Report>()), m_events(std::make_unique<Events>(m_pages))
{
    m_report->setEvents(m_events.get());
    // Paging continues only while the report's last page holds "Img"; after a successful setUp()
    // that page is the one built there.
    m_pages.setCanAdvance([this] {
        const int n = m_report->pageCount();
        return n > 0 && m_report->page(n - 1)->findObject(imgName) != nullptr;
    });
}

DCReport::~DCReport()
{
    // Removes the data sets from the report before the members, including the page source that
    // owns "DC_DS", are destroyed.
    m_report->clearDataSets();
}

Status DCReport::validate(const DCPageSettings &s)
{
    auto fail = [](const QString &text) { return Failure(text); };
    if (!isValidScale(s.scale))
        return fail(QStringLiteral("The page scale factor of the defaults block must be a number above 0 and at "
                                   "most %1; it is %2.")
                        .arg(number(maxScale), number(s.scale)));
    const struct {
        const char *name;
        double value;
    } margins[] = {{"left", s.marginLeft}, {"right", s.marginRight}, {"top", s.marginTop}, {"bottom", s.marginBottom}};
    for (const auto &m : margins) {
        // NaN and infinite margins fail the isfinite check; negative ones fail the second test.
        if (!std::isfinite(m.value) || m.value < 0)
            return fail(QStringLiteral("The %1 margin of the defaults block must be 0 or more millimetres; it is %2.")
                            .arg(QLatin1String(m.name), number(m.value)));
    }
    // Landscape swaps the Letter width and height before converting them to millimetres.
    const double widthMm = (s.landscape ? letterHeight : letterWidth) / unitsPerMm;
    const double heightMm = (s.landscape ? letterWidth : letterHeight) / unitsPerMm;
    // The remaining room inside the margins must be at least minPrintableMm (10 mm) in each
    // direction.
    if (widthMm - s.marginLeft - s.marginRight < minPrintableMm)
        return fail(QStringLiteral("The left and right margins of the defaults block (%1 mm and %2 mm) leave no "
                                   "room on the %3 mm wide page.")
                        .arg(number(s.marginLeft), number(s.marginRight), number(widthMm)));
    if (heightMm - s.marginTop - s.marginBottom < minPrintableMm)
        return fail(QStringLiteral("The top and bottom margins of the defaults block (%1 mm and %2 mm) leave no "
                                   "room on the %3 mm high page.")
                        .arg(number(s.marginTop), number(s.marginBottom), number(heightMm)));
    return {};
}

DCPageInfo DCReport::pageInfoFor(bool landscape, double scale)
{
    DCPageInfo info;
    // At scale 2 this gives 192 pixels per inch and a 1632 x 2112 portrait page; at scale 1.5 a
    // landscape page is 1584 x 1224.
    info.pixelsPerInch = int(std::lround(96 * scale));
    info.pageWidth = int(std::lround((landscape ? letterHeight : letterWidth) * scale));
    info.pageHeight = int(std::lround((landscape ? letterWidth : letterHeight) * scale));
    return info;
}

bool DCReport::setUp(const QString &reportName, const DCPageSettings &settings, DCPageSource::DrawPage draw)
{
    // Everything is cleared first, so a refused setting leaves an empty report and isSetUp()
    // false.
    m_setUp = false;
    m_error.clear();
    m_report->clear();
    m_report->clearDataSets();
    if (const Status valid = validate(settings); !valid) {
        m_error = valid.errorString();
        return false;
    }
    m_settings = settings;

    m_report->setReportName(reportName);
    // The page source's data set is registered with the report, and its name is listed as a layout
    // data set.
    m_report->addDataSet(m_pages.dataSet());
    m_report->addLayoutDataSet(m_pages.dataSet()->name());

    ReportPage *page = m_report->addPage();
    page->setPaperSize(letterCode);
    page->setOrientation(settings.landscape ? ReportPage::Landscape : ReportPage::Portrait);
    page->setMarginsMm(QMarginsF(settings.marginLeft, settings.marginTop, settings.marginRight, settings.marginBottom));
    // The printable rectangle is read only after paper, orientation and margins are set, because
    // it depends on all three.
    const QRectF printable = page->printableRect();

    // The band fills the printable area, so every record is one page.
    auto *band = page->addChild(new Band(BandKind::MasterData));
    band->setName(QStringLiteral("MasterData"));
    band->setDataSetName(m_pages.dataSet()->name());
    band->setBounds(0, 0, printable.width(), printable.height());

    auto *img = band->addChild(new PictureObject);
    img->setName(imgName);
    img->setBounds(0, 0, printable.width(), printable.height());
    img->setStretched(true);
    // The picture has the object's proportions up to rounding: fill it.
    img->setKeepAspectRatio(false);
    m_imageSize = printable.size();

    // The picture size is the printable area times the scale, rounded: with no margins at scale 2,
    // a portrait page gives 1632 x 2112 pixels.
    const QSize pixels(int(std::lround(printable.width() * settings.scale)),
                       int(std::lround(printable.height() * settings.scale)));
    // A resolution of 96 times the scale keeps the picture's size on paper equal to the printable
    // area.
    m_pages.setPictureSize(pixels, 96 * settings.scale);
    m_pages.setDrawPage(std::move(draw));
    m_setUp = true;
    return true;
}

bool DCReport::prepare(PreparedReport *out)
{
    if (!m_setUp) {
        // The reason from a refused setUp() is kept; the generic text is used only when there is
        // none.
        if (m_error.isEmpty())
            m_error = QStringLiteral("The DC report has not been set up.");
        return false;
    }
    ReportPreparer preparer(m_report.get());
    if (!preparer.prepare(out)) {
        m_error = preparer.errorString();
        return false;
    }
    return true;
}

} // namespace Zemv
