#pragma once

#include <QDateTime>
#include <QString>

namespace Zemv {

// Reads the date and date-time values users give conditions: what the prompt
// window writes (mm/dd/yyyy), the same with a time (2:05:09 PM or 14:05:09),
// ISO dates (2004-03-15, 2004-03-15 14:05:09) and the locale's short date and
// date-time forms. A value without a time reads as midnight.
namespace DateValue {

bool parse(const QString &text, QDateTime *result);

// The conversion error the condition translation reports.
QString errorText(const QString &text);

} // namespace DateValue
} // namespace Zemv
