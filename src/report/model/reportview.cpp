/*
 * Holds the frame, fill, band alignment, tag and data binding shared by view components; each
 * setter stores its value and calls changed(), even when the value is unchanged.
 */
#include "reportview.h"

namespace Zemv {

ReportView::ReportView(ObjectKind kind, const QString &className) : ReportComponent(kind, className) {}

void ReportView::setFrame(const Frame &frame) { m_frame = frame; changed(); }
void ReportView::setFillColor(const QColor &color) { m_fill = color; changed(); }
void ReportView::setBandAlign(BandAlign align) { m_bandAlign = align; changed(); }
void ReportView::setTagText(const QString &tag) { m_tag = tag; changed(); }
void ReportView::setDataSetName(const QString &name) { m_dataSetName = name; changed(); }
void ReportView::setDataSetComponent(const QString &name) { m_dataSetComponent = name; changed(); }
void ReportView::setDataField(const QString &field) { m_dataField = field; changed(); }

} // namespace Zemv
