/*
 * Builds a prepared report's RTF font and colour tables once, then turns styles, frames, fills and
 * images into RTF control words for the exporter. The constructor collects each font family and
 * colour the styles use. It also collects the colours named inside HTML-tagged texts, reading them
 * through pageAt so that pages may come back from disk. header() writes the tables, and
 * characterFormat(), cellBorders(), cellFill() and colorIndex() refer to entries by the indices
 * assigned then. A font or colour the constructor did not collect falls back to index 0.
 */
#include "rtfdocument.h"

#include "escaping.h"
#include "report/model/htmltext.h"
#include "report/preparation/preparedreport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace Zemv {

RtfDocument::RtfDocument(const PreparedReport &report, const std::function<const PreparedPage &(int)> &pageAt)
    : m_report(report)
{
    // Colours are keyed by RGB alone, with alpha dropped, so half-transparent red and opaque red
    // share one entry. The size is read after push_back, so the first colour gets index 1,
    // matching the empty first entry of \colortbl.
    auto addColor = [this](const QColor &c) {
        if (!c.isValid())
            return;
        const QRgb rgb = c.rgb() & 0xffffff;
        if (!m_colors.contains(rgb)) {
            m_colorList.push_back(rgb);
            m_colors.insert(rgb, int(m_colorList.size())); // index 0 is "automatic"
        }
    };
    for (const PreparedStyle &s : report.styles()) {
        // A style without a family is counted as Arial, the same fallback characterFormat() uses,
        // so its lookup finds this entry.
        const QString family = s.font.family().isEmpty() ? QStringLiteral("Arial") : s.font.family();
        if (!m_fonts.contains(family)) {
            m_fonts.insert(family, int(m_fontNames.size()));
            m_fontNames.push_back(family);
        }
        addColor(s.textColor);
        addColor(s.fillColor);
        addColor(s.frame.color);
    }
    // Colours of tagged texts (<font color>) need their own table entries;
    // only objects with tagged styles are read for them.
    std::vector<bool> tagged(report.styles().size(), false);
    bool anyTagged = false;
    for (size_t i = 0; i < report.styles().size(); ++i) {
        tagged[i] = report.styles()[i].isHtml();
        anyTagged = anyTagged || tagged[i];
    }
    // The page pass runs only when some style is tagged, so a report without tagged styles never
    // has a page loaded here.
    for (int p = 0; anyTagged && p < report.pageCount(); ++p) {
        const PreparedPage &page = pageAt(p);
        for (int i = 0; i < page.objectCount(); ++i) {
            const PreparedPage::Item &it = page.item(i);
            if (!tagged[it.style] || it.text == PreparedPage::noText)
                continue;
            for (const HtmlRun &run : HtmlText::parse(page.poolText(it.text)))
                addColor(run.color);
        }
    }
    // With no styles the table still needs a font 0, which \deff0 and the fallback of
    // characterFormat() both name.
    if (m_fontNames.empty()) {
        m_fonts.insert(QStringLiteral("Arial"), 0);
        m_fontNames.push_back(QStringLiteral("Arial"));
    }
}

int RtfDocument::colorIndex(const QColor &color) const
{
    return color.isValid() ? m_colors.value(color.rgb() & 0xffffff, 0) : 0;
}

QByteArray RtfDocument::header() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t i = 0; i < m_fontNames.size(); ++i) {
        const QString &name = m_fontNames[i];
        // The family class is chosen by name only: a name containing Times is roman, one
        // containing Courier is modern, and any other is swiss.
        const char *family = name.contains(QLatin1String("Times"), Qt::CaseInsensitive) ? "\\froman"
            : name.contains(QLatin1String("Courier"), Qt::CaseInsensitive)             ? "\\fmodern"
                                                                                        : "\\fswiss";
        out += "{\\f" + QByteArray::number(qulonglong(i)) + family + "\\fcharset0 " + Escaping::rtf(name) + ";}";
    }
    // The lone semicolon is colour 0, the reader's automatic colour that colorIndex() returns for
    // unknown colours.
    out += "}\n{\\colortbl;";
    for (QRgb rgb : m_colorList)
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
            + QByteArray::number(qBlue(rgb)) + ";";
    out += "}\n{\\info";
    if (!m_report.title().isEmpty())
        out += "{\\title " + Escaping::rtf(m_report.title()) + "}";
    if (!m_report.author().isEmpty())
        out += "{\\author " + Escaping::rtf(m_report.author()) + "}";
    if (!m_report.subject().isEmpty())
        out += "{\\subject " + Escaping::rtf(m_report.subject()) + "}";
    out += "}\n";
    return out;
}

