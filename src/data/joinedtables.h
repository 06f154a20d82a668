#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Zemv {

class IniText;
class TableList;

// One table link.
class JoinedTable
{
public:
    // create: copies the lines, removes the first "Alias" line, takes the value
    // of the first "SelectFields" line into selectFields and removes that
    // line; the remaining "name=value" lines are the pairs. The numbers come
    // from the table list (lower-case comparison; 50 when not listed).
    JoinedTable(const QString &parentTable, const QString &tableName, const QStringList &lines,
                const QString &alias, const TableList &tables);

    QString parentTable() const { return m_parentTable; }
    QString linkedTable() const { return m_tableName; }
    QString alias() const { return m_alias; }
    void setAlias(const QString &alias) { m_alias = alias; }
    QString selectFields() const { return m_selectFields; }
    void setSelectFields(const QString &text) { m_selectFields = text; }
    // The join pairs, "parentField=linkedField" lines; either side may be a quoted
    // literal beginning with an apostrophe.
    const QStringList &pairs() const { return m_pairs; }
    QStringList &pairs() { return m_pairs; }
    int parentNumber() const { return m_parentNumber; }
    int tableNumber() const { return m_tableNumber; }
    // The select list: selectFields when not empty, else alias + ".*".
    QString selectText() const;

private:
    QString m_selectFields;
    QString m_alias;
    QString m_parentTable;
    QString m_tableName;
    QStringList m_pairs;
    int m_parentNumber;
    int m_tableNumber;
};

// The ordered link set of a report, stored as [Parent=>Linked]
// sections of the report definition file.
class JoinedTables
{
public:
    explicit JoinedTables(const TableList &tables) : m_tables(&tables) {}
    JoinedTables(const JoinedTables &) = delete;
    JoinedTables &operator=(const JoinedTables &) = delete;

    // Load: replaces the set with the file's "=>" sections, in file order.
    bool load(const IniText &file);
    // Save: erases every "=>" section of the file, then writes the set
    // (Alias first, then the pairs; selectFields is not written). Writing the
    // file to disk is the caller's IniText::save().
    void save(IniText &file) const;

    // Add: appends (takes ownership); count + 1.
    JoinedTable *add(std::unique_ptr<JoinedTable> link);
    JoinedTable *add(const QString &parentTable, const QString &tableName, const QStringList &lines,
                     const QString &alias);
    bool remove(JoinedTable *link);
    void clear();
    JoinedTable *at(int index) const;   // null out of range
    int count() const { return int(m_links.size()); }
    // The n-th (0-based) link with that parentNumber, in order.
    JoinedTable *findForParent(int parentNumber, int n) const;
    // The first link whose names equal the given ones in upper case.
    JoinedTable *findByNames(const QString &parentTable, const QString &tableName) const;
    bool moveUp(JoinedTable *link);
    bool moveDown(JoinedTable *link);
    int indexOf(const JoinedTable *link) const;

private:
    const TableList *m_tables;
    QList<std::shared_ptr<JoinedTable>> m_links;
};

} // namespace Zemv
