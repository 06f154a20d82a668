#include "htmlcss.h"

#include "exportfonts.h"
#include "report/preparedreport.h"

#include <QColor>
#include <QFont>

#include <cmath>

namespace Zemv::HtmlCss {

QString number(double v)
{
    QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString color(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

QString fontFamily(const QFont &font)
{
    QString family = font.family();
    family.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char(';')).remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    // Browsers only take a metric-compatible face for a missing Windows font
    // when it is named, so the common ones carry their free twins.
    struct Twin {
        const char *family;
        const char *twins;
        const char *generic;
    };
    static const Twin twins[] = {
        {"arial", "'Liberation Sans','Arimo','Nimbus Sans','Helvetica'", "sans-serif"},
        {"helvetica", "'Liberation Sans','Arimo','Nimbus Sans','Arial'", "sans-serif"},
        {"times new roman", "'Liberation Serif','Tinos','Nimbus Roman','Times'", "serif"},
        {"courier new", "'Liberation Mono','Cousine','Nimbus Mono PS','Courier'", "monospace"},
    };
    for (const Twin &t : twins) {
        if (family.compare(QLatin1String(t.family), Qt::CaseInsensitive) == 0)
            return QStringLiteral("'%1',%2,%3").arg(family, QLatin1String(t.twins), QLatin1String(t.generic));
    }
    const QString generic = font.styleHint() == QFont::Serif || family.contains(QLatin1String("Times"), Qt::CaseInsensitive)
        ? QStringLiteral("serif")
        : (font.fixedPitch() || family.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ? QStringLiteral("monospace")
                                                                                                : QStringLiteral("sans-serif"));
    return family.isEmpty() ? generic : QStringLiteral("'%1',%2").arg(family, generic);
}

QString borderStyle(const Frame &frame)
{
    switch (frame.style) {
    case LineStyle::Solid: return QStringLiteral("solid");
    case LineStyle::Dash: case LineStyle::DashDot: return QStringLiteral("dashed");
    case LineStyle::Dot: case LineStyle::DashDotDot: return QStringLiteral("dotted");
    case LineStyle::Double: return QStringLiteral("double");
    }
    return QStringLiteral("solid");
}

QString frameDeclarations(const Frame &frame)
{
    if (!frame.lines)
        return {};
    const QString value = QStringLiteral("%1px %2 %3")
                              .arg(number(std::max(frame.style == LineStyle::Double ? 3.0 : 0.5, frame.width)),
                                   borderStyle(frame), color(frame.color));
    if (frame.lines == FrameAll)
        return QStringLiteral("border:") + value + QLatin1Char(';');
    QString out;
    if (frame.lines & FrameLeft) out += QStringLiteral("border-left:") + value + QLatin1Char(';');
    if (frame.lines & FrameRight) out += QStringLiteral("border-right:") + value + QLatin1Char(';');
    if (frame.lines & FrameTop) out += QStringLiteral("border-top:") + value + QLatin1Char(';');
    if (frame.lines & FrameBottom) out += QStringLiteral("border-bottom:") + value + QLatin1Char(';');
    return out;
}

QString textDeclarations(const PreparedStyle &style, bool withFill)
{
    const QFont &f = style.font;
    QString css;
    css += QStringLiteral("font-family:") + fontFamily(f) + QLatin1Char(';');
    if (f.pointSizeF() > 0)
        css += QStringLiteral("font-size:%1pt;").arg(number(f.pointSizeF()));
    else if (f.pixelSize() > 0)
        css += QStringLiteral("font-size:%1px;").arg(f.pixelSize());
    if (f.bold())
        css += QStringLiteral("font-weight:bold;");
    if (f.italic())
        css += QStringLiteral("font-style:italic;");
    if (f.underline() || f.strikeOut())
        css += QStringLiteral("text-decoration:%1;")
                   .arg(QStringLiteral("%1 %2").arg(f.underline() ? QStringLiteral("underline") : QString(),
                                                    f.strikeOut() ? QStringLiteral("line-through") : QString()).trimmed());
    css += QStringLiteral("color:") + color(style.textColor) + QLatin1Char(';');
    if (withFill && style.fillColor.isValid() && style.fillColor.alpha() > 0)
        css += QStringLiteral("background-color:") + color(style.fillColor) + QLatin1Char(';');
    switch (style.hAlign) {
    case HAlign::Left: break;
    case HAlign::Right: css += QStringLiteral("text-align:right;"); break;
    case HAlign::Center: css += QStringLiteral("text-align:center;"); break;
    case HAlign::Justify: css += QStringLiteral("text-align:justify;"); break;
    }
    // Lines as far apart as the page painter sets them (the font's height),
    // which also puts the first line's ascent right below the gap.
    css += QStringLiteral("line-height:%1px;").arg(number(layoutFontMetrics(f).height()));
    css += QStringLiteral("padding:%1px %2px;").arg(number(style.gapY), number(style.gapX));
    css += style.wordWrap() ? QStringLiteral("white-space:pre-wrap;overflow-wrap:break-word;")
                            : QStringLiteral("white-space:pre;");
    if (!style.isClipped())
        css += QStringLiteral("overflow:visible;");
    css += frameDeclarations(style.frame);
    return css;
}

} // namespace Zemv::HtmlCss
