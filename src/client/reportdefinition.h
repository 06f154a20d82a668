#pragma once

#include "data/joinedtables.h"
#include "query/sqlinfo.h"

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace Zemv {

class IniText;
class TableList;

// A saved report: the ".rpt" ini text that holds the search (source table,
// conditions, sort order, custom SQL and its parameters), the view name, the
// preview and window settings and the table links.
//
// Keys whose default is "the window's current state" take the value the
// object holds when load() runs, so a window sets its current state first and
// then loads. The file is written through IniText (keys and sections the
// writer does not touch, such as link sections and foreign content, survive;
// the target is replaced atomically).
class ReportDefinition
{
public:
    static constexpr int DefaultWidth = 589;
    static constexpr int DefaultHeight = 612;
    static constexpr int NoTable = -1;
    enum WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

    explicit ReportDefinition(const TableList &tables);

    // --- [Search] ------------------------------------------------------------
    // Position in the source-table list (configured tables, then
    // "<CustomQuery>"); NoTable when nothing is selected.
    int tableNumber() const { return m_tableNumber; }
    void setTableNumber(int position) { m_tableNumber = position; }
    QString conditions() const { return m_conditions; }   // condition-list text
    void setConditions(const QString &text) { m_conditions = text; }
    QString order() const { return m_order; }             // sort-order text
    void setOrder(const QString &text) { m_order = text; }
    // The custom SQL statement (lines) and its parameters.
    SQLInfo &sqlInfo() { return m_sqlInfo; }
    const SQLInfo &sqlInfo() const { return m_sqlInfo; }

    // --- [View] --------------------------------------------------------------
    // Relative to the reports folder: Sched\Daily.fr3 or \Shared\Weekly.fr3.
    QString viewName() const { return m_viewName; }
    void setViewName(const QString &name) { m_viewName = name; }
    // Zoom of the embedded preview at save time (1 = 100 %); written, never read.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom) { m_zoom = zoom; }
    bool onTop() const { return m_onTop; }
    void setOnTop(bool on) { m_onTop = on; }
    bool dockable() const { return m_dockable; }
    void setDockable(bool on) { m_dockable = on; }
    bool outlineVisible() const { return m_outlineVisible; }
    void setOutlineVisible(bool on) { m_outlineVisible = on; }
    bool wheelZoom() const { return m_wheelZoom; }
    void setWheelZoom(bool on) { m_wheelZoom = on; }

    // --- [Window] ------------------------------------------------------------
    int windowState() const { return m_windowState; }
    void setWindowState(int state) { m_windowState = state; }
    // Read and written, never applied.
    bool startDocked() const { return m_startDocked; }
    void setStartDocked(bool on) { m_startDocked = on; }
    int width() const { return m_width; }
    void setWidth(int w) { m_width = w; }
    int height() const { return m_height; }
    void setHeight(int h) { m_height = h; }

    // --- table links ([Parent=>Linked] sections) ---------------------------
    JoinedTables &links() { return m_links; }
    const JoinedTables &links() const { return m_links; }

    // --- unsaved changes -----------------------------------------------------
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

    // Reads the file at path (a missing file reads as empty and is no error):
    // the Search keys with their fixed defaults, the others with the current
    // values as defaults, then the links. Fails only when an existing file
    // cannot be read; the definition is then left unchanged.
    Status load(const QString &path);
    // The same from an ini text already in memory.
    void read(const IniText &ini);

    // Reads the file again (so what other windows wrote survives), writes the
    // Search, View and Window keys and writes the file back whole. Clears the
    // modified flag on success; on failure keeps it. Links are not written
    // here: the table link window saves them.
    Status save(const QString &path);
    void write(IniText &ini) const;

    // "ZemvReport: " + the view name without its extension, cut so that its
    // UTF-8 form fits a 512-byte field with its terminating zero (never in the
    // middle of a character).
    static QString mailSubject(const QString &viewName);
    // The default view name of a report file: its name with the extension
    // replaced by ".fr3", without a leading "\" (Sched\Daily.rpt -> Sched\Daily.fr3).
    static QString defaultViewName(const QString &reportFileName);

private:
    int m_tableNumber = 0;
    QString m_conditions;
    QString m_order;
    SQLInfo m_sqlInfo;
    QString m_viewName;
    double m_zoom = 1.0;
    bool m_onTop = false;
    bool m_dockable = false;
    bool m_outlineVisible = false;
    bool m_wheelZoom = false;
    int m_windowState = Normal;
    bool m_startDocked = false;
    int m_width = DefaultWidth;
    int m_height = DefaultHeight;
    JoinedTables m_links;
    bool m_modified = false;
};

} // namespace Zemv
