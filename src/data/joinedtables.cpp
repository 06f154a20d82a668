/*
 * Keeps the joins between tables, read from and written to an IniText file with one section per
 * link named "Parent=>Linked". Each JoinedTable holds its section's "name=value" lines, with Alias
 * and SelectFields taken out into fields of their own. The table numbers of both sides are looked
 * up in the TableList when the link is built. JoinedTables owns the links in a list whose order is
 * kept and can be changed with moveUp and moveDown.
 */
#include "joinedtables.h"

#include "tablelist.h"

#include "core/initext.h"

namespace Zemv {

namespace {

const QLatin1String arrow("=>");

// Name and value are split at the first "=", so "Fld=a=b" has name "Fld" and value "a=b"; a line
// without "=" is all name, with an empty value.
QString nameOf(const QString &line)
{
    const int eq = int(line.indexOf(QLatin1Char('=')));
    return eq < 0 ? line : line.left(eq);
}

QString valueOf(const QString &line)
{
    const int eq = int(line.indexOf(QLatin1Char('=')));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// All "name=value" lines of a section in file order, repeated names included.
// IniText offers keys() and value() (first match only), so the lines are
// read back from its text form, which writes each section as its header
// followed by its lines.
QStringList sectionLines(const IniText &ini, const QString &section)
{
    QStringList out;
    // The fast path applies when no key repeats, compared without case; then each key's first
    // value is enough.
    const QStringList keys = ini.keys(section);
    bool repeated = false;
    for (int i = 0; i < keys.size() && !repeated; ++i)
        for (int j = 0; j < i; ++j)
            if (keys.at(j).compare(keys.at(i), Qt::CaseInsensitive) == 0) {
                repeated = true;
                break;
            }
    if (!repeated) {
        for (const QString &k : keys)
            out.append(k + QLatin1Char('=') + ini.value(section, k));
        return out;
    }
    // Otherwise the section is re-read from the text. Lines starting with ";" or "#" are skipped,
    // as are lines whose "=" is first or missing. A section header that appears twice contributes
    // the lines under both.
    const QStringList lines = ini.text().split(QLatin1Char('\n'));
    bool inside = false;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            inside = t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (inside && eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#')))
            out.append(line.left(eq).trimmed() + QLatin1Char('=') + line.mid(eq + 1));
    }
    return out;
}

} // namespace

JoinedTable::JoinedTable(const QString &parentTable, const QString &tableName, const QStringList &lines,
                         const QString &alias, const TableList &tables)
    : m_alias(alias), m_parentTable(parentTable), m_tableName(tableName), m_pairs(lines)
{
    // Only the first Alias line and the first SelectFields line are removed from the pairs.
    for (int i = 0; i < m_pairs.size(); ++i)
        if (nameOf(m_pairs.at(i)).compare(QLatin1String("Alias"), Qt::CaseInsensitive) == 0) {
            m_pairs.removeAt(i);
            break;
        }
    for (int i = 0; i < m_pairs.size(); ++i)
        if (nameOf(m_pairs.at(i)).compare(QLatin1String("SelectFields"), Qt::CaseInsensitive) == 0) {
            m_selectFields = valueOf(m_pairs.at(i));
            m_pairs.removeAt(i);
            break;
        }
    m_parentNumber = tables.tableNumber(parentTable);
    m_tableNumber = tables.tableNumber(tableName);
}

QString JoinedTable::selectText() const
{
    // Without SelectFields the join selects every column of the alias, e.g. "c.*" for alias c.
    return m_selectFields.isEmpty() ? m_alias + QStringLiteral(".*") : m_selectFields;
}

// Replaces all links and ignores sections without "=>"; always returns true.
bool JoinedTables::load(const IniText &file)
{
    clear();
    for (const QString &section : file.sections()) {
        const int at = int(section.indexOf(arrow));
        if (at < 0)
            continue;
        const QString parent = section.left(at);
        // Example: "Orders=>Customers" gives parent "Orders" and linked "Customers"; everything
        // after the first "=>" is the linked name, cut to 255 characters.
        const QString linked = section.mid(at + 2).left(255);
        const QString alias = file.value(section, QStringLiteral("Alias"));
        add(parent, linked, sectionLines(file, section), alias);
    }
    return true;
}

// Drops every "=>" section before writing, so links removed from the list also vanish from the
// file, while other sections are left alone. Alias is written first, then the pairs in order.
void JoinedTables::save(IniText &file) const
{
    for (const QString &section : file.sections())
        if (section.contains(arrow))
            file.removeSection(section);
    for (const auto &link : m_links) {
        const QString section = link->parentTable() + arrow + link->linkedTable();
        file.setValue(section, QStringLiteral("Alias"), link->alias());
        for (const QString &pair : link->pairs())
            file.setValue(section, nameOf(pair), valueOf(pair));
    }
}

JoinedTable *JoinedTables::add(std::unique_ptr<JoinedTable> link)
{
    m_links.append(std::shared_ptr<JoinedTable>(std::move(link)));
    return m_links.last().get();
}

JoinedTable *JoinedTables::add(const QString &parentTable, const QString &tableName, const QStringList &lines,
                               const QString &alias)
{
    return add(std::make_unique<JoinedTable>(parentTable, tableName, lines, alias, *m_tables));
}

int JoinedTables::indexOf(const JoinedTable *link) const
{
    for (int i = 0; i < m_links.size(); ++i)
        if (m_links.at(i).get() == link)
            return i;
    return -1;
}

bool JoinedTables::remove(JoinedTable *link)
{
    const int i = indexOf(link);
    if (i < 0)
        return false;
    m_links.removeAt(i);
    return true;
}

void JoinedTables::clear()
{
    m_links.clear();
}

JoinedTable *JoinedTables::at(int index) const
{
    return index >= 0 && index < m_links.size() ? m_links.at(index).get() : nullptr;
}

// Returns the n-th link, counted from 0, whose parent has the given number. n only counts down on
// matching links, so n = 1 gives the second match.
JoinedTable *JoinedTables::findForParent(int parentNumber, int n) const
{
    for (const auto &link : m_links)
        if (link->parentNumber() == parentNumber && n-- == 0)
            return link.get();
    return nullptr;
}

// Both names match case-insensitively, and the first matching link wins.
JoinedTable *JoinedTables::findByNames(const QString &parentTable, const QString &tableName) const
{
    const QString p = parentTable.toUpper(), t = tableName.toUpper();
    for (const auto &link : m_links)
        if (link->parentTable().toUpper() == p && link->linkedTable().toUpper() == t)
            return link.get();
    return nullptr;
}

// False when the link is not in the list or is already first; moveDown likewise fails on the last
// link.
bool JoinedTables::moveUp(JoinedTable *link)
{
    const int i = indexOf(link);
    if (i <= 0)
        return false;
    m_links.swapItemsAt(i, i - 1);
    return true;
}

bool JoinedTables::moveDown(JoinedTable *link)
{
    const int i = indexOf(link);
    if (i < 0 || i + 1 >= m_links.size())
        return false;
    m_links.swapItemsAt(i, i + 1);
    return true;
}

} // namespace Zemv
