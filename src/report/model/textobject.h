#pragma once

#include "reportview.h"

#include <QFont>

namespace Zemv {

// A text object (TfrxMemoView). Its text holds literal text and expressions in
// [...] (DS."Field", <DS."Field">, variables, system variables, functions).
// With HTML tags allowed, <b>, <i>, <u>, <s> and <font color="..."> change the
// style of runs of the text (htmltext.h).
class TextObject : public ReportView
{
public:
    explicit TextObject(const QString &className = QStringLiteral("TfrxMemoView"));

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Family, point size and bold/italic/underline/strike-out. The default is
    // Arial 10 pt, as in files that leave the font out.
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);
    static QFont defaultFont();

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign align);
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign align);

    bool allowHtmlTags() const { return m_html; }
    void setAllowHtmlTags(bool on);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    StretchMode stretchMode() const { return m_stretch; }
    void setStretchMode(StretchMode mode);
    bool isClipped() const { return m_clipped; }
    void setClipped(bool on);
    bool autoWidth() const { return m_autoWidth; }
    void setAutoWidth(bool on);
    int rotation() const { return m_rotation; } // degrees: 0, 90, 180, 270
    void setRotation(int degrees);
    bool hideZeros() const { return m_hideZeros; }
    void setHideZeros(bool on);

    // Inner distance between the frame and the text, layout units (defaults 2 and 1).
    double gapX() const { return m_gapX; }
    double gapY() const { return m_gapY; }
    void setGap(double x, double y);
    double lineSpacing() const { return m_lineSpacing; } // extra units between lines (default 2)
    void setLineSpacing(double v);

    DisplayFormat displayFormat() const { return m_format; }
    void setDisplayFormat(const DisplayFormat &format);

    // Expression delimiters, "[,]" by default.
    QString expressionDelimiters() const { return m_delimiters; }
    void setExpressionDelimiters(const QString &d);

    // Highlight: when the condition holds, the text and fill take these colours.
    QString highlightCondition() const { return m_hlCondition; }
    void setHighlightCondition(const QString &c);
    QColor highlightTextColor() const { return m_hlText; }
    void setHighlightTextColor(const QColor &c);
    QColor highlightFillColor() const { return m_hlFill; }
    void setHighlightFillColor(const QColor &c);

private:
    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    HAlign m_hAlign = HAlign::Left;
    VAlign m_vAlign = VAlign::Top;
    StretchMode m_stretch = StretchMode::None;
    bool m_html = false;
    bool m_wordWrap = true;
    bool m_clipped = true;
    bool m_autoWidth = false;
    bool m_hideZeros = false;
    int m_rotation = 0;
    double m_gapX = 2, m_gapY = 1, m_lineSpacing = 2;
    DisplayFormat m_format;
    QString m_delimiters = QStringLiteral("[,]");
    QString m_hlCondition;
    QColor m_hlText;
    QColor m_hlFill;
};

} // namespace Zemv
