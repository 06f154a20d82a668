/*
 * Models one report page: its paper code, its size in millimetres as oriented, its orientation,
 * margins and page flags, and the bands found among its children. The paper code, size and
 * orientation are kept consistent. setPaperSize lays the code's size out in the current
 * orientation and setOrientation swaps width and height. The millimetre and unit setters derive
 * the code or the orientation from a given size. Every setter ends in changed(), and the unit
 * getters convert millimetres through unitsPerMm.
 */
#include "reportpage.h"

#include "band.h"
#include "papersizes.h"

#include <algorithm>

namespace Zemv {

ReportPage::ReportPage() : ReportComponent(ObjectKind::Page, QStringLiteral("TfrxReportPage"))
{
    setHasGeometry(false);
}

void ReportPage::applyDefaults()
{
    // Orientation is set before setPaperSize because that call lays the code's size out in the
    // current orientation.
    m_orientation = Portrait;
    setPaperSize(9);
    m_margins = QMarginsF(10, 10, 10, 10);
    changed();
}

void ReportPage::setPaperSize(int code)
{
    m_paperSize = code;
    const QSizeF s = PaperSizes::sizeMm(code);
    // An invalid size from an unknown code keeps the previous width and height while the code
    // still changes.
    if (s.isValid()) {
        const bool land = m_orientation == Landscape;
        // a and b are the short and long sides; for example, 210 x 297 in landscape gives width
        // 297 and height 210.
        const double a = std::min(s.width(), s.height()), b = std::max(s.width(), s.height());
        // Ledger and fanfold are landscape by nature: keep their natural shape in portrait.
        if (s.width() > s.height()) {
            m_paperWidth = land ? s.height() : s.width();
            m_paperHeight = land ? s.width() : s.height();
        } else {
            m_paperWidth = land ? b : a;
            m_paperHeight = land ? a : b;
        }
    }
    changed();
}

void ReportPage::setPaperCode(int code)
{
    m_paperSize = code;
    changed();
}

void ReportPage::setOrientation(Orientation o)
{
    // The swap happens only on an actual change, so repeating the same orientation leaves width
    // and height alone.
    if (o != m_orientation)
        std::swap(m_paperWidth, m_paperHeight);
    m_orientation = o;
    changed();
}

void ReportPage::setPaperSizeMm(double widthMm, double heightMm)
{
    m_paperWidth = widthMm;
    m_paperHeight = heightMm;
    m_paperSize = PaperSizes::codeForSize(QSizeF(widthMm, heightMm));
    changed();
}

double ReportPage::pageWidth() const { return m_paperWidth * unitsPerMm; }
double ReportPage::pageHeight() const { return m_paperHeight * unitsPerMm; }

void ReportPage::setPageSizeUnits(double width, double height)
{
    setPaperSizeMm(width / unitsPerMm, height / unitsPerMm);
    // There is no swap here because the given width and height are already oriented; a square page
    // counts as portrait.
    m_orientation = width > height ? Landscape : Portrait;
}

void ReportPage::setMarginsMm(const QMarginsF &m) { m_margins = m; changed(); }
void ReportPage::setLeftMargin(double mm) { m_margins.setLeft(mm); changed(); }
void ReportPage::setTopMargin(double mm) { m_margins.setTop(mm); changed(); }
void ReportPage::setRightMargin(double mm) { m_margins.setRight(mm); changed(); }
void ReportPage::setBottomMargin(double mm) { m_margins.setBottom(mm); changed(); }

QRectF ReportPage::printableRect() const
{
    // For A4 portrait with 10 mm margins, l = t ≈ 37.8, the width is ≈ 793.7 − 75.6 = 718.1 and
    // the height is ≈ 1122.5 − 75.6 = 1046.9. Margins wider than the paper give a negative size.
    const double l = m_margins.left() * unitsPerMm, t = m_margins.top() * unitsPerMm;
    return QRectF(l, t, pageWidth() - l - m_margins.right() * unitsPerMm,
                  pageHeight() - t - m_margins.bottom() * unitsPerMm);
}

void ReportPage::setResetPageNumbers(bool on) { m_resetPageNumbers = on; changed(); }
void ReportPage::setTitleBeforeHeader(bool on) { m_titleBeforeHeader = on; changed(); }
void ReportPage::setPrintIfEmpty(bool on) { m_printIfEmpty = on; changed(); }

QList<Band *> ReportPage::bands() const
{
    QList<Band *> out;
    for (ReportComponent *c : children())
        if (c->kind() == ObjectKind::Band)
            out.append(static_cast<Band *>(c));
    return out;
}

// Returns the first band in child order whose name matches ignoring case, or nullptr if none does.
Band *ReportPage::findBand(const QString &name) const
{
    for (Band *b : bands())
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

} // namespace Zemv
