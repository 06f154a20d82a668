#pragma once

#include <QString>
#include <QStringView>

namespace Zemv {

// What a spreadsheet should hold for the text of a prepared object.
//
// Prepared objects carry the formatted text, not the value it came from, so
// the type is read back from the text, strictly: only texts that a spreadsheet
// shows again exactly as printed become numbers or dates. Leading zeros
// ("007"), more than 15 significant digits (account numbers), currency signs,
// percents and ambiguous dates stay text.
struct CellValue {
    enum Type { Text, Number, DateTime };
    Type type = Text;
    QString value;  // Text: the text; Number: digits, '-' and '.'; DateTime: yyyy-MM-ddThh:mm:ss.000
    QString format; // number format that shows the value as printed ("0.00", "#,##0", "dd\.mm\.yyyy")

    static CellValue fromText(const QString &text);
};

namespace SpreadsheetText {

// A numeric literal a spreadsheet reads as a number and nothing else: an
// optional sign, digits with '.' or ',' separators, an optional exponent and
// percent sign ("-12.5", "+3", "-1,234.50", "1E-3", "-7%").
bool isNumericLiteral(QStringView text);

// Whether a spreadsheet opening the text as a cell would run it as a formula:
// it starts with = + - @, a tab or a carriage return.
bool startsLikeFormula(QStringView text);

// The text made safe for a cell: a text that starts like a formula and is not
// a numeric literal gets a leading apostrophe, which spreadsheets show and
// never evaluate; everything else is unchanged.
QString defused(const QString &text);

} // namespace SpreadsheetText
} // namespace Zemv