QByteArray RtfDocument::characterFormat(const PreparedStyle &style) const
{
    const QString family = style.font.family().isEmpty() ? QStringLiteral("Arial") : style.font.family();
    // pointSizeF() is not positive when the font size is unset or given in pixels, and 10 pt is
    // used then. \fs counts half-points, so 10.5 pt gives 21, and the floor of 2 keeps a tiny font
    // at 1 pt.
    const double points = style.font.pointSizeF() > 0 ? style.font.pointSizeF() : 10.0;
    QByteArray out = "\\f" + QByteArray::number(m_fonts.value(family, 0)) + "\\fs"
        + QByteArray::number(qMax(2, int(std::lround(points * 2))));
    if (style.font.bold()) out += "\\b";
    if (style.font.italic()) out += "\\i";
    if (style.font.underline()) out += "\\ul";
    if (style.font.strikeOut()) out += "\\strike";
    out += "\\cf" + QByteArray::number(colorIndex(style.textColor));
    return out;
}

QByteArray RtfDocument::paragraphAlignment(const PreparedStyle &style)
{
    switch (style.hAlign) {
    case HAlign::Right: return "\\qr";
    case HAlign::Center: return "\\qc";
    case HAlign::Justify: return "\\qj";
    case HAlign::Left: break;
    }
    return "\\ql";
}

QByteArray RtfDocument::cellBorders(const Frame &frame, quint8 lines) const
{
    // With no lines set, no border words are written and the cell has no frame.
    if (!lines)
        return {};
    QByteArray kind;
    switch (frame.style) {
    case LineStyle::Solid: kind = "\\brdrs"; break;
    case LineStyle::Dash: kind = "\\brdrdash"; break;
    case LineStyle::Dot: kind = "\\brdrdot"; break;
    case LineStyle::DashDot: kind = "\\brdrdashd"; break;
    case LineStyle::DashDotDot: kind = "\\brdrdashdd"; break;
    case LineStyle::Double: kind = "\\brdrdb"; break;
    }
    // The width is in layout units, times 15, clamped to 1..75 twips: a width of 2 gives 30, and a
    // width of 10 gives 150, which is cut to 75.
    const QByteArray line = kind + "\\brdrw" + QByteArray::number(qBound(1, twips(frame.width), 75)) + "\\brdrcf"
        + QByteArray::number(colorIndex(frame.color));
    QByteArray out;
    if (lines & FrameTop) out += "\\clbrdrt" + line;
    if (lines & FrameLeft) out += "\\clbrdrl" + line;
    if (lines & FrameBottom) out += "\\clbrdrb" + line;
    if (lines & FrameRight) out += "\\clbrdrr" + line;
    return out;
}

QByteArray RtfDocument::cellFill(const QColor &color) const
{
    // A fully transparent fill writes nothing, so the cell stays unfilled rather than painted in
    // the colour.
    if (!color.isValid() || color.alpha() == 0)
        return {};
    return "\\clcbpat" + QByteArray::number(colorIndex(color));
}

QByteArray RtfDocument::picture(const QImage &image, int widthTwips, int heightTwips)
{
    // JPEG has no transparency: transparent parts show the white paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    // An image that fails to encode yields an empty result, and the cell then stays empty.
    if (!writer.write(flat))
        return {};
    // \picw and \pich give the source pixels, while \picwgoal and \pichgoal give the shown size in
    // twips.
    QByteArray out = "{\\pict\\jpegblip\\picw" + QByteArray::number(image.width()) + "\\pich"
        + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(widthTwips) + "\\pichgoal"
        + QByteArray::number(heightTwips) + "\n";
    const QByteArray hex = jpeg.toHex();
    // The hex is split into lines of 128 digits (64 image bytes each), since readers ignore the
    // newlines inside picture data.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out += hex.mid(i, 128);
        out += '\n';
    }
    out += "}";
    return out;
}

} // namespace Zemv
