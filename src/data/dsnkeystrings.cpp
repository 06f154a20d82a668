/*
 * Builds key strings that name one row by its key fields, as "Field=value" items joined by
 * CommaText. Values are escaped by encodeKeyValue. The key fields come from the table's cached
 * description, so an unknown table, or one without key fields, gives an empty string.
 */
#include "dsn.h"

#include "dsn_p.h"
#include "query.h"
#include "query_p.h"

#include "core/commatext.h"

// Key strings: the "Field=value" text that names a row for drill-down.

namespace Zemv {

QString DSN::encodeKeyValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        // Only these characters are replaced. A space (0x20) becomes "%20", and a line feed (0x0A)
        // is padded with a blank and becomes "% A".
        case ' ': case '"': case '%': case '&': case '\'': case '+': case '-': case ':': case '<': case '>':
        case '?': case '\n': case '\r':
            // "%" + the code in upper-case hex, right-aligned in two places, blank-filled
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char(' ')).toUpper();
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DSN::keyString(const RowSet &rows, int row, const QString &tableName)
{
    TableInfo *info = this->tableInfo(tableName);
    if (!info || info->keyFields().isEmpty())
        return QString();
    QStringList items;
    for (const QString &key : CommaText::split(info->keyFields())) {
        // A key field missing from the row set still appears, with an empty value, e.g. "ID=".
        const int c = rows.columnIndex(key);
        const QString v = c < 0 ? QString() : rows.text(row, c);
        items.append(key + QLatin1Char('=') + encodeKeyValue(v));
    }
    return CommaText::join(items);
}

QString DSN::keyString(const Query &dataSet, const QString &tableName)
{
    // Uses the query's current row, and takes the query's objectName as the table name when none
    // is given.
    return keyString(dataSet.rowSet(), dataSet.at(), tableName.isEmpty() ? dataSet.objectName() : tableName);
}

} // namespace Zemv
