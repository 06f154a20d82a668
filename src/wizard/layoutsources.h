#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Zemv {

class DataSet;
class ReportClient;

// The data a new layout is built on: the report's main data set (its name is
// the one the layout refers to: the table name, or "CustomSQL"), the key
// fields the drill-down tags name, and one entry per table link of the
// report, in the report's order, with the linked table's data set and the
// fields chosen for its detail band. Nothing is owned.
struct LayoutSources {
    struct Detail {
        QString tableName;        // the link's linked table: the detail band's data set name
        bool hasSlot = false;     // the table is in the table list (a slot holds its fields)
        DataSet *dataSet = nullptr; // null when the search did not open the table
        QStringList fields;       // the slot's detail-field list
        QStringList keyFields;    // key fields of the table list
    };

    DataSet *master = nullptr;
    bool customQuery = false;
    QStringList masterKeyFields;
    QList<Detail> details;

    // The data set name the layout uses for the main table.
    QString masterName() const;

    // Everything from a report window's core after its search; master is
    // null when the search has not published the main data set.
    static LayoutSources fromClient(ReportClient &client);
    // A table list's key-field text ("ItemID,Line") as a list.
    static QStringList splitKeyFields(const QString &text);
};

} // namespace Zemv
