/*
 * Keeps one table that maps each band kind to its element name, used in both directions. Bands are
 * built with data bands set to print one row. Each setter stores its value and then calls
 * changed().
 */
#include "band.h"

namespace Zemv {

namespace {
struct BandName {
    BandKind kind;
    const char *name;
};
const BandName bandNames[] = {
    {BandKind::ReportTitle, "TfrxReportTitle"},   {BandKind::ReportSummary, "TfrxReportSummary"},
    {BandKind::PageHeader, "TfrxPageHeader"},     {BandKind::PageFooter, "TfrxPageFooter"},
    {BandKind::ColumnHeader, "TfrxColumnHeader"}, {BandKind::ColumnFooter, "TfrxColumnFooter"},
    {BandKind::Header, "TfrxHeader"},             {BandKind::Footer, "TfrxFooter"},
    {BandKind::GroupHeader, "TfrxGroupHeader"},   {BandKind::GroupFooter, "TfrxGroupFooter"},
    {BandKind::MasterData, "TfrxMasterData"},     {BandKind::DetailData, "TfrxDetailData"},
    {BandKind::SubdetailData, "TfrxSubdetailData"}, {BandKind::Child, "TfrxChild"},
    {BandKind::Overlay, "TfrxOverlay"},
};
} // namespace

Band::Band(BandKind kind) : ReportComponent(ObjectKind::Band, classNameOf(kind)), m_bandKind(kind)
{
    // A data band without a data set then prints once unless setRowCount changes it; other kinds
    // keep 0.
    if (isDataBand(kind))
        m_rowCount = 1;
}

QString Band::classNameOf(BandKind kind)
{
    // A kind missing from the table gives an empty class name.
    for (const auto &b : bandNames)
        if (b.kind == kind)
            return QString::fromLatin1(b.name);
    return {};
}

bool Band::kindFromClassName(const QString &className, BandKind *kind)
{
    // The compare ignores case, so "tfrxmasterdata" also gives MasterData. When nothing matches,
    // *kind is left untouched and false is returned.
    for (const auto &b : bandNames)
        if (className.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) {
            *kind = b.kind;
            return true;
        }
    return false;
}

// The setters never compare with the old value, so changed() runs even when the value is the same.
void Band::setDataSetName(const QString &name) { m_dataSetName = name; changed(); }
void Band::setDataSetComponent(const QString &name) { m_dataSetComponent = name; changed(); }
void Band::setStretched(bool on) { m_stretched = on; changed(); }
void Band::setStartNewPage(bool on) { m_startNewPage = on; changed(); }
void Band::setPrintIfDetailEmpty(bool on) { m_printIfDetailEmpty = on; changed(); }
void Band::setOutlineText(const QString &text) { m_outlineText = text; changed(); }
void Band::setCondition(const QString &condition) { m_condition = condition; changed(); }
void Band::setChildName(const QString &name) { m_childName = name; changed(); }
void Band::setPrintOnFirstPage(bool on) { m_printOnFirstPage = on; changed(); }
void Band::setPrintOnLastPage(bool on) { m_printOnLastPage = on; changed(); }
void Band::setReprintOnNewPage(bool on) { m_reprintOnNewPage = on; changed(); }
void Band::setRowCount(int n) { m_rowCount = n; changed(); }

} // namespace Zemv
