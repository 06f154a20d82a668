#include "htmlcss.h"

#include "exportfonts.h"
#include "report/paint/fontsubstitution.h"
#include "report/preparation/preparedreport.h"

#include <QColor>
#include <QFont>

#include <cmath>

namespace Zemv::HtmlCss {

namespace {

// Writes number(v) into `buf` from its end; returns where the text starts,
// or nullptr for a value too large for whole hundredths.
char *formatHundredths(double v, char *end)
{
    const double hundredths = std::round(v * 100);
    // Every box of every row goes through here: whole hundredths are
    // written from the integer, digit by digit, the same text the double's
    // own formatting gives (below 10^13 the double nearest k/100 prints as
    // k/100) without its cost.
    if (!(std::fabs(hundredths) < 1e15))
        return nullptr;
    const bool negative = hundredths < 0;
    quint64 u = quint64(std::fabs(hundredths));
    char *p = end;
    const int fraction = int(u % 100);
    u /= 100;
    if (fraction) {
        if (fraction % 10)
            *--p = char('0' + fraction % 10);
        *--p = char('0' + fraction / 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = '-';
    return p;
}

QString largeNumber(double v)
{
    QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace

void appendNumber(QString &out, double v)
{
    char buf[24];
    char *const end = buf + sizeof buf;
    if (const char *p = formatHundredths(v, end))
        out.append(QLatin1String(p, end - p));
    else
        out += largeNumber(v);
}

void appendNumber(std::string &out, double v)
{
    char buf[24];
    char *const end = buf + sizeof buf;
    if (const char *p = formatHundredths(v, end))
        out.append(p, size_t(end - p));
    else
        out += largeNumber(v).toStdString();
}

QString number(double v)
{
    QString s;
    appendNumber(s, v);
    return s;
}

QString color(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

QString fontFamily(const QFont &font)
{
    return FontSubstitution::cssFontStack(font);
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
    // The size the pages are drawn at (whole layout units, as layouts store it).
    css += QStringLiteral("font-size:%1px;").arg(FontSubstitution::pixelSize(f));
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
    // Lines as far apart as the page painter sets them (the font's height
    // plus the line spacing) and as wide (plain advances). A browser puts half
    // the spacing above the first line; the top padding gives it back so the
    // first baseline sits where the painter puts it.
    css += QStringLiteral("font-kerning:none;font-variant-ligatures:none;");
    css += QStringLiteral("line-height:%1px;").arg(number(layoutFontMetrics(f).height() + style.lineSpacing));
    const double top = std::max(0.0, style.gapY - style.lineSpacing / 2.0);
    css += QStringLiteral("padding:%1px %2px %3px;").arg(number(top), number(style.gapX), number(style.gapY));
    css += style.wordWrap() ? QStringLiteral("white-space:pre-wrap;overflow-wrap:break-word;")
                            : QStringLiteral("white-space:pre;");
    if (!style.isClipped())
        css += QStringLiteral("overflow:visible;");
    css += frameDeclarations(style.frame);
    return css;
}

} // namespace Zemv::HtmlCss
