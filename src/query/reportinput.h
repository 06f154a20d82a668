#pragma once

#include <QDate>
#include <QString>

namespace Zemv {

// How the prompt window presents one question, decided without the window:
// a date picker for date and date-time kinds, a text box for every other
// field type code; the caption, the label and whether Skip Value is offered.
struct ReportInputSetup
{
    bool dateMode = false;
    QString caption;
    QString label;
    bool skipVisible = false;

    static ReportInputSetup forPrompt(int kind, const QString &prompt, bool skipAllowed);

    // The answer text of a chosen date: two-digit month, two-digit day and
    // four-digit year, always separated by "/", so it reads back as the same
    // date whatever the locale.
    static QString dateText(const QDate &date);
};

} // namespace Zemv
