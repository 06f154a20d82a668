#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace Zemv {

// The HTML subset of text objects with AllowHTMLTags: <b>, <i>, <u>, <s>,
// <font color="..."> (names or #rrggbb), <br>, and the entities &amp; &lt;
// &gt; &quot; &nbsp; &#n;. Anything else is literal text. Exporters use the
// runs; the painter uses toQtHtml().
struct HtmlRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color; // invalid: the object's text colour
};

namespace HtmlText {
QList<HtmlRun> parse(const QString &text);
// The text without tags (entities resolved).
QString plainText(const QString &text);
// Rich text for QTextDocument: other characters escaped, line breaks kept.
QString toQtHtml(const QString &text);
} // namespace HtmlText

} // namespace Zemv
