/*
 * Decides how one prompt is asked. Kinds 9 and 11 get a date picker with a fixed label; any other
 * kind gets a text box labelled with the prompt. An empty prompt falls back to a default caption.
 */
#include "reportinput.h"

namespace Zemv {

ReportInputSetup ReportInputSetup::forPrompt(int kind, const QString &prompt, bool skipAllowed)
{
    ReportInputSetup s;
    s.dateMode = kind == 9 || kind == 11;
    s.skipVisible = skipAllowed;
    if (s.dateMode) {
        s.caption = prompt.isEmpty() ? QStringLiteral("Enter Date") : prompt;
        s.label = QStringLiteral("Enter Date");
    } else {
        s.caption = prompt.isEmpty() ? QStringLiteral("Enter Value") : prompt;
        s.label = prompt;
    }
    return s;
}

QString ReportInputSetup::dateText(const QDate &date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace Zemv
