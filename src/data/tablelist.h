#pragma once

#include "core/result.h"

#include <QList>
#include <QString>

namespace Zemv {

class IniText;

// The table list: the [Tables] section of Zemvora.ini, at most 50
// entries numbered 0..49 in file order; number 50 means "no table".
class TableList
{
public:
    static constexpr int MaxTables = 50;
    static constexpr int NoTable = 50;

    struct Entry {
        QString name;      // table name as written in the file
        QString keyFields; // comma-separated key fields, may be empty
    };

    TableList() = default;

    // Replaces the list with the [Tables] section of an ini text
    // (keys in file order, at most 50; later keys ignored).
    void load(const IniText &ini);
    // Reads base folder/Zemvora.ini; a missing file gives an empty list (true).
    // Fails only when an existing file cannot be read; the list is then empty.
    Status loadFile(const QString &path);

    void clear() { m_entries.clear(); }
    void append(const QString &name, const QString &keyFields); // ignored past 50
    int count() const { return int(m_entries.size()); }
    const QList<Entry> &entries() const { return m_entries; }

    // The name of entry n; empty for n < 0, n >= 50 or past the end.
    QString tableName(int n) const;
    // The key-field list of entry n; empty past the end.
    QString keyFields(int n) const;
    // The number of the first entry whose name equals `name` in lower case; 50 when none.
    int tableNumber(const QString &name) const;
    // The last entry whose name equals `name` in lower case (the rule of
    // the condition resolver); 50 when none.
    int lastTableNumber(const QString &name) const;
    // The list's spelling of a table name when listed, else the name unchanged.
    QString spelling(const QString &name) const;

private:
    QList<Entry> m_entries;
};

} // namespace Zemv
