#pragma once

#include "dcpagesource.h"

#include "report/datasets/reportevents.h"

#include <QSize>
#include <QString>

#include <cmath>

#include <memory>

#include "core/result.h"

namespace Zemv {

class PreparedReport;
class Report;

// The page settings a DC report is built from: margins in millimetres and
// the page scale factor of the host's defaults block, and the orientation.
struct DCPageSettings {
    double marginLeft = 0;
    double marginRight = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double scale = 1.0;
    bool landscape = false;
};

// What the host learns about the page it draws: its resolution (96 times
// the scale) and the page's size in pixels at that resolution.
struct DCPageInfo {
    int pixelsPerInch = 0;
    int pageWidth = 0;
    int pageHeight = 0;
};

// A report of pictures that the host draws: the layout built in code (one
// Letter page in the asked orientation with the host's margins, the master
// band "MasterData" over "DC_DS" filling the printable area, and in it the
// picture "Img" filling the band), the data set of pages, and the events
// that let the host draw each page's picture. Widget-free: the report window
// shows and prints it, an unattended run prepares and exports it.
//
// The picture of a page has the size of "Img" times the scale: at scale 2
// and no margins a portrait page's picture is 1632 x 2112 pixels, the page
// info the host reads.
class DCReport
{
public:
    static constexpr double maxScale = 8.0;
    // A page must keep at least this much printable room inside its margins.
    static constexpr double minPrintableMm = 10.0;

    DCReport();
    ~DCReport();
    DCReport(const DCReport &) = delete;
    DCReport &operator=(const DCReport &) = delete;

    // Checks the settings: a finite scale above 0 and at most maxScale,
    // finite margins of 0 or more that leave room on the page; a failure
    // says which value is wrong and why.
    static Status validate(const DCPageSettings &settings);
    static bool isValidScale(double scale) { return std::isfinite(scale) && scale > 0 && scale <= maxScale; }
    // The page info of a Letter page in that orientation at that scale.
    static DCPageInfo pageInfoFor(bool landscape, double scale);

    // Builds the layout for reportName (the report's name in the engine) and
    // hands the page source the host's drawing. False (errorString()) when
    // the settings are refused; the report then stays empty.
    bool setUp(const QString &reportName, const DCPageSettings &settings, DCPageSource::DrawPage draw);
    bool isSetUp() const { return m_setUp; }

    Report &report() { return *m_report; }
    DCPageSource &pages() { return m_pages; }
    const DCPageSettings &settings() const { return m_settings; }
    DCPageInfo pageInfo() const { return pageInfoFor(m_settings.landscape, m_settings.scale); }
    // Size of "Img" in layout units, and of each page's picture in pixels.
    QSizeF imageSize() const { return m_imageSize; }
    QSize pictureSize() const { return m_pages.pictureSize(); }

    // Prepares the pages without a window (unattended runs, tests).
    bool prepare(PreparedReport *out);

    QString errorString() const { return m_error; }

private:
    class Events;
    std::unique_ptr<Report> m_report;
    std::unique_ptr<Events> m_events;
    DCPageSource m_pages;
    DCPageSettings m_settings;
    QSizeF m_imageSize;
    QString m_error;
    bool m_setUp = false;
};

} // namespace Zemv
