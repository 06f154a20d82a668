#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <cmath>
#include <functional>
#include <vector>

namespace Zemv {

class PreparedPage;
class PreparedReport;
struct PreparedStyle;
struct Frame;

// The RTF vocabulary the exporter needs: the font and colour tables of a
// report's styles, and the control words for a style's text, a cell's frame
// and fill, and a picture.
class RtfDocument
{
public:
    // pageAt(n) gives page n with its content (pages may come back from disk).
    RtfDocument(const PreparedReport &report, const std::function<const PreparedPage &(int)> &pageAt);

    // {\rtf1 ... with font, colour and info tables (the group stays open).
    QByteArray header() const;

    // \f \fs \b \i \ul \strike \cf for a style's text.
    QByteArray characterFormat(const PreparedStyle &style) const;
    // \ql \qr \qc \qj
    static QByteArray paragraphAlignment(const PreparedStyle &style);
    // \clbrdrX ... for the frame lines set; `forceLines` overrides which lines.
    QByteArray cellBorders(const Frame &frame, quint8 lines) const;
    // \clcbpatN for a fill colour, empty when none.
    QByteArray cellFill(const QColor &color) const;
    // {\pict ...} of an image shown at size (twips); hex of a JPEG.
    static QByteArray picture(const QImage &image, int widthTwips, int heightTwips);

    int colorIndex(const QColor &color) const; // 0: automatic

    static int twips(double units) { return int(std::lround(units * 15)); }
    static int twipsFromMm(double mm) { return int(std::lround(mm * 1440 / 25.4)); }

private:
    const PreparedReport &m_report;
    QHash<QString, int> m_fonts;
    std::vector<QString> m_fontNames;
    QHash<QRgb, int> m_colors;
    std::vector<QRgb> m_colorList;
};

} // namespace Zemv
