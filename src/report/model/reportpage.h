#pragma once

#include "reportcomponent.h"

#include <QMarginsF>
#include <QSizeF>

namespace Zemv {

class Band;

// A report page (TfrxReportPage): paper, orientation, margins, and its bands.
// Paper width and height are stored in millimetres as the page is oriented
// (landscape: width > height), as .fr3 stores them.
class ReportPage : public ReportComponent
{
public:
    ReportPage();

    enum Orientation { Portrait, Landscape };

    // Default settings: A4 portrait, margins 10 mm (the engine's defaults).
    void applyDefaults();

    int paperSize() const { return m_paperSize; }
    // Sets the code and the paper width/height from the code's real size, in the
    // current orientation. Unknown codes leave the size as it is.
    void setPaperSize(int code);
    // Sets only the code, keeping the size (files with a code and their own size).
    void setPaperCode(int code);
    Orientation orientation() const { return m_orientation; }
    // Swaps width and height when the orientation changes.
    void setOrientation(Orientation o);

    double paperWidthMm() const { return m_paperWidth; }
    double paperHeightMm() const { return m_paperHeight; }
    void setPaperSizeMm(double widthMm, double heightMm); // code becomes 256 unless it matches
    // Full paper size in layout units (Letter portrait: 816 x 1056).
    double pageWidth() const;
    double pageHeight() const;
    // Sets the paper in layout units (the DC report's 816 x 1056 times its scale).
    void setPageSizeUnits(double width, double height);

    // Margins in millimetres.
    QMarginsF marginsMm() const { return m_margins; }
    void setMarginsMm(const QMarginsF &m);
    double leftMargin() const { return m_margins.left(); }
    double topMargin() const { return m_margins.top(); }
    double rightMargin() const { return m_margins.right(); }
    double bottomMargin() const { return m_margins.bottom(); }
    void setLeftMargin(double mm);
    void setTopMargin(double mm);
    void setRightMargin(double mm);
    void setBottomMargin(double mm);
    // Printable area in layout units, relative to the paper's top-left corner.
    QRectF printableRect() const;

    bool resetPageNumbers() const { return m_resetPageNumbers; }
    void setResetPageNumbers(bool on);
    // Report title above the page header on the first page (default true).
    bool titleBeforeHeader() const { return m_titleBeforeHeader; }
    void setTitleBeforeHeader(bool on);
    // Prints one page even when it has no data (default true).
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool on);

    QList<Band *> bands() const;
    Band *findBand(const QString &name) const;

private:
    int m_paperSize = 9;
    Orientation m_orientation = Portrait;
    double m_paperWidth = 210, m_paperHeight = 297;
    QMarginsF m_margins{10, 10, 10, 10};
    bool m_resetPageNumbers = false;
    bool m_titleBeforeHeader = true;
    bool m_printIfEmpty = true;
};

} // namespace Zemv
