#pragma once

#include "reportcomponent.h"

namespace Zemv {

// What text objects, pictures, lines and shapes share: frame, fill, alignment
// to the band, tag (drill-down) and a data field binding.
class ReportView : public ReportComponent
{
public:
    ReportView(ObjectKind kind, const QString &className);

    Frame frame() const { return m_frame; }
    void setFrame(const Frame &frame);
    // Fill colour; an invalid colour means none (transparent).
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    BandAlign bandAlign() const { return m_bandAlign; }
    void setBandAlign(BandAlign align);

    // "TagStr": text with [expressions], evaluated when the object prints; the
    // prepared object carries the result (drill-down).
    QString tagText() const { return m_tag; }
    void setTagText(const QString &tag);

    QString dataSetName() const { return m_dataSetName; }
    void setDataSetName(const QString &name);
    QString dataSetComponent() const { return m_dataSetComponent; }
    void setDataSetComponent(const QString &name);
    QString dataField() const { return m_dataField; }
    void setDataField(const QString &field);

private:
    Frame m_frame;
    QColor m_fill;
    BandAlign m_bandAlign = BandAlign::None;
    QString m_tag;
    QString m_dataSetName;
    QString m_dataSetComponent;
    QString m_dataField;
};

} // namespace Zemv
