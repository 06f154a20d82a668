/*
 * Keeps a table link window's state apart from the window. A working copy of the report's links is
 * read from the definition file by loadLinks. fill lists the master tables and checks the links
 * against the database. The select* calls and button actions then edit that copy, and every change
 * ends in refresh so the selections stay valid. saveLinks writes the copy back, and applyTo hands
 * it to the report. Calls that ask the user go through the Selector, and errors are left for
 * errorString().
 */
#include "linkeditor.h"

#include "linkpair.h"

#include "core/initext.h"
#include "data/dsn.h"
#include "data/joinedtables.h"
#include "data/tablelist.h"

#include <QRegularExpression>

namespace Zemv {

namespace {

// Joins parent and linked table names into a link's name, which is also the name of its ini
// section.
const QString arrow = QStringLiteral("=>");

// Links must be read against a table list even before a data source is known.
const TableList &noTables()
{
    // A function-local static outlives every JoinedTables built on it, so the constructor and a
    // null data source still get a table list.
    static const TableList empty;
    return empty;
}

bool containsName(const QStringList &names, const QString &name)
{
    // Compares names case-insensitively, so "ITEMS" matches "Items"; an empty list never matches.
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString linkName(const JoinedTable &link)
{
    // For example, parent Sched and linked Items give "Sched=>Items".
    return link.parentTable() + arrow + link.linkedTable();
}

} // namespace

LinkEditor::LinkEditor() : m_links(std::make_unique<JoinedTables>(noTables())) {}

LinkEditor::~LinkEditor() = default;

bool LinkEditor::loadLinks(DSN *dataSource, const QString &path)
{
    m_error.clear();
    // The selections and master lists are reset before the file is read, so they are cleared even
    // when the read fails.
    m_dataSource = dataSource;
    m_masterNames.clear();
    m_masterNumbers.clear();
    m_masterRow = m_linkedRow = m_pairRow = -1;
    m_alias.clear();
    IniText ini;
    if (!ini.load(path)) {
        m_error = ini.errorString();
        return false;
    }
    // The new set is built aside and moved in only after a successful read, so a failed read keeps
    // the old links.
    auto links = std::make_unique<JoinedTables>(dataSource ? dataSource->tableList() : noTables());
    links->load(ini);
    m_links = std::move(links);
    // Problems describe the previous links, so they are cleared only once new links have been
    // loaded.
    m_problems.clear();
    return true;
}

bool LinkEditor::saveLinks(const QString &path)
{
    m_error.clear();
    // An alias ends up in the SQL the links build: only plain names.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    // Every link is checked before the file is touched, so one bad link means nothing is written.
    for (int i = 0; i < m_links->count(); ++i) {
        const JoinedTable *link = m_links->at(i);
        if (link->parentTable().compare(link->linkedTable(), Qt::CaseInsensitive) == 0) {
            m_error = QStringLiteral("The link %1 links the table %2 to itself. Remove it before saving.")
                          .arg(linkName(*link), link->parentTable());
            return false;
        }
        // An empty alias is allowed. "Items2" and "_x$" pass the pattern, while "2Items" and "my
        // alias" fail.
        if (!link->alias().isEmpty() && !plainName.match(link->alias()).hasMatch()) {
            m_error = QStringLiteral("The alias \"%1\" of the link %2 is not a plain name: use letters, digits "
                                     "and \"_\", starting with a letter.")
                          .arg(link->alias(), linkName(*link));
            return false;
        }
    }
    IniText ini;
    // Never write over a file that could not be read: its other sections
    // would be lost.
    if (!ini.load(path)) {
        m_error = ini.errorString();
        return false;
    }
    m_links->save(ini);
    // The fields a report shows of a linked table were chosen in the layout
    // wizard; saving the links must not lose them.
    for (int i = 0; i < m_links->count(); ++i) {
        const JoinedTable *link = m_links->at(i);
        // Only non-empty field lists are written, each under the link's "parent=>linked" section.
        if (!link->selectFields().isEmpty())
            ini.setValue(linkName(*link), QStringLiteral("SelectFields"), link->selectFields());
    }
    if (!ini.save(path)) {
        m_error = ini.errorString();
        return false;
    }
    return true;
}

void LinkEditor::applyTo(JoinedTables &target) const
{
    // Clearing first means links deleted from the working set also vanish from the report's set.
    target.clear();
    for (int i = 0; i < m_links->count(); ++i) {
        const JoinedTable *link = m_links->at(i);
        JoinedTable *copy = target.add(link->parentTable(), link->linkedTable(), link->pairs(), link->alias());
        // The select fields are copied separately, since add takes only the tables, pairs and
        // alias.
        copy->setSelectFields(link->selectFields());
    }
}

void LinkEditor::fill()
{
    m_alias.clear();
    m_masterNames.clear();
    m_masterNumbers.clear();
    m_databaseTables.clear();
    m_masterRow = m_linkedRow = m_pairRow = -1;
    m_problems.clear();
    // Without a data source, the lists stay empty and no problems are reported.
    if (!m_dataSource)
        return;
    for (int n = 0; n < TableList::MaxTables; ++n) {
        const QString name = m_dataSource->tableName(n);
        if (name.trimmed().isEmpty())
            continue;
        // Blank slots are skipped, so row and table number differ. Names at slots 0 and 2 give
        // rows 0 and 1, mapped to numbers 0 and 2.
        m_masterNames.append(name);
        m_masterNumbers.append(n);
    }
    // Without the database's tables the links cannot be checked against them.
    if (const Result<QStringList> tables = m_dataSource->tableNames()) {
        m_databaseTables = tables.value();
        checkLinks();
    }
}

bool LinkEditor::hasField(const QString &table, const QString &field)
{
    // Reached only from checkLinks, which fill calls only with a data source set.
    const TableInfo *info = m_dataSource->tableInfo(table);
    return info && info->findField(field);
}

void LinkEditor::checkLinks()
{
    for (int i = 0; i < m_links->count(); ++i) {
        const JoinedTable *link = m_links->at(i);
        const QString name = linkName(*link);
        // A self-link is reported once and its other checks are skipped.
        if (link->parentTable().compare(link->linkedTable(), Qt::CaseInsensitive) == 0) {
            m_problems.append(QStringLiteral("The link %1 links the table %2 to itself; it shows nothing. Remove it.")
                                  .arg(name, link->parentTable()));
            continue;
        }
        // A parent outside the table list is reported, but its pairs are still checked.
        if (link->parentNumber() == TableList::NoTable) {
            m_problems.append(QStringLiteral("The link %1 starts from %2, which is not one of the report tables; "
                                             "no report uses it.")
                                  .arg(name, link->parentTable()));
        }
        // Pairs are not checked when the linked table is missing, since its fields cannot be
        // looked up.
        if (!containsName(m_databaseTables, link->linkedTable())) {
            m_problems.append(QStringLiteral("The link %1 names the table %2, which the database does not have.")
                                  .arg(name, link->linkedTable()));
            continue;
        }
        const auto inParent = [this, link](const QString &f) { return hasField(link->parentTable(), f); };
        const auto inLinked = [this, link](const QString &f) { return hasField(link->linkedTable(), f); };
        // Each pair is resolved either way round against both tables' fields, and every pair that
        // fails adds one problem.
        for (const QString &line : link->pairs()) {
            const LinkPair::Resolved pair = LinkPair::resolve(*link, line, inParent, inLinked);
            if (!pair.ok)
                m_problems.append(LinkPair::problem(*link, pair));
        }
    }
}

int LinkEditor::masterNumber() const
{
    // Returns -1 for no master selection, which masterNumber's callers only pass on after checking
    // a row.
    return m_masterRow >= 0 ? m_masterNumbers.at(m_masterRow) : -1;
}

QString LinkEditor::masterName() const
{
    return m_masterRow >= 0 ? m_masterNames.at(m_masterRow) : QString();
}

QStringList LinkEditor::linkedTables() const
{
    QStringList names;
    if (m_masterRow < 0)
        return names;
    // Asks for the master's links by position, 0, 1, 2 and so on, until none is returned. The
    // result is the master's links in set order.
    for (int n = 0;; ++n) {
        const JoinedTable *link = m_links->findForParent(masterNumber(), n);
        if (!link)
            break;
        names.append(link->linkedTable());
    }
    return names;
}

JoinedTable *LinkEditor::shownLink() const
{
    if (m_masterRow < 0 || m_linkedRow < 0)
        return nullptr;
    // The linked row is the link's position among the master's links, not its index in the whole
    // set.
    return m_links->findForParent(masterNumber(), m_linkedRow);
}

QStringList LinkEditor::pairs() const
{
    const JoinedTable *link = shownLink();
    return link ? link->pairs() : QStringList();
}

void LinkEditor::selectMaster(int row)
{
    m_alias.clear();
    m_linkedRow = m_pairRow = -1;
    // A row outside the list clears the master selection instead of keeping an invalid index.
    m_masterRow = row >= 0 && row < m_masterNames.size() ? row : -1;
    // A master with links opens its first one, so its pairs and alias show at once.
    if (m_masterRow >= 0 && m_links->findForParent(masterNumber(), 0))
        selectLinked(0);
}

void LinkEditor::selectLinked(int row)
{
    m_pairRow = -1;
    m_linkedRow = row;
    const JoinedTable *link = shownLink();
    // A row that names no link of the master clears the linked selection and the alias.
    if (!link) {
        m_linkedRow = -1;
        m_alias.clear();
        return;
    }
    m_alias = link->alias();
}

void LinkEditor::selectPair(int row)
{
    // Bounded by the pair list of the shown link; with no link shown, every row gives -1.
    m_pairRow = row >= 0 && row < pairs().size() ? row : -1;
}

void LinkEditor::refresh(int linkedRow)
{
    const int master = m_masterRow;
    // Re-selecting the same master rebuilds the linked and pair selections after the set changed.
    // It then falls back to the first link unless the given linked row still exists.
    selectMaster(master);
    if (linkedRow >= 0 && linkedRow < linkedTables().size())
        selectLinked(linkedRow);
}

bool LinkEditor::fieldsOf(const QString &table, QStringList *fields)
{
    fields->clear();
    if (!m_dataSource) {
        m_error = QStringLiteral("Invalid DataSource");
        return false;
    }
    const TableInfo *info = m_dataSource->tableInfo(table);
    // The data source's error is taken only when the table is not found.
    const QString error = info ? QString() : m_dataSource->errorString();
    if (info) {
        for (int i = 0; i < info->fieldCount(); ++i)
            fields->append(table + QLatin1Char('.') + info->field(i)->columnName);
    }
    if (fields->isEmpty()) {
        // A table that is found but has no fields gives "has no fields". A table that is not found
        // gives the data source's error, or the same message if that is empty.
        m_error = error.isEmpty() ? QStringLiteral("The table %1 has no fields.").arg(table) : error;
        return false;
    }
    return true;
}

bool LinkEditor::askPair(const Selector &ask, const QString &table, const QString &prompt,
                         const QStringList &linkFields, const QStringList &masterFields, QString *pair)
{
    QStringList lookup = linkFields;
    // Only the first marked entry is used. A cancelled or empty answer ends the question, which is
    // how add's loop stops.
    if (!ask(QStringLiteral("Select ") + table + QStringLiteral(" Lookup Field"), prompt, lookup) || lookup.isEmpty())
        return false;
    QStringList match = masterFields;
    const QString master = masterName();
    if (!ask(QStringLiteral("Select Matching ") + master + QStringLiteral(" Field"),
             QStringLiteral("Select the field that links to ") + lookup.first(), match)
        || match.isEmpty())
        return false;
    *pair = match.first() + QLatin1Char('=') + lookup.first();
    return true;
}

bool LinkEditor::add(const Selector &ask)
{
    m_error.clear();
    // No master or no data source is not an error: nothing changes and true is returned.
    if (m_masterRow < 0 || !m_dataSource)
        return true;
    const QString master = masterName();
    const QStringList linked = linkedTables();
    QStringList candidates;
    for (const QString &table : m_databaseTables) {
        // A table linked to itself could never be opened beside the main table.
        if (!containsName(linked, table) && table.compare(master, Qt::CaseInsensitive) != 0)
            candidates.append(table);
    }
    if (!ask(QStringLiteral("Table to Link"), QStringLiteral("Select Table"), candidates) || candidates.isEmpty())
        return true;

    QStringList masterFields;
    // A master without fields stops before any link is added.
    if (!fieldsOf(master, &masterFields))
        return false;
    bool ok = true;
    for (const QString &table : candidates) {
        QStringList linkFields;
        if (!fieldsOf(table, &linkFields)) {
            ok = false;
            // Stops at the first table whose fields cannot be listed. Links added for earlier
            // tables stay.
            break;
        }
        QStringList lines;
        QString pair;
        while (askPair(ask, table,
                       QStringLiteral("Select a field used to find a record. If multiple fields are required to "
                                      "define a single record, specify each of them one at a time. End with a "
                                      "blank selection."),
                       linkFields, masterFields, &pair))
            lines.append(pair);
        // The link is added even with no pairs, with the table's own name as its alias.
        m_links->add(master, table, lines, table);
    }
    // Passing -1 leaves the master's first link selected.
    refresh(-1);
    return ok;
}

void LinkEditor::remove()
{
    if (JoinedTable *link = shownLink()) {
        m_links->remove(link);
        refresh(-1);
    }
}

void LinkEditor::moveUp()
{
    JoinedTable *link = shownLink();
    // The first link of a master has nothing above it to pass.
    if (!link || m_linkedRow < 1)
        return;
    // Past the previous link of the same master, whatever other links lie between.
    const JoinedTable *previous = m_links->findForParent(masterNumber(), m_linkedRow - 1);
    // Moves the link up until it sits just ahead of the previous link of the same master, passing
    // any other links in between.
    while (m_links->indexOf(link) > m_links->indexOf(previous))
        m_links->moveUp(link);
    refresh(-1);
}

void LinkEditor::moveDown()
{
    JoinedTable *link = shownLink();
    // The last link of a master has no following link, so it stays put.
    const JoinedTable *following = link ? m_links->findForParent(masterNumber(), m_linkedRow + 1) : nullptr;
    if (!following)
        return;
    // Moves the link down until it sits just past the following link of the same master.
    while (m_links->indexOf(link) < m_links->indexOf(following))
        m_links->moveDown(link);
    refresh(-1);
}

bool LinkEditor::newPair(const Selector &ask)
{
    m_error.clear();
    JoinedTable *link = shownLink();
    if (!link || !m_dataSource)
        return true;
    QStringList linkFields, masterFields;
    // Both tables' fields are needed for the two questions; a failure leaves errorString() set.
    if (!fieldsOf(link->linkedTable(), &linkFields) || !fieldsOf(masterName(), &masterFields))
        return false;
    QString pair;
    if (askPair(ask, link->linkedTable(), QStringLiteral("Select a field used to find a record."), linkFields,
                masterFields, &pair)) {
        link->pairs().append(pair);
        // Keeps the same link shown so the new pair appears in its list.
        refresh(m_linkedRow);
    }
    return true;
}

void LinkEditor::removePair()
{
    JoinedTable *link = shownLink();
    // The pair row is checked against the current pairs, since the list can change under it.
    if (!link || m_pairRow < 0 || m_pairRow >= link->pairs().size())
        return;
    link->pairs().removeAt(m_pairRow);
    refresh(m_linkedRow);
}

void LinkEditor::setAlias(const QString &alias)
{
    // The alias is not checked here; saveLinks rejects one that is not a plain name.
    if (JoinedTable *link = shownLink()) {
        link->setAlias(alias);
        m_alias = alias;
    }
}

} // namespace Zemv
