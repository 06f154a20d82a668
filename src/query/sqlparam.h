#pragma once

#include <QString>
#include <QStringList>

namespace Zemv {

// One parameter of a custom SQL statement. The type is a field type code of
// the data layer: 1 text ("String"), 3 whole number ("Number"), 9 date
// ("Date"), 11 date and time ("DateTime").
struct SQLParam
{
    quint8 type = 1;
    QString name;   // as written in the statement, without the colon
    QString prompt; // the question asked when the report runs
    QString value;  // the default; after a run the value last used

    bool operator==(const SQLParam &other) const = default;

    // The type choices of the custom SQL window, in list order.
    static QStringList typeNames();
    // Index of a code among typeNames(); -1 for any other code.
    static int typeIndex(int code);
    // Code of a typeNames() index; 1 for an index outside the list.
    static quint8 typeCode(int index);
};

} // namespace Zemv
