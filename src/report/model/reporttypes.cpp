#include "reporttypes.h"

namespace Zemv {

bool isDataBand(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubdetailData;
}

QColor colorFromDelphi(qint64 value)
{
    if (value == 536870911 || value == 0x20000000)
        return QColor(); // clNone, clDefault
    if (value < 0) {
        // System colours as a default Windows theme shows them.
        switch (value & 0xff) {
        case 5: case 14: case 20: return QColor(255, 255, 255); // window, highlight text, 3D light
        case 13: return QColor(0, 120, 215);                     // highlight
        case 15: case 22: return QColor(240, 240, 240);          // button face
        case 16: return QColor(160, 160, 160);                   // button shadow
        case 17: return QColor(109, 109, 109);                   // grey text
        case 24: return QColor(255, 255, 225);                   // info background
        default: return QColor(0, 0, 0);                         // window text and the rest
        }
    }
    const quint32 v = quint32(value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

qint64 colorToDelphi(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return 536870911;
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

} // namespace Zemv
