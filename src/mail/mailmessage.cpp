/*
 * Helpers of MailMessage. They check header texts for characters that would end a header line,
 * split a multi-line box's text into lines, build the body text and derive the attachment name
 * from a view path. Each result depends only on the message's fields or the arguments.
 */
#include "mailmessage.h"

namespace Zemv {

namespace {

// Characters that would split or cut a header line: C0 controls other than
// tab, DEL, and the Unicode line and paragraph separators.
bool breaksLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // U+0085 and U+2028/U+2029 end lines for Unicode-aware readers, so they count as breaks
        // alongside the C0 controls and DEL.
        if ((u < 0x20 && u != u'\t') || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

} // namespace

bool MailMessage::hasRecipient() const
{
    return !to.trimmed().isEmpty() || !cc.trimmed().isEmpty() || !bcc.trimmed().isEmpty();
}

QString MailMessage::fieldWithLineBreak() const
{
    // The array order decides which field is named when several break: To, then CC, BCC, subject
    // and sender.
    const struct {
        const QString &text;
        const char *name;
    } fields[] = {
        {to, "To address"}, {cc, "CC address"}, {bcc, "BCC address"}, {subject, "subject"}, {sender, "sender"},
    };
    for (const auto &f : fields) {
        if (breaksLine(f.text))
            return QLatin1String(f.name);
    }
    return {};
}

QStringList MailMessage::linesOf(const QString &boxText)
{
    if (boxText.isEmpty())
        return {};
    QString text = boxText;
    // CR LF is turned into LF before lone CRs are, so "a\r\nb" gives two lines with no empty one
    // between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only one trailing empty line is dropped: "a\n\n" gives "a" and an empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString MailMessage::bodyText(const QStringList &bodyLines, const QString &pdfError, const QString &htmlError)
{
    QString body = QStringLiteral("Your Report is attached.\n");
    for (const QString &line : bodyLines)
        body += line + QStringLiteral("\r\n");
    if (!pdfError.isEmpty())
        body += QStringLiteral("<br>Error generating PDF attachment: ") + pdfError;
    if (!htmlError.isEmpty())
        body += QStringLiteral("<br>Error generating HTML attachment: ") + htmlError;
    return body;
}

QString MailMessage::attachmentNameFor(const QString &viewName)
{
    QString name = viewName;
    // Backslashes become slashes first, so either separator works: "Sched\Daily.fr3" gives
    // "Daily".
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    if (name.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        name.chop(4);
    // A header line holds it: control characters would end that line.
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return name.trimmed();
}

} // namespace Zemv
