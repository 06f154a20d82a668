#pragma once

#include "report/model/reporttypes.h"

#include <QMetaType>
#include <QRectF>
#include <QString>

namespace Zemv {

// A prepared object as the preview reports it when clicked: where it is, the
// layout object and band it came from, and what drill-down needs (the band's
// data set name and the evaluated tag). A plain value: it stays valid after
// the report is prepared again.
struct PreviewObject {
    int page = -1;  // 0-based
    int index = -1; // object index on the page
    ObjectKind kind = ObjectKind::Text;
    QString name;        // layout object name ("Memo3")
    QString bandName;    // "MasterData"
    BandKind bandKind = BandKind::MasterData;
    QString dataSetName; // the band's data set; empty outside data bands
    QString tag;         // evaluated TagStr; empty when none
    QString text;        // the text as shown (HTML tags kept)
    QRectF rect;         // layout units on its page

    bool isValid() const { return page >= 0 && index >= 0; }
    // True for master and detail data bands (the bands drill-down names).
    bool isInMasterOrDetailBand() const
    {
        return bandKind == BandKind::MasterData || bandKind == BandKind::DetailData;
    }
};

} // namespace Zemv

Q_DECLARE_METATYPE(Zemv::PreviewObject)
