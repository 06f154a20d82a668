#pragma once

#include "navigator/reportfileoperations.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Zemv {

class NavigatorTree;
class WindowDocker;

// The report navigator: the data source and, below it, the folders and
// report definitions of the reports folder as a tree, with a pop-up menu that
// opens, creates, renames, copies and deletes reports and folders, and drag
// and drop that moves reports between folders. A thin window over
// ReportFileOperations; every message goes through UserDialogs.
//
// A dockable tool window: closing hides it. The tree is rebuilt on every show,
// on Refresh and after every file operation, failed ones included, so it
// shows what is on disk.
class NavigatorWindow : public QWidget
{
    Q_OBJECT
public:
    // What the window shows as its root node, asked at every rebuild (the
    // data source may come and go while the window lives).
    struct DataSourceState
    {
        QString name;
        bool connected = false;
        QString reportsFolder; // empty: no data source, nothing to list
        LogSink logs;          // where a failed rename is logged
    };
    using DataSourceProbe = std::function<DataSourceState()>;

    // How report windows are opened: Run (the Open command: run mode),
    // Edit (an existing report in design state), New (a report not saved
    // yet). The name is relative to the reports folder, without ".rpt".
    enum class OpenMode { Run, Edit, New };
    using ReportOpener = std::function<void(OpenMode mode, const QString &reportName)>;

    // The kinds of node, by their state image index.
    enum NodeKind { DataSourceClosed = 1, DataSourceOpen = 3, Folder = 4, Report = 6 };
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int PathRole = Qt::UserRole + 1; // "\"-joined real names

    NavigatorWindow(DataSourceProbe probe, ReportOpener opener, QWidget *parent = nullptr);
    ~NavigatorWindow() override;

    QTreeWidget *tree() const;
    QMenu *popupMenu() const { return m_menu; }
    WindowDocker *docker() const { return m_docker; }

    // Rebuilds the tree and shows the window (again), on top.
    void showNavigator();

    // The expanded state of the nodes, as "/"-joined texts from the root down.
    QStringList expandedPaths() const;

    void setVisible(bool visible) override;

public slots:
    // Rebuilds the tree from the reports folder, keeping expanded nodes expanded.
    void RefreshTree();
    void openSelected();
    void newReport();
    void newFolder();
    void editSelected();
    void renameSelected();
    void copySelected();
    void deleteSelected();
    void showHelp();
    // What a drop of `dragged` on `target` (null: empty space) does.
    void moveNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    // Shows or hides the menu items for the current selection.
    void updateMenu();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Node
    {
        int kind = 0; // 0: no node
        QString path;
        QString text;
    };
    static Node nodeOf(const QTreeWidgetItem *item);
    Node selectedNode() const;
    // The folder New Report and New Folder work in: the selected node or its
    // nearest folder or connected data-source ancestor. False when there is none.
    bool targetFolder(QString *path) const;
    ReportFileOperations operations() const;
    void moveNodes(const Node &dragged, const Node &target);
    void report(const ReportFileOperations &ops);
    // After an operation: rebuild (unless nothing changed), then show the
    // failure or select what the operation made.
    void finish(const ReportFileOperations &ops, ReportFileOperations::Outcome result);
    void selectPath(const QString &path);
    QString ask(const QString &caption, const QString &prompt, const QString &text, bool *ok);
    void buildMenu();

    DataSourceProbe m_probe;
    ReportOpener m_opener;
    QToolBar *m_toolBar;
    QToolButton *m_helpBtn;
    QToolButton *m_refreshBtn;
    QToolButton *m_closeBtn;
    NavigatorTree *m_tree;
    QMenu *m_menu;
    QAction *m_open;
    QMenu *m_newMenu;
    QAction *m_newReport;
    QAction *m_newFolder;
    QAction *m_edit;
    QAction *m_rename;
    QAction *m_copy;
    QAction *m_delete;
    WindowDocker *m_docker;
};

} // namespace Zemv
