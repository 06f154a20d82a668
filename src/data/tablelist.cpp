/*
 * Keeps the numbered list of table names and key fields from the [Tables] section of an ini text.
 * The list is capped at MaxTables entries. Entries are looked up either by number or by a name
 * compared in lower case.
 */
#include "tablelist.h"

#include "core/initext.h"

namespace Zemv {

void TableList::load(const IniText &ini)
{
    m_entries.clear();
    const QStringList keys = ini.keys(QStringLiteral("Tables"));
    // Keys past the fiftieth are dropped, so entry numbers stay within 0..49 and never collide
    // with NoTable (50).
    for (int i = 0; i < keys.size() && i < MaxTables; ++i)
        m_entries.append({keys.at(i), ini.value(QStringLiteral("Tables"), keys.at(i), QString())});
}

Status TableList::loadFile(const QString &path)
{
    IniText ini;
    if (!ini.load(path)) {
        m_entries.clear();
        return Failure(ini.errorString());
    }
    load(ini);
    return {};
}

void TableList::append(const QString &name, const QString &keyFields)
{
    if (m_entries.size() < MaxTables)
        m_entries.append({name, keyFields});
}

QString TableList::tableName(int n) const
{
    // This also checks MaxTables, although load() and append() already keep the list within it.
    if (n < 0 || n >= MaxTables || n >= m_entries.size())
        return QString();
    return m_entries.at(n).name;
}

QString TableList::keyFields(int n) const
{
    if (n < 0 || n >= m_entries.size())
        return QString();
    return m_entries.at(n).keyFields;
}

int TableList::tableNumber(const QString &name) const
{
    const QString lower = name.toLower();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name.toLower() == lower)
            return i;
    return NoTable;
}

int TableList::lastTableNumber(const QString &name) const
{
    const QString lower = name.toLower();
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (m_entries.at(i).name.toLower() == lower)
            return i;
    return NoTable;
}

QString TableList::spelling(const QString &name) const
{
    // With duplicate names the first entry's spelling wins, whereas lastTableNumber() would pick
    // the later one.
    const int n = tableNumber(name);
    return n == NoTable ? name : m_entries.at(n).name;
}

} // namespace Zemv
