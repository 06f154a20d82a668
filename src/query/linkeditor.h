#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Zemv {

class DSN;
class JoinedTable;
class JoinedTables;

// What the table link window does, without the window: the report's links
// loaded from its definition file into a working set, the master tables (the
// table list), the links of the selected master, the field pairs of the
// selected link and its alias, and the button actions. The window draws this
// state; tests drive it directly.
//
// The working set is separate from the report's own set: Cancel leaves the
// report exactly as it was, and Save writes the file first and hands the set
// to the report only when the file was written.
//
// Questions (which tables, which fields) go through a Selector with the list
// selection window's contract: `list` in, the marked entries out, true when
// any was marked.
class LinkEditor
{
public:
    using Selector = std::function<bool(const QString &caption, const QString &prompt, QStringList &list)>;

    LinkEditor();
    ~LinkEditor();
    LinkEditor(const LinkEditor &) = delete;
    LinkEditor &operator=(const LinkEditor &) = delete;

    // Keeps the data source, reads the definition file and loads
    // its "=>" sections into the working set. False (errorString()) when the
    // file cannot be read; the working set is then left as it was.
    bool loadLinks(DSN *dataSource, const QString &path);
    // Writes the working set into the definition file, keeping
    // everything else the file holds, through a temporary file renamed over
    // it. False (errorString()) when the file cannot be read back, a link
    // cannot be stored as it stands (an alias that is no plain name, a table
    // linked to itself), or the file cannot be written: nothing is written.
    bool saveLinks(const QString &path);
    // The working set copied into the report's set (after a save).
    void applyTo(JoinedTables &target) const;

    // Show: the master tables (non-empty table-list names) and the
    // database's tables; nothing is selected. Also checks the loaded links
    // against the database (problems()).
    void fill();
    // What is wrong with the loaded links: tables the database lacks, a
    // parent outside the table list, a table linked to itself, pair fields
    // found in neither table. One text per problem.
    QStringList problems() const { return m_problems; }

    DSN *dataSource() const { return m_dataSource; }
    const JoinedTables *links() const { return m_links.get(); }
    QStringList databaseTables() const { return m_databaseTables; }

    // --- lists and selections (-1: none) -----------------------------------
    QStringList masterTables() const { return m_masterNames; }
    int masterRow() const { return m_masterRow; }
    QStringList linkedTables() const;
    int linkedRow() const { return m_linkedRow; }
    QStringList pairs() const;
    int pairRow() const { return m_pairRow; }
    QString alias() const { return m_alias; }
    // The link the pair list and the alias box show; null for none.
    JoinedTable *shownLink() const;

    // --- events ------------------------------------------------------------
    void selectMaster(int row);
    void selectLinked(int row);
    void selectPair(int row);
    // Add: asks for tables to link (several at once), then for each of them
    // the lookup / matching field pairs until a blank answer. False
    // (errorString()) when the fields of a table could not be listed.
    bool add(const Selector &ask);
    void remove();
    void moveUp();
    void moveDown();
    // New Link: one more field pair for the shown link.
    bool newPair(const Selector &ask);
    void removePair();
    void setAlias(const QString &alias);

    // The qualified fields (table + "." + field) of any table of the
    // database, listed or not. False (errorString()) when it has none.
    bool fieldsOf(const QString &table, QStringList *fields);

    QString errorString() const { return m_error; }

private:
    int masterNumber() const;
    QString masterName() const;
    bool askPair(const Selector &ask, const QString &table, const QString &prompt, const QStringList &linkFields,
                 const QStringList &masterFields, QString *pair);
    void refresh(int linkedRow);
    void checkLinks();
    bool hasField(const QString &table, const QString &reference);

    DSN *m_dataSource = nullptr;
    std::unique_ptr<JoinedTables> m_links;
    QStringList m_databaseTables;
    QStringList m_masterNames;
    QList<int> m_masterNumbers; // the table number of each master row
    int m_masterRow = -1;
    int m_linkedRow = -1;
    int m_pairRow = -1;
    QString m_alias;
    QStringList m_problems;
    QString m_error;
};

} // namespace Zemv
